/*
 * Loads numbered particle effects from disk, keeps them in one table shared by all functions here,
 * and draws the ones the interface's cursor value asks for at the pointer. Loading fills the table
 * by file number, drawing marks an effect as alive, and the tick advances just the effects still
 * alive. When the hardware cursor is in use, the main cursor goes to the device instead and no
 * particles are drawn for it. Loading frees the old table first, so effect pointers handed out
 * earlier do not outlive a reload.
 */
#include "gamecore/Graph/CursorEffects.h"

#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Graph/HardwareCursor.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/Session.h"

#include <cstdio>
#include <cstring>
namespace {

// Presentation steps an effect goes on after it was last drawn.
constexpr int CURSOR_ALIVE_STEPS = 20;
constexpr uint32_t CURSOR_PARTICLES_BIT = 0x80000000u;
constexpr uint32_t NO_TINT = 0xFFFFFFFFu;

// nAlive counts the ticks the effect still gets; at 0 it stands still until it is drawn again.
struct SCursorEffect {
    CParticlesEmiter* pEffect = nullptr;
    int nAlive = 0;
};

// arrEffects is indexed by cursor number and may have null gaps. arrDrawn holds the last
// DrawCursors call, while nDraws keeps growing, even across reloads.
struct SCursorTable {
    std::vector<SCursorEffect> arrEffects;
    std::vector<int> arrDrawn;
    int nDraws = 0;
};

SCursorTable& Table()
{
    static SCursorTable s_table;
    return s_table;
}

bool IsEditorSet()
{
    return GetSession().m_nGameKind == GAME_KIND_STILL;
}

// The cursor number of a found file; -1 when its name carries none.
int CursorNumber(const CSStringA& strPath)
{
    const char* szSlash = std::strrchr(strPath.GetText(), '\\');
    if (!szSlash)
        return -1;
    int nNumber = -1;
    if (std::sscanf(szSlash + 1, IsEditorSet() ? "EditorCursor%d.prt" : "Cursor%d.prt", &nNumber) != 1)
        return -1;
    return nNumber;
}

// nNumber must not be negative. The slot is made before the mesh loads, so a failed load leaves a
// null entry, which lookups treat as absent.
void StoreCursorEffect(int nNumber, const char* szPath)
{
    std::vector<SCursorEffect>& arrEffects = Table().arrEffects;
    if (size_t(nNumber) >= arrEffects.size())
        arrEffects.resize(size_t(nNumber) + 1);
    CParticlesMesh* pMesh = LoadParticlesMesh(szPath, 0);
    if (!pMesh)
        return;
    CParticlesEmiter* pEffect = CParticlesEmiter::Create();
    if (pEffect) {
        pEffect->Init(nullptr, pMesh, 0);
        SCursorEffect& entry = arrEffects[size_t(nNumber)];
        // Two file names can give the same number, as Cursor2.prt and Cursor02.prt do; the one
        // found later wins.
        if (entry.pEffect)
            entry.pEffect->Destroy();
        entry.pEffect = pEffect;
        entry.nAlive = 1;
    }
    pMesh->Release();
}

// Text shown next to the pointer keeps clear of the cursor: a third of the first cursor's size.
void SetCursorTextOffsets()
{
    for (const SCursorEffect& entry : Table().arrEffects) {
        if (!entry.pEffect || !entry.pEffect->GetMesh())
            continue;
        // Integer division: a size of 32 gives an offset of 10 on both axes.
        const int nSize = entry.pEffect->GetMesh()->m_header.anWords[1];
        InterfaceSwitches().m_anCursorTextOffset[0] = nSize / 3;
        InterfaceSwitches().m_anCursorTextOffset[1] = nSize / 3;
        return;
    }
}

// A number without an effect falls back to cursor 0; without cursor 0 nothing is drawn.
void DrawCursorEffect(int nNumber, int x, int y)
{
    SCursorTable& table = Table();
    if (!GetCursorEffect(nNumber))
        nNumber = 0;
    if (!GetCursorEffect(nNumber))
        return;
    SCursorEffect& entry = table.arrEffects[size_t(nNumber)];
    entry.nAlive = CURSOR_ALIVE_STEPS;
    entry.pEffect->m_anPosition[0] = x;
    entry.pEffect->m_anPosition[1] = y;
    entry.pEffect->m_anPosition[2] = 0;
    RenderInterfaceParticles(float(x), float(y), *entry.pEffect, -1, -1, NO_TINT);
    ++table.nDraws;
    // Records the number after the fallback, so a missing cursor 7 appears here as 0.
    table.arrDrawn.push_back(nNumber);
}

}  // namespace

