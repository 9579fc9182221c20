#pragma once
// The hero's physics character: it owns the system's one character controller and turns each tick's
// wished displacement into a controller move with the game's rules for running up, walking speed,
// slowing uphill, sliding down steep ground, jumping, falling (and the damage of a hard landing),
// swimming, water pools and lava, and the pushes of the characters around it. The game (the hero's local
// control through the character manager) sets the hero unit's values into it before each move and reads
// the flags, the damage and the statistics back afterwards. Lengths are physics units; the jump and fall
// clocks advance 1/15 per move. Main thread; controller moves and scene queries under the physics lock.
#include "physiclib/Wraper/PhysicsCharacter.h"

#include <memory>
#include <vector>

class CPhysicsCharacterController;

// Ground kinds under the hero; kind 10 is water.
constexpr int GROUND_KIND_COUNT = 11;
constexpr int GROUND_KIND_WATER = 10;
// The slide factor of a ground kind (a tuning table a console command changes; 0 for kinds outside it).
float GetGroundSlideFactor(int nKind);
// Stores a value of 0 or more into the table; 1 when stored.
int SetGroundSlideFactor(int nKind, float fValue);

// A box of water (or lava) in the level: centre, half sizes, and how strongly it lifts a swimmer.
struct PhysWaterPool {
    c_VECTOR centre = {};
    c_VECTOR halfSize = {};
    int bLava = 0;
    float fBuoyancy = 500.0f;
};

// What the hero did over the game, kept in the save.
struct SHeroPhysicsStatistics {
    float fWalked = 0;
    float fSwum = 0;
    float fRidden = 0;
    float fHighestFall = 0;
    int nJumps = 0;
    int nEvents = 0;
};

class CPhysicsCharacterHero : public CPhysicsCharacter {
public:
    static constexpr float JUMP_SPEED = 15.0f;

    explicit CPhysicsCharacterHero(int nOwnerId);
    ~CPhysicsCharacterHero() override;

    // Takes the controller (the hero's only); refused for an owner other than 0.
    bool SetController(std::unique_ptr<CPhysicsCharacterController> pController);
    CPhysicsCharacterController* GetController() const { return m_pController.get(); }

    // The run-up counter grows while moving (not while swimming without the pace); the factor 0..0.95.
    float GetRunUpFactor();
    void ReduceRunUp(int n);
    // Halves the counter while slowdown ticks remain, taking one; the ticks left.
    int DecayRunUp();
    void Reset();
    void ResetStatistics();
    // The swimmer's lift of the water pools (and the water flags they set).
    c_VECTOR GetWaterAdjust();
    // One move of a swimming hero.
    int MoveBy(const c_VECTOR& displacement);
    // One move of a walking hero: with bTarget the analogue deflection (x, y; -100 for none) and the slow
    // flag scale it, else the walking speed. 1 when a fall ended with it.
    int Move(const c_VECTOR& displacement, int bTarget, int bSlow, float x, float y);
    // Casts the ground probe around the controller; the number of rays that hit (0 off the ground).
    int ProbeGround();
    void EndJump();
    // The rise of the current jump and the drop of the current fall at this moment.
    float GetJumpRise() const;
    float GetFallDrop() const;
    // Asks for a jump: taken on level enough ground, not falling or swimming. 1 when taken.
    int RequestJump();
    // What the last fall (m_fFallHeight) does: nothing up to 80, a fatal fall above 250 or when the
    // hit points would not bear it, else damage, slowdown and a hard landing.
    void EvaluateFall();

    // The hero unit's values, set by the game before each move.
    int m_nSwimLevel = 0;
    int m_nRaisePercent = 0;
    int m_bWalk = 0;
    int m_bActionLock = 0;
    int m_bSlowed = 0;
    int m_bBurden = 0;
    int m_nHitPoints = 0;
    int m_nMaxHitPoints = 0;
    int m_nGroundKind = 0;
    int m_bPace = 0;
    // The hero's ground height in world units, 61.5 above the ground.
    float m_fGroundValue = 0;
    // The level's water pools (null: none) and the current's drift.
    const std::vector<PhysWaterPool>* m_pWaterPools = nullptr;
    float m_fDriftStrength = 0;
    float m_fDriftAngle = 0;

    // What the game reads back after a move.
    int m_nGroundContacts = 0;
    int m_bSlopeSlowed = 0;
    int m_bJumping = 0;
    int m_bFalling = 0;
    int m_bSwimming = 0;
    int m_bDeepWater = 0;
    int m_bInWater = 0;
    int m_bSliding = 0;
    int m_bHardLanding = 0;
    int m_nSlowdownTicks = 0;
    int m_nRunUp = 0;
    float m_fLastNormalZ = 1.0f;
    float m_fFallHeight = 0;
    uint32_t m_nCollisionFlags = 0;
    c_VECTOR m_groundNormal = {};
    SHeroPhysicsStatistics m_statistics;

private:
    void UpdateSlopeState();
    void ApplySliding();
    void ApplyJump();
    void ApplyFall();
    void ApplySlopeResistance(const c_VECTOR& input);
    void ApplyLandingKick();
    void ApplyGroundStick();
    void ComputeSlopeFactor();
    void ScaleByWalkSpeed();
    void ScaleBySteering(int bSlow, float x, float y);
    void StartJump(float fSpeed);
    void CheckJumpLanding();
    float JumpRise(float dt);
    void CheckStartFall();
    void EndFall();
    int CheckFallLanding();
    float FallDrop(float dt);
    void ApplyCharacterPushes();
    c_VECTOR ComputeWaterAdjust();
    // The controller's move of the displacement, then the landing checks; 1 when a fall ended.
    int MoveController();
    // Fall height from the start position to the current one (corrected for a level crossed on the
    // way), the highest fall, and what the fall does to the hero.
    void MeasureFall();

    std::unique_ptr<CPhysicsCharacterController> m_pController;
    float m_fSlopeFactor = 1.0f;
    float m_fJumpSpeed = 0;
    float m_fJumpTime = 0;
    int m_bLandingKick = 0;
    int m_nKickCount = 0;
    c_VECTOR m_jumpDirection = {};
    c_VECTOR m_start = {};
    int m_bPreviousSliding = 0;
    int m_nSlideTicks = 0;
    int m_nMoveCounter = 0;
    float m_fSmoothedNormalZ = 1.0f;
    float m_fFallTime = 0;
    c_VECTOR m_fallDrift = {};
    int m_nFallLandingCount = 0;
    int m_nFallTicks = 0;
    c_VECTOR m_displacement = {};
    int m_bWaterSeen = 0;
    int m_bRememberedSwimming = 0;
    int m_bPreviousPace = 0;
    int m_nStrokes = 0;
};
