#pragma once
// Running particle effects: a CParticlesEmiter is one live effect of a definition (CParticlesMesh), with
// one CEmiter per enabled emitter use (plus sub-emitters it starts), each holding its particles in spawn
// order. An effect is stepped once per update step (30 a second); every time of a definition becomes
// steps. All draws come from the particle generators (the process-wide particle generator and two states
// per emitter), never from the game's shared generator, so effects never disturb what peers agree on.
//
// Effects, particles and particle matrices come from pools. Main thread only; the renderer reads the
// effects while the frame commit draws them.
#include "3dengineex/ParticleEx/ParticleFile.h"
#include "enginecore/Misc/Math3D.h"

#include <cstdint>
#include <vector>

class c_ENTITY;
class CParticlesMesh;
class CParticlesEmiter;

// Particle spaces, emitter placements and shapes of the definitions.
enum EParticleSpace { PARTICLE_SPACE_EMITER = 0, PARTICLE_SPACE_WORLD = 1, PARTICLE_SPACE_EFFECT = 2 };
enum EEmiterPlacement { PLACEMENT_EFFECT = 0, PLACEMENT_WORLD = 1, PLACEMENT_LOCATOR = 2 };
enum EEmiterShape { SHAPE_DIRECTION = 0, SHAPE_BOX = 1, SHAPE_PLANE = 2, SHAPE_POINT = 3 };

// Effect flag bits.
constexpr uint8_t EFFECT_DISABLED = 0x01;
constexpr uint8_t EFFECT_SUSPENDED = 0x02;
constexpr uint8_t EFFECT_FINISHING = 0x04;
constexpr uint8_t EFFECT_FROZEN = 0x08;
constexpr uint8_t EFFECT_ENDLESS = 0x10;
constexpr uint8_t EFFECT_WORLD_BOUNDS = 0x20;
constexpr uint8_t EFFECT_ALL_STATE_DEPENDENT = 0x40;
constexpr uint8_t EFFECT_GROUND_SNAPPED = 0x80;

// Emitter flag bits.
constexpr uint8_t EMITER_SPAWNS_SUBS = 0x01;
constexpr uint8_t EMITER_SUB = 0x02;
constexpr uint8_t EMITER_HOLDING = 0x04;
constexpr uint8_t EMITER_STATE_DEPENDENT = 0x08;
constexpr uint8_t EMITER_KEEPS_PARTICLES = 0x10;
constexpr uint8_t EMITER_WAITING = 0x20;
constexpr uint8_t EMITER_FIRST_UPDATE = 0x40;
constexpr uint8_t EMITER_LAST_USE_FLAG = 0x80;

constexpr int16_t ENDLESS_CYCLES = 0x7FFF;
// The scale of a 15-bit draw (the single-precision value of 1 / 32766).
constexpr float RANDOM_SCALE = 3.0519441e-5f;

// Indexes of a particle's fourteen random values.
enum EParticleRandom {
    PR_OFFSET_X = 0, PR_YAW = 3, PR_RED = 6, PR_ALPHA = 9, PR_SPEED = 10, PR_SIZE_X = 11, PARTICLE_RANDOMS = 14
};

// One particle. Table-animated particles carry a pooled orientation matrix; moving ones carry none.
struct CParticle {
    // A particle from the pool with next and matrix empty; null (reported) when the pool is full.
    static CParticle* Create();
    // Gives its matrix and its slot back to the pools.
    static void Destroy(CParticle* pParticle);
    // A new pooled matrix for the particle (replacing one it had); false when the pool is full.
    bool TakeMatrix(const c_MATRIX& m);

    CParticle* pNext = nullptr;
    int16_t nLife = 0;
    // Thousandths of a frame a step, and the frame count whose sign is the running direction.
    int16_t nFrameSpeed = 0, nFrameCount = 0;
    uint8_t nLocalFrame = 0;
    c_MATRIX* pMatrix = nullptr;
    int16_t anRandoms[PARTICLE_RANDOMS] = {};
    // Table-animated: the scale of the offset tables; moving: the gravity drop so far.
    float fOffsetScale = 0, fSizeScale = 0;
    float afVelocity[3] = {};
    uint8_t nVariant = 0;
    int16_t nId = 0;
    uint32_t nTint = 0xFFFFFFFF;
    int16_t nFrameAccumulator = 0, nFrame = 0, nAge = -1;
    float afPosition[3] = {}, afAngles[3] = {};
};

// One emitter of a running effect: its cycle machine, motion, emission and particle list.
class CEmiter {
public:
    CEmiter() = default;
    ~CEmiter();
    CEmiter(CEmiter&& other) noexcept;
    CEmiter& operator=(CEmiter&& other) noexcept;
    CEmiter(const CEmiter&) = delete;
    CEmiter& operator=(const CEmiter&) = delete;

