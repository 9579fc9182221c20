/*
 * Walks a capsule controller over static boxes and checks where it ends up. The fixture owns the
 * scene and the bodies and lays the ground before each test. Tests add obstacles, place a
 * controller with Make and push it with Walk, where a downward part of -4.8 in each move keeps the
 * capsule on the ground. Positions are those of the capsule's centre, so the expected values allow
 * for radius, skin and half height.
 */
#include "platform/physics/PhysicsCharacterController.h"

#include "platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The hero's capsule: radius 3.5, cylinder height 8.5, skin 2, steps of 5, slopes up to 75 degrees.
constexpr float RADIUS = 3.5f;
constexpr float HEIGHT = 8.5f;
// The gap kept between the capsule and what it rests on, which puts a resting centre at 2 + 3.5 +
// 4.25 = 9.75.
constexpr float SKIN = 2.0f;
// Centre height of the capsule resting on ground at height 0.
constexpr float REST_Z = SKIN + RADIUS + HEIGHT / 2;

class PhysicsCharacterControllerTest : public ::testing::Test {
protected:
    PhysicsCharacterControllerTest()
    {
        // Ground: a wide slab whose top is z = 0.
        AddBox(0, 0, -5, 500, 500, 5);
    }
    ~PhysicsCharacterControllerTest() override { ClearBodies(); }

    void ClearBodies()
    {
        // Bodies leave the scene first, because clear() then destroys them. The ground goes too,
        // so a test that carries on must add it again.
        for (auto& pBody : m_arrBodies)
            m_scene.RemoveBody(*pBody);
        m_arrBodies.clear();
    }

    // A static box by its centre and half sizes, turned about x by fTilt radians.
    void AddBox(float x, float y, float z, float hx, float hy, float hz, float fTilt = 0)
    {
        SPhysicsBodyDesc desc;
        desc.pShape = CPhysicsShape::Box(hx, hy, hz);
        desc.pose.t[0] = x;
        desc.pose.t[1] = y;
        desc.pose.t[2] = z;
        desc.pose.r[1][1] = desc.pose.r[2][2] = std::cos(fTilt);
        desc.pose.r[1][2] = -std::sin(fTilt);
        desc.pose.r[2][1] = std::sin(fTilt);
        m_arrBodies.push_back(std::make_unique<CPhysicsBody>(desc));
        m_scene.AddBody(*m_arrBodies.back());
    }
    std::unique_ptr<CPhysicsCharacterController> Make(double x, double y, double z)
    {
        SCharacterControllerDesc desc;
        desc.adPosition[0] = x;
        desc.adPosition[1] = y;
        desc.adPosition[2] = z;
        desc.fRadius = RADIUS;
        desc.fHeight = HEIGHT;
        // The limit is the cosine of the steepest angle: 1.3089969 radians are 75 degrees, and
        // steeper ground has a smaller cosine.
        desc.fSlopeLimit = std::cos(1.3089969f);
        desc.fSkinWidth = SKIN;
        desc.fStepOffset = 5.0f;
        return std::make_unique<CPhysicsCharacterController>(&m_scene, desc);
    }
    // Moves n times by (dx, dy, dz); the flags of the last move.
    static uint32_t Walk(CPhysicsCharacterController& controller, int n, float dx, float dy, float dz)
    {
        uint32_t nFlags = 0;
        const float afMove[3] = {dx, dy, dz};
        // afMove is a displacement, not a speed: one call with -4.8 lowers a free capsule by 4.8,
        // whatever the elapsed time passed beside it.
        for (int i = 0; i < n; ++i)
            nFlags = controller.Move(afMove, 0.001f);
        return nFlags;
    }

    CPhysicsScene m_scene;
    std::vector<std::unique_ptr<CPhysicsBody>> m_arrBodies;
};

} // namespace

