/*
 * Drives one camera track as a cut-scene through a small state machine held in a single static
 * record: optional fade-out, track, optional fade-in, end. PlayCutsceneTrack fills the record,
 * TickCutsceneTrack moves it on by one step per call, and EndCutsceneTrack or SkipCutsceneTrack
 * can cut it short at any stage. While the track plays, the camera holds the real position and its
 * tick count is copied from there. A non-empty track name is what marks the record as in use.
 */
#include "gamecore/Graph/CutscenePlayer.h"

#include "enginecore/StdLib/Stream.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Graph/CameraTrack.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/CutsceneHost.h"

namespace {

struct SCutsceneTrackState {
    // Empty while none runs.
    CSStringA strName;
    uint32_t nFlags = 0;
    // The opening fade-out runs; the track has not started.
    int32_t bPreFade = 0;
    // A closing fade is pending or running.
    int32_t bClosingFade = 0;
    // Ticks left in the current fade phase.
    int32_t nFadeCounter = 0;
    int32_t nRemaining = 0;
};

SCutsceneTrackState& CutsceneTrackState()
{
    static SCutsceneTrackState s_state;
    return s_state;
}

bool IsRunning(const SCutsceneTrackState& s)
{
    return !s.strName.IsEmpty();
}

void IssueEndCommand()
{
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->IssueLocalCommand(COMMAND_CUTSCENE_END, nullptr, 0, 0, 0);
}

int32_t CameraTicksLeft()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera ? pCamera->m_nTrackTicksLeft : 0;
}

// A playing track marked m_bTrackNoCutscene does not count, so EndCutsceneTrack leaves such a
// track running.
bool IsCameraPlayingCutscene()
{
    const CGameCamera* pCamera = GetGameCamera();
    return pCamera && pCamera->m_bTrackPlaying && !pCamera->m_bTrackNoCutscene;
}

void StartTrack(SCutsceneTrackState& s)
{
    PlayCameraTrack(s.strName.GetText(), 0, nullptr);
    // Copied at once, so GetCutsceneTrackRemaining reports the new track before the next tick.
    s.nRemaining = CameraTicksLeft();
}

// What the flags switched off comes back.
void RestoreInterface(uint32_t nFlags)
{
    if (nFlags & CUTSCENE_FLAG_WORLD_INPUT_OFF)
        InterfaceSwitches().m_bWorldInput = 1;
    if (nFlags & CUTSCENE_FLAG_HUD_OFF)
        ShowHudLayers(true);
}

// The closing fade-in over CUTSCENE_FADE_TICKS, then a counted wait until it is over; true while it runs.
bool StepClosingFade(SCutsceneTrackState& s)
{
    if (!s.bClosingFade)
        return false;
    // The first call finds the counter at 0 and sets it to 40; the next 40 calls count it down,
    // and the one that reaches 0 still returns true. The cut-scene therefore ends on the 42nd
    // call.
    if (s.nFadeCounter <= 0) {
        s.nFadeCounter = CUTSCENE_FADE_TICKS - 1;
        StartScreenFadeIn(CUTSCENE_FADE_TICKS, 0, 0, 0);
        if (s.nFlags & CUTSCENE_FLAG_EARLY_END_COMMAND)
            IssueEndCommand();
    } else if (--s.nFadeCounter == 0) {
        s.bClosingFade = 0;
    }
    return true;
}

}  // namespace

