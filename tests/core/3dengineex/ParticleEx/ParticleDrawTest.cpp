/*
 * Covers the drawing of particles from small helpers up to whole emitters: table lookup, thinning,
 * the load level, quad corners, strips, mesh particles, emitter placement and camera shake. The
 * drawing tests load a point effect, start it, call Update(1) so that particles exist, and render
 * emitters into a recorder that stands in as the particles renderer. Load state, engine variables,
 * draw matrix and camera are global, so tests that alter the load state or the engine variables
 * put them back. Positions count 256 to a square, draw units 40 to a square.
 */
#include "3dengineex/ParticleEx/ParticleDraw.h"

#include "3dengineex/D3DInterface/EngineVariables.h"

#include "3dengineex/ParticleEx/MeshParticles.h"
#include "ParticleEffectFixture.h"
#include "3dengineex/ParticleEx/ParticleLights.h"
#include "3dengineex/ParticleEx/ParticleLoad.h"
#include "3dengineex/ParticleEx/ParticleTables.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/MathTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Keeps the quads it is handed.
class CQuadRecorder : public CParticlesRenderer {
public:
    // Registers itself as the current renderer, which is how quads from RenderParticlesEmiter
    // arrive here; the destructor takes the pointer back so that it does not outlive the recorder.
    // Only one recorder can be current at a time.
    CQuadRecorder() { SetParticlesRenderer(this); }
    ~CQuadRecorder() override { SetParticlesRenderer(nullptr); }
    void AddQuad(const SParticleQuad& quad) override { m_arrQuads.push_back(quad); }
    const std::vector<SParticleQuad>& GetQuads() const { return m_arrQuads; }
    void Reset() { m_arrQuads.clear(); }

private:
    std::vector<SParticleQuad> m_arrQuads;
};

TEST(ParticleDrawTest, TablesAreReadAtTheAgeWithinTheirSamples)
{
    const SValueTable five{{0, 10, 20, 30, 40}, 0, 0};
    const SValueTable empty{};
    // The second member marks the table as constant and the third is the value it then gives.
    const SValueTable constant{{1, 2}, 1, 7};
    struct SCase {
        const SValueTable* pTable;
        int nLife, nAge;
        float fExpected;
    } const cases[] = {
        {&five, 4, 2, 20},     // life + 1 samples: the sample at the age
        {&five, 8, 3, 15},     // 3 x 4 / 8 = 1.5, halfway between samples 1 and 2
        {&five, 8, 8, 40},     // from the life on, the last sample
        {&five, 8, 12, 40},
        {&constant, 8, 3, 7},  // a constant ignores its samples
        {&empty, 8, 3, 0},     // no samples: 0, never element -1
        {&five, 0, 0, 40},
    };
    // The case with life 0 and age 0 counts as being at its end, so it reads the last sample, 40,
    // and needs no division by the life.
    for (const SCase& c : cases)
        EXPECT_EQ(TableAtAge(*c.pTable, c.nLife, c.nAge), c.fExpected) << c.nLife << " " << c.nAge;
    // Positions beyond a short table read its last sample; an empty table reads 0.
    EXPECT_EQ(TableAt(five, 30), 40);
    // A negative position gives 0, unlike one beyond the end, which is held at the last sample.
    EXPECT_EQ(TableAt(five, -1), 0);
    EXPECT_EQ(TableAt(empty, 0), 0);
    EXPECT_EQ(TableAtBurst(constant, 0), 7);
    // A constant is given for burst 0 only and does not repeat at later ones.
    EXPECT_EQ(TableAtBurst(constant, 1), 0);
}

TEST(ParticleDrawTest, ThinningKeepsTheTableSlots)
{
    CParticle p;
    int nKept9 = 0, nKept1 = 0;
    // A hundred consecutive ids hold every remainder of 10 ten times, so level 9 keeps 10
    // particles and level 1 keeps 90.
    for (int i = 0; i < 100; ++i) {
        p.nId = int16_t(i);
        nKept9 += ParticleSurvivesThinning(p, 9);
        nKept1 += ParticleSurvivesThinning(p, 1);
        if (ParticleSurvivesThinning(p, 9)) {
            // Which remainder survives is fixed, not merely how many: at level 9 only ids such as
            // 2, 12 and 22 are left.
            EXPECT_EQ(i % 10, 2);
        }
    }
    EXPECT_EQ(nKept9, 10);
    EXPECT_EQ(nKept1, 90);
    p.nId = -1;  // sign-extended and taken unsigned: 4294967295 mod 10 = 5
    // Remainder 5 is still kept at level 7 and goes at level 8, which fixes its place in the order
    // of removal.
    EXPECT_TRUE(ParticleSurvivesThinning(p, 8) == false && ParticleSurvivesThinning(p, 7));
}

