#pragma once
// The game's load progress as the player sees it: either a progress dialog built from one of two
// templates (the level layout, centred at the bottom of the screen, or the corner layout), drawn by
// whole frames from the progress callbacks while the load blocks the main loop, or, when no layout is
// asked for, the loading screen of the device layer, which only receives the progress. The text of
// the current step is cut to its static with an ellipsis. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Menu/ProgressDialog.h"
#include "gamecore/Session/GameLoadProgress.h"

constexpr int LOAD_PROGRESS_LEVEL_TEMPLATE = 15578;
constexpr int LOAD_PROGRESS_CORNER_TEMPLATE = 15644;
constexpr int ID_LOAD_PROGRESS_TEXT = 1387;
constexpr int ID_LOAD_PROGRESS_BAR = 1388;
constexpr int ID_LOAD_PROGRESS_COMPANION = 1006;
constexpr int ID_LOAD_PROGRESS_EFFECT = 1196;
constexpr int ID_LOAD_PROGRESS_LATE_BACKGROUND = 27329;
constexpr int LOAD_PROGRESS_FRAMES_PER_UPDATE = 2;

// What the progress asks of the shell: frames drawn while the load holds the main loop, the game state
// and the HUD's texts. One interface and one global pointer; without a host nothing is drawn, no game
// runs and the loading screen is not touched.
class ILoadProgressHost {
public:
    virtual ~ILoadProgressHost() = default;
    // A whole frame of the game's, with the world.
    virtual void RenderGameFrame() = 0;
    // A whole frame that shows the dialog alone.
    virtual void RenderDialogFrame(CSDialog& dialog) = 0;
    virtual bool HasCurrentLevel() = 0;
    virtual bool IsGameRunning() = 0;
    // The HUD's screen message and its three display lines become empty.
    virtual void ClearScreenTexts() = 0;
    virtual void SetCursorAllowed(bool bAllowed) = 0;
    // The device layer's loading screen: a phase begins, the progress in percent, the phase ends.
    virtual void EnterLoadingScreen() = 0;
    virtual void SetLoadingProgress(int nPercent) = 0;
    virtual void LeaveLoadingScreen() = 0;
};
ILoadProgressHost* GetLoadProgressHost();
// Installs the host (null: none); returns the one installed before.
ILoadProgressHost* SetLoadProgressHost(ILoadProgressHost* pHost);

class CGameLoadProgressDialog : public CGameLoadProgress {
public:
    // With neither layout flag the loading screen shows the progress. A background is not used while a
    // level is current.
    CGameLoadProgressDialog(int bLevelLayout, int bCornerLayout, const char* szBackground);

    void SetCaption(const CSStringW& strCaption) override;
    void Redraw() override;

    int IsLoadingScreen() const { return m_bLoadingScreen; }
    CProgressDialog* GetDialog() const { return m_pDialog.Get(); }
    int GetUpdateCount() const { return m_nUpdateCount; }
    // The percent the fraction shows: cut to an integer, 0..100.
    static int PercentOf(float fFraction);

protected:
    ~CGameLoadProgressDialog() override;

private:
    void OpenLayout(int nTemplate, int bLevelLayout, int bCornerLayout);
    void PresentFrames();
    CSDialogItem* Item(int nId);

    CRef<CProgressDialog> m_pDialog;
    int m_nFramesPerUpdate = LOAD_PROGRESS_FRAMES_PER_UPDATE;
    int m_nUpdateCount = 0;
    int m_bLoadingScreen = 0;
    int m_bEffectPlayed = 0;
};
