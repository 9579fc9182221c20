/*
 * Finds the map sign particle files, loads their meshes, and runs, advances and draws their
 * effects. FindMapSignFiles yields the number and bare file name, LoadMapSignMesh turns that name
 * into a mesh, and StartMapSignCopies starts staggered copies of it. CMapSignClock turns clock
 * readings into a step count of the kind AdvanceDrawnMapSigns takes; started copies have to go
 * back through DestroyMapSignCopies.
 */
#include "gamecore/Interface/Widgets/MapSignFiles.h"

#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Array.h"
#include "gamecore/Graph/MarkerEffects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t NO_TINT = 0xFFFFFFFF;
constexpr int MAX_STEPS_PER_READING = 3;

} // namespace

int MapSignNumberOf(const char* szFile)
{
    int nNumber = -1;
    char szRest[8] = {};
    // Both fields must be read. The 7 characters and their terminator just fill szRest, so a
    // longer tail is cut: "MapSign12.prt.bak" leaves ".prt.ba", which fails the comparison below.
    if (std::sscanf(szFile, "MapSign%d%7s", &nNumber, szRest) != 2)
        return -1;
    CSStringA strRest(szRest);
    return strRest.CompareNoCase(".prt") == 0 && nNumber >= 0 && nNumber <= MAX_MAP_SIGN_NUMBER ? nNumber : -1;
}

std::vector<SMapSignFile> FindMapSignFiles()
{
    CSArray<CSStringA> arrNames;
    CFileManager::FindNamesInFolder(MAP_SIGN_FOLDER, "MapSign*.prt", arrNames);
    std::vector<SMapSignFile> arrFiles;
    for (int i = 0; i < arrNames.GetSize(); ++i) {
        // The folder's names come with their folder.
        const char* szName = arrNames[i].GetText();
        const char* szSlash = std::strrchr(szName, '\\');
        const char* szFile = szSlash ? szSlash + 1 : szName;
        const int nNumber = MapSignNumberOf(szFile);
        if (nNumber >= 0)
            arrFiles.push_back({nNumber, CSStringA(szFile)});
    }
    return arrFiles;
}

CParticlesMesh* LoadMapSignMesh(const char* szFile)
{
    CSStringA strPath(MAP_SIGN_FOLDER);
    strPath += "\\";
    strPath += szFile;
    return CFileManager::GetFileTime(strPath.GetText()) != 0 ? LoadParticlesMesh(strPath.GetText(), 0) : nullptr;
}

CParticlesEmiter* StartMapSignEffect(CParticlesMesh& mesh)
{
    CParticlesEmiter* pEffect = CParticlesEmiter::Create();
    if (pEffect)
        pEffect->Init(nullptr, &mesh, 0);
    return pEffect;
}

MapSignCopies StartMapSignCopies(CParticlesMesh& mesh)
{
    MapSignCopies apCopies{};
    for (int nCopy = 0; nCopy < MAP_SIGN_COPIES; ++nCopy) {
        apCopies[size_t(nCopy)] = StartMapSignEffect(mesh);
        // The first failure ends the loop; the slots after it stay null from the initialisation,
        // which the functions taking the copies allow for.
        if (!apCopies[size_t(nCopy)])
            break;
        AdvanceToQuarter(*apCopies[size_t(nCopy)], nCopy);
    }
    return apCopies;
}

void DestroyMapSignCopies(MapSignCopies& apCopies)
{
    for (CParticlesEmiter*& pEffect : apCopies) {
        if (pEffect)
            pEffect->Destroy();
        pEffect = nullptr;
    }
}

void AdvanceDrawnMapSigns(const std::vector<MapSignCopies>& arrSigns, const std::vector<int>& arrDrawn, int nSteps)
{
    // The two arrays may differ in length; a sign without an entry in both is not advanced.
    for (size_t nSign = 0; nSign < arrSigns.size() && nSign < arrDrawn.size(); ++nSign) {
        if (!arrDrawn[nSign])
            continue;
        for (CParticlesEmiter* pEffect : arrSigns[nSign])
            for (int i = 0; pEffect && i < nSteps; ++i)
                pEffect->Update(1);
    }
}

int CMapSignClock::StepsTo(uint32_t nNow)
{
    // The difference is taken as signed, so a clock that went back gives 0 steps. From 100 to 110
    // gives 3 steps; the other 7 ticks are dropped, since m_nLast moves to 110 regardless.
    const int nSteps = m_bTimed ? std::clamp(int(nNow - m_nLast), 0, MAX_STEPS_PER_READING) : 0;
    m_bTimed = true;
    m_nLast = nNow;
    return nSteps;
}

void DrawMapSignEffect(CParticlesEmiter& effect, int x, int y, uint8_t nDirection)
{
    effect.m_anPosition[0] = x;
    effect.m_anPosition[1] = y;
    effect.m_anAngles[0] = nDirection;
    // The screen turns a quad the other way round from the way directions run over the map.
    effect.m_nInterfaceSpin = uint8_t(-nDirection);
    RenderInterfaceParticles(float(x), float(y), effect, -1, -1, NO_TINT);
}
