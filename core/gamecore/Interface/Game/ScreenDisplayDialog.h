#pragma once
// The screen display: the full-screen in-game dialog laid over the running world, built from its dialog
// template, that the pointer passes through. It carries the HUD panels (HudPanels.h); its text lines,
// message list and conversation answers are still drawn by the in-game interface itself. Main thread
// only.
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Game/HudPanels.h"

constexpr int SCREEN_DISPLAY_TEMPLATE = 15639;
constexpr int DIALOG_TYPE_SCREEN_DISPLAY = 101;

class CScreenDisplayDialog : public CSDialog {
public:
    int GetDialogType() override { return DIALOG_TYPE_SCREEN_DISPLAY; }
    // The pointer goes through to the world.
    int HitTest(int, int, int) override { return 0; }
    CInterfaceItem* ChildFromPoint(int, int, int) override { return nullptr; }

    // Shows the values when they differ from those shown last.
    void RefreshHud(const SHudValues& values);

private:
    SHudValues m_shown;
    bool m_bShownOnce = false;
};

// Builds the screen display from its template, turns its HUD items into panels and opens it behind
// every other dialog; null when the interface set has no such template.
CRef<CScreenDisplayDialog> OpenScreenDisplay();
