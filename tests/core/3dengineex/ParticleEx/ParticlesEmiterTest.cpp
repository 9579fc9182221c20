/*
 * Runs small effects one step at a time and checks the particles, emitters and stored bytes that
 * result. A test usually builds a source definition, changes its fields, passes it through Loaded
 * to get the form an effect can run, and advances the started effect with Update(1). The effect is
 * given a pointer to the definition, so the definition is declared first and outlives it.
 * Particles come from a pool and a random generator shared by the process: an effect has to be
 * destroyed to give its particles back, and a test that compares draws sets the generator first.
 */
#include "3dengineex/ParticleEx/ParticlesEmiter.h"

#include "ParticleEffectFixture.h"
#include "3dengineex/ParticleEx/ParticleSpawn.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/SessionWords.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

// Walks the linked lists, so the result does not depend on the emitters' own m_nLiveCount.
int CountParticles(const CParticlesEmiter& effect)
{
    int n = 0;
    for (const CEmiter& e : effect.m_arrEmiters)
        for (const CParticle* p = e.m_pFirst; p; p = p->pNext)
            ++n;
    return n;
}

TEST(ParticlesEmiterTest, AFixedSeedGivesTheGoldenStreamWithEveryDrawInItsPlace)
{
    auto pSource = PointEffectSource(2.0f);
    CEmiterParams& E = *pSource->m_arrEmiters[0];
    E.bFixedSeed = 1;
    E.nSeedOffset = 100;
    E.abOwnRandoms[EO_OFFSET] = 1;
    CParticleParams& P = *pSource->m_arrParticles[0];
    P.abOwnRandoms[0] = P.abOwnRandoms[1] = P.abOwnRandoms[2] = 1;
    auto pMesh = Loaded(*pSource);

    SeedParticleRandom(77);
    const int32_t nSharedBefore = s_nGameRandomSeed;
    EffectPtr pEffect = StartEffect(*pMesh);
    ASSERT_EQ(pEffect->Update(1), 1);

    // The expected values replay the draws: g follows the particle generator and e the emitter's
    // own stream. A draw added, dropped or moved shifts what follows in its stream, so the order
    // of the calls here is itself the rule.
    uint32_t g = 77;
    const int nEffectSeed = ReferenceDraw(g);
    EXPECT_EQ(pEffect->m_nSeed, nEffectSeed);
    // The seed offset 100 is added to the effect's seed and held to 15 bits. The first draw from
    // that sum, not the sum itself, starts the emitter's stream.
    uint32_t x = uint32_t((100 + nEffectSeed) & 0x7FFF);
    uint32_t e = uint32_t(ReferenceDraw(x));
    // Emitter set-up: three offset draws, one shared angle draw, emission, light range, one shared
    // light colour and light strength; none of them is used by this emitter, all are consumed.
    int anSetup[8];
    for (int& n : anSetup)
        n = ReferenceDraw(e);
    const CEmiter& emiter = pEffect->m_arrEmiters[0];
    EXPECT_EQ(emiter.m_anOffsetRandoms[2], anSetup[2]);
    EXPECT_EQ(emiter.m_anAngleRandoms[1], anSetup[3]);
    EXPECT_EQ(emiter.m_nLightStrengthRandom, anSetup[7]);

    ASSERT_EQ(emiter.m_nLiveCount, 2);
    for (const CParticle* p = emiter.m_pFirst; p; p = p->pNext) {
        int16_t anExpected[PARTICLE_RANDOMS];
        for (int i = 0; i < 6; ++i)
            anExpected[i] = int16_t(ReferenceDraw(e));
        // With the three own-random flags set above, randoms 6 to 9 still come from the particle
        // generator, where g carries on after the draw for the effect's seed.
        for (int i = 6; i < 10; ++i)
            anExpected[i] = int16_t(ReferenceDraw(g));
        for (int i = 10; i < 14; ++i)
            anExpected[i] = int16_t(ReferenceDraw(e));
        for (int i = 0; i < PARTICLE_RANDOMS; ++i)
            EXPECT_EQ(p->anRandoms[i], anExpected[i]) << "random " << i;
        EXPECT_EQ(p->nLife, 30);
        EXPECT_EQ(p->nAge, 0);
    }
    EXPECT_EQ(emiter.m_nRandom1, e);
    // The second stream starts from the same value as the first and has not been drawn from yet,
    // so the seed is replayed afresh to get it.
    EXPECT_EQ(emiter.m_nRandom2, uint32_t(ReferenceDraw(x = uint32_t((100 + nEffectSeed) & 0x7FFF))));
    EXPECT_EQ(s_nGameRandomSeed, nSharedBefore) << "particles never draw from the shared game generator";
}

