/*
 * Starts a film by ending what else holds the screen, recording the state to restore, and asking
 * the cut-scene host to open the dialog. The end callback puts the interface and the distant land
 * back, then passes on a requested game end. Start and end share one state object, and the host
 * may be null, so it is checked before use.
 */
#include "gamecore/Graph/VideoCutscene.h"

#include "3dengineex/D3DInterface/EngineVariables.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Graph/ConversationPlayer.h"
#include "gamecore/Graph/CutscenePlayer.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/CutsceneHost.h"

namespace {

struct SVideoCutsceneState {
    int bRunning = 0;
    // The distant-land switch as it was when the first video started.
    int bSavedDistantLand = 0;
    // The game ends when the video does.
    int bNotify = 0;
};

SVideoCutsceneState& VideoState()
{
    static SVideoCutsceneState s_state;
    return s_state;
}

int s_nVideosPlayed = 0;

void RequestGameEnd()
{
    if (ICutsceneHost* pHost = GetCutsceneHost())
        pHost->RequestGameEnd();
}

void ShowInterface(bool bShow)
{
    InterfaceSwitches().m_bWorldInput = bShow;
    ShowHudLayers(bShow);
}

}  // namespace

void PlayVideoCutscene(const char* szName, int nOption, int bNotify)
{
    if (!szName || CFileManager::GetFileTime(szName) == 0) {
        if (bNotify)
            RequestGameEnd();
        return;
    }
    ICutsceneHost* pHost = GetCutsceneHost();
    ResetConversation();
    EndCutsceneTrack();
    // Before the first frame there is no camera, and so no fade to cancel.
    if (GetGameCamera())
        ClearScreenFades();
    // Closed before the interface is hidden and the new state is written: if the dialog is an
    // earlier film's, its end callback shows the interface and resets the state.
    if (pHost) {
        pHost->StopLocalHeroRemark();
        pHost->CloseTopModalDialog();
    }
    ShowInterface(false);
    if (pHost)
        pHost->StopGameMusic();

    SVideoCutsceneState& s = VideoState();
    // A film started over a running one keeps the first saved switch; saving again would record 0
    // and leave the distant land off afterwards.
    if (!s.bRunning) {
        s.bSavedDistantLand = EngineVars().DistantLandEnabled;
        EngineVars().DistantLandEnabled = 0;
    }
    s.bRunning = 1;
    s.bNotify = bNotify;
    ++s_nVideosPlayed;
    if (pHost)
        pHost->OpenVideoCutsceneDialog(szName, nOption);
}

void CloseVideoCutscene()
{
    ICutsceneHost* pHost = GetCutsceneHost();
    // The type is compared so that another dialog lying on top is not closed instead.
    if (VideoState().bRunning && pHost && pHost->GetTopModalDialogType() == DIALOG_TYPE_VIDEO_CUTSCENE)
        pHost->CloseTopModalDialog();
}

void OnVideoCutsceneEnded()
{
    SVideoCutsceneState& s = VideoState();
    if (s.bRunning && s.bSavedDistantLand)
        EngineVars().DistantLandEnabled = 1;
    ShowInterface(true);
    // Copied out because the reset below clears it; the reset comes first so that the host is
    // asked when no film counts as running.
    const int bNotify = s.bNotify;
    s = SVideoCutsceneState();
    if (bNotify)
        RequestGameEnd();
}

bool IsVideoCutsceneRunning()
{
    return VideoState().bRunning != 0;
}

int GetVideoCutscenesPlayed()
{
    return s_nVideosPlayed;
}
