#pragma once
// The base of every unit (creatures, characters, mounts, the hero): a storeable with the unit's order
// state, actions, movement bookkeeping, riding chain, party numbers, animation and damage bookkeeping,
// a pending teleport and two loot lists, with its stored form, binding, placement and removal.
//
// Orders, the movement controller, the unit script and inventory items are the unit code's and the
// hero's; until they exist a unit holds none of them and stores them empty.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Session/PartyNumsArray.h"

class CDynamic;

// Archive version tags of the unit's later fields: the linked unit (1.22), the level number (1.33).
constexpr uint32_t UNIT_VERSION_LINKED_UNIT = (22u << 24) | (1u << 16);
constexpr uint32_t UNIT_VERSION_LEVEL_NUMBER = (33u << 24) | (1u << 16);
// Unit flags in m_nFlags.
constexpr uint32_t UNIT_FLAG_REACTION_ANIM = 0x100;
constexpr uint32_t UNIT_FLAG_UNIT_EVENTS = 0x200;
constexpr uint32_t UNIT_FLAG_RIDER_SET = 0x1000000;

// One action: its number, seven parameters, an item and a target.
struct CScriptCall {
    uint8_t m_nKind = 0;
    int32_t m_anParams[7] = {};
    uint32_t m_nItemId = 0;
    CRef<CStoreable> m_pTarget;

    // Stored form: kind, the parameters, the item by name, the target reference.
    bool Load(CSArchive& archive);
    void Store(CSArchive& archive) const;
};

class CUnitBase : public CStoreable {
public:
    CUnitBase();

    // Stored form: CStoreable's, then the unit's fields in their stored order; the linked unit only from
    // archives of 1.22 on and the level number from 1.33 on (-1 before).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Binds the params: full hit points, alive, the radius from the mesh bounds (at least 16).
    void BindParams(uint32_t nParamsId) override;
    // Works out the height to stand at (water, flight, ground) and places the unit.
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    void RemoveFromLevel(int bFull) override;
    // Drops orders, actions, the attacker and the linked unit; without nKeepData also the companion and
    // the riding chain.
    void ReleaseEntity(int nKeepData) override;
    void OnShowHide(int nShow) override;
    void OnLevelRemoved(CWorld* pLevel) override;
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    uint32_t GetTerrainFitFlags() const override;
    // Counts the unit in (or out of) its object cell's byte of the level's cell mask.
    void MarkOccupancy(int bOn) override;
    bool IsAlive(CStoreable* pOther, int nFlag) const override;

    bool IsOnGround() const;
    bool IsInAir() const { return !IsOnGround(); }
    bool IsRidingOrDead() const { return m_pMount || !HasFlag(OBJECT_FLAG_ALIVE); }
    // The mesh height alive, a third of it dead.
    int GetHeight() const;
    void ClearOrders();

    int16_t GetRadius() const { return m_nRadius; }
    CUnitBase* GetMount() const { return m_pMount.Get(); }
    CUnitBase* GetRider() const { return m_pRider.Get(); }
    void SetMount(CUnitBase* pMount) { m_pMount.Share(pMount); }
    void SetRider(CUnitBase* pRider) { m_pRider.Share(pRider); }
    CUnitBase* GetLinkedUnit() const { return m_pLinkedUnit.Get(); }
    void SetLinkedUnit(CUnitBase* pUnit) { m_pLinkedUnit.Share(pUnit); }
    CStoreable* GetLastAttacker() const { return m_pLastAttacker.Get(); }
    void SetLastAttacker(CStoreable* pAttacker) { m_pLastAttacker.Share(pAttacker); }
    int16_t GetLevelNumber() const { return m_nLevelNumber; }
    void SetLevelNumber(int16_t nNumber) { m_nLevelNumber = nNumber; }
    CScriptCall& GetAction() { return m_action; }
    std::vector<CScriptCall>& GetQueuedActions() { return m_arrActions; }
    CPartyNumsArray& GetPartyNums() { return m_arrPartyNums; }
    uint32_t GetLootTakenMask(int nList) const { return nList == 0 ? m_nLootTakenMask : m_nLoot2TakenMask; }
    void SetLootTakenMask(int nList, uint32_t nMask) { (nList == 0 ? m_nLootTakenMask : m_nLoot2TakenMask) = nMask; }
    uint8_t GetMoveMode() const { return m_nMoveMode; }
    void SetMoveMode(uint8_t nMode) { m_nMoveMode = nMode; }

protected:
    ~CUnitBase() override;

private:
    // Height and water of a placement at the position (params flags 0x1 and 0x2: swimmer, flyer).
    int32_t StandingHeight(CWorld& level, const CSPoint3D& position, uint8_t (&anDir)[3]) const;
    // The orders are the unit code's: none are held yet; the stored form keeps their places.
    void StoreEmptyOrders(CSArchive& archive) const;
    bool LoadEmptyOrders(CSArchive& archive);