TEST(ParticleDrawTest, TheLoadLevelFollowsTheBudgetWithHysteresis)
{
    SParticleLoadState& s = ParticleLoad();
    s = SParticleLoadState();
    // Runs one update on a cleared history and returns its newest entry, the level that this visit
    // count alone asks for. It works through the reference to the global state, so the last call
    // leaves its values behind for the check of the counters.
    const auto Candidate = [&](uint32_t nVisited) {
        s.anVisited[PC_OWNED] = nVisited;
        s.nLevel = 5;
        s.bAutoLevel = 1;
        std::fill(std::begin(s.anHistory), std::end(s.anHistory), 0);
        UpdateParticleLoadLevel();
        return s.anHistory[0];
    };
    EXPECT_EQ(Candidate(1499), 0);
    EXPECT_EQ(Candidate(1500), 1);
    EXPECT_EQ(Candidate(3000), 6);
    EXPECT_EQ(Candidate(7500), 9);
    EXPECT_EQ(s.anVisited[PC_OWNED], 0u) << "the counters are cleared";

    s = SParticleLoadState();
    int nFrame = 0;
    for (; nFrame < 40 && s.nLevel == 0; ++nFrame) {
        // Filled again on every pass, because each update clears the counters. The count of 1600
        // asks for level 1, one step above the current level.
        s.anVisited[PC_OWNED] = 1600;
        UpdateParticleLoadLevel();
    }
    EXPECT_EQ(nFrame, 21) << "a one-level step waits for 21 of 30 frames";
    // This count asked for level 6 above. From level 1 that is a step of five, so it does not wait
    // for the history.
    s.anVisited[PC_OWNED] = 3000;
    UpdateParticleLoadLevel();
    EXPECT_EQ(s.nLevel, 6) << "a larger step happens at once";

    // A budget below 10 is raised to 10.
    SetParticleBudget(5);
    EXPECT_EQ(s.nBudget, 10);
    // Switching the automatic off drops the level to 0 at once, and later updates record no wish
    // for a higher one, however many particles were visited.
    SetParticleAutoLevel(0);
    EXPECT_EQ(s.nLevel, 0);
    s.anVisited[PC_OWNED] = 100000;
    UpdateParticleLoadLevel();
    EXPECT_EQ(s.anHistory[0], 0);
    // Puts the global load state back to its defaults, so that later tests are not thinned.
    s = SParticleLoadState();
}

