/*
 * Runs the particle markers and one hurt flash from a single static table. LoadMarkerEffects notes
 * which marker files exist but loads only the flash; EnsureMarkerEffect makes a marker's copies,
 * and until it has done so the draw functions return false. Drawing a copy refills its alive
 * counter, and TickMarkerEffects spends that counter while it advances the copy. The flash goes
 * its own way: RestartHurtEffect binds a fresh emitter, the tick plays it to its end, and
 * DrawHurtEffect shows it meanwhile.
 */
#include "gamecore/Graph/MarkerEffects.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/ParticleEx/InterfaceParticles.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "3dengineex/Renderer/Renderer.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/ParamFile.h"

#include <string>

namespace {

// Presentation steps a copy goes on after it was last drawn.
constexpr int MARKER_ALIVE_STEPS = 20;
// Text index of the hurt flash among the marker names.
constexpr int HURT_EFFECT_NAME = MARKER_EFFECT_COUNT;
constexpr uint32_t MARKER_NO_TINT = 0xFFFFFFFFu;
// 1 / 768: settings in 768-line screen units to pixels.
constexpr float MARKER_PER_SCREEN_LINE = 0.0013020834f;

struct SMarker {
    // Copy 0 stands for the whole set: while it is null the marker counts as not made.
    CParticlesEmiter* apCopies[MARKER_COPY_COUNT] = {};
    int anAlive[MARKER_COPY_COUNT] = {};
    int nIdle = 0;
    // Found once by LoadMarkerEffects; while it is false EnsureMarkerEffect refuses without
    // looking for the file.
    bool bAvailable = false;
};

struct SMarkerTable {
    SMarker aMarkers[MARKER_EFFECT_COUNT];
    CParticlesEmiter* pHurt = nullptr;
    // Kept until FreeMarkerEffects, so that each restart of the flash binds a new emitter without
    // reading the file again.
    CParticlesMesh* pHurtMesh = nullptr;
    bool bHurtPlaying = false;
    // FreeMarkerEffects leaves this alone, so the count goes on over a reload.
    int nScreenDraws = 0;
};

SMarkerTable& MarkerTable()
{
    static SMarkerTable s_table;
    return s_table;
}

// The template of the marker names; null when the parameter file names none.
const CUpdateInfo* MarkerNames()
{
    const uint32_t nId = GetSpecialUpdateParams(SPECIAL_UPDATE_MARKER_NAMES);
    return nId ? GetUpdateInfo(nId) : nullptr;
}

// The particle file of a marker name; empty when the name is missing.
std::string MarkerFile(int nName)
{
    const CUpdateInfo* pNames = MarkerNames();
    const char* szName = pNames ? pNames->GetString(nName) : nullptr;
    return szName && *szName ? std::string("Particles\\") + szName : std::string();
}

bool MarkerFileExists(const std::string& strFile)
{
    return !strFile.empty() && CFileManager::GetFileTime(strFile.c_str()) != 0;
}

void DestroyCopies(SMarker& marker)
{
    // Taken by reference so that the slot itself is cleared. Single slots can be null when no
    // effect was free for them.
    for (CParticlesEmiter*& pCopy : marker.apCopies) {
        if (pCopy)
            pCopy->Destroy();
        pCopy = nullptr;
    }
}

// A new effect bound to the definition; null (reported by the pool) when none is free.
CParticlesEmiter* BindMarkerEffect(CParticlesMesh* pMesh)
{
    CParticlesEmiter* pEffect = CParticlesEmiter::Create();
    if (pEffect)
        pEffect->Init(nullptr, pMesh, 0);
    return pEffect;
}

// The hurt flash is scaled to the screen while its definition is read.
CParticlesMesh* LoadHurtMesh(const std::string& strFile)
{
    float fSavedX = 1.0f, fSavedY = 1.0f;
    // The scale is shared with other interface effects, so it is put back after the load. A 1280 x
    // 960 screen gives about 1.25 in both directions.
    GetInterfaceParticleScale(fSavedX, fSavedY);
    SetInterfaceParticleScale(float(GetScreenWidth()) / 1024.0f, float(GetScreenHeight()) * MARKER_PER_SCREEN_LINE);
    CParticlesMesh* pMesh = LoadParticlesMesh(strFile.c_str(), 0);
    SetInterfaceParticleScale(fSavedX, fSavedY);
    return pMesh;
}

void DestroyHurtEffect(SMarkerTable& table)
{
    if (table.pHurt)
        table.pHurt->Destroy();
    table.pHurt = nullptr;
    table.bHurtPlaying = false;
}

bool IsValidMarkerCopy(int nNumber, int nCopy)
{
    return nNumber >= 0 && nNumber < MARKER_EFFECT_COUNT && nCopy >= 0 && nCopy < MARKER_COPY_COUNT;
}

} // namespace

