#pragma once
// The video cut-scene dialog: a modal dialog over the whole interface screen that plays a film on an
// opaque black static, kept to its aspect ratio, and shows the film's subtitle keys translated on the
// screen display's conversation line. Asked to, it pauses a single-player game while it plays and lifts
// only that pause. It closes itself at the first timer message after the film has finished (or could not
// be opened); every way of closing runs its destroy step, which hides a shown subtitle and hands the
// screen back to the game. The dialog stack holds the only reference. The film decodes on the video
// layer's thread; the dialog runs on the main thread.
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Widgets/VideoItem.h"
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Online/IngameDialogs.h"

// The film's item in the dialog.
constexpr int ID_VIDEO_CUTSCENE_ITEM = 2628;

// Where a film of nVideoWidth x nVideoHeight goes in the area: one wider than the area takes the full
// width, centred vertically, any other the full height, centred horizontally; a film whose size is not
// known takes the full width and its own height, centred vertically.
SInterfaceRect FitVideoRect(int nVideoWidth, int nVideoHeight, const SInterfaceRect& area);

class CVideoCutsceneDialog final : public CIngameDialog {
public:
    // The film's name and whether it should pause the game; OpenVideoCutsceneDialog creates and opens it.
    CVideoCutsceneDialog(const char* szVideoName, int bPauseGame);

    // Create (1), destroy (2) and the timer (each interface tick); then the default procedure.
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    // The pad's buttons are not this dialog's while a pad is active.
    int TakesPadInput() override;
    // The dialog takes the pointer's input only while no pad is in use.
    int ShowsCursor() override;

    // The film's item; null once the dialog has closed.
    CSVideoItem* GetVideoItem() const { return m_pVideoItem.Get(); }
    int IsPausedByVideo() const { return m_bPausedByVideo; }

private:
    void OnCreate();
    void OnDestroy();
    // False once the film is over: the dialog has closed itself then.
    bool OnTick();
    void UpdateSubtitle();

    int m_bPauseGame = 0;
    int m_bPausedByVideo = 0;
    int m_bSubtitleShown = 0;
    // The subtitle key last read from the film.
    CSStringA m_strLastSubtitle;
    CSStringA m_strVideoName;
    CRef<CSVideoItem> m_pVideoItem;
};

// Opens the film's dialog, modal and active, over the whole interface screen; null when it cannot be
// created. The dialog stack owns it.
CVideoCutsceneDialog* OpenVideoCutsceneDialog(const char* szVideoName, int bPauseGame);
