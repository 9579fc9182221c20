#pragma once
// The interface until its subsystems are built: it keeps the screen size and the video-mode request,
// starts the menu scene for the main menu (the background the menu is shown over) and loads the
// start profile, keeps the autosave reminder on a fast-forward and starts one the player asks for, and
// writes console text to standard output and the trace log, since no console window exists to show it.
// Its one dialog is the video cut-scene. It keeps the cursor targets that the shell's pointer pass
// chooses, since its own picking does not exist yet. The screen size, the interface set, the frame
// update, input and drawing go to the item engine's root, whose dialog stack takes what it handles.
// Everything else does nothing. The screen display keeps its lines (nothing draws them yet), and a
// game-end request is kept (nothing ends the game yet). There is no screen display dialog,
// hero dialog, save dialog or message box: what scripts ask of them keeps its words (layout, notice flag,
// render-effect level) and shows nothing; a plain message box counts as confirmed at once (result 1), and a
// script's box, whose answer would be a player order, is not answered.
#include "gamecore/Interface/UserInterface.h"
#include "gamecore/Interface/VideoCutsceneDialog.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"

#include <memory>

class CUserInterfaceStandIn : public IUserInterface {
public:
    void SetScreenSize(int nHeight, int nWidth, int bFullScreen) override;
    int GetScreenWidth() const override { return m_nScreenWidth; }
    int GetScreenHeight() const override { return m_nScreenHeight; }
    // The item engine's root keeps the set, updates and draws the dialog stack and routes input to it.
    void LoadInterfaceSet(const char* szName) override;
    void UnloadInterfaceSet() override;
    void Update() override;
    int RouteInputMessage(int nMessage, const void* pRecord, int nButtons) override;
    int DoesDialogPauseGame() const override { return 0; }

    void EnterMainMenu(int nFlags) override;
    void CloseMainMenuDialogs(int) override {}
    void ShowMainMenuDialog(int, int) override {}
    void ShowResolutionConfirmBox(int, int, int) override {}
    SVideoModeRequest GetVideoModeRequest() const override { return m_videoModeRequest; }
    void RequestVideoMode(const SVideoModeRequest& request) override { m_videoModeRequest = request; }

    void ResetAfterGame() override { CloseTopModalDialog(); }
    void NotifyAllDialogs(int bRestored) override;
    void RefreshForGame(int) override {}
    void ProcessHudInput() override {}
    // The render-effect level moves toward its target.
    void UpdateTick() override;
    void TickHudA() override {}
    void TickHudB() override {}
    // A fast-forward the key command asked for starts while a game runs.
    void PauseHandling() override;
    void AddSkippedTime(int nSeconds) override;
    int HandleGameInputMessage(int, const void*, int) override { return 0; }
    // Only the camera's zoom step (key command 197) and the fast-forward request (246, single player)
    // have their effect.
    int ProcessGameKeyCommand(int bPressed, int nKeyCommand) override;
    void RequestGameEnd() override { m_bGameEndRequested = 1; }
    void SetCursorTargets(const SCursorTargets& targets) override;
    SCursorTargets GetCursorTargets() const override;

    void OpenVideoCutscene(const char* szName, int nOption) override;
    int GetTopModalDialogType() const override;
    void CloseTopModalDialog() override;
    // The video cut-scene, then the dialog stack but the dialogs above the cursors.
    void DrawDialogs() override;

    void SetScreenDisplayLine(int nLine, const CSStringW& strText, int nTime, int nOption) override;
    CSStringW GetScreenDisplayLine(int nLine, int& nTime) const override;

    void SetScreenDisplayLayout(int nMode, int nSecond) override;
    void AddScreenDisplayMessage(const CSStringW&) override {}
    void SetHeroDialogNotice(int nValue) override { m_nHeroDialogNotice = nValue; }
    void SetRenderEffectTarget(int nPercent) override;
    void OpenHeroDialog(CStoreable*, int) override {}
    void OpenSaveLoadDialog(int) override {}
    void ShowMessageBox(const CSStringW&, int) override { m_nMessageBoxResult = MESSAGE_BOX_CONFIRMED; }
    void SetMessageBoxResult(int nResult) override { m_nMessageBoxResult = nResult; }
    int GetMessageBoxResult() const override { return m_nMessageBoxResult; }
    void ShowScriptMessageBox(const CSStringW&, int, int, int) override {}
    // The words scripts set.
    int GetScreenDisplayLayout(int& nSecond) const
    {
        nSecond = m_nSecondLayout;
        return m_nConversationLayout;
    }
    int GetHeroDialogNotice() const { return m_nHeroDialogNotice; }
    float GetRenderEffectPercent() const { return m_fRenderEffectPercent; }

    void ShowConsoleText(const char16_t* szText) override;
    int HandleUnknownConsoleCommand(const char*) override { return 0; }

private:
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    SVideoModeRequest m_videoModeRequest;
    // Lines 0..3 of the screen display and their display times.
    CSStringW m_astrScreenLines[4];
    int m_anScreenLineTimes[4] = {};
    int m_bGameEndRequested = 0;
    int m_nConversationLayout = 0;
    int m_nSecondLayout = 0;
    int m_nHeroDialogNotice = 0;
    int m_nMessageBoxResult = 0;
    int m_nRenderEffectTarget = 0;
    float m_fRenderEffectPercent = 0.0f;
    int m_bFastForwardRequested = 0;
    std::unique_ptr<CVideoCutsceneDialog> m_pVideoDialog;
    CRef<CStoreable> m_pAimTarget;
    CRef<CStoreable> m_pPointerTarget;
    SCursorTargets m_cursorTargets;
};
