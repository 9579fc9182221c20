#pragma once
// A trap on the ground: armed by a unit, a spell or a script, it snaps shut on the first other living
// unit that comes within its touch radius, may fire a missile at it, holds it for some turns and then
// opens again, unarmed. Single-use traps disappear when they trigger. The trap's numbers come from its
// own block (when it was made from an item) or from the params' default block.
#include <vector>

#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Passive.h"

// Trap state bits (m_nFlags).
constexpr uint32_t TRAP_ARMED = 0x80000;
constexpr uint32_t TRAP_TRIGGERED = 0x100000;
constexpr uint32_t TRAP_CLOSING = 0x200000;
constexpr uint32_t TRAP_OPENING = 0x400000;
constexpr uint32_t TRAP_REMOVE_AFTER_USE = 0x800000;
// Words of a trap block (46 words): mode (bits 0-3; 1 single use), power, hold turns, the missile fired.
constexpr int TRAP_BLOCK_WORDS = 46;
constexpr int TRAP_WORD_TINT = 5;
constexpr int TRAP_WORD_MODE = 6;
constexpr int TRAP_WORD_POWER = 8;
constexpr int TRAP_WORD_HOLD = 9;
constexpr int TRAP_WORD_MISSILE = 10;
constexpr int TRAP_WORD_PICK_UP_EFFECT = 11;
// The missile block a trap of its own block gives its missile (32 words from the rules values on).
constexpr int TRAP_WORD_MISSILE_BLOCK = 14;
// Params words of a trap: the default block, and the frame list (armed, resting, closed).
constexpr int TRAP_PARAMS_WORD_BLOCK = 30;
constexpr int TRAP_PARAMS_WORD_FRAMES = 76;

class CTrap : public CPassive {
public:
    // Stored form after CPassive's: block (flag and words), item count and name, owner, power and hold
    // bonus, victim, hold turns and lifetime.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // CPassive's binding (with the block's tint), then the resting pose.
    void BindParams(uint32_t nParamsId) override;
    int UpdateTurn() override;
    bool IsListedWhenDrawn() const override;
    // Touching units are looked for only while the trap is armed.
    CUnitBase* FindObjectsInRadius() override;
    int OnTouched(CUnitBase* pUnit) override;

    // Arms the trap for an owner (who never springs it) with bonuses to power and hold time.
    void Activate(CStoreable* pOwner, int nPowerBonus, int nHoldBonus);
    // Word n of the trap's block (its own, else the params' default block); 0 out of range.
    int32_t GetBlockWord(int nWord) const;
    // Takes an inventory item's trap block (46 words; null keeps the params' default block), its count
    // and its name: a trap item set down in the world.
    void SetFromItem(const uint8_t* pBlock, int32_t nCount, const CSStringW& strName);
    // The follower of block word 11 at the trap's place, what picking the trap up leaves behind; only
    // when somebody may see it or it acts by itself.
    void SpawnPickUpEffect();

    CStoreable* GetVictim() const { return m_pVictim.Get(); }
    int32_t GetItemCount() const { return m_nItemCount; }
    int16_t GetHoldTurns() const { return m_nHoldTurns; }
    // The bonuses of the last activation: to the trap's power, and to the turns it holds its victim.
    int32_t GetPowerBonus() const { return m_nPowerBonus; }
    int16_t GetHoldBonus() const { return m_nHoldBonus; }
    // Turns the trap lies before it goes by itself (0: it stays).
    void SetLifetime(int16_t nTurns) { m_nLifetime = nTurns; }

protected:
    ~CTrap() override = default;
    // Block word 5.
    bool GetTint(uint32_t& nArgb) const override;

private:
    int GetFrameCount() const { return GetParamsListCount(TRAP_PARAMS_WORD_FRAMES); }
    int GetFrame(int nIndex) const { return GetParamsListEntry(TRAP_PARAMS_WORD_FRAMES, nIndex); }
    // Releasing the victim: the trap opens again (or rests at once without frames).
    void UpdateTriggered();

    std::vector<int32_t> m_arrBlock;
    int32_t m_nItemCount = -1;
    CSStringW m_strItemName;
    CRef<CStoreable> m_pOwner;
    int32_t m_nPowerBonus = 0;
    int16_t m_nHoldBonus = 0;
    CRef<CStoreable> m_pVictim;
    int16_t m_nHoldTurns = 0;
    int16_t m_nLifetime = 0;
};

// The first trap whose planar distance from the point is at most its touch radius (at least 67). The
// point's object cell is searched, with the neighbouring cell on an axis where the point lies within 64
// units of that edge; null when none.
CTrap* FindTrapNear(CWorld& level, const CSPoint3D& point);