TEST(ParticleDrawTest, QuadCornersFollowTheirKind)
{
    CQuadRecorder recorder;
    // A 200 x 200 screen puts its centre at (100, 100), which is where the factor 100 in the
    // expected corners comes from.
    SetDrawScreenMapping(0, 0, 200, 200, 0, 0, 0, 0, 0, 0);
    auto pSource = PointEffectSource(1.0f, 2.0f);
    CParticleParams& P = *pSource->m_arrParticles[0];
    P.fWidth = 2.0f;
    P.fHeight = 1.0f;
    P.nParticleFlags |= PF_UNIFORM_SIZE | PF_WHITE;
    P.bUntinted = 1;
    P.nBlendGroup = 1;
    // Kinds 2 and 3 give flat quads with the same outline, of which 3 is also raised by its depth
    // offset; kind 1 is the billboard.
    for (int nKind : {2, 3, 1}) {
        SCOPED_TRACE(nKind);
        P.nKind = nKind;
        P.fDepthOffset = nKind == 3 ? 0.5f : 0.0f;
        auto pMesh = Loaded(*pSource);
        EffectPtr pEffect = StartEffect(*pMesh);
        pEffect->Update(1);
        recorder.Reset();
        // The matrix stack has to be as deep after rendering as before it, or whatever is drawn
        // next would use a leftover matrix.
        const int nDepth = DrawMatrixState().nDepth;
        RenderParticlesEmiter(*pMesh, *pEffect, 0);
        EXPECT_EQ(DrawMatrixState().nDepth, nDepth);
        ASSERT_EQ(recorder.GetQuads().size(), 1u);
        const SParticleQuad& q = recorder.GetQuads()[0];
        // Without a camera the projection is the identity: a square is 40 draw units, x = 100 (x + 1),
        // y = 100 (1 - y); the effect stands at height 0, 16 squares below the origin of heights.
        const float h = nKind == 3 ? 0.5f * 40.0f : 0.0f;
        // Gives -640 for kinds 1 and 2, and -640 + 20 = -620 for kind 3 with its offset of half a
        // square.
        const float z0 = -16.0f * 40.0f + h;
        // Half the width of 2 squares is 40 draw units and half the height of 1 square is 20, as
        // corners are measured from the centre.
        const float M = 1.0f * 40.0f, N = 0.5f * 40.0f;
        if (nKind == 1) {
            // The billboard faces the camera: the quad's local Y and Z span the screen.
            EXPECT_FLOAT_EQ(q.aCorners[0].x - q.aCorners[2].x, q.aCorners[1].x - q.aCorners[3].x);
            // Adding both differences gives the edge length whichever screen axis the edge runs
            // along: 2 x 40 x 100 = 8000.
            EXPECT_FLOAT_EQ(std::fabs(q.aCorners[0].x - q.aCorners[2].x) + std::fabs(q.aCorners[0].y - q.aCorners[2].y),
                            2 * M * 100.0f);
        } else {
            // Corner 0 is at (-40, 20), which lands on the screen at x = 100 x (-40 + 1) = -3900
            // and y = 100 x (1 - 20) = -1900.
            const float afX[4] = {-M, -M, M, M}, afY[4] = {N, -N, N, -N};
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(q.aCorners[i].x, 100.0f * (afX[i] + 1.0f)) << i;
                EXPECT_FLOAT_EQ(q.aCorners[i].y, 100.0f * (1.0f - afY[i])) << i;
                EXPECT_FLOAT_EQ(q.aCorners[i].z, z0) << i;
            }
        }
        EXPECT_EQ(q.afColour1[3], 255.0f);
        EXPECT_EQ(q.nBlendGroup, 1);
    }
}

TEST(ParticleDrawTest, ReflectionPassAndLayerFilterLimitTheQuads)
{
    CQuadRecorder recorder;
    SetDrawScreenMapping(0, 0, 200, 200, 0, 0, 0, 0, 0, 0);
    auto pSource = PointEffectSource(30.0f, 2.0f);
    pSource->m_arrParticles[0]->nDrawLayer = 3;
    pSource->m_arrParticles[0]->nParticleFlags |= PF_WHITE;
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    pEffect->Update(1);
    // The emitter has 30 particles, more than the reflection pass draws; the normal pass below
    // draws them all.
    RenderParticlesEmiter(*pMesh, *pEffect, PARTICLE_PASS_REFLECTION);
    EXPECT_EQ(recorder.GetQuads().size(), size_t(REFLECTION_PARTICLE_LIMIT));
    recorder.Reset();
    RenderParticlesEmiter(*pMesh, *pEffect, 0);
    EXPECT_EQ(recorder.GetQuads().size(), 30u);
    recorder.Reset();
    // The particles are in layer 3, so a filter for layer 2 leaves none. The variable is global
    // and goes back to -1, which filters nothing, before the result is checked.
    EngineVars().ParticleOnlyId = 2;
    RenderParticlesEmiter(*pMesh, *pEffect, 0);
    EngineVars().ParticleOnlyId = -1;
    EXPECT_TRUE(recorder.GetQuads().empty());
}

