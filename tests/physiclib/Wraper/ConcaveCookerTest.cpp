/*
 * Cooks triangle meshes and hulls into bytes, passes those bytes through files and streams, and
 * builds static world objects from them. A cooker comes either from vertex records and indices or
 * from bytes that are taken as they are, so damaged bytes are noticed only when a world makes a
 * shape from them. World objects hold a counted reference to their cooker, which must still exist
 * when they let go. Tests on the fixture run between PhysicsInit and PhysicsShutdown; the last
 * test stands outside it to see cookers refused.
 */
#include "physiclib/Wraper/ConcaveCooker.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Parser/Parser.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "platform/physics/CookedShape.h"
#include "physiclib/Wraper/PhysicObjectStaticODE.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Vertex records as the mesh loader keeps them: 81 bytes, the position first.
std::vector<uint8_t> VertexRecords(const std::vector<float>& arrPositions)
{
    // The 0xAB filler makes the bytes after a position nonzero, so a cooker that stepped by the
    // wrong stride would pick up odd coordinates instead of harmless zeros. Twelve floats give
    // four records.
    std::vector<uint8_t> arrRecords(arrPositions.size() / 3 * COOKER_VERTEX_STRIDE, 0xAB);
    for (size_t i = 0; i < arrPositions.size() / 3; ++i)
        std::memcpy(&arrRecords[i * COOKER_VERTEX_STRIDE], &arrPositions[i * 3], 12);
    return arrRecords;
}

class ConcaveCooker : public testing::Test {
protected:
    void SetUp() override { PhysicsInit(); }
    void TearDown() override { PhysicsShutdown(); }
};

TEST_F(ConcaveCooker, InvalidDescriptionsAreRefused)
{
    // Backed by 65536 real records, so the refusal of that count comes from the limit and not from
    // a short buffer.
    const std::vector<uint8_t> points = VertexRecords(std::vector<float>(65536 * 3, 0.0f));
    const uint16_t anIndices[3] = {0, 1, 2};
    CErrorCapture errors;
    EXPECT_EQ(CreateConcaveCooker(points.data(), anIndices, 3, 2), nullptr);
    EXPECT_EQ(CreateConcaveCooker(points.data(), anIndices, 3, 65536), nullptr);
    EXPECT_EQ(CreateConcaveCooker(nullptr, anIndices, 3, 3), nullptr);
    // Two vertices, 65536 vertices and null points are refused with one report apiece.
    EXPECT_EQ(errors.Count(), 3u);
    EXPECT_TRUE(errors.Contains("Mesh description is invalid!"));
    // A null index list is accepted when its count is zero: three bare points are enough.
    std::unique_ptr<c_CONCAVE_COOKER> pCooker(CreateConcaveCooker(points.data(), nullptr, 0, 3));
    EXPECT_TRUE(pCooker);
}

TEST_F(ConcaveCooker, StreamsRewindAndSizesCountBytes)
{
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::unique_ptr<c_CONCAVE_COOKER> pCooker(CreateConcaveCookerFromData(bytes, 10));
    EXPECT_EQ(pCooker->GetSize(), 10);
    MemoryReadBuffer* pStream = pCooker->GetStream();
    // Moves the read position four bytes on. The next GetStream hands back the same buffer
    // rewound, so ReadByte gives 1 and not 5.
    pStream->ReadDword();
    EXPECT_EQ(pCooker->GetStream(), pStream);
    EXPECT_EQ(pStream->GetPosition(), 0);
    EXPECT_EQ(pStream->ReadByte(), 1);
}

TEST_F(ConcaveCooker, ACookedMeshSavedAndReadBackCarriesAFloor)
{
    // Two triangles of a 20 x 20 square at height 1.
    const std::vector<uint8_t> points = VertexRecords({-10, -10, 1, 10, -10, 1, 10, 10, 1, -10, 10, 1});
    const uint16_t anIndices[6] = {0, 1, 2, 0, 2, 3};
    // The third argument counts indices, not triangles: 6 for two triangles.
    std::unique_ptr<c_CONCAVE_COOKER> pCooker(CreateConcaveCooker(points.data(), anIndices, 6, 4));
    ASSERT_TRUE(pCooker);

    CTempDir dir;
    const std::string strFile = dir.File("floor.bin");
    pCooker->Save(strFile.c_str());
    std::unique_ptr<c_PARSER> pReader(CreateBinaryReadParser(strFile.c_str(), nullptr));
    ASSERT_TRUE(pReader);
    int32_t nSelf = 0, nSize = 0;
    c_PARSER::GetIntByToken(pReader.get(), 5, &nSelf, 1);
    // The size under token 1 has to be read before the data under token 2, because it sets the
    // length of the receiving buffer.
    c_PARSER::GetBoolOrIntByToken(pReader.get(), 1, &nSize, 1);
    EXPECT_EQ(nSelf, 2);
    ASSERT_EQ(nSize, pCooker->GetSize());
    std::vector<uint8_t> arrRead(static_cast<size_t>(nSize));
    ASSERT_EQ(c_PARSER::GetDataByToken(pReader.get(), 2, arrRead.data(), nSize, 1), 1);
    EXPECT_EQ(0, std::memcmp(arrRead.data(), pCooker->GetData(), size_t(nSize)));
    std::unique_ptr<c_CONCAVE_COOKER> pLoaded(CreateConcaveCookerFromData(arrRead.data(), nSize));

    c_PHYSIC_WORLD_ODE world("w", 0);
    ASSERT_TRUE(world.CreateStaticTriMesh("floor", pLoaded.get(), IdentityMatrix()));
    c_PHYSIC_OBJECT* pBox = world.CreateBox("box", {1, 1, 1, 0}, At(0, 0, 4));
    // With no bounce on either side the box comes to rest within the 400 steps. Its centre then
    // lies half an edge above the floor: 1 + 0.5 = 1.5.
    world.SetRestitution(0);
    pBox->SetRestitution(0);
    StepWorld(world, 400);
    EXPECT_NEAR(PositionOf(pBox).z, 1.5f, 0.1f);
}

