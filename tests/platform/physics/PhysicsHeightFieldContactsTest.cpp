#include "platform/physics/PhysicsHeightFieldContacts.h"

#include "platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr float TICK = 1.0f / 60.0f;

// A 2 x 2 cell whose corners (0, 0) and (1, 1) stand at 1 and the other two at 0: a ridge along the
// diagonal from (c, r) to (c + 1, r + 1).
SPhysicsHeightGrid RidgeCell()
{
    return {2, 2, 1.0f, 1.0f, 0.0f, 0.0f, {1, 0, 0, 1}};
}

// A field of 33 x 33 samples 2 units apart around the origin, rising by fSlope per unit of x, with small
// bumps so that no cell is flat. Wide enough that bodies sliding or toppling stay over it.
SPhysicsHeightGrid Slope(float fSlope)
{
    constexpr int n = 33;
    constexpr float fCell = 2.0f;
    SPhysicsHeightGrid grid{n, n, fCell, fCell, -0.5f * float(n - 1) * fCell, -0.5f * float(n - 1) * fCell, {}};
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            grid.arrHeights.push_back(fSlope * (grid.fOriginX + float(c) * fCell) + 0.05f * float((c * 7 + r * 3) % 4));
    return grid;
}

std::unique_ptr<CPhysicsBody> MakeField(const SPhysicsHeightGrid& grid)
{
    SPhysicsBodyDesc desc;
    desc.pShape = CPhysicsShape::HeightField(grid);
    return std::make_unique<CPhysicsBody>(desc);
}

std::unique_ptr<CPhysicsBody> MakeBox(float fHalf, float x, float y, float z, float fMass)
{
    SPhysicsBodyDesc desc;
    desc.pShape = CPhysicsShape::Box(fHalf, fHalf, fHalf);
    desc.pose.t[0] = x;
    desc.pose.t[1] = y;
    desc.pose.t[2] = z;
    desc.fMass = fMass;
    return std::make_unique<CPhysicsBody>(desc);
}

// How far the body's centre lies above the grid's surface (the field stands at the identity).
float HeightAboveSurface(const CPhysicsBody& body, const SPhysicsHeightGrid& grid)
{
    const SPhysicsPose pose = body.GetPose();
    float fHeight = 0;
    btVector3 normal;
    EXPECT_TRUE(HeightGridSurface(grid, pose.t[0], pose.t[1], fHeight, normal));
    return pose.t[2] - fHeight;
}

TEST(PhysicsHeightFieldContacts, TheSurfaceFollowsTheTrianglesOfTheCellsDiagonal)
{
    struct Case {
        float x, y;
        float fHeight;
        float afNormal[3];
    } const cases[] = {
        {0.5f, 0.5f, 1.0f, {}},              // on the ridge
        {0.25f, 0.75f, 0.5f, {}},            // the triangle (0, 0)-(0, 1)-(1, 1)
        {0.75f, 0.25f, 0.5f, {}},            // the triangle (0, 0)-(1, 1)-(1, 0)
        {0.1f, 0.9f, 0.2f, {-0.57735f, 0.57735f, 0.57735f}},
        {0.9f, 0.1f, 0.2f, {0.57735f, -0.57735f, 0.57735f}},
    };
    for (const Case& test : cases) {
        float fHeight;
        btVector3 normal;
        ASSERT_TRUE(HeightGridSurface(RidgeCell(), test.x, test.y, fHeight, normal)) << test.x << ", " << test.y;
        EXPECT_NEAR(fHeight, test.fHeight, 1e-5f) << test.x << ", " << test.y;
        if (test.afNormal[2] != 0) {
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(normal[i], test.afNormal[i], 1e-4f) << test.x << ", " << test.y;
        }
    }
    float fHeight;
    btVector3 normal;
    EXPECT_FALSE(HeightGridSurface(RidgeCell(), -0.01f, 0.5f, fHeight, normal));
    EXPECT_FALSE(HeightGridSurface(RidgeCell(), 0.5f, 1.01f, fHeight, normal));
}