TEST_F(PhysicsCharacterControllerTest, AFallingCapsuleLandsOnTheGroundAtItsSkinAndNeverSinks)
{
    auto pController = Make(0, 0, 40);
    EXPECT_EQ(Walk(*pController, 1, 0, 0, -4.8f), 0u);
    EXPECT_NEAR(pController->GetPosition()[2], 40 - 4.8, 1e-4);
    // The twenty moves ask for 96 units, but from 35.2 the capsule has only 25.45 to fall before
    // it rests at 9.75.
    EXPECT_EQ(Walk(*pController, 20, 0, 0, -4.8f), CHARACTER_COLLIDED_DOWN);
    EXPECT_NEAR(pController->GetPosition()[2], REST_Z, 0.05);
    // Walking on with the ground stick keeps it there.
    Walk(*pController, 30, 1.5f, 0, -4.8f);
    EXPECT_NEAR(pController->GetPosition()[2], REST_Z, 0.05);
    EXPECT_NEAR(pController->GetPosition()[0], 45, 0.05);
}

TEST_F(PhysicsCharacterControllerTest, AWallStopsTheCapsuleAndItSlidesAlongIt)
{
    AddBox(30, 0, 20, 5, 200, 20);
    auto pController = Make(0, 0, REST_Z);
    const uint32_t nFlags = Walk(*pController, 40, 1.0f, 1.0f, -4.8f);
    EXPECT_TRUE(nFlags & CHARACTER_COLLIDED_SIDES);
    EXPECT_LE(pController->GetPosition()[0], 25 - RADIUS);
    // The wall's near face is at x = 25, so the centre must stop between 19 and 21.5: no overlap,
    // and no gap much wider than the skin.
    EXPECT_GT(pController->GetPosition()[0], 25 - RADIUS - SKIN - 0.5);
    // The part of the move along the wall goes on.
    EXPECT_NEAR(pController->GetPosition()[1], 40, 0.5);
}

TEST_F(PhysicsCharacterControllerTest, StepsBelowTheStepOffsetAreClimbedHigherOnesStop)
{
    struct Case {
        float fStep;
        bool bClimbed;
    } aCases[] = {{3.0f, true}, {8.0f, false}};
    for (const Case& c : aCases) {
        ClearBodies();
        AddBox(0, 0, -5, 500, 500, 5);
        // The step spans x = 20 to 40 with its top at fStep. Thirty moves of 1 end at x = 30, well
        // onto it, unless it blocks the way.
        AddBox(30, 0, c.fStep / 2, 10, 50, c.fStep / 2);
        auto pController = Make(0, 0, REST_Z);
        Walk(*pController, 30, 1.0f, 0, -4.8f);
        if (c.bClimbed) {
            EXPECT_NEAR(pController->GetPosition()[0], 30, 0.05) << c.fStep;
            EXPECT_NEAR(pController->GetPosition()[2], REST_Z + c.fStep, 0.1) << c.fStep;
        } else {
            EXPECT_LT(pController->GetPosition()[0], 20 - RADIUS) << c.fStep;
            EXPECT_NEAR(pController->GetPosition()[2], REST_Z, 0.1) << c.fStep;
        }
    }
}

TEST_F(PhysicsCharacterControllerTest, SlopesUpToTheLimitAreWalkedUpSteeperOnesAreNot)
{
    struct Case {
        float fDegrees;
        bool bClimbed;
    } aCases[] = {{30.0f, true}, {82.0f, false}};
    for (const Case& c : aCases) {
        ClearBodies();
        AddBox(0, 0, -5, 500, 500, 5);
        // A ramp rising toward +y from y = 20.
        const float a = c.fDegrees * static_cast<float>(M_PI) / 180;
        // These offsets put the lower edge of the ramp's top face at y = 20, z = 0 for any angle.
        // The terms with 2 make up for the box's half thickness, so the ramp starts level with the
        // ground.
        AddBox(0, 20 + 100 * std::cos(a) + 2 * std::sin(a), 100 * std::sin(a) - 2 * std::cos(a), 50, 100, 2, a);
        auto pController = Make(0, 0, REST_Z);
        Walk(*pController, 60, 0, 1.0f, -4.8f);
        // Forty units past the foot, a 30 degree ramp is about 23 high, so a rise of 12 shows a
        // real climb. On the steep ramp, 5.5 leaves room for one step offset of 5 and no more.
        if (c.bClimbed)
            EXPECT_GT(pController->GetPosition()[2], REST_Z + 12) << c.fDegrees;
        else
            EXPECT_LT(pController->GetPosition()[2], REST_Z + 5.5) << c.fDegrees;
    }
}
