// The light entity: its mended ranges, the box and matrix it reaches with, light nodes of object files,
// and how deep a box lies in its reach.
#include "3dengineex/Entity/Entity.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Parser/ParserReadText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A text object file whose section 5 is a light node of the given keys.
std::unique_ptr<c_PARSER> LightNode(const std::string& strKeys, std::string& strText)
{
    // The light node sits inside an outer block with token -1. The text lives in the caller's
    // string, declared before the parser there, so it outlasts the parser that was given its
    // bytes.
    strText = "{\n\"__TokenID__\" \"INT\" <\"-1\">\n{\n\"__TokenID__\" \"INT\" <\"5\">\n" + strKeys + "}\n}\n";
    return std::unique_ptr<c_PARSER>(CreateTextReadParserFromMemory(
        "light.txt", reinterpret_cast<const uint8_t*>(strText.data()), strText.size()));
}

SBoundingBox Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return {{x0, y0, z0, 0}, {x1, y1, z1, 0}};
}

} // namespace

TEST(EntityLightTest, RangesAreMendedAndAPointLightReachesItsRangeAndAMargin)
{
    struct SCase {
        float fOut, fIn;
        float fOutAfter, fInAfter;
    };
    // An outer range of 0 becomes 1. An inner range past the outer one is pulled to half a unit
    // below it (40 with 32 gives 31.5), a negative one becomes 0.0001, and a valid pair is left
    // alone.
    const SCase cases[] = {{0.0f, 0.5f, 1.0f, 0.5f}, {32.0f, 40.0f, 32.0f, 31.5f}, {32.0f, -3.0f, 32.0f, 0.0001f},
                           {32.0f, 16.0f, 32.0f, 16.0f}};
    for (const SCase& c : cases) {
        c_ENTITY_LIGHT light;
        light.m_fRange = c.fOut;
        light.m_fInnerRange = c.fIn;
        light.OnMoved();
        EXPECT_FLOAT_EQ(light.m_fRange, c.fOutAfter) << c.fOut << " " << c.fIn;
        EXPECT_FLOAT_EQ(light.m_fInnerRange, c.fInAfter) << c.fOut << " " << c.fIn;
    }
    c_ENTITY_LIGHT light;
    EXPECT_EQ(light.m_nLightType, LIGHT_KIND_POINT);
    EXPECT_FLOAT_EQ(light.m_fRange, 32.0f);
    EXPECT_FLOAT_EQ(light.m_vDirection.x, 1.0f);
    // The box reaches the range of 32 plus a margin of 50 to each side of the origin, hence 82.
    for (float f : {light.m_bounds.vMin.x, light.m_bounds.vMin.y, light.m_bounds.vMin.z})
        EXPECT_FLOAT_EQ(f, -82.0f);
    for (float f : {light.m_bounds.vMax.x, light.m_bounds.vMax.y, light.m_bounds.vMax.z})
        EXPECT_FLOAT_EQ(f, 82.0f);
    // Moving it moves what it lights from.
    light.m_vPosition = {10, 0, 0, 0};
    // Setting the position alone is not enough: this call carries it to the light position and the
    // box, whose right side goes from 82 to 92.
    light.UpdateWorldMatrix(0);
    EXPECT_FLOAT_EQ(light.m_vLightPosition.x, 10.0f);
    EXPECT_FLOAT_EQ(light.m_bounds.vMax.x, 92.0f);
}

TEST(EntityLightTest, AFalloffIsTheSquaredDistanceOverTheSquaredRange)
{
    c_ENTITY_LIGHT light;
    light.m_fRange = 10.0f;
    // Brings the light's derived data, such as its box, in line with the range just set.
    light.UpdateLight();
    EXPECT_FLOAT_EQ(LightBoxFalloff(Box(-1, -1, -1, 1, 1, 1), light), 0.0f);
    // The nearest point of the box is 5 units away: 25 / 100 = 0.25. The box before it contains
    // the light, so its distance is 0.
    EXPECT_FLOAT_EQ(LightBoxFalloff(Box(5, -1, -1, 6, 1, 1), light), 0.25f);
    // At 11 units the box is past the range of 10 but still within the light's own box, which
    // reaches 60; the result is -1 all the same.
    EXPECT_FLOAT_EQ(LightBoxFalloff(Box(11, -1, -1, 12, 1, 1), light), -1.0f);
    // Beyond the light's box nothing is measured.
    EXPECT_FLOAT_EQ(LightBoxFalloff(Box(200, 0, 0, 201, 1, 1), light), -1.0f);
}

