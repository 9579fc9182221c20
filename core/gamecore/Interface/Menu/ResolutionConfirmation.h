#pragma once
// The box that follows a display-mode change the player asked for in the options: it asks whether to
// keep the new mode and counts down the seconds left; No, or no answer in time, asks the shell for the
// previous mode again, so a mode the monitor cannot show reverts by itself. Yes stores the new mode.
// The countdown starts 30 frames after the box opens (the new mode settles first) and runs on the
// interface clock. Main thread only.
#include "gamecore/Interface/Controls/MessageBox.h"

#include <cstdint>

// Timer messages after opening before the countdown starts.
constexpr int RESOLUTION_CONFIRM_DELAY_FRAMES = 30;

class CApplyChangedResolutionMessageBox : public CMessageBoxDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return 10; }
    int ShowsCursor() override;

    int GetShownSeconds() const { return m_nShownSeconds; }

private:
    friend CApplyChangedResolutionMessageBox* ShowResolutionConfirmation(int, int, int);
    // True when the time ran out and the box answered No itself.
    bool TickCountdown();
    void SetCountdownText(int nSeconds);
    void OnAnswer(int nAnswer);

    int m_nOldWidth = 0;
    int m_nOldHeight = 0;
    int m_bOldFullScreen = 0;
    int m_nDelayFrames = 0;
    uint32_t m_nStartTime = 0;
    int m_nShownSeconds = 0;
};

// Opens the box for a change away from the given mode; null when the box cannot be built (the new mode
// then stays and is not stored).
CApplyChangedResolutionMessageBox* ShowResolutionConfirmation(int nOldWidth, int nOldHeight, int bOldFullScreen);

// Seconds the player has to keep a new mode (console variable "Options.ResolutionConfirmSeconds").
int GetResolutionConfirmSeconds();
