#include "3dengineex/Renderer/WeaponTrail.h"

#include "RendererFixture.h"

#include "3dengineex/D3DInterface/EngineVariables.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t COLOUR = 0x00FF8040;

// The engine clock follows the frame tick given to the interface's frame update (30 a second), so the
// tests step time by frames: tick t is t x 1000 / 30 milliseconds.
class CWeaponTrailTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        m_pTrail = CreateWeaponTrail();
        EngineVars().TrailDivisor = 250;
        EngineVars().TrailParam = 2000.0f;
    }
    void TearDown() override
    {
        DestroyWeaponTrail(m_pTrail);
        delete m_pTrail;
        CRendererTest::TearDown();
    }
    void AtTick(int nTick) { m_pInterface->FrameUpdate(nTick); }
    // A sample of a blade from (x, 0, 0) to (x, 0, 10) of a model at the origin.
    void Sample(float x)
    {
        const float w = TrailColourWord(COLOUR);
        AddWeaponTrailSample(m_pTrail, {x, 0, 0, w}, {x, 0, 10, w}, {0, 0, 0, 1});
    }

    WeaponTrail* m_pTrail = nullptr;
};

TEST_F(CWeaponTrailTest, SamplesComeInPairsOncePerMillisecondAndStandingStillHalvesTheIntensity)
{
    AtTick(30);
    Sample(0);
    Sample(5);  // the same millisecond: ignored
    ASSERT_EQ(m_pTrail->arrPoints.size(), 2u);
    EXPECT_FLOAT_EQ(m_pTrail->arrPoints[0].fIntensity, 0.05f);
    EXPECT_EQ(m_pTrail->arrPoints[1].nColour, COLOUR);
    EXPECT_EQ(m_pTrail->arrPoints[1].afPosition[2], 10.0f);
    AtTick(31);
    Sample(0);
    ASSERT_EQ(m_pTrail->arrPoints.size(), 4u);
    EXPECT_FLOAT_EQ(m_pTrail->arrPoints[3].fIntensity, 0.025f);
    // A fast swing: 20 units in a thirtieth of a second is far above the full speed.
    AtTick(32);
    Sample(20);
    EXPECT_FLOAT_EQ(m_pTrail->arrPoints[5].fIntensity, (0.025f + 1.0f) * 0.5f);
}

TEST_F(CWeaponTrailTest, UpdatesFadeByAgeAndDropDeadPairsOneAtATime)
{
    for (int nTick = 30; nTick < 33; ++nTick) {
        AtTick(nTick);
        Sample(float(nTick - 30) * 20.0f);
    }
    AtTick(33);
    UpdateWeaponTrail(m_pTrail);
    ASSERT_EQ(m_pTrail->arrPoints.size(), 6u);
    const WeaponTrailPoint& newest = m_pTrail->arrPoints[5];
    const float fAge = float(1100 - newest.nTime) / 250.0f;
    EXPECT_FLOAT_EQ(newest.fFade, (1.0f - fAge) * newest.fIntensity);
    EXPECT_EQ(newest.nColour >> 24, uint32_t(newest.fFade * 255.0f));
    EXPECT_EQ(m_pTrail->vBoxMax.x, 40.0f);
    EXPECT_EQ(m_pTrail->vBoxMax.z, 10.0f);
    // 250 ms later every point is dead: one pair goes per update until the last pair goes whole.
    AtTick(33 + 8);
    const size_t arrSizes[] = {4, 2, 0, 0};
    for (size_t nExpected : arrSizes) {
        UpdateWeaponTrail(m_pTrail);
        EXPECT_EQ(m_pTrail->arrPoints.size(), nExpected);
    }
}

TEST_F(CWeaponTrailTest, ALifeOfZeroEmptiesTheTrail)
{
    AtTick(30);
    Sample(0);
    EngineVars().TrailDivisor = 0;
    UpdateWeaponTrail(m_pTrail);
    EXPECT_TRUE(m_pTrail->arrPoints.empty());
}

TEST_F(CWeaponTrailTest, RibbonsAreStraightQuadsOrSplinesWhereTheBladeMoved)
{
    const auto vertices = [this](int nPairs, float fStep) {
        m_pTrail->arrPoints.clear();
        for (int i = 0; i < nPairs; ++i) {
            AtTick(100 + i);
            Sample(float(i) * fStep);
        }
        AtTick(100 + nPairs - 1);
        UpdateWeaponTrail(m_pTrail);
        std::vector<STrailVertex> arrOut;
        BuildWeaponTrailVertices(*m_pTrail, {0, -100, 5, 1}, arrOut);
        return arrOut.size();
    };
    // Two triangles (six vertices) per quad; every point here has colour.
    EXPECT_EQ(vertices(3, 0.5f), 2u * 6u);   // 6 points: two straight quads
    EXPECT_EQ(vertices(4, 0.5f), 3u * 6u);   // 8 points that hardly moved: three straight quads
    EXPECT_EQ(vertices(4, 5.0f), 12u * 6u);  // 8 points swung apart: four spline quads per step
    EXPECT_EQ(vertices(1, 5.0f), 0u);
}

TEST_F(CWeaponTrailTest, TrianglesWithoutColourAreSkipped)
{
    AtTick(30);
    AddWeaponTrailSample(m_pTrail, {0, 0, 0, 0}, {0, 0, 10, 0}, {0, 0, 0, 1});
    AtTick(31);
    AddWeaponTrailSample(m_pTrail, {0.5f, 0, 0, 0}, {0.5f, 0, 10, 0}, {0, 0, 0, 1});
    std::vector<STrailVertex> arrOut;
    BuildWeaponTrailVertices(*m_pTrail, {0, -100, 5, 1}, arrOut);
    EXPECT_TRUE(arrOut.empty());
}

} // namespace