void LoadCursorEffects()
{
    FreeCursorEffects();
    const char* szPattern = IsEditorSet() ? "Particles\\Interface\\Cursors\\EditorCursor*.prt"
                                          : "Particles\\Interface\\Cursors\\Cursor*.prt";
    CSStringA strPath;
    const int nSearch = CFileManager::FindFirst(szPattern, strPath);
    // Leaves the text offsets as they were, with an empty table.
    if (nSearch < 0)
        return;
    do {
        const int nNumber = CursorNumber(strPath);
        if (nNumber >= 0)
            StoreCursorEffect(nNumber, strPath.GetText());
    } while (CFileManager::FindNext(nSearch, strPath) == 0);
    CFileManager::FindClose(nSearch);
    SetCursorTextOffsets();
}

void FreeCursorEffects()
{
    std::vector<SCursorEffect>& arrEffects = Table().arrEffects;
    for (SCursorEffect& entry : arrEffects) {
        if (entry.pEffect)
            entry.pEffect->Destroy();
    }
    arrEffects.clear();
}

void TickCursorEffects()
{
    for (SCursorEffect& entry : Table().arrEffects) {
        if (entry.pEffect && entry.nAlive > 0) {
            --entry.nAlive;
            entry.pEffect->Update(1);
        }
    }
}

// The value packs four cursors, the main one in the low byte and overlays above it. 0x80000302
// draws main cursor 2 and then overlay 3 as particles; the top bit is masked off, so the highest
// overlay is at most 127.
void DrawCursors(int x, int y)
{
    Table().arrDrawn.clear();
    const int nValue = InterfaceSwitches().m_nCursorValue;
    const bool bShown = PresentationVars().CursorMode && IsCursorWanted();
    const uint32_t nCursors = uint32_t(nValue) & ~CURSOR_PARTICLES_BIT;
    // The device cursor shows the main cursor unless the value asks for particles.
    if (IsHardwareCursorMode()) {
        const bool bDevice = bShown && !(uint32_t(nValue) & CURSOR_PARTICLES_BIT);
        // -1 is also passed when the cursor is hidden or drawn as particles, so the device does
        // not keep the previous bitmap.
        SetCursorBitmap(bDevice ? int(nCursors & 0xFF) : -1);
        // Overlays are skipped too: in hardware mode 0x302 shows just cursor 2.
        if (bDevice)
            return;
    }
    if (!bShown)
        return;
    DrawCursorEffect(int(nCursors & 0xFF), x, y);
    for (const int nShift : {8, 16, 24}) {
        const int nOver = int((nCursors >> nShift) & 0xFF);
        // Zero means no overlay, yet an overlay number without an effect still draws cursor 0
        // through the fallback.
        if (nOver)
            DrawCursorEffect(nOver, x, y);
    }
}

// Counts slots, gaps included: files 0 and 5 alone give 6.
int GetCursorEffectCount()
{
    return int(Table().arrEffects.size());
}

const CParticlesEmiter* GetCursorEffect(int nNumber)
{
    const std::vector<SCursorEffect>& arrEffects = Table().arrEffects;
    return nNumber >= 0 && size_t(nNumber) < arrEffects.size() ? arrEffects[size_t(nNumber)].pEffect : nullptr;
}

int GetCursorDrawCount()
{
    return Table().nDraws;
}

const std::vector<int>& GetCursorsDrawn()
{
    return Table().arrDrawn;
}