TEST(EntityLightTest, ASpotReachesOnlyWhatLiesInItsCone)
{
    c_ENTITY_LIGHT spot;
    spot.m_nLightType = LIGHT_KIND_SPOT;
    spot.m_fRange = 40.0f;
    spot.m_vPosition = {0, 0, 20, 0};
    // Straight down: the frame takes x as its up vector instead of the parallel z.
    spot.m_vDirection = {0, 0, -1, 0};
    spot.UpdateLight();
    EXPECT_NE(spot.m_mLight.m[0][0], 1.0f);
    // The box lies about 20 units straight below the light, well inside the range of 40.
    EXPECT_GT(LightBoxFalloff(Box(-1, -1, -1, 1, 1, 1), spot), 0.0f);
    EXPECT_FLOAT_EQ(LightBoxFalloff(Box(-1, -1, 25, 1, 1, 27), spot), -1.0f) << "behind the light";
    // This box is within 40 units, but at least 30 sideways and at most 15 down, which is over 63
    // degrees off the axis against a half angle of 45.
    EXPECT_FLOAT_EQ(LightBoxFalloff(Box(30, -1, 5, 32, 1, 7), spot), -1.0f) << "beside the cone";
    // The box holds the light and the cone's rim: a quarter turn (45 degrees) at 40 units below.
    EXPECT_NEAR(spot.m_bounds.vMin.z, 20.0f - 40.0f * 0.70710678f - 50.0f, 1e-3f);
    // Upwards the light itself is the farthest point, so the top is its height of 20 plus the
    // margin of 50.
    EXPECT_NEAR(spot.m_bounds.vMax.z, 70.0f, 1e-3f);
    EXPECT_NEAR(spot.m_bounds.vMax.x, 40.0f * 0.70710678f + 50.0f, 1e-3f);

    CErrorCapture capture;
    spot.m_nLightType = 7;
    // Kept to show that an unknown type is reported and leaves the light's matrix as it was.
    const c_MATRIX before = spot.m_mLight;
    spot.UpdateLight();
    EXPECT_TRUE(capture.Contains("Unknown light type [7]"));
    EXPECT_EQ(spot.m_mLight.m[0][0], before.m[0][0]);
    c_MATRIX m;
    // A light has no locators: the request is reported and the matrix comes back as identity.
    spot.GetLocatorMatrix(m, 0, 0);
    EXPECT_TRUE(capture.Contains("no locators"));
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);
}

TEST(EntityLightTest, ALightNodeIsReadWithItsConeHalvedAndClamped)
{
    struct SCase {
        const char* szKeys;
        int nKind;
        float fCone, fOut, fIn;
        const char* szReport;
    };
    const std::string strBase = "\"SelfID\" \"INT\" <\"12\">\n\"Name\" \"STRING\" <\"Torch\">\n"
                                "\"CShadow\" \"INT\" <\"1\">\n\"Color\" \"VECTOR\" <\"1 0.5 0.25 1\">\n";
    const std::string arrKeys[] = {
        strBase + "\"InRange\" \"FLOAT\" <\"40\">\n\"OutRange\" \"FLOAT\" <\"32\">\n\"Spot\" \"INT\" <\"1\">\n\"Angle\" \"FLOAT\" <\"0.1\">\n",
        strBase + "\"InRange\" \"FLOAT\" <\"4\">\n\"OutRange\" \"FLOAT\" <\"0\">\n\"Spot\" \"INT\" <\"1\">\n\"Angle\" \"FLOAT\" <\"4.0\">\n",
        strBase + "\"InRange\" \"FLOAT\" <\"8\">\n\"OutRange\" \"FLOAT\" <\"20\">\n\"Spot\" \"INT\" <\"0\">\n",
        strBase + "\"InRange\" \"FLOAT\" <\"8\">\n\"Spot\" \"INT\" <\"0\">\n",
    };
    // The angle in the file is the full cone and is halved, then clamped: 0.1 gives 0.05, raised
    // to 10 degrees (0.1745), and 4.0 gives 2.0, lowered to 90 degrees (1.5708). The point lights
    // have no angle key and keep 45 degrees. The ranges are mended as for a light set up by hand,
    // so 4 with 0 becomes 0.5 with 1.
    const SCase cases[] = {
        {"", LIGHT_KIND_SPOT, 0.17453292f, 32.0f, 31.5f, nullptr},
        {"", LIGHT_KIND_SPOT, 1.5707963f, 1.0f, 0.5f, nullptr},
        {"", LIGHT_KIND_POINT, 0.7853982f, 20.0f, 8.0f, nullptr},
        // A missing range is reported and mended from its preset 0.
        {"", LIGHT_KIND_POINT, 0.7853982f, 1.0f, 0.5f, "OutRange"},
    };
    // Case i belongs to arrKeys[i], so the two arrays must keep the same order and length.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SCase& c = cases[i];
        std::string strText;
        std::unique_ptr<c_PARSER> pParser = LightNode(arrKeys[i], strText);
        ASSERT_TRUE(pParser);
        // Starts after the parser is made and before the light is, so the reports counted below
        // come from reading the node.
        CErrorCapture capture;
        c_ENTITY_LIGHT light(pParser.get(), 5);
        EXPECT_EQ(light.m_nLightType, c.nKind) << i;
        EXPECT_FLOAT_EQ(light.m_fConeAngle, c.fCone) << i;
        EXPECT_FLOAT_EQ(light.m_fRange, c.fOut) << i;
        EXPECT_FLOAT_EQ(light.m_fInnerRange, c.fIn) << i;
        EXPECT_EQ(light.m_nSelfID, 12);
        EXPECT_EQ(light.m_strName, "Torch");
        EXPECT_EQ(light.m_bCastShadows, 1);
        EXPECT_FLOAT_EQ(light.m_afColour[2], 0.25f);
        // The keys give no direction, so the default along x remains.
        EXPECT_FLOAT_EQ(light.m_vDirection.x, 1.0f);
        // A missing range must be named in a report, while a range that is present but needs
        // mending is corrected silently.
        if (c.szReport)
            EXPECT_TRUE(capture.Contains(c.szReport)) << i;
        else
            EXPECT_EQ(capture.Count(), 0u) << i << (capture.Count() ? capture.Reports()[0] : "");
    }
}