TEST(ParticleDrawTest, AStripSegmentEndsPerpendicularToItsLineOnTheScreen)
{
    CQuadRecorder recorder;
    SetDrawScreenMapping(0, 0, 200, 200, 0, 0, 0, 0, 0, 0);
    // Two particles make one segment, hence a single quad.
    auto pSource = PointEffectSource(2.0f, 2.0f);
    CParticleParams& P = *pSource->m_arrParticles[0];
    P.nKind = 5;
    P.nSpace = PARTICLE_SPACE_WORLD;
    P.fStripWidth = 1.0f;
    P.fVRepeat = 1.0f;
    P.nParticleFlags |= PF_UNIFORM_SIZE | PF_WHITE;
    P.bUntinted = 1;
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    pEffect->Update(1);
    CParticle* pStart = pEffect->m_arrEmiters[0].m_pFirst;
    ASSERT_TRUE(pStart && pStart->pNext);
    // Two particles along x, one square apart, at height 0.
    const float afAt[2][3] = {{0, 0, 4096}, {256, 0, 4096}};
    int i = 0;
    // Replaces the spawn positions. The table has two rows, so the loop relies on the emitter
    // having no more than two particles.
    for (CParticle* p = pStart; p; p = p->pNext, ++i)
        std::copy(afAt[i], afAt[i] + 3, p->afPosition);
    RenderParticlesEmiter(*pMesh, *pEffect, 0);
    ASSERT_EQ(recorder.GetQuads().size(), 1u);
    const c_VECTOR* c = recorder.GetQuads()[0].aCorners;
    // Corners: start a, end a, start b, end b; the line runs along the screen's x.
    EXPECT_NEAR(c[0].x, c[2].x, 1e-3f);
    EXPECT_NEAR(c[1].x, c[3].x, 1e-3f);
    EXPECT_NEAR(c[0].x, 100.0f, 1e-3f);
    // One square is 40 draw units, so the far end is at 100 x (40 + 1) = 4100.
    EXPECT_NEAR(c[1].x, 100.0f * 41.0f, 1e-2f);
    // The line runs at y = 100 and the two edges lie equally far on either side of it, so their
    // sum is 200 whatever the strip's width.
    EXPECT_NEAR(c[0].y + c[2].y, 200.0f, 1e-2f);
    EXPECT_GT(std::fabs(c[0].y - c[2].y), 1.0f);
}

TEST(ParticleDrawTest, AMeshParticleBeyondItsDefinitionsModelsIsNotQueued)
{
    auto pSource = PointEffectSource(1.0f, 2.0f);
    pSource->m_arrParticles[0]->nKind = 0;
    auto pMesh = Loaded(*pSource);
    EffectPtr pEffect = StartEffect(*pMesh);
    pEffect->Update(1);
    CParticle& p = *pEffect->m_arrEmiters[0].m_pFirst;
    // The variant picks the model within the definition; an index past the list has to be refused,
    // not read.
    p.nVariant = 3;
    SParticleDrawContext ctx;
    ctx.pParticle = pEffect->m_arrEmiters[0].m_pParticle;
    ctx.pMesh = pMesh.get();
    ctx.pEffect = pEffect.get();
    ctx.pEmiter = &pEffect->m_arrEmiters[0];
    EXPECT_EQ(QueueMeshParticle(ctx, p), 0);
    // The call for the whole effect meets the same particle and must leave it out as well.
    EXPECT_EQ(QueueMeshParticles(*pEffect), 0);
}

} // namespace

