/*
 * Cooks small hand-made shapes to bytes, reads them back, and checks that nothing changes and that
 * damaged bytes are refused. Each test feeds the builders' data through CookShape, then through
 * ReadCookedShape for plain data or LoadCookedShape for a physics shape. The damage cases patch a
 * valid buffer. The checksum covers only the payload, so a payload edit needs Reseal after it to
 * reach the checks behind the checksum, while a header edit does not.
 */
#include "platform/physics/CookedShape.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A closed pyramid with a 4 x 4 base at height 0 and its tip, point 4, at (2, 2, 3). The triangles
// wind outward: four sides first, then two for the base.
SCookedShapeData Pyramid()
{
    SCookedShapeData data;
    data.eKind = ECookedKind::TriangleMesh;
    data.mesh.arrPoints = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 2, 2, 3};
    data.mesh.arrIndices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
    return data;
}

// Heights rise by 1 per column and 3 per row, so all samples lie on one plane and a height between
// them does not depend on how a cell is split.
SCookedShapeData Field()
{
    SCookedShapeData data;
    data.eKind = ECookedKind::HeightField;
    data.grid = {3, 2, 2.0f, 5.0f, -10.0f, 20.0f, {0, 1, 2, 3, 4, 5}};
    return data;
}

SCookedShapeData Hull()
{
    SCookedShapeData data = Pyramid();
    data.eKind = ECookedKind::ConvexHull;
    data.mesh.arrIndices.clear();
    return data;
}

// Overwrites four bytes in place, so nAt + 4 must not pass the end. The copy has the host's byte
// order, which agrees with the layout on a little-endian host.
void PutU32(std::vector<uint8_t>& bytes, size_t nAt, uint32_t n)
{
    std::memcpy(&bytes[nAt], &n, 4);
}

// Writes a damaged plain payload's checksum, so the reader's later checks see the damage.
void Reseal(std::vector<uint8_t>& bytes)
{
    const size_t nPayload = bytes.size() - COOKED_SHAPE_HEADER_SIZE;
    PutU32(bytes, 20, uint32_t(crc32(0, bytes.data() + COOKED_SHAPE_HEADER_SIZE, uInt(nPayload))));
}

// Drops a ray from z = 100 to z = -100 onto the shape at the identity. A miss gives NaN, which
// fails EXPECT_NEAR and so cannot pass for a height.
float RayHitHeight(const std::shared_ptr<CPhysicsShape>& pShape, float x, float y)
{
    btCollisionObject object;
    object.setCollisionShape(pShape->GetShape());
    const btVector3 from(x, y, 100), to(x, y, -100);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object, pShape->GetShape(),
                                    object.getWorldTransform(), result);
    return result.hasHit() ? result.m_hitPointWorld.z() : std::numeric_limits<float>::quiet_NaN();
}

} // namespace

TEST(CookedShape, EveryKindRoundTripsByteExactAndPlainOrDeflated)
{
    for (const SCookedShapeData& source : {Pyramid(), Field(), Hull()}) {
        for (bool bDeflate : {false, true}) {
            const std::vector<uint8_t> arrBytes = CookShape(source, bDeflate);
            ASSERT_GT(arrBytes.size(), COOKED_SHAPE_HEADER_SIZE);
            SCookedShapeData read;
            std::string strError;
            ASSERT_TRUE(ReadCookedShape(arrBytes.data(), arrBytes.size(), read, strError)) << strError;
            EXPECT_EQ(read.mesh.arrPoints, source.mesh.arrPoints);
            EXPECT_EQ(read.mesh.arrIndices, source.mesh.arrIndices);
            EXPECT_EQ(read.grid.arrHeights, source.grid.arrHeights);
            // Cooking the read data again covers what the comparisons above leave out, such as the
            // kind and the grid's spacing and origin.
            EXPECT_EQ(CookShape(read, bDeflate), arrBytes);
        }
    }
}

TEST(CookedShape, TheLayoutIsLittleEndianWithItsHeaderFirst)
{
    const std::vector<uint8_t> arrBytes = CookShape(Field());
    // Two counts and four floats take the 24 bytes, then come six heights of 4 bytes each. With
    // the 24-byte header that makes 72.
    ASSERT_EQ(arrBytes.size(), COOKED_SHAPE_HEADER_SIZE + 24 + 6 * 4);
    EXPECT_EQ(std::string(arrBytes.begin(), arrBytes.begin() + 4), "QMCK");
    EXPECT_EQ(arrBytes[4], 1);  // version
    EXPECT_EQ(arrBytes[6], 3);  // height field
    EXPECT_EQ(arrBytes[24], 3); // columns
    EXPECT_EQ(arrBytes[28], 2); // rows
}