void PlayCutsceneTrack(uint32_t nFlags, const char* szName)
{
    if (!szName || !GetCameraTrackCutsceneFlag(szName))
        return;
    // Read before the calls below: EndCutsceneTrack may start a zero-length fade-in and
    // ClearScreenFades drops the fades, so the answer would be lost.
    const bool bCovered = IsScreenCovered();
    ResetConversation();
    // Gives back the input and HUD a previous cut-scene switched off, before the new flags switch
    // them off again.
    EndCutsceneTrack();
    ClearScreenFades();
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->StopLocalHeroRemark();

    SCutsceneTrackState& s = CutsceneTrackState();
    s.nRemaining = 0;
    s.nFlags = nFlags;
    s.strName = szName;
    s.bPreFade = s.bClosingFade = s.nFadeCounter = 0;
    if (nFlags & CUTSCENE_FLAG_FADE) {
        // A screen that is already black stays black; an open one is covered before the track starts.
        if (bCovered) {
            StartScreenFadeOut(0, 0, 0, 0, 0);
        } else {
            StartScreenFadeOut(CUTSCENE_FADE_TICKS, 0, 0, 0, 0);
            s.bPreFade = 1;
            // 40 ticks count down and the 41st starts the track, so the fade gets its whole
            // length.
            s.nFadeCounter = CUTSCENE_FADE_TICKS - 1;
        }
        // Set from the start, but StepClosingFade does not look at it until the track has stopped.
        s.bClosingFade = 1;
    }
    if (nFlags & CUTSCENE_FLAG_WORLD_INPUT_OFF)
        InterfaceSwitches().m_bWorldInput = 0;
    if (nFlags & CUTSCENE_FLAG_HUD_OFF)
        ShowHudLayers(false);
    if (!s.bPreFade)
        StartTrack(s);
}

void TickCutsceneTrack()
{
    SCutsceneTrackState& s = CutsceneTrackState();
    if (!IsRunning(s))
        return;
    if (s.bPreFade) {
        if (s.nFadeCounter > 0) {
            --s.nFadeCounter;
            return;
        }
        // The counter is 0 here, which StepClosingFade later relies on to begin the fade-in.
        s.bPreFade = 0;
        StartTrack(s);
        return;
    }
    // A missing camera or a track stopped from elsewhere also fails this test and moves on to the
    // closing steps.
    if (IsCameraPlayingCutscene() && CameraTicksLeft() > 0) {
        s.nRemaining = CameraTicksLeft();
        return;
    }
    if (StepClosingFade(s))
        return;
    RestoreInterface(s.nFlags);
    IssueEndCommand();
    EndCutsceneTrack();
}

void EndCutsceneTrack()
{
    SCutsceneTrackState& s = CutsceneTrackState();
    if (!IsRunning(s))
        return;
    RestoreInterface(s.nFlags);
    if (IsCameraPlayingCutscene())
        StopCameraTrackIfPlaying();
    GetGameSound().ClearDelayedWaves();
    // Zero ticks: a cut-scene ended in the middle of a fade does not leave the screen black.
    if (s.nFlags & CUTSCENE_FLAG_FADE)
        StartScreenFadeIn(0, 0, 0, 0);
    s.strName = "";
    s.nRemaining = s.bPreFade = s.bClosingFade = s.nFadeCounter = 0;
}

bool SkipCutsceneTrack()
{
    const SCutsceneTrackState& s = CutsceneTrackState();
    if (!IsRunning(s) || !(s.nFlags & CUTSCENE_FLAG_SKIPPABLE))
        return false;
    EndCutsceneTrack();
    IssueEndCommand();
    return true;
}

bool IsCutsceneTrackRunning()
{
    return IsRunning(CutsceneTrackState());
}

int32_t GetCutsceneTrackRemaining()
{
    // 0 during the opening fade; during the closing fade it keeps the last value copied from the
    // camera.
    return CutsceneTrackState().nRemaining;
}

bool StoreCutsceneTrackState(CSStream& stream)
{
    const SCutsceneTrackState& s = CutsceneTrackState();
    return s.strName.Write(stream) && stream.WriteI32(s.nRemaining) && stream.WriteI32(int32_t(s.nFlags)) &&
           stream.WriteI32(s.bPreFade) && stream.WriteI32(s.bClosingFade) && stream.WriteI32(s.nFadeCounter);
}

bool RestoreCutsceneTrackState(CSStream& stream)
{
    // Read into a local record, so a read that fails halfway leaves no mixture of old and new
    // fields.
    SCutsceneTrackState loaded;
    int32_t nFlags = 0;
    const bool bOk = loaded.strName.Read(stream) && stream.ReadI32(loaded.nRemaining) && stream.ReadI32(nFlags) &&
                     stream.ReadI32(loaded.bPreFade) && stream.ReadI32(loaded.bClosingFade) &&
                     stream.ReadI32(loaded.nFadeCounter);
    if (!bOk) {
        CutsceneTrackState() = SCutsceneTrackState();
        return false;
    }
    loaded.nFlags = uint32_t(nFlags);
    CutsceneTrackState() = loaded;
    return true;
}
