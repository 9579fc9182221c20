#pragma once
// Everything that is shot, thrown or cast and then travels on its own: arrows, bolts, spell
// projectiles. A missile is launched by a weapon, a spell or an object (MissileLaunch.cpp), flies
// straight or on an arc turn by turn, testing terrain, water and objects on the way (MissileFlight.cpp),
// and hands every hit to the rules script and the struck object (MissileHits.cpp). Missiles come from
// one pool of fixed blocks. Main thread only: it runs inside the world's update.
#include <cstdint>
#include <vector>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Storeable.h"

class CParticlesEmiter;
class CUnitBase;
class CUpdateInfo;
template <class T> class CParamsSimpleArray;

// Launch modes (word 28 of the missile block).
enum EMissileLaunchMode {
    MISSILE_LAUNCH_INSTANT = 0,
    MISSILE_LAUNCH_FLYING = 1,
    MISSILE_LAUNCH_INSTANT_2 = 2,
    MISSILE_LAUNCH_AURA = 3,
    MISSILE_LAUNCH_ATTACHED = 4,
    MISSILE_LAUNCH_FROM_ABOVE = 5,
    MISSILE_LAUNCH_CHAIN = 6,
    MISSILE_LAUNCH_PULSE = 7,
    MISSILE_LAUNCH_PUSH_WAVE = 8,
    MISSILE_LAUNCH_RING = 9,
    MISSILE_LAUNCH_BURST = 10,
    MISSILE_LAUNCH_ANIMATED = 11,
    MISSILE_LAUNCH_SWEEP = 12,
};
// Flight kinds of the per-turn update: the two flights, then the lingering kinds (MissileLinger.cpp).
enum EMissileFlightKind : int8_t {
    MISSILE_FLIGHT_STRAIGHT = 0,
    MISSILE_FLIGHT_ARC = 1,
    MISSILE_FLIGHT_AURA = 2,
    MISSILE_FLIGHT_ATTACHED = 3,
    MISSILE_FLIGHT_CHAIN = 4,
    MISSILE_FLIGHT_PULSE = 5,
    MISSILE_FLIGHT_PUSH_WAVE = 6,
    MISSILE_FLIGHT_RING = 7,
    MISSILE_FLIGHT_BURST = 8,
    MISSILE_FLIGHT_ANIMATED = 9,
    MISSILE_FLIGHT_SWEEP = 10,
};

// Missile flags (word 29).
constexpr uint32_t MISSILE_FLAG_LIFE_DRAIN = 0x1;
// A strong hit: a unit it kills is thrown down, one it pushes turns against its flight.
constexpr uint32_t MISSILE_FLAG_STRONG_HIT = 0x2;
// A lingering missile follows its target, and keeps the target's height instead of the surface's.
constexpr uint32_t MISSILE_FLAG_FOLLOW_TARGET = 0x4;
constexpr uint32_t MISSILE_FLAG_KEEP_HEIGHT = 0x8;
constexpr uint32_t MISSILE_FLAG_ALWAYS_HIT = 0x10;
constexpr uint32_t MISSILE_FLAG_HITS_ROLLING_STONES = 0x20;
constexpr uint32_t MISSILE_FLAG_NO_FRIENDLY_HITS = 0x40;
constexpr uint32_t MISSILE_FLAG_NO_UNITS = 0x80;
constexpr uint32_t MISSILE_FLAG_SCORCH = 0x100;
// The missile's entity stays on the shooter's model: an attached missile then keeps its heading.
constexpr uint32_t MISSILE_FLAG_ON_SHOOTER = 0x200;
// A direct hit on a unit leaves a copy of the missile's model stuck in it (read from the bound params only).
constexpr uint32_t MISSILE_FLAG_STICKS = 0x400;

