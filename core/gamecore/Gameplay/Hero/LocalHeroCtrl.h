#pragma once
// The local player's hand on its hero: each turn it records the hero's movement as a replay record (an
// order of type 9 with the hero's position, facing, tilts, level, state bits and placement count under
// the next turn stamp) and hands it to the replay sink, which the network layer sets to send it to the
// peers, whose hero controllers replay it. Only the local player's hero owns one. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Object.h"

class CCommand;
class CHero;
class CWorld;

// Where recorded replay records go (the network layer's outgoing orders; tests set their own).
class IHeroReplaySink {
public:
    virtual ~IHeroReplaySink() = default;
    virtual void SendHeroReplay(CHero& hero, CCommand& record) = 0;
};
// Null: records are made and dropped.
void SetHeroReplaySink(IHeroReplaySink* pSink);
IHeroReplaySink* GetHeroReplaySink();

// What the hero's physics sees of the hero and hands back after each step (HeroPhysics.h). Not stored: a
// load places the hero's character anew.
struct SLocalHeroPhysics {
    CHero* pHero = nullptr;
    // Where the control last put or saw the hero.
    CWorld* pLevel = nullptr;
    CSPoint3D position = {};
    float afPosition[3] = {};
    uint8_t anDir[3] = {};
    // The character's flags after the last step.
    uint8_t bSwimming = 0, bInWater = 0, bSliding = 0, bFalling = 0, bHardLanding = 0, bJumping = 0, bSlopeSlowed = 0;
    // Bits 0x100 landing, 0x200 fatal fall, 0x400 damage pending with its amount in bits 16 to 23.
    uint32_t nEvents = 0;
    // A walking step went through the physics this tick.
    int bWalked = 0;
    // The clock (GetCpuTicks) when the tick's physics began: frames draw the hero by the time since.
    uint64_t nTickStart = 0;
};
constexpr uint32_t HERO_EVENT_LANDING = 0x100;
constexpr uint32_t HERO_EVENT_FATAL_FALL = 0x200;
constexpr uint32_t HERO_EVENT_DAMAGE = 0x400;

// The interpolation limit our records ask of the peers.
constexpr int32_t LOCAL_REPLAY_LIMIT = 4;

class CLocalHeroCtrl : public CSObject {
public:
    static constexpr unsigned CLASS_ID = 0x40001;

    // Stored form: the next stamp and the last number, then the statistics of the hero's physics
    // character (distances walked, swum and ridden, highest fall, jumps, events).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Makes this turn's record of the hero and sends it.
    void RecordTurn(CHero& hero);

    // Before the hero's turn: a hero moved or placed by anything but its physics (a load, a teleport, a
    // script) has its character placed anew (bForce: always).
    void SyncFromHero(CHero& hero, int bForce);
    // A walking step of the hero's turn, through the physics when the hero has a character; false when it
    // has none (the caller moves the unit itself).
    bool WalkStep(CHero& hero, const CSPoint3D& to, const uint8_t (&anDir)[3]);
    // A shift of the hero by its own motion (a side step or a swing), through the physics like a walking
    // step; false when the hero has no character.
    bool ShiftStep(CHero& hero, int32_t dx, int32_t dy);
    // After the hero's turn: without a walking step the character stands.
    void FinishTurn(CHero& hero);
    // The unit moved to the place, seen by the control (no new placement of the character).
    void TakePlace(CHero& hero);
    // A step of the hero (its step sound's step index): a swimmer's even strokes set the pace of its
    // physics character and its odd strokes clear it, so that stroking keeps its run-up going.
    void OnStep(int nStep);
    SLocalHeroPhysics& Physics() { return m_physics; }
    const SLocalHeroPhysics& Physics() const { return m_physics; }
    int32_t GetRecordedCount() const { return m_nRecorded; }

private:
    int32_t m_nNextStamp = 1;
    int32_t m_nRecorded = 0;
    SLocalHeroPhysics m_physics;
};