    int16_t m_nCommandListPos = -1;
    int16_t m_nScriptEventPeriod = 0;
    int16_t m_nScriptEventCountdown = 0;
    uint8_t m_bActionRunning = 0;
    CScriptCall m_action;
    std::vector<CScriptCall> m_arrActions;
    uint8_t m_nMoveMode = 0;
    int16_t m_nRadius = 0;
    uint8_t m_nGaitFlags = 0;
    uint8_t m_nGaitDelay = 0;
    uint8_t m_nWantedSpeed = 100;
    uint8_t m_nLeanPercent = 100;
    int8_t m_nSpeed = 0;
    int32_t m_anMoveGoal[6] = {};
    int16_t m_nAnim = -1;
    int16_t m_nPendingFrom = 0, m_nPendingTo = 0, m_nPendingLength = 0;
    int16_t m_nIdleSoundTimer = -1;
    int8_t m_nStateAnim = -1;
    uint8_t m_nLastHeading = 0;
    int8_t m_nTurnLean = 0;
    uint8_t m_nSpareA = 0;
    int16_t m_nDamageReportTimer = -1;
    int32_t m_nDamageTotal = 0;
    CRef<CStoreable> m_pLastAttacker;
    int16_t m_nMapSignKind = -1;
    int16_t m_nCorpseTimer = 0;
    uint32_t m_nRemainsParams = 0;
    CPartyNumsArray m_arrPartyNums;
    int8_t m_nNextAnimEvent = -1;
    CArray<int> m_arrAnimEvents;
    int16_t m_nTeleportTimer = 0;
    CSPoint3D m_ptTeleport = {0, 0, 0};
    uint8_t m_nTeleportHeading = 0;
    int16_t m_nTeleportLevel = 0;
    uint8_t m_nSpareB = 255;
    CRef<CUnitBase> m_pMount;
    CRef<CUnitBase> m_pRider;
    uint8_t m_nTimedEffect = 0;
    uint8_t m_nTimedEffectParam = 0;
    int16_t m_nTimedEffectTimer = 0;
    int32_t m_nUnitSoundTurn = 0;
    int16_t m_nSpareC = -1;
    int8_t m_nLeanForward = 0;
    int8_t m_nLeanSide = 0;
    CRef<CStoreable> m_pCompanion;
    CRef<CUnitBase> m_pLinkedUnit;
    int16_t m_nLevelNumber = -1;
    uint8_t m_nSpareD = 0, m_nSpareE = 0;
    int16_t m_anSpareF[3] = {};
    uint8_t m_nSpareG = 0, m_nSpareH = 0;
    int32_t m_nLootNextId = 1;
    int32_t m_nLootScript = -1;
    uint32_t m_nLootTakenMask = 0;
    int32_t m_nLoot2Script = -1;
    uint32_t m_nLoot2TakenMask = 0;
};