// Object flags of a missile: first hit still pending, the finishing states (its particle effect and its
// trail fading out, the linger of an impact sound, delayed hits pending), and leaving the active area.
constexpr uint32_t MISSILE_STATE_FIRST_HIT = 0x8000;
constexpr uint32_t MISSILE_STATE_EFFECT_FADING = 0x100;
constexpr uint32_t MISSILE_STATE_TRAIL_FADING = 0x200;
constexpr uint32_t MISSILE_STATE_LINGER = 0x400;
constexpr uint32_t MISSILE_STATE_DELAYED_HITS = 0x800;
constexpr uint32_t MISSILE_STATE_FINISHING = 0xF00;
constexpr uint32_t MISSILE_STATE_LEFT_AREA = 0x20000;
// A trap's missile: a body it fells is pushed straight up when the trap was of single use, not at all
// when it holds its victim.
constexpr uint32_t MISSILE_STATE_FROM_TRAP = 0x1000;
constexpr uint32_t MISSILE_STATE_STRAIGHT_UP = 0x10000;
// An animated missile plays its first phase (striking at its end) or its closing phase.
constexpr uint32_t MISSILE_STATE_ANIM_PHASE_1 = 0x2000;
constexpr uint32_t MISSILE_STATE_ANIM_CLOSING = 0x4000;
// Parameter words of the missile's lists: the trails that follow it in flight and the dynamics shown
// beside a struck target (both chosen by the rules' trail index), dynamics shown where it strikes a
// target and where it strikes the ground; and the animation phases of an animated missile (from, frames
// of the first phase, to).
constexpr int MISSILE_WORD_TRAILS = 44;
constexpr int MISSILE_WORD_TARGET_IMPACTS = 45;
constexpr int MISSILE_WORD_TARGET_EFFECTS = 46;
constexpr int MISSILE_WORD_GROUND_IMPACTS = 47;
constexpr int MISSILE_WORD_ANIM_PHASES = 48;

// Entries of a missile's sound pack: launch, flight loop, impact on the ground, impact on a target,
// impact on materials from 4; a missile that sounds an impact lingers this many turns.
constexpr int MISSILE_SOUND_LAUNCH = 0;
constexpr int MISSILE_SOUND_FLIGHT = 1;
constexpr int MISSILE_SOUND_IMPACT_GROUND = 2;
constexpr int MISSILE_SOUND_IMPACT_TARGET = 3;
constexpr int MISSILE_SOUND_MATERIAL_FIRST = 4;
constexpr int32_t MISSILE_SOUND_LINGER_TURNS = 30;

// Highest speed in world units per turn: speed x 256 must fit 32 bits.
constexpr int32_t MISSILE_MAX_SPEED = 0x7FFFFF;
// Word of the parameter block where the missile block starts, and its length in words.
constexpr int MISSILE_BLOCK_FIRST_WORD = 12;
constexpr int MISSILE_BLOCK_WORDS = 32;

// The 32 words that drive a missile (parameter words 12 to 43, or a missile's own override).
#pragma pack(push, 1)
struct SMissileParams {
    int32_t m_anRulesValues[16];
    int32_t m_nLaunchMode;
    int32_t m_nMissileFlags;
    int32_t m_nAmmoKindBits;
    int32_t m_nAreaRadius;
    int32_t m_nAreaAngle;
    int32_t m_nAreaDepth;
    int32_t m_nSpeed;
    int32_t m_nLifetime;
    int32_t m_nPeriod;
    int32_t m_nBlastSpeed;
    int32_t m_anHitEffect[3];
    int32_t m_nPushStrength;
    int32_t m_anUnread[2];
};
static_assert(sizeof(SMissileParams) == MISSILE_BLOCK_WORDS * 4);
static_assert(offsetof(SMissileParams, m_nLaunchMode) == 64);
static_assert(offsetof(SMissileParams, m_nSpeed) == 88);

// The record the rules script fills at launch and reads at every hit (64 bytes).
struct SMissileRulesData {
    int16_t m_anScriptA[8];
    int16_t m_anScriptB[9];
    int16_t m_nAreaRadiusOverride;
    int16_t m_nLifetimeOverride;
    int16_t m_nScriptValue;
    int16_t m_nForceNearMiss;
    int16_t m_nDirectTargetAction;
    int16_t m_nPiercePower;
    int16_t m_nAimPast;
    int16_t m_nMagicSlotLink;
    int16_t m_nChainLimit;
    int16_t m_anHitEffectOverride[3];
    int16_t m_nTrailIndex;
    int32_t m_nScriptWord;
};
static_assert(sizeof(SMissileRulesData) == 64);
static_assert(offsetof(SMissileRulesData, m_nPiercePower) == 44);
#pragma pack(pop)

// An object a missile struck or will strike: its stamp (turn of the last strike), a delay in turns, a
// percentage (1..100) and the point of the blast.
struct CHitTarget {
    CRef<CStoreable> m_pObject;
    int32_t m_nStamp = 0;
    int32_t m_nDelay = 0;
    int32_t m_nPercent = 0;
    CSPoint3D m_ptBlast = {0, 0, 0};
};