TEST_F(ConcaveCooker, DamagedCookedBytesGiveAReportAndNoShape)
{
    // The 32 bytes not listed are zero. Creating the cooker succeeds all the same.
    const uint8_t junk[40] = {'Q', 'M', 'C', 'K', 1, 0, 1, 0};
    std::unique_ptr<c_CONCAVE_COOKER> pCooker(CreateConcaveCookerFromData(junk, sizeof(junk)));
    c_PHYSIC_WORLD_ODE world("w", 0);
    CErrorCapture errors;
    auto* pMesh = static_cast<c_PHYSIC_OBJECT_STATIC_ODE*>(world.CreateStaticTriMesh("bad", pCooker.get(), IdentityMatrix()));
    // The world still returns an object for the bad mesh, so callers have to look at GetBody to
    // learn that it has no shape.
    ASSERT_TRUE(pMesh);
    EXPECT_EQ(pMesh->GetBody(), nullptr);
    EXPECT_TRUE(errors.Contains("NULL Triangle mesh!"));
    EXPECT_TRUE(errors.Contains("Cannot create object [bad]"));
}

TEST_F(ConcaveCooker, ACookedHullHoldsAReferenceWhileItLives)
{
    SCookedShapeData hull;
    hull.eKind = ECookedKind::ConvexHull;
    // A 10 x 10 square at z 0 with a fifth point at z -3 below its middle; no indices are given.
    hull.mesh.arrPoints = {-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0, 0, 0, -3};
    const std::vector<uint8_t> arrCooked = CookShape(hull);
    std::unique_ptr<c_CONCAVE_COOKER> pCooker(CreateConcaveCookerFromData(arrCooked.data(), int(arrCooked.size())));
    // Cookers outlive the world, whose objects release them as it goes.
    std::unique_ptr<c_CONCAVE_COOKER> pMesh;
    c_PHYSIC_WORLD_ODE world("w", 0);
    CErrorCapture errors;
    auto* pHull = static_cast<c_PHYSIC_OBJECT_STATIC_ODE*>(world.CreateStaticConvexHull("rock", pCooker.get(), IdentityMatrix()));
    ASSERT_TRUE(pHull->GetBody());
    // One reference dates from creation and the second belongs to the object; Remove gives the
    // second back.
    EXPECT_EQ(pCooker->GetRefCount(), 2);
    pHull->Remove();
    EXPECT_EQ(pCooker->GetRefCount(), 1);
    // A triangle mesh cooker is not a hull.
    const std::vector<uint8_t> points = VertexRecords({0, 0, 0, 1, 0, 0, 0, 1, 0});
    pMesh.reset(CreateConcaveCooker(points.data(), nullptr, 0, 3));
    world.CreateStaticConvexHull("wrong", pMesh.get(), IdentityMatrix());
    EXPECT_TRUE(errors.Contains("another shape kind"));
}

TEST_F(ConcaveCooker, DeletingAReferencedCookerIsReported)
{
    const uint8_t bytes[4] = {};
    c_CONCAVE_COOKER* pCooker = CreateConcaveCookerFromData(bytes, 4);
    // The extra reference is never released, which is what the destructor reports.
    pCooker->AddRef();
    CErrorCapture errors;
    delete pCooker;
    EXPECT_TRUE(errors.Contains("Cooker is still referenced somewhere !"));
}

// Uses TEST and not the fixture, so nothing here starts the library.
TEST(ConcaveCookerStopped, CookersNeedTheLibrary)
{
    CErrorCapture errors;
    EXPECT_EQ(CreateConcaveCookerFromData("x", 1), nullptr);
    EXPECT_EQ(errors.Count(), 1u);
}

} // namespace
