/*
 * Load builds a table of sign effects indexed by sign number, with the hero's effect appended
 * last. Draw picks one copy by phase and flags its sign, and Animate passes those flags to the
 * stepping code. Nothing can be drawn before Load.
 */
#include "gamecore/Interface/Quests/QuestsMapSigns.h"

#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "gamecore/Interface/Widgets/MapSignFiles.h"

namespace {

constexpr const char* HERO_SIGN_FILE = "MapSignHeroQ.prt";

} // namespace

void CQuestsMapSigns::Free()
{
    for (MapSignCopies& apCopies : m_arrSigns)
        DestroyMapSignCopies(apCopies);
    m_arrSigns.clear();
    m_arrDrawn.clear();
    m_nHeroSign = -1;
    m_clock.Reset();
}

bool CQuestsMapSigns::LoadSign(int nIndex, const char* szFile)
{
    CParticlesMesh* pMesh = LoadMapSignMesh(szFile);
    if (!pMesh)
        return false;
    // Signs need not arrive in order or without gaps: loading sign 5 into an empty table makes six
    // entries, 0 to 4 empty, for which Get gives null.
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
    // Must be read before the hero loads. With signs 0 to 6 it is 7; a failed load does not grow
    // the table, so the hero falls back to 6, or to -1 when the table is empty.
    const int nHero = int(m_arrSigns.size());
    if (LoadSign(nHero, HERO_SIGN_FILE))
        m_nHeroSign = nHero;
    else
        m_nHeroSign = nHero - 1;
    // Sized only now, hero included, because Draw indexes the flags by sign with no check of its
    // own.
    m_arrDrawn.assign(m_arrSigns.size(), 0);
}

CParticlesEmiter* CQuestsMapSigns::Get(int nSign, int nPhase) const
{
    if (nSign < 0 || nSign >= int(m_arrSigns.size()) || nPhase < 0 || nPhase >= QUESTS_MAP_SIGN_PHASES)
        return nullptr;
    return m_arrSigns[size_t(nSign)][size_t(nPhase)];
}

bool CQuestsMapSigns::GetSize(int nSign, int& nWidth, int& nHeight) const
{
    const CParticlesEmiter* pEffect = Get(nSign, 0);
    const CParticlesMesh* pMesh = pEffect ? pEffect->GetMesh() : nullptr;
    if (!pMesh)
        return false;
    const int* r = pMesh->m_anMaskRect;
    if (r[2] <= r[0] || r[3] <= r[1])
        return false;
    nWidth = r[2] - r[0];
    nHeight = r[3] - r[1];
    return true;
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
    AdvanceDrawnMapSigns(m_arrSigns, m_arrDrawn, m_clock.StepsTo(nNow));
}