class CMissile : public CStoreable {
public:
    CMissile();
    // Missiles come from one pool of blocks of 256; when a block cannot be had new yields null.
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* p);

    // Stored form: CStoreable's, then the override block, the rules data, the flight state, the hit
    // lists, the magic slot, the point list and the trail.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // The per-turn update: the finishing states run down, else the flight routine; 0 once removed.
    int UpdateTurn() override;
    // The missile's cell went dormant: it removes itself.
    int OnCellDeactivated() override;
    void ReleaseEntity(int nMode) override;
    void RemoveFromLevel(int bFull) override;
    // A missile placed outside the loaded, active cells of its level marks itself as having left.
    void MarkOccupancy(int bOn) override;
    void OnLevelRemoved(CWorld* pLevel) override;

    // ---- drawing ----
    // Its own place, or the target point for an attached missile; false while it waits unseen after its
    // hit (unless its effect's particles still fade there).
    bool GetEntityPlacement(CSPoint3D& out) const override;
    void UpdateEntityTransform() override;
    // The entity takes the three direction bytes.
    void UpdateEntityRotation() override;
    // CStoreable's, then a struck missile's effect is stopped again and a missile of flag 0x200 hangs its
    // particle entity on the shooter's model.
    void RefreshLook(int a, int b) override;
    // Shown: the entity is made when there is none; hidden: it goes.
    void OnShowHide(int nShow) override;

    // ---- launch (MissileLaunch.cpp) ----
    // A unit's weapon shot: binds the params, lets the rules script fill the rules data (command 11),
    // then flies (weapon range nRange) or strikes at once.
    void LaunchFromWeapon(uint32_t nParamsId, CUnitBase* pShooter, CGeneric* pWeapon, int nRange,
                          CStoreable* pTarget, const CSPoint3D& start, const uint8_t (&anDir)[3], bool bStraight,
                          bool bJitter, uint8_t nLaunchTag);
    // A missile made by an object (a trap, a script): an optional override block (32 words), the rules
    // value for command 13, range 3200.
    void LaunchFromObject(const int32_t* pOverride, uint32_t nParamsId, CWorld* pLevel, CStoreable* pShooter,
                          int32_t nRulesValue, CStoreable* pTarget, const CSPoint3D& targetPoint,
                          const CSPoint3D& start, const uint8_t (&anDir)[3]);
    // A spell from the caster's magic slot nSlot, whose card nSlotCard the missile remembers when the
    // rules ask it to (so a hit reports to the slot only while it holds that card); flies straight.
    void LaunchSpell(uint32_t nParamsId, CUnitBase* pCaster, int nSlot, uint32_t nSlotCard, int nRange,
                     CStoreable* pTarget, const CSPoint3D& targetPoint, const CSPoint3D& start,
                     const uint8_t (&anDir)[3]);
    // Places the missile, starts its sounds and trail and sets up its flight kind.
    void LaunchFlying(const uint8_t (&anDir)[3], CWorld* pLevel, const CSPoint3D& start, const CSPoint3D& targetPoint,
                      int nRange, bool bStraight, bool bJitter);
    void InitStraightFlight(int nRange, bool bJitter);
    void InitArcFlight(int nRange, bool bJitter);
    // Moves the aim point for a less than perfect aim (draws from the shared generator).
    void ApplyAimJitter(bool bJitter);

    // The trail following the missile (null for none). Dropping it lets it go: it lives out its own
    // lifetime where the missile left it.
    CStoreable* GetTrail() const { return m_pTrail.Get(); }
    void DropTrail();

    // ---- flight (MissileFlight.cpp) ----
    int FlyStraight();
    int FlyArc();
    // Whether the missile may strike the object (null: the ground, yes).
    int MayHit(CStoreable* pObject) const;
    // 1 when the missile flies on past the object (already struck, or pierced now).
    int PierceTarget(CRef<CStoreable>& hit, const CSPoint3D& point);
    // SetPosition; 0 when the missile left the active area and removed itself.
    int MoveTo(const CSPoint3D& point, const uint8_t (&anDir)[3]);

    // ---- hits (MissileHits.cpp) ----
    // Ends a flight at the point: the hit on the target and the area, then the missile fades out.
    void ApplyHit(const CSPoint3D& point, CStoreable* pTarget, bool bDoHit, bool bDoEffects);
    // The impact sound entry of a target (material entries from 4); -1 for none.
    int GetHitSoundIndex(const CStoreable* pTarget) const;
    // Requests the impact on the target (with bDoEffects) or else on the ground; true when one sounds.
    bool RequestImpactSounds(const CStoreable* pTarget, bool bDoEffects);
    // The flight loop ends.
    void EndFlightSound();
    // The direct hit on the target and the area hit around the point; the area radius used.
    int HitTargetAndArea(CStoreable* pTarget, const CSPoint3D& point, bool bNoArea);
    // Strikes the delayed area hits that are due; 1 while some remain.
    int ProcessDelayedHits();
    void DeliverHit(CStoreable* pObject, const CSPoint3D& point, int nDamage1, int nDamage2, bool bDirect, bool bFirst);
    // A spell's hit reports to the caster's magic slot while the slot still holds the launching card.
    void NotifyMagicSlotHit(CStoreable* pObject);
    // The impact dynamics of a strike on the target (or the ground, without one) at the point: one
    // picked from the list by the shared generator, and the rules' choice beside a target. They are
    // made only while the strike is in view (or the dynamic is a missile itself). -1.
    int SpawnImpactEffects(CStoreable* pTarget, const CSPoint3D& point);
    // A missile aimed past its target that comes down on the ground (no hit object, not in a pool) leaves
    // the rules' near-miss object where it lands and, landing in front of its unit target within the
    // target's radius + 128, reports the near miss to the rules; 1 when reported.
    int OnNearMissImpact(const CSPoint3D& point, const CStoreable* pHit);

    // ---- lingering and area missiles (MissileLinger.cpp) ----
    // Set-ups of the launch modes 3, 4 and 6 to 12, and the per-turn routines of their flight kinds
    // (1 to stay, 0 when the missile ended). L is the lifetime, T the period, R the area radius, D its
    // depth; the counters a, b, c live in the velocity's x, y and z.
    void InitAura();
    void InitAttached();
    void InitChain();
    void InitPulse();
    void InitPushWave();
    void InitRing();
    void InitBurst();
    void InitAnimated();
    void InitSweep(int nRange);
    int UpdateAura();
    int UpdateAttached();
    int UpdateChain();
    int UpdatePulse();
    int UpdatePushWave();
    int UpdateRing();
    int UpdateBurst();
    int UpdateAnimated();
    int UpdateSweep();
    // The living, strikable units within R of the aim point (not the shooter or its mount) into the
    // hit list, in the order of the cell walk.
    void CollectTargetsInRadius(std::vector<CHitTarget>& arrTargets);
    // Every strikable object within R of the missile (the shooter too).
    void AreaStrike();
    // The units in the ring between R - D and R, each at most once per T turns.
    void RingStrike();
    // The units touching the R x D box across the heading, then pushed one square on.
    void PushWaveStrike();
    // The units touching the box that the sweep has not struck yet.
    void SweepStrike();
    // Burnt grass at a point, along a line (midpoint, then the ends) and over a disc.
    void ScorchPoint(const CSPoint3D& point);
    void ScorchLine(const CSPoint3D& a, const CSPoint3D& b);
    void ScorchDisc(const CSPoint3D& centre, int nRadius);

    // The effective missile block: the override, else the bound params' words (0 where absent).
    SMissileParams GetMissileParams() const;
    // The arena address of the effective block as the rules script gets it; 0 without one.
    uint32_t GetMissileParamsAddress() const;
    SMissileRulesData& GetRulesData() { return m_rulesData; }
    int8_t GetFlightKind() const { return m_nFlightKind; }
    CStoreable* GetShooter() const { return m_pShooter.Get(); }
    CStoreable* GetTarget() const { return m_pTarget.Get(); }
    const CSPoint3D& GetTargetPos() const { return m_targetPos; }
    const CSPoint3D& GetFinePos() const { return m_finePos; }
    const CSPoint3D& GetVelocity() const { return m_velocity; }
    int32_t GetPitchRate() const { return m_nPitchRate; }
    int32_t GetTravelled() const { return m_nTravelled; }
    int32_t GetRange() const { return m_nRange; }
    const std::vector<CHitTarget>& GetHitTargets() const { return m_arrHitTargets; }
    const std::vector<CHitTarget>& GetDelayedHits() const { return m_arrDelayedHits; }

    // Missiles launched in this process, and hits they delivered (the run's summary counts them).
    static int64_t GetLaunchedCount();
    static int64_t GetHitCount();

