/*
 * Fades, places and swaps the looped ambience cues. SetAmbience only records what is wanted in a
 * channel; UpdateAmbience moves the level toward the target, scales it for houses, turns the
 * offset with the camera and passes the result to UpdateChannel, which starts, stops or adjusts
 * the loop. All of them share the static channel array, into which the console variables also
 * write. Replacing a playing cue spans several updates, so UpdateAmbience has to keep being
 * called.
 */
#include "gamecore/Sound/Ambience.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <strings.h>

namespace {
constexpr int AMBIENCE_MIN_DISTANCE = 2560;
constexpr int AMBIENCE_MAX_DISTANCE = 5120;

// State of one channel: the wish from SetAmbience, the current fade level before house scaling,
// and the loop with the cue name it was started for. strWanted and strPlaying differ while a
// change of cue is pending.
struct SAmbienceChannel {
    CSStringA strWanted;
    int nPercent = 0;
    float fTarget = 0.0f;
    float fLevel = 0.0f;
    CRef<WAVESound> pSound;
    CSStringA strPlaying;
    int anOffset[3] = {0, 0, 0};
    int nHouseScale = 0; // the console entry sets its default
};

SAmbienceChannel s_aChannels[AMBIENCE_CHANNELS];
float s_fFadeInStep;
float s_fFadeOutStep;

bool RegisterAmbienceConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Sound.AmbienceFadeIn", s_fFadeInStep, 0.85333335f, "volume an ambience gains per second"),
        ConsoleVar("Sound.AmbienceFadeOut", s_fFadeOutStep, 1.7066667f, "volume an ambience loses per second"),
        ConsoleVar("Sound.Ambience2OffsetX", s_aChannels[1].anOffset[0], 0, "x offset of the second ambience"),
        ConsoleVar("Sound.Ambience2OffsetY", s_aChannels[1].anOffset[1], 0, "y offset of the second ambience"),
        ConsoleVar("Sound.Ambience2OffsetZ", s_aChannels[1].anOffset[2], 0, "z offset of the second ambience"),
        ConsoleVar("Sound.Ambience1OffsetX", s_aChannels[0].anOffset[0], 0, "x offset of the first ambience"),
        ConsoleVar("Sound.Ambience1OffsetY", s_aChannels[0].anOffset[1], 0, "y offset of the first ambience"),
        ConsoleVar("Sound.Ambience1OffsetZ", s_aChannels[0].anOffset[2], 0, "z offset of the first ambience"),
        ConsoleVar("Sound.Ambience2HouseScale", s_aChannels[1].nHouseScale, 64, 0, 256,
                   "volume of the second ambience inside a house (256 is full)"),
        ConsoleVar("Sound.Ambience1HouseScale", s_aChannels[0].nHouseScale, 64, 0, 256,
                   "volume of the first ambience inside a house (256 is full)"),
    };
    return RegisterConsoleDecls(decls);
}
// Runs during static initialisation. It must stay below s_aChannels, since the entries refer to
// members of channels that have to be constructed first.
[[maybe_unused]] const bool s_bAmbienceConsoleEntriesRegistered = RegisterAmbienceConsoleEntries();

void StartLoop(SAmbienceChannel& channel, int x, int y, int z)
{
    // When the wave cannot be created, strPlaying stays empty, so the next audible update tries
    // again.
    CWave* pWave = CreateWave(channel.strWanted.GetText(), 1);
    if (!pWave)
        return;
    SWavePlayParams params = XACT::GetDefaultPlayParams();
    params.m_nMinDistance = AMBIENCE_MIN_DISTANCE;
    params.m_nMaxDistance = AMBIENCE_MAX_DISTANCE;
    channel.pSound.Attach(CreateSoundInstance(pWave, nullptr, x, y, z, params, SOUND_SLOT_ENVIRONMENT));
    // The local reference to the wave is given up whether or not an instance was created.
    pWave->Release();
    if (channel.pSound)
        channel.pSound->Play(true);
    channel.strPlaying = channel.strWanted;
}

