#pragma once
// The one line of text typed over a running game: chat to the chosen players of a network game (a
// label in front of the field names them, Up and Down change them), the online connection's chat
// input in an online game, or a console command in a single-player game (Up and Down walk the
// console's history). Enter sends and closes (pressed and released while the line is open: the chat
// key is Enter too), Escape closes. Main thread only.
#include "gamecore/Interface/Online/IngameDialogs.h"

#include <string>

constexpr int INPUT_LINE_TEMPLATE_TEXT = 29;
constexpr int INPUT_LINE_TEMPLATE_FRAME = 30;

class CInputLineDialog final : public CIngameDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override;
    int OnXPadButtonDown(int nCode) override;

    int GetChatTarget() const { return m_nTarget; }

private:
    void OnCreate();
    void CreateLabel(const std::u16string& label);
    void Send();
    void StepTarget(int nDirection);
    void WalkHistory(int nDirection);
    bool HandleGameKey(int nKey);

    int m_nHistory = -1;
    int m_nTarget = 0;
    // An Enter press reached the field: its release sends.
    bool m_bEnterPressed = false;
};

// Creates, places and opens the line; null when it cannot be made.
CInputLineDialog* ShowChatInputLine();