TEST(PhysicsHeightFieldContacts, TheFieldIsSplitAlongTheDiagonalFromEachSampleToTheNextRowAndColumn)
{
    // Corners (0, 0) and (1, 1) at 0, the others at 1: split from (0, 0) to (1, 1) the middle of the cell
    // is a valley at 0; split the other way it would be a ridge at 1. A small ball touches the valley's
    // floor and floats free half-way up.
    const SPhysicsHeightGrid valley{2, 2, 1.0f, 1.0f, 0.0f, 0.0f, {0, 1, 1, 0}};
    struct Case {
        float z;
        size_t nContacts;
    } const cases[] = {{0.03f, 1}, {0.5f, 0}};
    for (const Case& test : cases) {
        auto pField = MakeField(valley);
        SPhysicsBodyDesc desc;
        desc.pShape = CPhysicsShape::Sphere(0.05f);
        desc.pose.t[0] = 0.5f;
        desc.pose.t[1] = 0.5f;
        desc.pose.t[2] = test.z;
        desc.fMass = 1;
        CPhysicsBody ball(desc);
        CPhysicsScene scene;
        scene.AddBody(*pField);
        scene.AddBody(ball);
        scene.Step(TICK);
        EXPECT_EQ(scene.GetContacts().size(), test.nContacts) << test.z;
    }
}

