#include "gamecore/Interface/Quests/QuestsMapSigns.h"

#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/MarkerEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* SIGN_FOLDER = "Particles\\Interface\\MapSigns";
constexpr const char* HERO_SIGN_FILE = "MapSignHeroQ.prt";
constexpr int MAX_STEPS_PER_CALL = 3;
constexpr uint32_t NO_TINT = 0xFFFFFFFF;
// Sign numbers beyond this are no signs of the map (a mistyped file name must not size the table).
constexpr int MAX_SIGN_NUMBER = 1023;

// n of "MapSign<n>.prt"; -1 for any other name.
int SignNumberOf(const char* szName)
{
    int nNumber = -1;
    char szRest[8] = {};
    if (std::sscanf(szName, "MapSign%d%7s", &nNumber, szRest) != 2)
        return -1;
    CSStringA strRest(szRest);
    return strRest.CompareNoCase(".prt") == 0 && nNumber >= 0 && nNumber <= MAX_SIGN_NUMBER ? nNumber : -1;
}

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
    CSStringA strPath(SIGN_FOLDER);
    strPath += "\\";
    strPath += szFile;
    // The loader stands an empty effect in for a missing file: a sign without its file has none.
    CParticlesMesh* pMesh = CFileManager::GetFileTime(strPath.GetText()) != 0 ? LoadParticlesMesh(strPath.GetText(), 0)
                                                                               : nullptr;
    if (!pMesh)
        return false;
    if (int(m_arrSigns.size()) <= nIndex)
        m_arrSigns.resize(size_t(nIndex) + 1, {});
    for (int nPhase = 0; nPhase < QUESTS_MAP_SIGN_PHASES; ++nPhase) {
        CParticlesEmiter* pEffect = CParticlesEmiter::Create();
        if (!pEffect)
            break;
        pEffect->Init(nullptr, pMesh, 0);
        AdvanceToQuarter(*pEffect, nPhase);
        m_arrSigns[size_t(nIndex)][size_t(nPhase)] = pEffect;
    }
    return true;
}

void CQuestsMapSigns::Load()
{
    Free();
    CSArray<CSStringA> arrNames;
    CFileManager::FindNamesInFolder(SIGN_FOLDER, "MapSign*.prt", arrNames);
    for (int i = 0; i < arrNames.GetSize(); ++i) {
        // The folder's names come with their folder.
        const char* szName = arrNames[i].GetText();
        const char* szSlash = std::strrchr(szName, '\\');
        const char* szFile = szSlash ? szSlash + 1 : szName;
        const int nNumber = SignNumberOf(szFile);
        if (nNumber >= 0)
            LoadSign(nNumber, szFile);
    }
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
    pEffect->m_anPosition[0] = x;
    pEffect->m_anPosition[1] = y;
    pEffect->m_anAngles[0] = nDirection;
    RenderInterfaceParticles(float(x), float(y), *pEffect, -1, -1, NO_TINT);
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