// The first emitter's placement in world units: at the effect's position (half a square inside the
// level bounds at most), facing as the effect turns; an effect without emitters reports none and the
// draw matrix stays as it was.
TEST(ParticleDrawTest, TheEmitterPlacementFollowsTheEffectWithinTheLevel)
{
    const auto pMesh = Loaded(*PointEffectSource());
    const EffectPtr pEffect = StartEffect(*pMesh);
    ASSERT_FALSE(pEffect->m_arrEmiters.empty());
    // A copy taken beforehand, because working out a placement must not disturb the matrix in use
    // for drawing.
    const c_MATRIX mBefore = DrawMatrixState().mDraw;
    const struct {
        int32_t anBounds[4];
        uint8_t nYaw;
        int32_t anExpected[3];
    } arrCases[] = {
        {{0, 0, 100, 100}, 0, {1000, 2000, 4736}},
        {{0, 0, 3, 100}, 0, {3 * 256 - 128, 2000, 4736}},
        {{5, 0, 100, 100}, 0, {5 * 256 + 128, 2000, 4736}},
        {{0, 0, 100, 100}, 64, {1000, 2000, 4736}},
    };
    // Slot 0 holds the facing at yaw 0, written by the first three cases, and slot 1 the facing at
    // yaw 64.
    uint8_t arrYaws[2] = {};
    // The effect stands at x = 1000, in square 3. An upper bound of 3 squares pulls it back to 768
    // - 128 = 640, and a lower bound of 5 pushes it on to 1280 + 128 = 1408.
    for (const auto& c : arrCases) {
        SCOPED_TRACE(testing::Message() << c.anBounds[0] << " " << c.anBounds[2] << " yaw " << int(c.nYaw));
        pEffect->m_anPosition[0] = 1000, pEffect->m_anPosition[1] = 2000, pEffect->m_anPosition[2] = 4736;
        pEffect->m_anAngles[0] = c.nYaw;
        int32_t anPosition[3] = {};
        uint8_t anAngles[3] = {};
        ASSERT_EQ(GetParticlesEmiterPlacement(*pEffect, anPosition, anAngles, c.anBounds), 1);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(anPosition[a], c.anExpected[a], 1) << a;
        // A level frame: neither pitched nor rolled.
        EXPECT_EQ(anAngles[1], 0);
        arrYaws[c.nYaw ? 1 : 0] = anAngles[0];
    }
    // Only the difference is compared, so the facing at yaw 0 may be anything; the cast lets the
    // angle wrap at 256.
    EXPECT_EQ(uint8_t(arrYaws[1] - arrYaws[0]), 64);
    EXPECT_EQ(std::memcmp(&DrawMatrixState().mDraw, &mBefore, sizeof(c_MATRIX)), 0);

    EffectPtr pEmpty(CParticlesEmiter::Create());
    int32_t anPosition[3] = {};
    uint8_t anAngles[3] = {};
    EXPECT_EQ(GetParticlesEmiterPlacement(*pEmpty, anPosition, anAngles, {0, 0, 100, 100}), 0);
}

// An emitter's camera shake is felt fully up to the full range, fades to nothing at the fade range and is
// kept when it is the frame's strongest; both ranges are engine variables.
TEST(ParticleDrawTest, TheCameraShakeFadesBetweenItsTwoRanges)
{
    CEmiterParams params;
    params.fShakeStrength = 2.0f;
    CEmiter emiter;
    emiter.m_pEmiter = &params;
    EffectPtr pEffect(CParticlesEmiter::Create());
    ASSERT_NE(pEffect, nullptr);
    // With the camera at the origin, the x of the shake's origin is its distance.
    DrawMatrixState().vCamera = {0, 0, 0, 0};
    const float fFull = EngineVars().ParticleShakeFullRange, fFade = EngineVars().ParticleShakeFadeRange;
    const struct {
        float fFull, fFade, fDistance, fStrength;
    } arrCases[] = {
        {5, 10, 4, 2.0f}, {5, 10, 7.5f, 1.0f}, {5, 10, 10, 0.0f}, {20, 40, 30, 1.0f}, {20, 40, 15, 2.0f},
    };
    // Between the ranges the strength falls in a straight line: at 7.5 between 5 and 10 it is 2 x
    // (10 - 7.5) / (10 - 5) = 1. The last two cases use other ranges, which shows that the
    // variables are read anew.
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.fDistance);
        EngineVars().ParticleShakeFullRange = c.fFull;
        EngineVars().ParticleShakeFadeRange = c.fFade;
        // Starts a new frame and with it a new search for the strongest shake; otherwise the 2.0
        // of the first case would hide the weaker ones that follow.
        BeginParticleFrame();
        const float afOrigin[3] = {c.fDistance, 0, 0};
        OfferParticleShake(emiter, *pEffect, afOrigin);
        EXPECT_FLOAT_EQ(ParticleShake().fStrength, c.fStrength);
    }
    EngineVars().ParticleShakeFullRange = fFull;
    EngineVars().ParticleShakeFadeRange = fFade;
    // The parameters are a local object, so the emitter lets go of them before both leave scope.
    emiter.m_pEmiter = nullptr;
}