void AdvanceToQuarter(CParticlesEmiter& effect, int nQuarter)
{
    // An effect without emitters has a cycle of 0 and is not stepped.
    const int nCycle = effect.m_arrEmiters.empty() ? 0 : effect.m_arrEmiters[0].m_nCycleLength;
    // Multiplied before dividing to lose less: quarter 3 of a cycle of 50 is 150 / 4 = 37 steps.
    const int nSteps = nQuarter * nCycle / MARKER_COPY_COUNT;
    for (int i = 0; i < nSteps; ++i)
        effect.Update(1);
}

void LoadMarkerEffects()
{
    // Runs even when the names turn out to be missing, so no marker stays available from an
    // earlier load.
    FreeMarkerEffects();
    if (!MarkerNames())
        return;
    SMarkerTable& table = MarkerTable();
    for (int i = 0; i < MARKER_EFFECT_COUNT; ++i)
        table.aMarkers[i].bAvailable = MarkerFileExists(MarkerFile(i));
    const std::string strHurt = MarkerFile(HURT_EFFECT_NAME);
    if (!MarkerFileExists(strHurt))
        return;
    table.pHurtMesh = LoadHurtMesh(strHurt);
    // The playing flag stays false, so this first emitter is not drawn; RestartHurtEffect replaces
    // it.
    if (table.pHurtMesh)
        table.pHurt = BindMarkerEffect(table.pHurtMesh);
}

void FreeMarkerEffects()
{
    SMarkerTable& table = MarkerTable();
    for (SMarker& marker : table.aMarkers) {
        // The copies go first, because the assignment that follows would only forget their
        // pointers.
        DestroyCopies(marker);
        marker = SMarker();
    }
    // The emitter goes before the definition it is bound to is released.
    DestroyHurtEffect(table);
    if (table.pHurtMesh)
        table.pHurtMesh->Release();
    table.pHurtMesh = nullptr;
}

bool EnsureMarkerEffect(int nNumber)
{
    // The range test comes first, as it guards the array index after it.
    if (nNumber < 0 || nNumber >= MARKER_EFFECT_COUNT || !MarkerTable().aMarkers[nNumber].bAvailable)
        return false;
    SMarker& marker = MarkerTable().aMarkers[nNumber];
    if (marker.apCopies[0])
        return true;
    const std::string strFile = MarkerFile(nNumber);
    if (!MarkerFileExists(strFile))
        return false;
    CParticlesMesh* pMesh = LoadParticlesMesh(strFile.c_str(), 0);
    if (!pMesh)
        return false;
    for (int i = 0; i < MARKER_COPY_COUNT; ++i) {
        marker.apCopies[i] = BindMarkerEffect(pMesh);
        if (marker.apCopies[i])
            AdvanceToQuarter(*marker.apCopies[i], i);
        // A new copy stands still until a draw or KeepMarkerAlive gives it steps.
        marker.anAlive[i] = 0;
    }
    marker.nIdle = 0;
    pMesh->Release();
    // Only copy 0 decides the result; a later copy may still be null, which is why the draw
    // functions test their own copy.
    return marker.apCopies[0] != nullptr;
}

void TickMarkerEffects()
{
    SMarkerTable& table = MarkerTable();
    // A limit of 0 or less turns the release of idle markers off.
    const int nIdleLimit = PresentationVars().MarkerIdleLimit;
    for (SMarker& marker : table.aMarkers) {
        bool bUsed = false;
        for (int i = 0; i < MARKER_COPY_COUNT; ++i) {
            if (!marker.apCopies[i] || marker.anAlive[i] <= 0)
                continue;
            --marker.anAlive[i];
            marker.apCopies[i]->Update(1);
            bUsed = true;
        }
        if (!marker.apCopies[0] || nIdleLimit <= 0)
            continue;
        // Idle steps begin once all alive counters have run out: with a limit of 100, a marker
        // goes 20 + 100 = 120 steps after its last draw.
        marker.nIdle = bUsed ? 0 : marker.nIdle + 1;
        // Released until its next use makes it again.
        if (marker.nIdle >= nIdleLimit) {
            DestroyCopies(marker);
            marker.nIdle = 0;
        }
    }
    // An update result of 0 ends the flash. Its emitter stays allocated until the next restart or
    // FreeMarkerEffects.
    if (table.pHurt && table.bHurtPlaying && table.pHurt->Update(1) == 0)
        table.bHurtPlaying = false;
}

int MarkerCopyFor(const void* pObject)
{
    // Arithmetic shifts and a signed remainder of the address's low 32 bits, mapped into 0..3.
    const auto a = int32_t(uint32_t(reinterpret_cast<uintptr_t>(pObject)));
    // For the low bits 0x1234 the sum is 18 + 1165 = 1183 and the remainder 3. An address with its
    // top bit set is negative here, and a remainder of -3 becomes copy 1.
    const int k = ((a >> 8) + (a >> 2)) % MARKER_COPY_COUNT;
    return k < 0 ? k + MARKER_COPY_COUNT : k;
}