protected:
    ~CMissile() override;
    static void CountLaunch();
    static void CountHit();

private:
    int32_t ReadMissileFlags() const { return GetMissileParams().m_nMissileFlags; }
    // The particle effect when one of its emitters keeps its particles after emission stops; else null.
    CParticlesEmiter* GetEffectKeepingParticles() const;
    // Emission stops where the missile struck; the kept particles fade out on their own.
    void StopKeptParticles();
    // The particle entity of a missile of flag 0x200 hangs on (or leaves) the shooter's model.
    void AttachToShooterModel();
    void DetachFromShooterModel();
    // The speed of the block clamped so that its 1/256 units fit 32 bits (data may hold anything).
    int32_t GetSpeed() const;
    // The rules script's two damage values for the object at the percentage (command 40).
    void AskRulesForDamage(CStoreable* pObject, int nPercent, int& nDamage1, int& nDamage2);
    // The flight's end of a turn: bounds, collision, pierce, stop, move, range.
    int FinishFlightStep(const uint8_t (&anDir)[3]);
    // One object of the area hit: tested, then struck now or put on the blast front's list.
    void HitInArea(CStoreable& object, CStoreable* pTarget, const CSPoint3D& point, int nRadius,
                   const SMissileParams& params);
    // The rules' damage at the percentage (0 for a direct target), delivered under the usual condition
    // (damage, or the always-hit flag), then the magic slot hears of it while the object lives.
    void StrikeObject(CStoreable& object, const CSPoint3D& point, int nPercent, bool bDirect);
    // The common start of the launchers: params, shooter, target and aim point.
    void BindLaunch(uint32_t nParamsId, CStoreable* pShooter, CStoreable* pTarget, const CSPoint3D& fallback);
    // Launch modes 0 and 2: the hit at once, at the position, without a flight.
    void StrikeAtOnce(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3]);
    // The end of the object and spell launches: a straight flight, or the strike at the target point.
    void LaunchStraightOrStrike(CWorld* pLevel, int nRange, const CSPoint3D& targetPoint, const CSPoint3D& start,
                                const uint8_t (&anDir)[3]);
    void ClearHitLists();
    // The missile, its shooter or the other object is shown.
    bool IsShownWith(const CStoreable* pOther) const;
    // Whether the missile, its shooter, its target or the other object was drawn lately.
    bool IsDrawnWith(const CStoreable* pOther) const;
    // A dynamic of the params at the point facing the missile's heading: made when shown or a missile
    // itself, and kept shown a while when bHandOver; else, when bDrawn, its effect presented only.
    void PlaceImpactDynamic(uint32_t nId, const CSPoint3D& at, bool bShown, bool bHandOver, bool bDrawn);
    // After the last hit: a particle effect with emitters that keep their particles stops emitting, and
    // the trail stops and is let go to fade and live out its lifetime where the missile ended.
    void StartFadingOut();
    // Clears the two fading states (the missile never waits for particles).
    void RunDownFading();
    // The trail of the rules' trail index, placed where the missile is and following it.
    void StartTrail();
    // Turns the missile toward the aim point where it stands; the difference to the aim point.
    CSPoint3D FaceTargetPos();
    // The velocity (1/256 units per turn) toward the difference, or along yaw and pitch.
    void SetVelocityToward(const CSPoint3D& d);
    void SetVelocityAlong(uint8_t nYaw, uint8_t nPitch);
    // Lifetime L, area radius R (the rules' overrides first).
    int32_t GetLingerLifetime() const;
    int32_t GetLingerRadius() const;
    // The end of a lingering turn: a dead target is let go, the lifetime (counted down first with
    // bCountDown) ends the missile, and a following missile moves to its target.
    int EndAndFollow(bool bCountDown);
    // The box of the push wave and the sweep, R wide and D deep about the missile, and the units that
    // touch it, passed to fnStrike.
    template <class F> void VisitUnitsInBox(const F& fnStrike);
    // A list of the params (null without one).
    const CParamsSimpleArray<int32_t>* GetParamsList(int nWord) const;
    // The animated kind's phases: the list of the params (empty without one).
    int GetAnimPhases(int32_t (&anPhases)[3]) const;
    // Frames of the running phase; true at its last frame.
    bool StepAnimPhase();

    int32_t* m_pParamsOverride = nullptr;
    SMissileRulesData m_rulesData{};
    int8_t m_nFlightKind = 0;
    CRef<CStoreable> m_pShooter;
    uint8_t m_nLaunchTag = 0;
    CRef<CStoreable> m_pTarget;
    CSPoint3D m_targetPos = {0, 0, 0};
    CSPoint3D m_finePos = {0, 0, 0};
    CSPoint3D m_velocity = {0, 0, 0};
    int32_t m_nPitch = 0;
    int32_t m_nPitchRate = 0;
    int32_t m_nTravelled = 0;
    int32_t m_nRange = 0;
    std::vector<CHitTarget> m_arrHitTargets;
    std::vector<CHitTarget> m_arrDelayedHits;
    uint8_t m_nMagicSlot = 255;
    int32_t m_nMagicParamsId = 0;
    std::vector<CSPoint3D> m_arrPoints;
    CRef<CStoreable> m_pTrail;
};

