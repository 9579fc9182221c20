#pragma once
// The box that follows a display-mode change: it asks whether to keep the new mode and counts down the
// seconds left. Yes writes the new mode to the settings; No, or no answer in time, asks the shell for the
// old mode again (a revert, which needs no second confirmation), so a mode the monitor cannot show comes
// back by itself. The countdown waits 30 timer messages for the new mode to settle before it starts.
// Main thread only.
#include "gamecore/Interface/Controls/MessageBox.h"

#include <vector>

struct SConsoleDecl;

constexpr int DIALOG_TYPE_RESOLUTION_CONFIRM = 10;
// The front-end dialog a revert reopens when no game runs.
constexpr int RESOLUTION_REVERT_MENU_DIALOG = 103;

class CApplyChangedResolutionMessageBox : public CMessageBoxDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_TYPE_RESOLUTION_CONFIRM; }
    int ShowsCursor() override;

    void SetOldMode(int nWidth, int nHeight, int bFullScreen);
    // The seconds the text shows now.
    int GetShownSeconds() const { return m_nShownSeconds; }

private:
    // One timer message's step; true when the time ran out and the box answered No itself.
    bool TickCountdown();
    void SetCountdownText(int nSeconds);
    void RevertToOldMode();

    int m_nOldWidth = 0;
    int m_nOldHeight = 0;
    int m_bOldFullScreen = 0;
    int m_nDelayFrames = 0;
    // Interface time (thirtieths of a second) when the countdown started; 0 before.
    uint32_t m_nStartTime = 0;
    int m_nShownSeconds = 0;
};

// Opens the box over the new mode, pausing a running game while it shows; null when it cannot be built
// (the new mode then stays, unsaved).
CApplyChangedResolutionMessageBox* ShowResolutionConfirmation(int nOldWidth, int nOldHeight, int bOldFullScreen);

// The countdown's length in seconds ("Interface.ResolutionConfirmSeconds", default 15).
int& ResolutionConfirmSeconds();
std::vector<SConsoleDecl> DescribeResolutionConfirmSettings();
