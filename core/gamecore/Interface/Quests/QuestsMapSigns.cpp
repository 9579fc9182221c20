#include "gamecore/Interface/Quests/QuestsMapSigns.h"

#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "gamecore/Interface/Game/MapSignFiles.h"

#include <algorithm>

namespace {

constexpr const char* HERO_SIGN_FILE = "MapSignHeroQ.prt";
constexpr int MAX_STEPS_PER_CALL = 3;

} // namespace

void CQuestsMapSigns::Free()
{
    for (auto& arrPhases : m_arrSigns) {
        for (CParticlesEmiter*& pEffect : arrPhases) {
            if (pEffect)
                pEffect->Destroy();
            pEffect = nullptr;
        }
    }
    m_arrSigns.clear();
    m_arrDrawn.clear();
    m_nHeroSign = -1;
    m_bTimed = false;
}

bool CQuestsMapSigns::LoadSign(int nIndex, const char* szFile)
{
    CParticlesMesh* pMesh = LoadMapSignMesh(szFile);
    if (!pMesh)
        return false;
    if (int(m_arrSigns.size()) <= nIndex)
        m_arrSigns.resize(size_t(nIndex) + 1, {});
    m_arrSigns[size_t(nIndex)] = StartMapSignCopies(*pMesh);
    // The effects hold the definition.
    pMesh->Release();
    return true;
}

void CQuestsMapSigns::Load()
{
    Free();
    for (const SMapSignFile& file : FindMapSignFiles())
        LoadSign(file.nNumber, file.strFile.GetText());
    const int nHero = int(m_arrSigns.size());
    if (LoadSign(nHero, HERO_SIGN_FILE))
        m_nHeroSign = nHero;
    else
        m_nHeroSign = nHero - 1;
    m_arrDrawn.assign(m_arrSigns.size(), 0);
}

CParticlesEmiter* CQuestsMapSigns::Get(int nSign, int nPhase) const
{
    if (nSign < 0 || nSign >= int(m_arrSigns.size()) || nPhase < 0 || nPhase >= QUESTS_MAP_SIGN_PHASES)
        return nullptr;
    return m_arrSigns[size_t(nSign)][size_t(nPhase)];
}

int CQuestsMapSigns::GetHeroSign() const
{
    return m_nHeroSign;
}

bool CQuestsMapSigns::Draw(int nSign, int nPhase, int x, int y, uint8_t nDirection)
{
    CParticlesEmiter* pEffect = Get(nSign, nPhase);
    if (!pEffect)
        return false;
    DrawMapSignEffect(*pEffect, x, y, nDirection);
    m_arrDrawn[size_t(nSign)] = 1;
    return true;
}

void CQuestsMapSigns::Animate(uint32_t nNow)
{
    const int nSteps = m_bTimed ? std::clamp(int(nNow - m_nLastTime), 0, MAX_STEPS_PER_CALL) : 0;
    m_bTimed = true;
    m_nLastTime = nNow;
    for (size_t nSign = 0; nSign < m_arrSigns.size(); ++nSign) {
        if (!m_arrDrawn[nSign])
            continue;
        for (CParticlesEmiter* pEffect : m_arrSigns[nSign]) {
            for (int i = 0; pEffect && i < nSteps; ++i)
                pEffect->Update(1);
        }
    }
}