CParticlesEmiter* GetMarkerCopy(int nNumber, int nCopy)
{
    return IsValidMarkerCopy(nNumber, nCopy) ? MarkerTable().aMarkers[nNumber].apCopies[nCopy] : nullptr;
}

bool IsScreenMarker(int nNumber)
{
    // Asking copy 0 is enough, since all copies of a marker are bound to the same definition.
    const CParticlesEmiter* pCopy = GetMarkerCopy(nNumber, 0);
    return pCopy && pCopy->GetMesh() && pCopy->GetMesh()->IsInterfaceEffect();
}

void KeepMarkerAlive(int nNumber, int nCopy)
{
    if (IsValidMarkerCopy(nNumber, nCopy))
        MarkerTable().aMarkers[nNumber].anAlive[nCopy] = MARKER_ALIVE_STEPS;
}

bool DrawScreenMarker(int nNumber, int nCopy, int x, int y)
{
    CParticlesEmiter* pCopy = GetMarkerCopy(nNumber, nCopy);
    if (!pCopy || !IsScreenMarker(nNumber))
        return false;
    // Comes after the checks, so a refused draw does not prolong the copy's life.
    KeepMarkerAlive(nNumber, nCopy);
    pCopy->m_anPosition[0] = x;
    pCopy->m_anPosition[1] = y;
    pCopy->m_anPosition[2] = 0;
    RenderInterfaceParticles(float(x), float(y), *pCopy, -1, -1, MARKER_NO_TINT);
    ++MarkerTable().nScreenDraws;
    return true;
}

bool DrawWorldMarker(int nNumber, int nCopy, const int32_t (&anPosition)[3], const uint8_t (&anAngles)[3])
{
    CParticlesEmiter* pCopy = GetMarkerCopy(nNumber, nCopy);
    c_RENDERER* pRenderer = GetRenderer();
    // The counterpart of the test in DrawScreenMarker: a made marker is accepted by one of the two
    // functions, never by both.
    if (!pCopy || IsScreenMarker(nNumber) || !pRenderer)
        return false;
    KeepMarkerAlive(nNumber, nCopy);
    for (int i = 0; i < 3; ++i) {
        pCopy->m_anPosition[i] = anPosition[i];
        pCopy->m_anAngles[i] = anAngles[i];
    }
    pRenderer->AddParticleEffect(pCopy);
    return true;
}

int GetMarkerAliveSteps(int nNumber, int nCopy)
{
    return IsValidMarkerCopy(nNumber, nCopy) ? MarkerTable().aMarkers[nNumber].anAlive[nCopy] : 0;
}

int GetMarkerIdleSteps(int nNumber)
{
    return IsValidMarkerCopy(nNumber, 0) ? MarkerTable().aMarkers[nNumber].nIdle : 0;
}

int GetScreenMarkerDrawCount()
{
    return MarkerTable().nScreenDraws;
}

void RestartHurtEffect()
{
    SMarkerTable& table = MarkerTable();
    if (!table.pHurtMesh)
        return;
    // The old emitter is destroyed before a new one is requested, so the flash never holds two. A
    // hit during a flash starts it over.
    DestroyHurtEffect(table);
    table.pHurt = BindMarkerEffect(table.pHurtMesh);
    table.bHurtPlaying = table.pHurt != nullptr;
}

void DrawHurtEffect()
{
    SMarkerTable& table = MarkerTable();
    if (!table.pHurt || !table.bHurtPlaying)
        return;
    const int x = GetScreenWidth() / 2, y = GetScreenHeight() / 2;
    table.pHurt->m_anPosition[0] = x;
    table.pHurt->m_anPosition[1] = y;
    table.pHurt->m_anPosition[2] = 0;
    RenderInterfaceParticles(float(x), float(y), *table.pHurt, -1, -1, MARKER_NO_TINT);
}

bool IsHurtEffectPlaying()
{
    return MarkerTable().bHurtPlaying;
}

int MarkerScreenPosX(int bAlt)
{
    const SPresentationVars& vars = PresentationVars();
    // A setting of 512 on a screen 1280 wide gives pixel 640; fractions are cut off.
    return int(float(GetScreenWidth()) * (bAlt ? vars.MarkerScreenXAlt : vars.MarkerScreenX) / 1024.0f);
}

int MarkerScreenPosY(int bAlt)
{
    // The vertical setting is ignored here for both crosshairs, while MarkerScreenPosX uses its
    // setting in every view.
    if (IsFirstPersonView())
        return GetScreenHeight() / 2;
    const SPresentationVars& vars = PresentationVars();
    return int(float(GetScreenHeight()) * (bAlt ? vars.MarkerScreenYAlt : vars.MarkerScreenY) * MARKER_PER_SCREEN_LINE);
}