TEST(CookedShape, ALoadedShapeIsTheSameShape)
{
    std::string strError;
    const std::vector<uint8_t> arrMesh = CookShape(Pyramid());
    const auto pMesh = LoadCookedShape(arrMesh.data(), arrMesh.size(), strError);
    ASSERT_TRUE(pMesh) << strError;
    EXPECT_EQ(pMesh->GetKind(), CPhysicsShape::TRIANGLE_MESH);
    EXPECT_NEAR(RayHitHeight(pMesh, 2, 2), 3.0f, 0.01f);
    EXPECT_NEAR(RayHitHeight(pMesh, 1, 2), 1.5f, 0.01f);

    const std::vector<uint8_t> arrField = CookShape(Field());
    const auto pField = LoadCookedShape(arrField.data(), arrField.size(), strError);
    ASSERT_TRUE(pField) << strError;
    // Sample (c, r) stands at (-10 + 2c, 20 + 5r) with height c + 3r.
    EXPECT_NEAR(RayHitHeight(pField, -10, 20), 0.0f, 0.01f);
    // Column 1.5 and row 0.5 give 1.5 + 3 * 0.5 = 3.
    EXPECT_NEAR(RayHitHeight(pField, -7, 22.5f), 3.0f, 0.01f);
    EXPECT_NEAR(RayHitHeight(pField, -9, 20), 0.5f, 0.01f);
    EXPECT_TRUE(std::isnan(RayHitHeight(pField, -11, 20)));
}

TEST(CookedShape, DamagedBytesAreRefusedWithAReason)
{
    const std::vector<uint8_t> good = CookShape(Pyramid());
    const std::vector<uint8_t> deflated = CookShape(Pyramid(), true);
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    cases.push_back({"truncated payload", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    cases.push_back({"trailing byte", good});
    cases.back().bytes.push_back(0);
    cases.push_back({"bad magic", good});
    cases.back().bytes[0] = 'X';
    cases.push_back({"other version", good});
    cases.back().bytes[4] = 2;
    cases.push_back({"unknown kind", good});
    cases.back().bytes[6] = 9;
    cases.push_back({"checksum", good});
    // Byte 40 is 16 bytes into the payload, within the first point's z. It is not resealed, so the
    // checksum itself has to catch the one flipped bit.
    cases.back().bytes[40] ^= 1;
    cases.push_back({"huge point count", good});
    // At twelve bytes a point, this count asks for more bytes than 32 bits can express.
    PutU32(cases.back().bytes, COOKED_SHAPE_HEADER_SIZE, 0x7FFFFFFF);
    Reseal(cases.back().bytes);
    cases.push_back({"more triangles than bytes", good});
    PutU32(cases.back().bytes, COOKED_SHAPE_HEADER_SIZE + 4, 1000);
    Reseal(cases.back().bytes);
    cases.push_back({"not a number", good});
    PutU32(cases.back().bytes, COOKED_SHAPE_HEADER_SIZE + 8, 0x7FC00000);
    Reseal(cases.back().bytes);
    cases.push_back({"index past the points", good});
    // The last index becomes 5, one past the highest valid index of the five points.
    PutU32(cases.back().bytes, good.size() - 4, 5);
    Reseal(cases.back().bytes);
    cases.push_back({"deflate garbage", deflated});
    cases.back().bytes[COOKED_SHAPE_HEADER_SIZE + 3] ^= 0xFF;
    cases.push_back({"inflated size too small", deflated});
    // The points alone take 60 bytes, so the inflated data cannot fit a declared size of 8.
    PutU32(cases.back().bytes, 12, 8);
    cases.push_back({"inflated size implausible", deflated});
    PutU32(cases.back().bytes, 12, 0xFFFFFFF0);

    for (Case& c : cases) {
        SCookedShapeData data;
        std::string strError;
        EXPECT_FALSE(ReadCookedShape(c.bytes.data(), c.bytes.size(), data, strError)) << c.szName;
        EXPECT_FALSE(strError.empty()) << c.szName;
        EXPECT_FALSE(LoadCookedShape(c.bytes.data(), c.bytes.size(), strError)) << c.szName;
    }
}

TEST(CookedShape, InvalidDataCooksToNothing)
{
    SCookedShapeData bad = Pyramid();
    bad.mesh.arrIndices[0] = 99;
    EXPECT_TRUE(CookShape(bad).empty());
    SCookedShapeData nan = Field();
    nan.grid.arrHeights[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(CookShape(nan).empty());
    SCookedShapeData flat = Hull();
    // Nine floats are three points, too few to enclose a volume.
    flat.mesh.arrPoints.resize(9);
    EXPECT_TRUE(CookShape(flat).empty());
}