void UpdateChannel(SAmbienceChannel& channel, int nLevel, int x, int y, int z)
{
    bool bStopped = false;
    // The comparison ignores case, so a change from "Wind" to "wind" does not restart the loop.
    if (strcasecmp(channel.strWanted.GetText(), channel.strPlaying.GetText()) != 0) {
        // The old loop is only told to stop here; the new one starts in a later update, once
        // IsPlaying answers false. Until then position and volume are left alone.
        if (channel.pSound && channel.pSound->IsPlaying()) {
            channel.pSound->Stop();
            return;
        }
        channel.pSound.Release();
        channel.strPlaying = "";
        if (nLevel > 0 && !channel.strWanted.IsEmpty())
            StartLoop(channel, x, y, z);
    }
    // Silence also takes two steps: stop while the loop plays, release in a later update when it
    // no longer does.
    if (nLevel <= 0 && channel.pSound) {
        if (channel.pSound->IsPlaying()) {
            channel.pSound->Stop();
            bStopped = true;
        } else {
            channel.pSound.Release();
        }
    }
    if (!channel.pSound)
        return;
    channel.pSound->SetPosition(x, y, z);
    channel.pSound->SetPlayVolume(nLevel);
    // An instance that has lost its cue is played again, but not in the call that has just stopped
    // it, which would undo the stop.
    if (!bStopped && !channel.pSound->HasCue())
        channel.pSound->Play(true);
}
} // namespace

void SetAmbience(int nChannel, const char* szCue, int nPercent, float fTargetLevel)
{
    if (nChannel < 0 || nChannel >= AMBIENCE_CHANNELS)
        return;
    SAmbienceChannel& channel = s_aChannels[nChannel];
    // A null cue counts as an empty one, which ends the current loop and starts none.
    channel.strWanted = szCue ? szCue : "";
    channel.nPercent = std::clamp(nPercent, 0, 100);
    channel.fTarget = std::clamp(fTargetLevel, 0.0f, 255.0f);
}

void UpdateAmbience(int x, int y, int z, uint8_t nDirection, bool bInteriorLevel, bool bHeroInHouse)
{
    // The direction byte divides a full turn into 256 steps. At 64 (90 degrees) an offset of (100,
    // 0) becomes (0, 100).
    const double fAngle = double(nDirection) * 2.0 * M_PI / 256.0;
    const double fCos = std::cos(fAngle), fSin = std::sin(fAngle);
    for (SAmbienceChannel& channel : s_aChannels) {
        if (bInteriorLevel) {
            // Interior levels cut the ambience at once; back outside it fades in from 0.
            channel.fLevel = 0.0f;
        } else {
            // The percentage acts as a switch: 1 and 100 both give the full target, 0 fades out.
            // The min and max below keep a step from passing the target.
            const float fTarget = channel.nPercent > 0 ? channel.fTarget : 0.0f;
            if (channel.fLevel < fTarget)
                channel.fLevel = std::min(fTarget, channel.fLevel + s_fFadeInStep);
            else
                channel.fLevel = std::max(fTarget, channel.fLevel - s_fFadeOutStep);
        }
        float fLevel = channel.fLevel;
        // Scales a copy, so the fade itself goes on unchanged: level 200 with scale 64 plays at
        // 50.
        if (bHeroInHouse)
            fLevel = fLevel * float(channel.nHouseScale) / 256.0f;
        // A level between 0 and 1 is raised to 1, because UpdateChannel takes 0 as the order to
        // stop.
        const int nLevel = fLevel > 0.0f ? std::max(1, int(fLevel)) : 0;
        // Only x and y turn with the camera; the z offset is added as it is.
        const int dx = int(channel.anOffset[0] * fCos - channel.anOffset[1] * fSin);
        const int dy = int(channel.anOffset[0] * fSin + channel.anOffset[1] * fCos);
        UpdateChannel(channel, nLevel, x + dx, y + dy, z + channel.anOffset[2]);
    }
}

float GetAmbienceLevel(int nChannel)
{
    return nChannel >= 0 && nChannel < AMBIENCE_CHANNELS ? s_aChannels[nChannel].fLevel : 0.0f;
}

bool IsAmbiencePlaying(int nChannel)
{
    return nChannel >= 0 && nChannel < AMBIENCE_CHANNELS && s_aChannels[nChannel].pSound &&
           s_aChannels[nChannel].pSound->IsPlaying();
}

void ResetAmbience()
{
    // Unlike UpdateChannel, this releases the instance without waiting for the loop to end. With
    // strPlaying empty, a non-empty wanted cue counts as new in the next update.
    for (SAmbienceChannel& channel : s_aChannels) {
        if (channel.pSound)
            channel.pSound->Stop();
        channel.pSound.Release();
        channel.strPlaying = "";
        channel.fLevel = 0.0f;
    }
}
