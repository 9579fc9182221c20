/*
 * Turns play requests into playing instances and keeps the listener that distances are measured
 * from. The play functions start with CanPlay, most then test the slot volume, the distance or a
 * running copy, and those that pass end in StartInstance. Stopping, pausing and asking about a
 * wave work on the shared playing list instead. SetListener stores the position that the distance
 * test and Apply3D read, so both are as current as its last accepted call. Return values report
 * the distance rule and duplicates, not whether a sound was really started.
 */
#include "gamecore/Sound/SoundPlay.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/audio/AudioEngine.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// The largest int, used as the distance of an emitter that has no position, so that IsTooFar
// rejects it for ordinary maximum distances.
constexpr int FAR_AWAY = 0x7FFFFFFF;
constexpr float AXIS_TOLERANCE = 0.0001f;

int s_anListener[3] = {0, 0, 0};
float s_afListenerFront[3] = {0, 0, 1};
float s_afListenerTop[3] = {0, 1, 0};
bool s_bPaused = false;

void LogPlayback(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void LogPlayback(const char* szFormat, ...)
{
    char szLine[600];
    va_list args;
    va_start(args, szFormat);
    // Text longer than 599 characters is cut off; the line stays terminated.
    std::vsnprintf(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    GetSoundWorld().PrintMessage(szLine);
}

// The checks every play makes first: false when nothing is to be played (and success is reported).
bool CanPlay(CWave* pWave)
{
    // The wait comes before the tests, so even a call with a null wave waits for the banks.
    XACT::WaitForWaveBanks();
    return pWave && XACT::IsInitialized() && !XACT::IsNullMode() && pWave->m_nCueIndex != SOUND_INDEX_NONE;
}

void ApplyDefaultDistances(SWavePlayParams& params)
{
    // Only the maximum decides: a minimum given together with a maximum of 0 is overwritten as
    // well.
    if (params.m_nMaxDistance == 0) {
        params.m_nMinDistance = WAVE_DEFAULT_MIN_DISTANCE;
        params.m_nMaxDistance = WAVE_DEFAULT_MAX_DISTANCE;
    }
}

int EmitterDistance(CGameSoundObject* pEmitter)
{
    int x, y, z;
    uint8_t nDirection;
    // Without a position the coordinates are not used, so the early return must stay ahead of the
    // subtraction.
    if (!GetSoundWorld().GetEmitterPosition(pEmitter, x, y, z, nDirection))
        return FAR_AWAY;
    return GetLength3D(x - s_anListener[0], y - s_anListener[1], z - s_anListener[2]);
}

bool IsTooFar(int nDistance, const SWavePlayParams& params)
{
    // Computed in 64 bits because a large maximum plus the margin could overflow an int. The limit
    // itself is already too far: with a maximum of 2000 and a margin of 100, 2099 plays and 2100
    // does not.
    return int64_t(nDistance) >= int64_t(params.m_nMaxDistance) + XACT::GetDistanceMargin();
}

bool IsDefaultCue(const CWave* pWave)
{
    return pWave->m_nCueIndex == XACT::GetDefaultFxCue();
}

// Creates, starts and drops the creator's hold on an instance.
void StartInstance(CWave* pWave, CGameSoundObject* pEmitter, int x, int y, int z, const SWavePlayParams& params, int nSlot,
                   bool bLooped)
{
    // When no instance can be created nothing plays, and the play functions still return 1.
    if (WAVESound* pSound = CreateSoundInstance(pWave, pEmitter, x, y, z, params, nSlot)) {
        pSound->Play(bLooped);
        pSound->Release();
    }
}

// Stops an entry before removing it, because removal may drop the last reference. The index moves
// on only past entries that stay: if the first two of three match, both are removed at index 0, as
// the rest shift down.
template <class Match> void StopMatching(Match fnMatch)
{
    CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    for (int i = 0; i < arrPlaying.GetSize();) {
        if (fnMatch(*arrPlaying[i])) {
            arrPlaying[i]->Stop();
            arrPlaying.RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void Normalize(float afVector[3])
{
    const float fLength = std::sqrt(afVector[0] * afVector[0] + afVector[1] * afVector[1] + afVector[2] * afVector[2]);
    // A zero vector is left as it is; dividing by its length would give NaN components.
    if (fLength > 0.0f) {
        for (int i = 0; i < 3; ++i)
            afVector[i] /= fLength;
    }
}
} // namespace

namespace XACT {

SWavePlayParams GetDefaultPlayParams()
{
    return SWavePlayParams();
}

int PlayNormalWave(CWave* pWave, CGameSoundObject* pEmitter, int x, int y, int z, int nSlot, SWavePlayParams params)
{
    // A muted slot creates no instance at all, so raising the volume later does not bring this
    // sound in.
    if (!CanPlay(pWave) || GetEffectiveVolume(nSlot) == 0)
        return 1;
    if (GetVerbose() && IsDefaultCue(pWave))
        LogPlayback("XACT::PlayNormalWave: [%s] is DEFSound !", pWave->m_strName.GetText());
    ApplyDefaultDistances(params);
    // Stays 0, and so within range, for a sound without a place. The point (0, 0, 0) without an
    // emitter counts as no place.
    int nDistance = 0;
    // An emitter takes precedence over the coordinates; these are then passed on as zeros below.
    if (pEmitter)
        nDistance = EmitterDistance(pEmitter);
    else if (x != 0 || y != 0 || z != 0)
        nDistance = GetLength3D(x - s_anListener[0], y - s_anListener[1], z - s_anListener[2]);
    if (IsTooFar(nDistance, params)) {
        if (GetDistanceLog())
            LogPlayback("XACT::PlayNormalWave: [%s][DST:%i (MIN:%i MAX:%i) (!too far!)", pWave->m_strName.GetText(), nDistance,
                params.m_nMinDistance, params.m_nMaxDistance);
        return 0;
    }
    if (GetVerbose())
        LogPlayback("XACT::PlayNormalWave: [%s][DST:%i (MIN:%i MAX:%i)", pWave->m_strName.GetText(), nDistance,
            params.m_nMinDistance, params.m_nMaxDistance);
    StartInstance(pWave, pEmitter, pEmitter ? 0 : x, pEmitter ? 0 : y, pEmitter ? 0 : z, params, nSlot, false);
    return 1;
}

int PlayWaveAtObject(CWave* pWave, CGameSoundObject* pEmitter, int nSlot, const SWavePlayParams& params)
{
    // With a null emitter the zero coordinates make this a placeless play at distance 0.
    return PlayNormalWave(pWave, pEmitter, 0, 0, 0, nSlot, params);
}

int PlayWaveAtPosition(CWave* pWave, int x, int y, int z, int nSlot, const SWavePlayParams& params)
{
    return PlayNormalWave(pWave, nullptr, x, y, z, nSlot, params);
}

int PlayLoopedWave(CWave* pWave, CGameSoundObject* pEmitter, SWavePlayParams params)
{
    // Loops use the FX slot throughout, for this volume test and for the instance.
    if (!CanPlay(pWave) || GetEffectiveVolume(SOUND_SLOT_FX) == 0)
        return 1;
    if (GetDistanceLog() && IsDefaultCue(pWave))
        LogPlayback("XACT::PlayLoopedWave: [%s] is DEFSound !", pWave->m_strName.GetText());
    ApplyDefaultDistances(params);
    // Without an emitter the loop has distance 0 and skips the distance test.
    const int nDistance = pEmitter ? EmitterDistance(pEmitter) : 0;
    if (pEmitter && IsTooFar(nDistance, params))
        return 0;
    // Set on this function's own copy of the parameters before the instance is created, so the
    // caller's parameters are unchanged.
    params.m_nFlags |= WAVE_FLAG_WHILE_REQUESTED;
    // One looped instance per cue name and emitter.
    const CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    // Compares names rather than pointers, so two wave objects with the same cue name count as
    // one. Any listed instance at the emitter blocks the loop, including a one-shot, and a null
    // emitter matches the placeless ones.
    for (int i = 0; i < arrPlaying.GetSize(); ++i) {
        const WAVESound& sound = *arrPlaying[i];
        if (sound.GetEmitter() == pEmitter && sound.GetWave() &&
            std::strcmp(sound.GetWave()->m_strName.GetText(), pWave->m_strName.GetText()) == 0)
            return 0;
    }
    if (GetDistanceLog())
        LogPlayback("XACT::PlayLoopedWave: [%s][DST:%i (MIN:%i MAX:%i)", pWave->m_strName.GetText(), nDistance,
            params.m_nMinDistance, params.m_nMaxDistance);
    StartInstance(pWave, pEmitter, 0, 0, 0, params, SOUND_SLOT_FX, true);
    return 1;
}

int PlayInterfaceWave(CWave* pWave)
{
    // Interface sounds have no place, so no distance is tested, and the slot volume is not asked
    // here either.
    if (!CanPlay(pWave))
        return 1;
    if (GetVerbose())
        LogPlayback("XACT::PlayInterfaceWave: [%s]", pWave->m_strName.GetText());
    SWavePlayParams params = GetDefaultPlayParams();
    // This flag is what makes PauseAllWaves pass over the instance.
    params.m_nFlags |= WAVE_FLAG_INTERFACE;
    StartInstance(pWave, nullptr, 0, 0, 0, params, SOUND_SLOT_INTERFACE, false);
    return 1;
}

int PlayLoopedInterfaceWave(CWave* pWave)
{
    // A wave that is already listed, at whatever emitter, is not started again, so repeated calls
    // do not stack loops.
    if (!CanPlay(pWave) || IsWavePlaying(pWave))
        return 1;
    if (GetVerbose())
        LogPlayback("XACT::PlayLoopedInterfaceWave: [%s]", pWave->m_strName.GetText());
    StartInstance(pWave, nullptr, 0, 0, 0, GetDefaultPlayParams(), SOUND_SLOT_INTERFACE, true);
    return 1;
}

void StopLoopedInterface(CWave* pWave)
{
    if (GetVerbose() && pWave)
        LogPlayback("XACT::StopLoopedInterface: [%s]", pWave->m_strName.GetText());
    // Ends every instance of the wave, not just the looped ones.
    StopWave(pWave);
}

void StopWave(CWave* pWave)
{
    // Matches by pointer, unlike the name comparison in PlayLoopedWave: another wave object with
    // the same name keeps playing.
    StopMatching([pWave](const WAVESound& sound) { return sound.GetWave() == pWave; });
}

void StopAllWaves()
{
    ClearPlayingList();
}

void StopPlacelessWaves()
{
    // Takes in interface sounds and sounds played at a fixed point too, since neither has an
    // emitter.
    StopMatching([](const WAVESound& sound) { return sound.GetEmitter() == nullptr; });
}

void PauseAllWaves(int bPause)
{
    // Both sides are compared as bool, so 1 and 2 are the same request and no instance is paused
    // or resumed twice in a row.
    if (bool(bPause) == s_bPaused)
        return;
    s_bPaused = bPause != 0;
    // Just the instances listed at this moment are paused or resumed.
    const CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    for (int i = 0; i < arrPlaying.GetSize(); ++i) {
        if (arrPlaying[i]->GetParams().m_nFlags & WAVE_FLAG_INTERFACE)
            continue;
        if (bPause)
            arrPlaying[i]->Pause();
        else
            arrPlaying[i]->Resume();
    }
}

bool IsPaused()
{
    return s_bPaused;
}

int IsWavePlaying(CWave* pWave)
{
    const CSArray<CRef<WAVESound>>& arrPlaying = GetPlayingList();
    for (int i = 0; i < arrPlaying.GetSize(); ++i) {
        if (arrPlaying[i]->GetWave() == pWave)
            return 1;
    }
    return 0;
}

void SetListener(int x, int y, int z, const float afFront[3], const float afTop[3])
{
    // A frozen listener keeps its stored position too, so distance tests go on using the old
    // place.
    if (GetListenerFreeze())
        return;
    const int anPosition[3] = {x, y, z};
    // An unchanged listener returns before the lock and the engine call. The comparison is by
    // bytes, so a change from 0.0 to -0.0 merely causes one more update.
    if (std::memcmp(anPosition, s_anListener, sizeof(anPosition)) == 0 &&
        std::memcmp(afFront, s_afListenerFront, sizeof(s_afListenerFront)) == 0 &&
        std::memcmp(afTop, s_afListenerTop, sizeof(s_afListenerTop)) == 0)
        return;
    // The vectors are stored as given; the flattened front and the axis computed below go to the
    // engine alone.
    std::memcpy(s_anListener, anPosition, sizeof(s_anListener));
    std::memcpy(s_afListenerFront, afFront, sizeof(s_afListenerFront));
    std::memcpy(s_afListenerTop, afTop, sizeof(s_afListenerTop));

    // The listener's top is the axis the top vector leans to most; the front loses that component.
    const float fLargest = std::max({afTop[0], afTop[1], afTop[2]});
    int nAxis = -1;
    // The first axis within the tolerance wins. A top of (0.1, 0.9, 0.1) gives y; a tie such as
    // (0.7, 0.7, 0) gives x.
    for (int i = 0; i < 3 && nAxis < 0; ++i) {
        if (std::fabs(afTop[i] - fLargest) < AXIS_TOLERANCE)
            nAxis = i;
    }
    // Can happen with NaN or infinite components, which never compare as close; z is then used.
    if (nAxis < 0) {
        REPORT_ERROR(nullptr);
        nAxis = 2;
    }
    float afTopAxis[3] = {0, 0, 0};
    afTopAxis[nAxis] = 1.0f;
    float afFrontFlat[3] = {afFront[0], afFront[1], afFront[2]};
    // Dropping this component keeps the front at right angles to the top. With z as the axis,
    // (0.6, 0, 0.8) becomes (0.6, 0, 0) and then (1, 0, 0). A front along the axis ends as zero.
    afFrontFlat[nAxis] = 0.0f;
    Normalize(afFrontFlat);
    if (GetMixChannels() == 6) {
        afFrontFlat[0] = -afFrontFlat[0];
        afFrontFlat[1] = -afFrontFlat[1];
    }
    const float afPosition[3] = {float(x), float(y), float(z)};
    // Taken before GetEngine, so the pointer is fetched and used under one lock.
    CSoundLock lock;
    if (CAudioEngine* pEngine = GetEngine())
        pEngine->SetListener(afPosition, afFrontFlat, afTopAxis);
}

void GetListenerPosition(int& x, int& y, int& z)
{
    x = s_anListener[0];
    y = s_anListener[1];
    z = s_anListener[2];
}

const float* GetListenerFront()
{
    // Points at the stored vector itself, so its contents change with the next accepted
    // SetListener; copy it to keep a value.
    return s_afListenerFront;
}

const float* GetListenerTop()
{
    return s_afListenerTop;
}

void Apply3D(WAVESound& sound)
{
    CAudioCue* pCue = sound.GetCue();
    if (!pCue || !sound.IsPositional() || !GetEngine())
        return;
    SAudioPlacement placement;
    // Only effects are placed; other positional sounds fade with distance but sit at the listener.
    if (sound.GetCategorySlot() == SOUND_SLOT_FX) {
        placement.bAtListener = false;
        std::memcpy(placement.afPosition, sound.GetFloatPosition(), sizeof(placement.afPosition));
        const float* afFront = sound.GetFront();
        const uint32_t nFlags = sound.GetParams().m_nFlags;
        // A cone needs a horizontal direction; a front with neither x nor y leaves the sound
        // without one.
        if ((nFlags & (WAVE_FLAG_DIRECTED | WAVE_FLAG_LINE_SOURCE)) && (afFront[0] != 0.0f || afFront[1] != 0.0f)) {
            placement.bCone = true;
            placement.afFront[0] = afFront[0];
            placement.afFront[1] = afFront[1];
            // Height is dropped before normalizing, so a front of (3, 4, 5) becomes (0.6, 0.8, 0).
            placement.afFront[2] = 0.0f;
            Normalize(placement.afFront);
            const bool bDirected = (nFlags & WAVE_FLAG_DIRECTED) != 0;
            // Angles are in radians: about 80 degrees inside and 90 outside when directed, about
            // 175 and 180 for a line source. Directed wins when both flags are set.
            placement.fInnerAngle = bDirected ? 1.3962634f : 3.0543263f;
            placement.fOuterAngle = bDirected ? float(M_PI / 2) : float(M_PI);
        }
    }
    int x, y, z;
    sound.GetPosition(x, y, z);
    CSoundLock lock;
    pCue->SetPlacement(placement);
    // Set for every positional cue, not just effects, with the same integer length the start test
    // uses.
    pCue->SetVariable(AUDIO_CUE_DISTANCE,
                      float(GetLength3D(x - s_anListener[0], y - s_anListener[1], z - s_anListener[2])));
}

void ResetPlayState()
{
    // Writes the stored values directly, so a frozen listener is reset too; the engine is not told
    // here.
    s_anListener[0] = s_anListener[1] = s_anListener[2] = 0;
    const float afFront[3] = {0, 0, 1};
    const float afTop[3] = {0, 1, 0};
    std::memcpy(s_afListenerFront, afFront, sizeof(afFront));
    std::memcpy(s_afListenerTop, afTop, sizeof(afTop));
    s_bPaused = false;
}

} // namespace XACT
