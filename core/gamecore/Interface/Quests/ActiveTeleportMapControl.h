#pragma once
// The map of the teleport choice (item control 12): the quests map showing only the hero and the
// teleports the hero can travel to from the teleport it stands in. Clicking a teleport mark orders the
// hero through it (command 105 with the teleport as target) and closes the dialog. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"

class CStoreable;

constexpr int ACTIVE_TELEPORT_MAP_CONTROL_ID = 12;
// The hero travels through the teleport given as target.
constexpr int32_t COMMAND_TRAVEL_THROUGH_TELEPORT = 105;

// Orders the local hero through the teleport (nothing without an order path).
void IssueTeleportTravel(CStoreable* pTeleport);

class CActiveTeleportMapControl : public CQuestsMapControl {
public:
    // pSource: the teleport the choice was opened from (may be null); it never has a mark.
    explicit CActiveTeleportMapControl(CStoreable* pSource);

    int GetId() const override { return ACTIVE_TELEPORT_MAP_CONTROL_ID; }
    // The quests map's layout without the switches.
    void Layout() override;
    bool OnPadButton(int nItemId, int nCode) override;
    // The marks' teleports, then the source.
    void CollectReferences(std::vector<CRef<CStoreable>>& arrObjects) override;
    // Travel to the selected teleport first, then the map's own lines.
    void ShowPadContext(int nItemId) override;
    // The pad line follows the selection: travel is offered only while a mark is selected.
    void SelectIcon(int nIndex) override;

    // A receiving teleport that is on, of kind 1 or 2, in a level that does not block, and not the source.
    bool AcceptTeleport(const CStoreable* pObject, const STeleportFacts& facts) const override;
    bool IncludeMapSigns() const override { return false; }
    bool IncludeLocations() const override { return false; }
    bool IncludeQuests() const override { return false; }
    bool ShowTeleports() const override { return true; }
    bool ShowMapSigns() const override { return false; }
    bool ShowLocations() const override { return false; }
    bool ShowQuests() const override { return false; }
    // A teleport mark orders the travel when its teleport still receives, and closes the dialog; 1 for
    // every teleport mark.
    int OnIconClicked(int nIndex) override;

    CStoreable* GetSource() const { return m_pSource.Get(); }
    // A travel was ordered (the dialog then has nothing to cancel).
    bool HasChosen() const { return m_bChosen != 0; }

private:
    CRef<CStoreable> m_pSource;
    int m_bChosen = 0;
};