// Rays and sweeps meet the collision shape's own triangles (no contact correction stands between): straight
// down onto a field of 2 x 2 cells whose every cell bends, each ray lands on the triangle that the split
// from (c, r) to (c + 1, r + 1) makes, at heights where the other split would be 0.3 to 1.2 units off.
TEST(PhysicsHeightFieldContacts, RaysDownOntoTheFieldLandOnTheTrianglesOfTheDiagonalFromEachSampleToTheNext)
{
    // Row-major samples, x along a row.
    const SPhysicsHeightGrid grid{3, 3, 1.0f, 1.0f, 0.0f, 0.0f, {4, 1, 2, 0, 3, 7, 5, 0, 1}};
    const auto sample = [&grid](int c, int r) { return grid.arrHeights[size_t(r * grid.nColumns + c)]; };
    // The height the triangles (c, r)-(c+1, r)-(c+1, r+1) and (c, r)-(c, r+1)-(c+1, r+1) give.
    const auto expected = [&sample](float x, float y) {
        const int c = int(x), r = int(y);
        const float u = x - float(c), v = y - float(r);
        const float h00 = sample(c, r), h10 = sample(c + 1, r), h01 = sample(c, r + 1), h11 = sample(c + 1, r + 1);
        return u >= v ? h00 + u * (h10 - h00) + v * (h11 - h10) : h00 + v * (h01 - h00) + u * (h11 - h01);
    };
    auto pField = MakeField(grid);
    CPhysicsScene scene;
    scene.AddBody(*pField);
    const float afDown[3] = {0, 0, -1};
    for (const auto& [x, y] : {std::pair{0.7f, 0.2f}, std::pair{0.2f, 0.7f}, std::pair{1.8f, 0.3f},
                               std::pair{1.3f, 0.8f}, std::pair{0.6f, 1.1f}, std::pair{0.1f, 1.6f},
                               std::pair{1.9f, 1.4f}, std::pair{1.2f, 1.9f}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const float afFrom[3] = {x, y, 20.0f};
        float afHit[3] = {};
        ASSERT_TRUE(scene.RayCastStatic(afFrom, afDown, 40.0f, afHit));
        EXPECT_NEAR(afHit[2], expected(x, y), 1e-3f);
    }
}

TEST(PhysicsHeightFieldContacts, EachTriangleOfACellHoldsBodiesAtItsOwnHeight)
{
    // Only corner (1, 1) lies low: split from (0, 0) to (1, 1), the cell is a valley along the diagonal
    // and both triangles fall to it, 0.8 high at the points below; split the other way, the half-cell
    // nearest (0, 0) would be flat at 1. A small ball pressing into its triangle touches it; one clear of
    // its triangle floats, where the other split would hold it 0.1 deep in the flat half.
    const SPhysicsHeightGrid valley{2, 2, 1.0f, 1.0f, 0.0f, 0.0f, {1, 1, 1, 0}};
    struct Case {
        float x, y;
        float fAbove;
        size_t nContacts;
    } const cases[] = {
        {0.7f, 0.2f, 0.03f, 1}, {0.2f, 0.7f, 0.03f, 1}, {0.7f, 0.2f, 0.15f, 0}, {0.2f, 0.7f, 0.15f, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.x << ", " << test.y << " at " << test.fAbove);
        float fSurface;
        btVector3 normal;
        ASSERT_TRUE(HeightGridSurface(valley, test.x, test.y, fSurface, normal));
        EXPECT_NEAR(fSurface, 0.8f, 1e-5f);
        auto pField = MakeField(valley);
        SPhysicsBodyDesc desc;
        desc.pShape = CPhysicsShape::Sphere(0.05f);
        desc.pose.t[0] = test.x;
        desc.pose.t[1] = test.y;
        desc.pose.t[2] = fSurface + test.fAbove;
        desc.fMass = 1;
        CPhysicsBody ball(desc);
        CPhysicsScene scene;
        scene.SetGravity(0, 0, 0);
        scene.AddBody(*pField);
        scene.AddBody(ball);
        scene.Step(TICK);
        EXPECT_EQ(scene.GetContacts().size(), test.nContacts);
    }
}

TEST(PhysicsHeightFieldContacts, AStackOnASlopeStaysOnTheSurface)
{
    const SPhysicsHeightGrid grid = Slope(0.3f);
    auto pField = MakeField(grid);
    // Heavy boxes press on a light one at the bottom of each stack.
    std::vector<std::unique_ptr<CPhysicsBody>> arrBoxes;
    for (int nStack = 0; nStack < 3; ++nStack) {
        const float x = -3.0f + 3.0f * float(nStack);
        float fSurface;
        btVector3 normal;
        HeightGridSurface(grid, x, 0, fSurface, normal);
        for (int nLevel = 0; nLevel < 5; ++nLevel)
            arrBoxes.push_back(MakeBox(0.5f, x, 0, fSurface + 1.0f + 1.05f * float(nLevel), nLevel ? 200.0f : 1.0f));
    }
    CPhysicsScene scene;
    scene.SetGravity(0, 0, -30);
    scene.DefaultMaterial() = {0.9f, 0.9f, 0.0f};
    scene.AddBody(*pField);
    for (auto& pBox : arrBoxes)
        scene.AddBody(*pBox);
    for (int i = 0; i < 600; ++i)
        scene.Step(TICK);
    for (const auto& pBox : arrBoxes)
        EXPECT_GT(HeightAboveSurface(*pBox, grid), 0.0f);
}

TEST(PhysicsHeightFieldContacts, SmallBoxesDroppedFastStayAboveTheField)
{
    const SPhysicsHeightGrid grid = Slope(0.2f);
    auto pField = MakeField(grid);
    std::vector<std::unique_ptr<CPhysicsBody>> arrBoxes;
    for (int i = 0; i < 20; ++i) {
        arrBoxes.push_back(MakeBox(0.05f, -4.5f + 0.45f * float(i), 0.37f * float(i % 5) - 1.0f, 8.0f, 1.0f));
        const float v[3] = {0, 0, -150.0f - 10.0f * float(i)};
        arrBoxes.back()->SetLinearVelocity(v);
    }
    CPhysicsScene scene;
    scene.SetGravity(0, 0, -30);
    scene.AddBody(*pField);
    for (auto& pBox : arrBoxes)
        scene.AddBody(*pBox);
    for (int i = 0; i < 120; ++i)
        scene.Step(TICK);
    int nUnder = 0;
    for (const auto& pBox : arrBoxes)
        nUnder += HeightAboveSurface(*pBox, grid) < 0 ? 1 : 0;
    EXPECT_EQ(nUnder, 0);
}

TEST(PhysicsHeightFieldContacts, ABodyBelowTheSurfaceIsPushedUpAndOut)
{
    const SPhysicsHeightGrid grid = Slope(0.0f);
    auto pField = MakeField(grid);
    float fSurface;
    btVector3 normal;
    HeightGridSurface(grid, 0.3f, 0.2f, fSurface, normal);
    auto pBox = MakeBox(0.25f, 0.3f, 0.2f, fSurface - 2.0f, 1.0f);
    CPhysicsScene scene;
    scene.SetGravity(0, 0, -30);
    scene.AddBody(*pField);
    scene.AddBody(*pBox);
    for (int i = 0; i < 240; ++i)
        scene.Step(TICK);
    EXPECT_GT(HeightAboveSurface(*pBox, grid), 0.0f);
}

} // namespace