// True while a weapon's missile strikes at once (launch modes 0 and 2 of a weapon launch): a body that
// falls from that strike is pushed flat along the strike with the weapon's item.
bool IsInstantWeaponStrike();
// The body slot of the weapon striking at once (-1 for none, or outside such a strike).
int GetInstantStrikeSlot();
// Publishes the instant-strike flag and the weapon's body slot for the duration of the strike.
class CInstantWeaponStrike {
public:
    explicit CInstantWeaponStrike(int nSlot);
    ~CInstantWeaponStrike();
    CInstantWeaponStrike(const CInstantWeaponStrike&) = delete;
    CInstantWeaponStrike& operator=(const CInstantWeaponStrike&) = delete;

private:
    bool m_bSavedActive;
    int m_nSavedSlot;
};

// The arena address of a template's missile block as scripts read it (its words from word 12); 0 for no
// template or one too short to hold the whole block, since a script reads every word of it.
uint32_t GetMissileBlockAddress(const CUpdateInfo* pParams);
// The launch mode of the missile params (-1 when the id names no missile).
int32_t GetMissileLaunchMode(uint32_t nParamsId);
// True when the params id names a missile whose launch mode is 1 or 4.
bool HasMissileLaunchMode1Or4(uint32_t nParamsId);
// A hit carrier pushes in a direction of its own: a missile that is not a weapon's instant strike. A blow
// without a carrier, or one carried by anything else, does not.
bool HitCarrierPushes(const CStoreable* pCarrier);
// The height a missile meets at a point: the greatest of the terrain sample, the pool and the water.
int GetMissileSurfaceHeight(const CWorld& level, int x, int y);
// The sub-stepped collision test of the segment from the start to the end; may move the end back to
// where the hit happened. 1 on a hit (object in hit, or ground with bGround set). pSelf, the missile,
// is never hit.
int TraceMissileSegment(CWorld& level, CSPoint3D& end, const CSPoint3D& start, CStoreable* pSelf,
                        CStoreable* pShooter, CStoreable* pTarget, CRef<CStoreable>& hit, int& bGround);