// A use may name a particle (or emitter) the file never defined: such an emitter stays off with a
// report, and the rest of the effect runs and hands out only particles that exist.
TEST(ParticlesEmiterTest, AnEmiterUseNamingAMissingRecordStaysOffWithAReport)
{
    auto pSource = PointEffectSource(2.0f);
    auto pGood = std::make_unique<CParticleEmiterParams>(*pSource->m_arrUses[0]);
    pGood->strName = "Good";
    // The bad use comes first and the good one second, so skipping a use must not stop the one
    // after it.
    pSource->m_arrUses[0]->strName = "Stray";
    pSource->m_arrUses.push_back(std::move(pGood));
    struct SCase {
        const char* szName;
        int nEmiter, nParticle;
        const char* szReport;
    } const cases[] = {
        {"a particle past the list", 0, 1, "emitter use Stray names emitter 0 and particle 1"},
        {"an emitter past the list", 3, 0, "emitter use Stray names emitter 3 and particle 0"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        pSource->m_arrUses[0]->nEmiter = c.nEmiter;
        pSource->m_arrUses[0]->nParticle = c.nParticle;
        for (int nRevision : {0, 2}) {
            const std::vector<uint8_t> arrBytes = pSource->Write(nRevision);
            CParticlesMesh mesh("Point.prt");
            mesh.Read(arrBytes.data(), arrBytes.size(), true);
            // The capture starts after the read, so the report has to come from starting the
            // effect.
            CErrorCapture errors;
            EffectPtr pEffect = StartEffect(mesh);
            EXPECT_TRUE(errors.Contains(c.szReport));
            ASSERT_EQ(pEffect->m_arrEmiters.size(), 1u);
            EXPECT_EQ(pEffect->m_arrEmiters[0].m_pUse->strName, "Good");
            // Forty steps run past both the 31-step cycle and the 30-step life, so spawning and
            // dying are covered.
            for (int i = 0; i < 40; ++i)
                pEffect->Update(1);
            for (const CEmiter& e : pEffect->m_arrEmiters)
                EXPECT_TRUE(!e.m_pFirst || e.m_pParticle);
        }
    }
}

TEST(ParticlesEmiterTest, EmissionFollowsTheCycleTable)
{
    // A 1 s cycle has positions 0 to 30 and so takes 31 steps: step 32 is position 0 again, and a
    // second burst of 3 makes 6. A table adds its rate step by step and spawns the whole part: 8 x
    // 0.25 = 2, and 11 x 0.25 = 2.75 still gives 2.
    struct SCase {
        const char* szName;
        bool bConstant;
        float fRate;
        int nSteps;
        int nExpected;
    } const cases[] = {
        {"a constant bursts at cycle position 0 only", true, 3.0f, 31, 3},
        {"and again when the next cycle starts", true, 3.0f, 32, 6},
        {"a table of 0.25 spawns every fourth step", false, 0.25f, 8, 2},
        {"fractions carry over", false, 0.25f, 11, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        // A life of 100 s is 3000 steps, so nothing dies and the live count equals the number
        // spawned.
        auto pSource = PointEffectSource(c.fRate, 100.0f);
        pSource->m_arrUses[0]->nLoopMode = 2;
        if (!c.bConstant)
            pSource->m_arrEmiters[0]->arrTables[12] = SValueTable{std::vector<float>(31, c.fRate), 0, 0};
        auto pMesh = Loaded(*pSource);
        EffectPtr pEffect = StartEffect(*pMesh);
        EXPECT_TRUE(pEffect->m_nFlags & EFFECT_ENDLESS);
        for (int i = 0; i < c.nSteps; ++i)
            pEffect->Update(1);
        EXPECT_EQ(CountParticles(*pEffect), c.nExpected);
    }
}

// A rate beyond what the particle pool holds fills the pool and ends the step's spawning there; the
// next effect has particles again once it is gone.
TEST(ParticlesEmiterTest, ARateBeyondThePoolFillsItAndStops)
{
    auto pSource = PointEffectSource(1e7f, 100.0f);
    pSource->m_arrUses[0]->nLoopMode = 2;
    auto pMesh = Loaded(*pSource);
    {
        EffectPtr pEffect = StartEffect(*pMesh);
        pEffect->Update(1);
        // One effect can reach the full capacity only if effects run earlier in the process have
        // given their particles back.
        EXPECT_EQ(CountParticles(*pEffect), PARTICLE_POOL_CAPACITY);
        EXPECT_TRUE(IsParticlePoolFull());
    }
    EXPECT_FALSE(IsParticlePoolFull());
}

// Seconds become steps at 30 a second, rounded up above a half; a file's time too large for a count
// (or no number at all) gives the largest count of its sign, or none, never an undefined conversion.
TEST(ParticlesEmiterTest, SecondsBecomeStepsAndTimesBeyondACountAreHeld)
{
    // Counted in steps, 0.51 becomes 1 and 0.4 becomes 0. The lower limit is -INT_MAX rather than
    // INT_MIN, so a held count can be negated without overflow.
    const struct {
        float fSeconds;
        int nSteps;
    } cases[] = {{0.0f, 0},      {1.0f, 30},       {0.51f / 30.0f, 1}, {0.4f / 30.0f, 0},
                 {-1.0f, -30},   {1.5e23f, INT_MAX}, {-1.5e23f, -INT_MAX}, {std::numeric_limits<float>::infinity(), INT_MAX},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SecondsToSteps(c.fSeconds), c.nSteps) << c.fSeconds;
}

TEST(ParticlesEmiterTest, StartOffsetsPlaceEmitersInTheirCycle)
{
    // A negative delay is a head start, counted in steps modulo the cycle's 31 positions plus the
    // pause. With a 0.5 s pause the period is 31 + 15 = 46: 60 steps leave 14, inside the cycle,
    // but 45 stay 45, beyond its last position 30.
    struct SCase {
        float fDelay, fCycle, fPause;
        int nCyclePosition;
        bool bWaiting;
    } const cases[] = {
        {-1.5f, 1.0f, 0.5f, 0, true},    // 45 mod 46 = 45 falls in the pause: wait, start afresh
        {0.0f, 1.0f, 0.0f, 0, true},     // no delay: emits on its first step
        {-0.5f, 1.0f, 0.0f, 15, false},  // inside the first cycle
        {-1.5f, 1.0f, 0.0f, 14, false},  // 45 mod 31 without a pause
        {-2.0f, 1.0f, 0.5f, 14, false},  // 60 mod 46 lies in the cycle
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.fDelay);
        auto pSource = PointEffectSource();
        pSource->m_arrEmiters[0]->fCycleTime = c.fCycle;
        pSource->m_arrUses[0]->fStartDelay = c.fDelay;
        pSource->m_arrUses[0]->fPause = c.fPause;
        auto pMesh = Loaded(*pSource);
        EffectPtr pEffect = StartEffect(*pMesh);
        // Applied before any Update, so the position read below is the offset alone.
        pEffect->ApplyStartOffsets(0);
        const CEmiter& e = pEffect->m_arrEmiters[0];
        EXPECT_EQ(e.m_nCyclePosition, c.nCyclePosition);
        EXPECT_EQ((e.m_nFlags & EMITER_WAITING) != 0, c.bWaiting);
        EXPECT_EQ(e.m_nPauseCountdown, 0);
    }
}

TEST(ParticlesEmiterTest, LoopModesStopAndFinish)
{
    auto pSource = PointEffectSource(1.0f, 0.1f);
    pSource->m_arrUses[0]->nLoopMode = 1;
    pSource->m_arrUses[0]->nLoopCount = 3;
    auto pUse = std::make_unique<CParticleEmiterParams>(*pSource->m_arrUses[0]);
    pUse->nLoopMode = 2;
    pSource->m_arrUses.push_back(std::move(pUse));
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    ASSERT_EQ(pEffect->m_arrEmiters.size(), 2u);
    // A loop count of 3 leaves 2 cycles allowed after the one that starts with the effect.
    EXPECT_EQ(pEffect->m_arrEmiters[0].m_nAllowedCycles, 2);
    EXPECT_EQ(pEffect->m_arrEmiters[1].m_nAllowedCycles, ENDLESS_CYCLES);
    int nSteps = 0;
    while (!pEffect->IsFinished() && nSteps < 200) {
        pEffect->Update(1);
        ++nSteps;
    }
    // Three cycles of 31 steps (the last particle died long before); the endless emitter does not count.
    EXPECT_EQ(nSteps, 3 * 31);
    // The effect counts as finished while its endless emitter still runs; Stop is what clears the
    // flag and lets Update come to return 0.
    EXPECT_TRUE(pEffect->m_nFlags & EFFECT_ENDLESS);
    pEffect->Stop();
    EXPECT_FALSE(pEffect->m_nFlags & EFFECT_ENDLESS);
    while (pEffect->Update(1) && nSteps < 400)
        ++nSteps;
    EXPECT_FALSE(pEffect->HasLiveParticles());
}

TEST(ParticlesEmiterTest, ParticlesAgeFallAndAnimateTheirFrames)
{
    auto pSource = PointEffectSource(1.0f, 0.5f);
    CParticleParams& P = *pSource->m_arrParticles[0];
    // At 30 steps a second this is 900 / 30 / 30 = 1 unit per step squared, so after t steps the
    // height is -t x t / 2: 0, -0.5, -2, -4.5, which gives the differences checked below.
    P.fGravity = 900.0f;
    P.nAnimatedFrames = 1;
    // Fifteen frames a second advance half a frame per step. Frame 4 shows at ages 0, 1 and 2, and
    // after that the frame changes every two steps: from 7 back to 4, or with ping-pong down
    // through 6 and 5.
    P.fFrameRate = 15.0f;
    P.nFirstFrame = 4;
    P.nLastFrame = 7;
    P.nAtlasColumns = P.nAtlasRows = 4;
    for (bool bPingPong : {false, true}) {
        SCOPED_TRACE(bPingPong);
        P.bPingPong = bPingPong;
        auto pMesh = Loaded(*pSource);
        EffectPtr pEffect = StartEffect(*pMesh);
        std::vector<float> arrHeights;
        std::vector<int> arrFrames;
        int nSteps = 0;
        while (pEffect->Update(1)) {
            if (const CParticle* p = pEffect->m_arrEmiters[0].m_pFirst) {
                arrHeights.push_back(p->afPosition[2]);
                arrFrames.push_back(p->nFrame);
            }
            ++nSteps;
        }
        // A life of 15 steps is stepped at ages 0 to 15 and removed on the 17th step.
        EXPECT_EQ(arrHeights.size(), 16u);
        EXPECT_NEAR(arrHeights[1] - arrHeights[0], -0.5f, 1e-4f);
        EXPECT_NEAR(arrHeights[2] - arrHeights[1], -1.5f, 1e-4f);
        EXPECT_NEAR(arrHeights[3] - arrHeights[2], -2.5f, 1e-4f);
        const std::vector<int> arrExpected = bPingPong
                                                 ? std::vector<int>{4, 4, 4, 5, 5, 6, 6, 7, 7, 6, 6, 5, 5, 4, 4, 5}
                                                 : std::vector<int>{4, 4, 4, 5, 5, 6, 6, 7, 7, 4, 4, 5, 5, 6, 6, 7};
        EXPECT_EQ(arrFrames, arrExpected);
    }
}

TEST(ParticlesEmiterTest, BoxFaceTablesSplitTheRange)
{
    // An entry is the running upper bound of a face's share of the range up to 0x7FFF. Two equal
    // faces split it at 0x3FFF, six at multiples of 5461 (0x7FFF / 6 rounded down), with the last
    // bound held at 0x7FFF. In these cases a face outside the mask repeats the bound before it, so
    // its share is empty.
    struct SCase {
        float a, b, c;
        int nMask;
        int16_t anExpected[6];
    } const cases[] = {
        {0, 2, 2, 3, {0x3FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
        {0, 2, 2, 1, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
        {2, 2, 2, 63, {5461, 10922, 16383, 21844, 27305, 0x7FFF}},
        {2, 2, 2, 1, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}},
    };
    for (const SCase& c : cases) {
        int16_t an[6];
        BuildBoxFaceTable(an, c.a, c.b, c.c, c.nMask);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(an[i], c.anExpected[i]) << c.nMask << " face " << i;
    }
}

TEST(ParticlesEmiterTest, SubEmitersNeverLeadBackToTheirSpawner)
{
    auto pSource = PointEffectSource();
    // The list holds pointers, so this reference stays valid when push_back moves the list's
    // storage.
    CParticleEmiterParams& a = *pSource->m_arrUses[0];
    a.strName = "A";
    a.bStartsSubEmiters = 1;
    a.arrSubEmiters = {"B", "Missing"};
    // B is a copy of A, so its sub-emitters are switched on as well; naming A in its list closes
    // the loop.
    auto pB = std::make_unique<CParticleEmiterParams>(a);
    pB->strName = "B";
    pB->arrSubEmiters = {"A"};
    pSource->m_arrUses.push_back(std::move(pB));
    auto pC = std::make_unique<CParticleEmiterParams>();
    pC->strName = "C";
    pC->nEmiter = 0;
    pC->nParticle = 0;
    // Disabled keeps C from starting with the effect, but it can still be started as a named
    // sub-emitter.
    pC->bDisabled = 1;
    pSource->m_arrUses.push_back(std::move(pC));
    pSource->m_arrUses[0]->arrSubEmiters.push_back("C");
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    ASSERT_EQ(pEffect->m_arrEmiters.size(), 2u) << "C is disabled";
    pEffect->Update(1);
    // A bursts twice: each burst starts C (B leads back to A) as a sub-emitter that spawns a particle.
    ASSERT_EQ(pEffect->m_arrEmiters.size(), 4u);
    EXPECT_TRUE(pEffect->m_arrEmiters[2].m_nFlags & EMITER_SUB);
    // Use 2 is C, so neither B nor the unknown name Missing was started here.
    EXPECT_EQ(pEffect->m_arrEmiters[2].m_nUseIndex, 2);
    int nSteps = 0;
    while (pEffect->m_arrEmiters.size() > 2 && nSteps++ < 200)
        pEffect->Update(1);
    EXPECT_EQ(pEffect->m_arrEmiters.size(), 2u) << "finished sub-emitters leave the effect";
}

TEST(ParticlesEmiterTest, TheStoredFormRoundTripsByteExactAndRunsOnTheSame)
{
    auto pSource = PointEffectSource(3.0f, 2.0f);
    CEmiterParams& E = *pSource->m_arrEmiters[0];
    E.nShape = SHAPE_DIRECTION;
    E.abFixed[18] = E.abFixed[19] = 0;
    E.arrTables[37] = SValueTable{{}, 1, 200.0f};
    pSource->m_arrParticles[0]->bTableAnimation = 1;
    pSource->m_arrParticles[0]->nSpace = PARTICLE_SPACE_WORLD;
    pSource->m_arrUses[0]->nLoopMode = 2;
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    // With bursts of 3, a 31-step cycle and a life of 60 steps, forty steps leave particles of two
    // bursts, at different ages, to be stored.
    for (int i = 0; i < 40; ++i)
        pEffect->Update(1);
    ASSERT_GT(CountParticles(*pEffect), 0);
    ASSERT_NE(pEffect->m_arrEmiters[0].m_pFirst->pMatrix, nullptr);
    std::vector<uint8_t> arrStored;
    pEffect->StoreEmiters(arrStored);

    EffectPtr pRestored(CParticlesEmiter::Create());
    pRestored->Init(nullptr, pMesh.get(), 1);
    ASSERT_TRUE(pRestored->RestoreEmiters(arrStored.data(), arrStored.size()));
    std::vector<uint8_t> arrAgain;
    pRestored->StoreEmiters(arrAgain);
    EXPECT_EQ(arrAgain, arrStored);
    // RestoreEmiters brings back the emitters; the effect's step count is carried over by hand so
    // that both runs continue from the same step.
    pRestored->m_nStep = pEffect->m_nStep;
    // Both run from the same particle generator state.
    const uint32_t nGenerator = ParticleState().nRandom;
    for (int i = 0; i < 5; ++i)
        pEffect->Update(1);
    // The generator is shared and the first run may have advanced it. Putting its state back gives
    // the second run the same draws.
    ParticleState().nRandom = nGenerator;
    for (int i = 0; i < 5; ++i)
        pRestored->Update(1);
    std::vector<uint8_t> arrA, arrB;
    pEffect->StoreEmiters(arrA);
    pRestored->StoreEmiters(arrB);
    EXPECT_EQ(arrA, arrB);
}

TEST(ParticlesEmiterTest, ADamagedStoredFormIsReportedAndLeavesNoEmiters)
{
    auto pMesh = Loaded(*PointEffectSource(3.0f, 2.0f));
    EffectPtr pEffect = StartEffect(*pMesh);
    for (int i = 0; i < 3; ++i)
        pEffect->Update(1);
    std::vector<uint8_t> arrStored;
    pEffect->StoreEmiters(arrStored);
    std::vector<uint8_t> arrBadUse = arrStored;
    // The definition has a single use, so 0 is the one valid index and 9 names nothing.
    arrBadUse[8 + 5] = 9;  // the emitter-use index (after the count, growth step, flags and two indexes)
    std::vector<uint8_t> arrEndless = arrStored;
    arrEndless.resize(arrStored.size() - 10);
    // The first case copies 200 bytes, so the stored form must be at least that long. The count
    // alone announces an emitter that does not follow.
    struct SCase {
        const char* szName;
        std::vector<uint8_t> arrBytes;
    } const cases[] = {
        {"cut inside the particles", std::vector<uint8_t>(arrStored.begin(), arrStored.begin() + 200)},
        {"cut after the particles", arrEndless},
        {"only the count", std::vector<uint8_t>(arrStored.begin(), arrStored.begin() + 4)},
        {"an emitter use the definition lacks", arrBadUse},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szName);
        CErrorCapture errors;
        EffectPtr pRestored(CParticlesEmiter::Create());
        pRestored->Init(nullptr, pMesh.get(), 1);
        EXPECT_FALSE(pRestored->RestoreEmiters(c.arrBytes.data(), c.arrBytes.size()));
        EXPECT_EQ(errors.Count(), 1u);
        EXPECT_TRUE(pRestored->m_arrEmiters.empty());
        EXPECT_EQ(pRestored->Update(1), 0);
    }
}

TEST(ParticlesEmiterTest, MoveByShiftsOnlyWorldParts)
{
    auto pSource = PointEffectSource(1.0f, 2.0f);
    auto pWorld = std::make_unique<CParticleParams>(*pSource->m_arrParticles[0]);
    pWorld->nSpace = PARTICLE_SPACE_WORLD;
    pSource->m_arrParticles.push_back(std::move(pWorld));
    auto pUse = std::make_unique<CParticleEmiterParams>(*pSource->m_arrUses[0]);
    pUse->nParticle = 1;
    pSource->m_arrUses.push_back(std::move(pUse));
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    // Set before the first step, because a world particle takes the effect's position into its own
    // coordinates when it spawns.
    pEffect->m_anPosition[0] = 1000;
    pEffect->Update(1);
    const float fLocal = pEffect->m_arrEmiters[0].m_pFirst->afPosition[0];
    const float fWorld = pEffect->m_arrEmiters[1].m_pFirst->afPosition[0];
    EXPECT_EQ(fWorld, 1000.0f);
    pEffect->MoveBy(64, 0);
    EXPECT_EQ(pEffect->m_arrEmiters[0].m_pFirst->afPosition[0], fLocal);
    EXPECT_EQ(pEffect->m_arrEmiters[1].m_pFirst->afPosition[0], fWorld + 64);
    // MoveBy shifts what is already placed in the world and leaves the effect's own position to be
    // changed separately.
    EXPECT_EQ(pEffect->m_anPosition[0], 1000);
}

} // namespace
