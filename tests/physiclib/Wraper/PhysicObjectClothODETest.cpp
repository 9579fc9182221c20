/*
 * Simulates a small square cloth in a world of its own and reads the result back as render
 * records. The fixture builds the cloth from vertex and index arrays that a test may alter before
 * the call, steps the world by hand, then copies positions and packed normals out. Failed cooking
 * is covered too: it still yields an object, but one without a simulated cloth behind it. The
 * packing of normals into a colour value is checked on its own at the end.
 */
#include "physiclib/Wraper/PhysicObjectClothODE.h"

#include "common/ErrorCapture.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"
#include "platform/physics/PhysicsCloth.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Record = std::array<uint8_t, c_PHYSIC_OBJECT_CLOTH::CLOTH_VERTEX_STRIDE>;
using RenderRecord = std::array<uint8_t, c_PHYSIC_OBJECT_CLOTH::CLOTH_RENDER_STRIDE>;

Record Vertex(float x, float y, float z, uint8_t nPinned)
{
    Record record{};
    const float af[3] = {x, y, z};
    std::memcpy(record.data(), af, sizeof(af));
    record[c_PHYSIC_OBJECT_CLOTH::CLOTH_VERTEX_PINNED] = nPinned;
    return record;
}

// A level unit square held at its two corners on the z = 0 edge (vertices 0 and 1) in a world with
// gravity -y: the other edge swings down.
struct Square {
    std::vector<Record> arrVertices = {Vertex(0, 10, 0, 1), Vertex(1, 10, 0, 1), Vertex(0, 10, 1, 0),
                                       Vertex(1, 10, 1, 0)};
    // Two triangles plus one leftover index, so that a count of 7 can be passed without reading
    // past the end.
    std::vector<uint16_t> arrIndices = {0, 2, 1, 1, 2, 3, 0};
};

struct ClothWorld : ::testing::Test {
    c_PHYSIC_WORLD_ODE world{"cloth", 0};
    Square square;
    void SetUp() override { world.SetGravity({0, -9.8f, 0, 0}); }
    c_PHYSIC_OBJECT_CLOTH_ODE* Make(int nIndices, const char* szName = "$dummy$")
    {
        return static_cast<c_PHYSIC_OBJECT_CLOTH_ODE*>(world.CreateCloth(
            szName, square.arrVertices.data(), square.arrIndices.data(), 4, nIndices, 1.0f, 2.0f));
    }
    static float PositionY(const RenderRecord& record)
    {
        // The y coordinate is the second float, 4 bytes into the record. It is copied out because
        // a byte array promises no float alignment.
        float y;
        std::memcpy(&y, record.data() + 4, sizeof(y));
        return y;
    }
};

TEST_F(ClothWorld, WholeTrianglesOnlyAndPinnedCornersStay)
{
    // Both 6 and 7 indices give 2 triangles, as the seventh does not complete a third. Each cloth
    // is removed before the next one takes the same name.
    for (int nIndices : {6, 7}) {
        c_PHYSIC_OBJECT_CLOTH_ODE* pCloth = Make(nIndices);
        ASSERT_TRUE(pCloth && pCloth->GetCloth());
        EXPECT_EQ(pCloth->m_nKind, PHYSIC_CLOTH);
        EXPECT_EQ(pCloth->GetCloth()->GetTriangleCount(), 2);
        // Once cooking succeeds the source lists are gone; a cloth that failed to cook still has
        // them.
        EXPECT_FALSE(pCloth->HasSourceLists());
        EXPECT_EQ(pCloth->GetCloth()->GetFlags(), c_PHYSIC_OBJECT_CLOTH_ODE::DEFAULT_FLAGS);
        pCloth->Remove();
    }
    c_PHYSIC_OBJECT_CLOTH_ODE* pCloth = Make(6);
    StepWorld(world, 10);
    std::vector<RenderRecord> arrOut(4);
    pCloth->GetVertices(arrOut.data());
    EXPECT_FLOAT_EQ(PositionY(arrOut[0]), 10.0f);
    EXPECT_FLOAT_EQ(PositionY(arrOut[1]), 10.0f);
    // Ten steps of 0.01666 s allow a free fall of about 0.14, so a drop of 0.1 leaves room for the
    // pull of the pinned edge.
    EXPECT_LT(PositionY(arrOut[3]), 9.9f);
}

TEST_F(ClothWorld, GetVerticesWritesPositionAndPackedNormalOnlyOnceThereIsData)
{
    c_PHYSIC_OBJECT_CLOTH_ODE* pCloth = Make(6);
    std::vector<RenderRecord> arrOut(4);
    for (RenderRecord& record : arrOut)
        record.fill(0xAB);
    // No step has run, so there is nothing to copy and the 0xAB fill must survive.
    pCloth->GetVertices(arrOut.data());
    EXPECT_EQ(arrOut[2][0], 0xAB);
    world.Step();
    pCloth->GetVertices(arrOut.data());
    EXPECT_FLOAT_EQ(PositionY(arrOut[0]), 10.0f);
    uint32_t nNormal;
    std::memcpy(&nNormal, arrOut[0].data() + 12, sizeof(nNormal));
    // The top byte holds the fourth component; 0 packs to 127.
    EXPECT_EQ(nNormal >> 24, 127u);
    // The sheet lies level: its normal is along y.
    const uint32_t nY = nNormal >> 8 & 0xFF;
    // A y of -1 packs to 0 and +1 to 255. Either side of the sheet may face up, and one unit of
    // rounding is allowed.
    EXPECT_TRUE(nY <= 1 || nY >= 254) << std::hex << nNormal;
    // The caller's bytes after the normal stay.
    EXPECT_EQ(arrOut[0][16], 0xAB);
    EXPECT_EQ(arrOut[3][35], 0xAB);
}

