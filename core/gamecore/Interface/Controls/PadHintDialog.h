#pragma once
// The hint panel of the game pad: a dialog drawn in layer 10 (above the mouse cursors) holding one
// fading text panel (id 0x6B00) at the bottom left of the screen, which shows the pad's context
// messages. The interface root holds the dialog; the toolkit makes it. Main thread only.
#include "gamecore/Interface/Controls/Dialog.h"

class CStaticFade;

constexpr int HINT_PANEL_ID = 0x6B00;
constexpr int HINT_DIALOG_LAYER = 10;

class CXPadMsgDialog : public CSDialog {
public:
    int GetDrawLayer() override { return m_nLayer; }
    void SetDrawLayer(int nLayer) { m_nLayer = nLayer; }

private:
    int m_nLayer = 0;
};

// Opens the hint panel dialog (without activation, held by the dialog stack) with its hidden panel at the
// rectangle, from the set's template nTemplate; null when the dialog cannot be made.
CXPadMsgDialog* CreatePadHintDialog(const SInterfaceRect& panelRect, int nTemplate);
// The hint panel of a dialog, or null.
CStaticFade* FindHintPanel(CInterfaceItem& dialog);