    // Builds the emitter of emitter use k (copy nCopy for locator copies). A parent makes it a
    // sub-emitter seeded from nSeed when its definition has a fixed seed.
    void Init(int k, int nCopy, CParticlesEmiter& effect, const CEmiter* pParent, int nSeed);
    // Deep copy (particles and their matrices duplicated).
    void Copy(const CEmiter& other);
    // Advances the first random state; the 15-bit value.
    int NextRandom();
    int NextSecondRandom();
    void ResolveLocator(const CParticlesEmiter& effect);
    // Where the effect's source stands: world position and angle bytes, and the locator matrix when one
    // was used (bHasMatrix 1).
    void GetSourceMatrix(const CParticlesEmiter& effect, int32_t (&anPos)[3], uint8_t (&anAngles)[3], c_MATRIX& m,
                         int& bHasMatrix) const;
    // Steps every particle; true while the list is not empty.
    bool UpdateParticles(const CParticlesEmiter& effect);
    // Spawns one particle; false when its life came out 0 or less (or the pool is full).
    bool SpawnParticle(const CParticlesEmiter& effect);
    // Deletes every particle.
    void ClearParticles();
    // Places a sub-emitter started by pParent where a particle of pParent would start.
    void PlaceSubEmiter(CEmiter& parent, const CParticlesEmiter& effect);
    // Makes a one-shot sub-emitter turned by three angle bytes.
    void PlaceAt(int b0, int b1, int b2, const CParticlesEmiter& effect);
    // Points the three definition references at the effect's definition by the stored indexes; false
    // (references null) when an index lies outside its list.
    bool Rebind(const CParticlesMesh& mesh);

    // The stored form; Restore reads what Store wrote and returns false when the stream runs short or a
    // count is impossible (the emitter is then left empty).
    void Store(std::vector<uint8_t>& out) const;
    bool Restore(const uint8_t*& p, const uint8_t* pEnd);

    // An emitter-definition pair at a position with this emitter's random value.
    float EmiterPair(int j, int nPos, int nRandom) const;
    bool IsRunningForLights(const CParticlesEmiter& effect) const;
    // Static offset and angles at position 0: from the base turned by the emitter's matrix (bFromBase,
    // with the ground rules when bHeights), else as values relative to the effect.
    void ApplyStaticPlacement(const CParticlesEmiter& effect, bool bFromBase, bool bHeights);

    uint8_t m_nFlags = 0;
    int16_t m_nEmiterIndex = -1;
    const CEmiterParams* m_pEmiter = nullptr;
    int16_t m_nParticleIndex = -1;
    const CParticleParams* m_pParticle = nullptr;
    int16_t m_nUseIndex = -1;
    const CParticleEmiterParams* m_pUse = nullptr;
    // The 21 16-bit values that the stored form keeps in this order.
    int16_t m_nNextLocator = 0, m_nLocatorSlot = -1, m_nLocatorIndex = -1;
    int16_t m_nStartDelay = 0, m_nCycleLength = 0, m_nMotionPeriod = 0, m_nPause = 0, m_nAllowedCycles = 0;
    int16_t m_anOffsetRandoms[3] = {}, m_anAngleRandoms[3] = {};
    int16_t m_nEmissionRandom = 0, m_nLightRangeRandom = 0, m_anLightColourRandoms[3] = {}, m_nLightStrengthRandom = 0;
    int16_t m_nSharedColourRandom = 0;
    bool m_bHasMatrix = false;
    c_MATRIX m_mMatrix{};
    bool m_bHasFaceTable = false;
    int16_t m_anFaceTable[6] = {};
    int16_t m_nFaceTablePosition = 0;
    float m_fEmissionScale = 1.0f;
    float m_afBasePosition[3] = {}, m_afBaseAngles[3] = {};
    uint32_t m_nRandom1 = 0, m_nRandom2 = 0;
    float m_afPosition[3] = {}, m_afAngles[3] = {};
    int16_t m_nCompletedCycles = 0, m_nCyclePosition = 0, m_nMotionPosition = 0, m_nPauseCountdown = 0;
    CParticle* m_pFirst = nullptr;
    CParticle* m_pLast = nullptr;
    int16_t m_nLiveCount = 0;
    float m_fAccumulator = 0;
    int16_t m_nPeakCount = 0;
    int16_t m_nNextParticleId = 0;

private:
    void Append(CParticle* pParticle);
};