TEST_F(ClothWorld, AttachmentsPinAndFreeVertices)
{
    c_PHYSIC_OBJECT_CLOTH_ODE* pCloth = Make(6);
    // Frees vertex 0 and pins vertex 3 at a new place, while vertex 1 stays pinned. The cloth sees
    // the change only through SetAttachments.
    square.arrVertices[0][c_PHYSIC_OBJECT_CLOTH::CLOTH_VERTEX_PINNED] = 0;
    square.arrVertices[3] = Vertex(1, 12, 0, 1);
    pCloth->SetAttachments(square.arrVertices.data());
    StepWorld(world, 10);
    std::vector<RenderRecord> arrOut(4);
    pCloth->GetVertices(arrOut.data());
    EXPECT_LT(PositionY(arrOut[0]), 10.0f);
    // The pin takes its position from the record passed in, so the vertex ends at 12 and not at
    // its old height of 10.
    EXPECT_FLOAT_EQ(PositionY(arrOut[3]), 12.0f);
}

TEST_F(ClothWorld, ASleepingClothKeepsItsArraysUntilWoken)
{
    c_PHYSIC_OBJECT_CLOTH_ODE* pCloth = Make(6);
    // One step first, so that there are vertices to compare while the cloth sleeps.
    world.Step();
    pCloth->SetSleeping(1);
    EXPECT_EQ(pCloth->IsSleeping(), 1);
    std::vector<RenderRecord> arrBefore(4), arrAfter(4);
    pCloth->GetVertices(arrBefore.data());
    StepWorld(world, 5);
    pCloth->GetVertices(arrAfter.data());
    EXPECT_EQ(arrBefore, arrAfter);
    pCloth->SetSleeping(0);
    StepWorld(world, 5);
    EXPECT_EQ(pCloth->IsSleeping(), 0);
    pCloth->GetVertices(arrAfter.data());
    EXPECT_LT(PositionY(arrAfter[3]), PositionY(arrBefore[3]));
}

TEST_F(ClothWorld, FailuresAreReportedAndLeaveAClothThatDoesNothing)
{
    CErrorCapture errors;
    // Index 9 lies outside the 4 vertices, which makes the cooking fail.
    square.arrIndices = {0, 2, 9};
    c_PHYSIC_OBJECT_CLOTH_ODE* pBroken = Make(3, "broken");
    ASSERT_TRUE(pBroken);
    EXPECT_TRUE(errors.Contains("Cannot cook cloth mesh !"));
    EXPECT_EQ(pBroken->GetCloth(), nullptr);
    EXPECT_TRUE(pBroken->HasSourceLists());
    // The object exists without a cloth behind it, so each of these calls, and stepping the world,
    // must cope with that.
    EXPECT_EQ(pBroken->IsSleeping(), 0);
    pBroken->SetSleeping(1);
    std::vector<RenderRecord> arrOut(4);
    pBroken->GetVertices(arrOut.data());
    StepWorld(world, 2);

    errors.Clear();
    square.arrIndices = {0, 2, 1};
    // A zero in the first of the two last arguments is reported, yet the cloth is still built.
    c_PHYSIC_OBJECT_CLOTH_ODE* pThin = static_cast<c_PHYSIC_OBJECT_CLOTH_ODE*>(
        world.CreateCloth("thin", square.arrVertices.data(), square.arrIndices.data(), 4, 3, 0.0f, 2.0f));
    EXPECT_TRUE(errors.Contains("Invalid cloth mesh description !"));
    EXPECT_TRUE(pThin && pThin->GetCloth());

    errors.Clear();
    // A name already in use is the case that gives no object at all, unlike a failed cooking.
    EXPECT_EQ(Make(3, "thin"), nullptr);
    EXPECT_TRUE(errors.Contains("PhysX: Name [thin] already exist in world!"));
    EXPECT_EQ(world.CreateCloth("none", nullptr, nullptr, 0, 0, 1.0f, 1.0f)->m_nKind, PHYSIC_CLOTH);
    EXPECT_TRUE(errors.Contains("Cannot cook cloth mesh !"));
}

TEST(PackSignedVectorToColor, ClampsAndPacksEachComponent)
{
    struct SCase {
        float x, y, z, w;
        uint32_t nExpected;
    };
    // From the top byte down the result holds w, x, y, z. Each component is clamped to -1..1 and
    // mapped to 0..255: -1 gives 00, 0 gives 7F, 0.5 gives BF and 1 gives FF. In the last case x =
    // -5 becomes 00 and y = 5 becomes FF.
    const SCase aCases[] = {
        {0, 0, 1, 0, 0x7F7F7FFF},
        {-1, 1, 0, 1, 0xFF00FF7F},
        {-5, 5, 0.5f, -1, 0x0000FFBF},
    };
    for (const SCase& c : aCases)
        EXPECT_EQ(PackSignedVectorToColor(c.x, c.y, c.z, c.w), c.nExpected) << c.x << " " << c.y << " " << c.z;
}

} // namespace
