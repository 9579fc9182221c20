/*
 * Owns the effects of the map's signs and steps them in time. Loading starts each sign's effect
 * once to sort it: an endless one becomes a set of looping copies, another stays a definition from
 * which Play starts an effect at a level's square. Both arrays are indexed by sign number. Drawing
 * a looping sign marks its number until BeginFrame clears the marks, and Advance passes them on
 * when it steps the looping copies.
 */
#include "gamecore/Interface/Game/MapSigns.h"

#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"

#include <algorithm>

namespace {

constexpr const char* HERO_SIGN_FILE = "MapSignHero.prt";

void DestroyEffect(CParticlesEmiter*& pEffect)
{
    if (pEffect)
        pEffect->Destroy();
    pEffect = nullptr;
}

} // namespace

// Load begins with this, so it must leave a state that can be filled again: empty arrays, no hero
// effect and a reset clock.
void CMapSigns::Release()
{
    for (MapSignCopies& apCopies : m_arrLooping)
        DestroyMapSignCopies(apCopies);
    m_arrLooping.clear();
    for (CParticlesMesh* pMesh : m_arrOneShot)
        if (pMesh)
            pMesh->Release();
    m_arrOneShot.clear();
    for (SPlaying& playing : m_arrPlaying)
        DestroyEffect(playing.pEffect);
    m_arrPlaying.clear();
    m_arrDrawn.clear();
    DestroyEffect(m_pHeroSign);
    m_clock.Reset();
}

void CMapSigns::LoadSign(int nSign, const char* szFile)
{
    CParticlesMesh* pMesh = LoadMapSignMesh(szFile);
    if (!pMesh)
        return;
    // The files may come in any order, so the size must never shrink: number 5 after number 2
    // grows both arrays from 3 to 6, and number 1 after that leaves them at 6.
    const size_t nSize = std::max(m_arrOneShot.size(), size_t(nSign) + 1);
    m_arrLooping.resize(nSize, MapSignCopies{});
    m_arrOneShot.resize(nSize, nullptr);
    // Whether the effect repeats shows once it runs.
    CParticlesEmiter* pProbe = StartMapSignEffect(*pMesh);
    // An effect that could not be started counts as not looping, so its definition is kept as a
    // one-shot.
    const bool bLooping = pProbe && (pProbe->m_nFlags & EFFECT_ENDLESS);
    DestroyEffect(pProbe);
    if (!bLooping) {
        // The array takes over the reference from loading, and Release gives it back.
        m_arrOneShot[size_t(nSign)] = pMesh;
        return;
    }
    m_arrLooping[size_t(nSign)] = StartMapSignCopies(*pMesh);
    // The copies hold the definition.
    pMesh->Release();
}

void CMapSigns::Load()
{
    Release();
    for (const SMapSignFile& file : FindMapSignFiles())
        LoadSign(file.nNumber, file.strFile.GetText());
    // Sized after the loop, when the highest number is known, so a number GetLooping accepts is
    // also a valid index here.
    m_arrDrawn.assign(m_arrOneShot.size(), 0);
    if (CParticlesMesh* pMesh = LoadMapSignMesh(HERO_SIGN_FILE)) {
        m_pHeroSign = StartMapSignEffect(*pMesh);
        pMesh->Release();
    }
}

CParticlesEmiter* CMapSigns::GetLooping(int nSign, int nCopy) const
{
    // The size of one array bounds the other as well, since LoadSign resizes them together.
    if (nSign < 0 || nSign >= int(m_arrOneShot.size()) || nCopy < 0 || nCopy >= MAP_SIGN_COPIES)
        return nullptr;
    return m_arrLooping[size_t(nSign)][size_t(nCopy)];
}

bool CMapSigns::IsOneShot(int nSign) const
{
    return nSign >= 0 && nSign < int(m_arrOneShot.size()) && m_arrOneShot[size_t(nSign)];
}

bool CMapSigns::IsDrawn(int nSign) const
{
    return nSign >= 0 && nSign < int(m_arrDrawn.size()) && m_arrDrawn[size_t(nSign)];
}

bool CMapSigns::Play(int nSign, int nLevel, int nSquareX, int nSquareY)
{
    if (!IsOneShot(nSign))
        return false;
    CParticlesEmiter* pEffect = StartMapSignEffect(*m_arrOneShot[size_t(nSign)]);
    if (!pEffect)
        return false;
    // The level and square are kept instead of a screen point, so the effect can be placed anew as
    // the view moves.
    m_arrPlaying.push_back({pEffect, nLevel, nSquareX, nSquareY});
    return true;
}

void CMapSigns::Advance(uint32_t nTick)
{
    if (m_clock.IsAt(nTick))
        return;
    const int nSteps = m_clock.StepsTo(nTick);
    AdvanceDrawnMapSigns(m_arrLooping, m_arrDrawn, nSteps);
    for (size_t i = 0; i < m_arrPlaying.size();) {
        bool bRunning = true;
        // Single steps let the loop stop as soon as the effect ends, even with more steps due.
        for (int nStep = 0; bRunning && nStep < nSteps; ++nStep)
            bRunning = m_arrPlaying[i].pEffect->Update(1);
        if (bRunning) {
            ++i;
            continue;
        }
        DestroyEffect(m_arrPlaying[i].pEffect);
        // The next effect moves into this index, so it is not raised after an erase.
        m_arrPlaying.erase(m_arrPlaying.begin() + std::ptrdiff_t(i));
    }
    if (m_pHeroSign)
        m_pHeroSign->Update(1);
}

void CMapSigns::BeginFrame()
{
    std::fill(m_arrDrawn.begin(), m_arrDrawn.end(), 0);
}

bool CMapSigns::DrawLooping(int nSign, int nCopy, int x, int y)
{
    CParticlesEmiter* pEffect = GetLooping(nSign, nCopy);
    if (!pEffect)
        return false;
    DrawMapSignEffect(*pEffect, x, y, 0);
    // The mark covers the number with all its copies, and only a sign really drawn gets it.
    m_arrDrawn[size_t(nSign)] = 1;
    return true;
}

bool CMapSigns::DrawHero(int x, int y, uint8_t nDirection)
{
    if (!m_pHeroSign)
        return false;
    DrawMapSignEffect(*m_pHeroSign, x, y, nDirection);
    return true;
}