int TestMissileStep(CWorld& level, const CSPoint3D& point, const CSPoint3D& start, CStoreable* pSelf,
                    CStoreable* pShooter, CStoreable* pTarget, CRef<CStoreable>& hit, int& bGround);
// In a network game: walks on from the point by (dx, dy, dz) while the planar budget nDistance plus two
// strides lasts (at most 11 samples). 1 when the target lies ahead and the ground or another object
// (neither the missile, its shooter nor the target) would have stopped the missile before it; 0 when
// the way is free (the missile meets the target a turn later), the walk leaves the level or misses it.
int LookAheadForTarget(const CSPoint3D& point, CWorld* pLevel, int dx, int dy, int dz, int nDistance, CStoreable* pSelf,
                       CStoreable* pShooter, CStoreable* pTarget);
// Missiles strike destructible objects, and rolling stones when their flags allow it.
bool IsStrikableByMissile(const CStoreable& object, int32_t nFlags);
// The object is the shooter or the mount the shooter rides.
bool IsMissileShooterOrMount(const CStoreable* pShooter, const CStoreable* pObject);
// A fine position (1/256 units) beyond the level's squares.
bool IsFineOutsideLevel(const CWorld& level, const CSPoint3D& fine);
// Whether the shooter counts the object as a friend.
bool IsFriendOf(CStoreable* pUnit, CStoreable* pObject);
