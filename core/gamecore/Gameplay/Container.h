#pragma once
// A chest, barrel or the like: a passive object that holds items. A unit asks to open it (the guard
// script object the container names decides who may, else the rules script), the lid plays its opening animation, and closing plays the closing one. The
// state frame list of the params (closed, end of closing, open) drives the animations; with fewer than
// three frames the container opens and closes at once.
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"

// Container state bits (m_nFlags).
constexpr uint32_t CONTAINER_OPEN = 0x80000;
constexpr uint32_t CONTAINER_OPENING = 0x100000;
constexpr uint32_t CONTAINER_CLOSING = 0x200000;
constexpr uint32_t CONTAINER_OPENED_ONCE = 0x400000;
// The rules commands that decide access and hear of closing.
constexpr int RULES_CONTAINER_ACCESS = 65;
constexpr int RULES_CONTAINER_CLOSED = 66;
// The events of a guard script object that decide access and hear of closing.
constexpr int SCRIPT_EVENT_CONTAINER_ACCESS = 12;
constexpr int SCRIPT_EVENT_CONTAINER_CLOSED = 13;

class CContainer : public CPassive {
public:
    // Stored form after CPassive's: the items, the next entry id, the guard script and the player mask.
    // Loading bounds the item count by the bytes left and drops (reporting) items of unknown templates.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // CPassive's binding, closed, showing the closed frame.
    void BindParams(uint32_t nParamsId) override;
    int UpdateTurn() override;
    // A running opening or closing completes at once.
    int OnCellDeactivated() override;
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    // A touching unit stands in for a hero using the container: it asks to open it.
    int OnTouched(CUnitBase* pUnit) override;

    // 1 when open now; 0 while an opening runs or has just started.
    int Open();
    // Starts closing an open container.
    void Close();
    // 1 when the container is open for the user now; 0 when refused (bOpening false) or while it opens
    // (bOpening true). With bCheck or bForce the guard or the rules script decides; bForce opens even
    // when refused.
    int RequestOpen(CStoreable* pUser, bool bCheck, bool bForce, bool& bOpening);
    // The user leaves the open container: it closes and the guard or the rules script hears of it.
    void OnClosedByUser(CStoreable* pUser);
    // True when the user is the hero of a player whose bit is set.
    bool IsPlayerAllowed(const CStoreable* pUser) const;

    CInventoryItems& GetItems() { return m_arrItems; }
    int32_t& GetNextEntryId() { return m_nNextEntryId; }
    // The number of the script object that guards the container (below 1: none).
    int32_t GetGuardScript() const { return m_nGuardScript; }
    void SetGuardScript(int32_t nNumber) { m_nGuardScript = nNumber; }

protected:
    ~CContainer() override = default;

private:
    CInventoryItems m_arrItems;
    int32_t m_nNextEntryId = 1;
    int32_t m_nGuardScript = -1;
    uint32_t m_nPlayerMask = 0;
};