class CParticlesEmiter {
public:
    // From the effect pool (cleared), constructed empty; null (reported) when the pool is full.
    static CParticlesEmiter* Create();
    void* operator new(size_t) = delete;
    // The deleting destructor: emitters, definition reference and the pool slot.
    virtual void Destroy();
    virtual int Update(int bEmit);
    virtual void CopyFrom(const CParticlesEmiter& other);
    virtual bool IsRing() const { return false; }

    // Binds the owner and definition (counted); unless bRebindOnly, rebuilds every emitter. Returns 1.
    int Init(c_ENTITY* pOwner, CParticlesMesh* pMesh, int bRebindOnly);
    // Ages every emitter's particles without emitting; nonzero while anything remains.
    int StepFinishing();
    void ApplyStartOffsets(int bOnlyStateDependent);
    void Stop();
    void StopAndClear();
    bool IsFinished() const;
    bool HasEnded(int nSteps) const;
    bool HasLiveParticles() const;
    bool HasWorldSpaceParts() const;
    void MoveBy(int dx, int dy);
    void SetEmitersScale(int nPercent);
    void ResolveLocators();
    void AddEmiterSlice(int nSlices, int nSlice, int nCount, int b0, int b1, int b2);
    // The angle of the first looping emitter on its circular path; 0 (angle 0) when none.
    int GetOrbitAngle(uint8_t& nAngle) const;
    // One emitter step; nonzero while alive.
    int UpdateEmiter(int nIndex, int bEmit);
    void SpawnSubEmiters(int nIndex);
    int GetLiveParticleCount() const;

    // The emitter array's stored form (count, growth step, emitters). Restore rebinds every emitter to
    // the effect's definition by index; a short or damaged stream, or an index the definition lacks, is
    // reported and leaves the effect without emitters (false).
    void StoreEmiters(std::vector<uint8_t>& out) const;
    bool RestoreEmiters(const uint8_t* pData, size_t nSize);

    const CParticlesMesh* GetMesh() const { return m_pMesh; }

    uint8_t m_nFlags = 0;
    c_ENTITY* m_pOwner = nullptr;
    int32_t m_anPosition[3] = {};
    uint8_t m_anAngles[3] = {};
    // Target point of beams; x = 0 means none.
    int32_t m_anTarget[3] = {};
    int32_t m_nStep = 0;
    std::vector<CEmiter> m_arrEmiters;
    int16_t m_nSeed = 0;
    uint8_t m_nInterfaceSpin = 0;
    uint32_t m_nTint = 0xFFFFFFFF;

protected:
    CParticlesEmiter() = default;
    virtual ~CParticlesEmiter();

private:
    void SetMesh(CParticlesMesh* pMesh);
    CParticlesMesh* m_pMesh = nullptr;
};

// Hooks and process-wide state of the particle core.
struct SParticleHooks {
    // Says whether an emitter use takes part in running effects (default: both mask words 0).
    bool (*pfnUseFilter)(const CParticleEmiterParams& use) = nullptr;
    // Ground height (world units with the 4096 offset) under (x, y) for the owner; default 0.
    int (*pfnGroundHeight)(c_ENTITY* pOwner, int x, int y, int s1, int s2, int s3) = nullptr;
    // Nonzero keeps a world-space particle at (x, y, z).
    int (*pfnPositionTest)(c_ENTITY* pOwner, int x, int y, int z) = nullptr;
};
SParticleHooks& ParticleHooks();

struct SParticleState {
    uint32_t nRandom = 1;
    // Wind in world units per step.
    int32_t nWindX = 0, nWindY = 0;
    // Stepped particles of effects with and without an owner.
    uint32_t nSteppedOwned = 0, nSteppedFree = 0;
};
SParticleState& ParticleState();

// Seeds the particle generator (the game does so from the clock when a game starts).
void SeedParticleRandom(uint32_t nSeed);
// Advances the particle generator; the 15-bit value.
int NextParticleRandom();
// A time in seconds as whole steps (x 30, truncated, plus 1 above a half).
int SecondsToSteps(float fSeconds);
// Whether an emitter use takes part in running effects.
bool IsEmiterUseEnabled(const CParticleEmiterParams& use);
// Whether the records an emitter use names exist: its emitter definition and, unless it starts
// sub-emitters, the particle it hands out. A use that names a missing one never runs.
bool UseNamesItsRecords(const CParticlesMesh& mesh, const CParticleEmiterParams& use);
// The ground-height hook with the effect's owner and switches (s, 0, 0) or (1, 1, 1).
int GetEffectGroundHeight(const CParticlesEmiter& effect, int nSwitch, int x, int y);
int GetEffectSurfaceHeight(const CParticlesEmiter& effect, int y, int x);
// Cumulative face thresholds of a box (|size Z|, |size X|, |size Y|) for a face mask.
void BuildBoxFaceTable(int16_t (&anOut)[6], float a, float b, float c, int nMask);
