#pragma once
// The teleport choice: the small in-game dialog in which the player picks where the teleport the hero
// stands in leads, on a map of the reachable teleports (CActiveTeleportMapControl). It pauses a
// single-player game while open and lifts only the pause it took. It closes after a choice, on its close
// button, Escape or the pad's back button, and when the hero is gone or inactive. Closing without a
// choice orders the hero through the teleport it stands in, which lets the teleport's choosing state go,
// so the teleport takes travellers again. The dialog stack holds the only reference. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"

class CActiveTeleportMapControl;
class CStoreable;

constexpr int SELECT_TELEPORT_TEMPLATE = 15643;
constexpr int SELECT_TELEPORT_DIALOG_TYPE = 204;
constexpr int SELECT_TELEPORT_CLOSE_ID = 1417;

class CSelectActiveTeleportDialog : public CItemsControlsDialog {
public:
    explicit CSelectActiveTeleportDialog(CStoreable* pSource);
    // The controls go first, then the saved map view is forgotten.
    ~CSelectActiveTeleportDialog() override;

    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return SELECT_TELEPORT_DIALOG_TYPE; }
    // B closes; Back shows or hides the pad's line; the rest is the map's.
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int) override { return 0; }
    int OnXPadButtonUp(int) override { return 0; }
    // The map's pad line for the pad focus (none: the map's own).
    void UpdatePadHints() override;
    // The map takes the opening pad focus, then shows its line.
    void InitPadSelection(int bFlag) override;
    // Pauses a single-player game and builds the map.
    void OnOpen() override;
    // Lifts the pause it took; without a choice, releases the teleport's choosing state.
    void OnClose() override;
    // The map's objects, then the teleport the choice was opened from.
    void CollectReferences(std::vector<CRef<CStoreable>>& arrObjects) override;

    CActiveTeleportMapControl* GetMap() const;
    int IsPauseRequested() const { return m_bPauseRequested; }

private:
    int m_bPauseRequested = 0;
    CRef<CStoreable> m_pSource;
};

// Opens the choice for the teleport when the local hero is active; null otherwise (or when the dialog
// cannot be built). The dialog stack owns the dialog.
CSelectActiveTeleportDialog* OpenSelectActiveTeleportDialog(CStoreable* pSource);
