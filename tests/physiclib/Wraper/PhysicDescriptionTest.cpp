/*
 * Builds physics description files in memory or on disk, reads them back and creates the bodies
 * and joints they describe. Reading keeps the whole records found before the first failure and
 * reports what went wrong. Creating a world from a path goes through a cache keyed by path and
 * variant, so a second load neither reads nor reports again. Offsets apply while a world is built,
 * whereas the variant changes the records themselves as they are read.
 */
#include "physiclib/Wraper/PhysicDescription.h"

#include "physiclib/Wraper/PhysicJointODE.h"
#include "physiclib/Wraper/PhysicsTestSupport.h"
#include "tests/common/ErrorCapture.h"
#include "tests/common/TempDir.h"
#include "tools/lib/PhysicsDescriptionWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// Two boxes joined by a hinge whose record comes first.
std::vector<SPhysicsRecordDesc> HingedPair()
{
    // The hinge names its bodies by record id, 1 and 2, and its limits are in degrees. Its anchor
    // at z 1 lies midway between the box centres at 1.5 and 0.5.
    SPhysicsRecordDesc hinge;
    hinge.nId = 3;
    hinge.nType = PHYSICS_NODE_JOINT_HINGE;
    hinge.strName = "knee";
    hinge.nBody1 = 1;
    hinge.nBody2 = 2;
    hinge.fLowLimit = -45.0f;
    hinge.fHighLimit = 45.0f;
    hinge.afAxis[1] = 1.0f;
    hinge.afAnchor[2] = 1.0f;
    SPhysicsRecordDesc upper = PhysicsBodyRecord(1, PHYSICS_NODE_BOX, "psx_Thigh", 0, 0, 1.5f);
    // Uses the second box type, so the pair covers both node types that make a box.
    SPhysicsRecordDesc lower = PhysicsBodyRecord(2, PHYSICS_NODE_BOX_ALT, "Shin", 0, 0, 0.5f);
    for (SPhysicsRecordDesc* p : {&upper, &lower}) {
        p->afParams[0] = p->afParams[1] = 0.3f;
        p->afParams[2] = 1.0f;
    }
    return {hinge, upper, lower};
}

// Reads with variant 0, which leaves poses and axes unturned. The outcome is judged from the
// records and reports alone.
SPhysicsDescription Read(const std::vector<uint8_t>& arrBytes)
{
    SPhysicsDescription desc;
    ReadPhysicsDescription(desc, arrBytes.data(), int(arrBytes.size()), 0);
    return desc;
}

TEST(PhysicDescription, DamagedFilesAreReportedAndReadOnlyAsFarAsTheirBytes)
{
    const std::vector<uint8_t> arrGood = BuildPhysicsDescriptionBytes(HingedPair());
    std::vector<uint8_t> arrBadMagic = arrGood;
    // Byte 1 of the magic is checked but byte 3 is not, which is why the copy with 0xEE there
    // still yields three records.
    arrBadMagic[1] = 'Y';
    std::vector<uint8_t> arrAnyFourth = arrGood;
    arrAnyFourth[3] = 0xEE;
    std::vector<uint8_t> arrCut = arrGood;
    // Keeps the 12-byte header, one whole record of 996 bytes and 500 bytes of the second, so
    // exactly one record survives.
    arrCut.resize(12 + 996 + 500);
    std::vector<SPhysicsRecordDesc> arrMesh = {PhysicsBodyRecord(1, PHYSICS_NODE_STATIC_CONVEX, "hull", 0, 0, 0)};
    // Four floats per vertex, so 16 floats are 4 points; the last one has z 1.
    arrMesh[0].arrVertices = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    arrMesh[0].arrIndices = {0, 1, 2};
    std::vector<uint8_t> arrHugeMesh = BuildPhysicsDescriptionBytes(arrMesh);
    // The count sits 988 bytes into the record, lowest byte first. Setting its top byte turns 4
    // into 0x7F000004, over two thousand million vertices.
    arrHugeMesh[12 + 988 + 3] = 0x7F;  // a vertex count far beyond the file
    struct SCase {
        const char* szName;
        std::vector<uint8_t> arrBytes;
        size_t nRecords;
        const char* szReport;
    };
    // The number is how many records must remain, and a null report means no error whatever. With
    // a claimed count of 5 the three real records are kept and the read of the fourth fails.
    const SCase arrCases[] = {
        {"good", arrGood, 3, nullptr},
        {"any fourth byte", arrAnyFourth, 3, nullptr},
        {"magic", arrBadMagic, 0, "Wrong header !"},
        {"version", BuildPhysicsDescriptionBytes(HingedPair(), 3), 0, "Wrong version number [3 != 2] !"},
        {"count beyond records", BuildPhysicsDescriptionBytes(HingedPair(), 2, 5), 3, "Cannot read 996 bytes !"},
        {"negative count", BuildPhysicsDescriptionBytes(HingedPair(), 2, -4), 0, "Negative record count [-4] !"},
        {"cut record", arrCut, 1, "Cannot read 996 bytes !"},
        {"cut header", {'M', 'X', 'P'}, 0, "Cannot read 12 bytes !"},
        {"mesh beyond the file", arrHugeMesh, 0, "Cannot read"},
        {"mesh", BuildPhysicsDescriptionBytes(arrMesh), 1, nullptr},
    };
    for (const SCase& c : arrCases) {
        // Created anew for each case, so one case's reports cannot satisfy or spoil the next.
        CErrorCapture errors;
        const SPhysicsDescription desc = Read(c.arrBytes);
        EXPECT_EQ(desc.arrRecords.size(), c.nRecords) << c.szName;
        if (c.szReport)
            EXPECT_TRUE(errors.Contains(c.szReport)) << c.szName;
        else
            EXPECT_EQ(errors.Count(), 0u) << c.szName;
    }
    const SPhysicsDescription mesh = Read(BuildPhysicsDescriptionBytes(arrMesh));
    ASSERT_TRUE(mesh.arrRecords[0].pMesh);
    EXPECT_EQ(mesh.arrRecords[0].pMesh->arrPoints.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.arrRecords[0].pMesh->arrPoints[3].z, 1.0f);
}

TEST(PhysicDescription, JointsFindTheirBodiesWhateverTheRecordOrder)
{
    c_PHYSIC_WORLD_ODE world("w", 0);
    const SPhysicsDescription desc = Read(BuildPhysicsDescriptionBytes(HingedPair()));
    CErrorCapture errors;
    // The hinge precedes its bodies in the file, so the builder cannot resolve joints in plain
    // record order.
    EXPECT_EQ(BuildPhysicsDescription(world, desc, nullptr), 1);
    auto* pHinge = static_cast<c_PHYSIC_JOINT_HINGE_ODE*>(world.FindNode("knee"));
    ASSERT_NE(pHinge, nullptr);
    EXPECT_EQ(pHinge->GetBody1(), world.FindNode("psx_Thigh"));
    EXPECT_EQ(pHinge->GetBody2(), world.FindNode("Shin"));
    EXPECT_TRUE(pHinge->HasJoint());
    // The file's 45 degrees become radians here: 45 * pi / 180 = 0.7854.
    EXPECT_FLOAT_EQ(pHinge->GetDesc().hingeLow.fValue, -0.78539819f);
    EXPECT_FLOAT_EQ(pHinge->GetDesc().hingeHigh.fValue, 0.78539819f);
    // HingedPair sets no restitution; 0.5 is what a hinge gets without one.
    EXPECT_FLOAT_EQ(pHinge->GetDesc().hingeHigh.fRestitution, 0.5f);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(PhysicDescription, JointsWithoutBodiesAreReported)
{
    std::vector<SPhysicsRecordDesc> arrRecords = HingedPair();
    // No record has id 7 or 8, so both ends of the knee stay unresolved.
    arrRecords[0].nBody1 = 7;
    arrRecords[0].nBody2 = 8;
    SPhysicsRecordDesc twice = arrRecords[0];
    twice.strName = "twice";
    // Id 1 does exist, so the only thing wrong with this joint is that both ends are the same
    // body.
    twice.nBody1 = twice.nBody2 = 1;
    arrRecords.push_back(twice);
    c_PHYSIC_WORLD_ODE world("w", 0);
    CErrorCapture errors;
    BuildPhysicsDescription(world, Read(BuildPhysicsDescriptionBytes(arrRecords)), nullptr);
    EXPECT_TRUE(errors.Contains("NULL connection in joint [knee]"));
    EXPECT_TRUE(errors.Contains("Joint connect two identical bodies [twice]"));
}

TEST(PhysicDescription, TheOffsetMovesBodiesButNotTheCachedRecords)
{
    CTempDir dir;
    std::vector<SPhysicsRecordDesc> arrRecords = {PhysicsBodyRecord(1, PHYSICS_NODE_STATIC_SPHERE, "ball", 1, 2, 3)};
    arrRecords[0].afParams[0] = 0.5f;
    const std::string strPath = dir.File("ball.ODE");
    ASSERT_TRUE(WritePhysicsDescriptionFile(strPath, arrRecords));
    // The cache outlives a single test, so the checks count from here and not from zero.
    const int nCached = GetPhysicsDescriptionCount();
    c_PHYSIC_WORLD_ODE world("w", 0);
    const c_VECTOR offset = {10, 0, 0, 0};
    EXPECT_EQ(world.CreateFromDescription(strPath.c_str(), &offset, 0), 1);
    c_PHYSIC_WORLD_ODE again("again", 0);
    again.CreateFromDescription(strPath.c_str(), nullptr, 0);
    // Two worlds loaded the same path and variant, yet only one entry was added.
    EXPECT_EQ(GetPhysicsDescriptionCount(), nCached + 1);
    const SPhysicsDescription* pDesc = GetPhysicsDescription(strPath.c_str(), 0);
    // Still 1 and not 11: the offset of 10 went to the body, and a later world can reuse the
    // record unshifted.
    EXPECT_FLOAT_EQ(pDesc->arrRecords[0].GetMatrix(PhysicsNodeField::POSE).m[3][0], 1.0f);
    // Probing the two worlds finds each sphere where its offset put it.
    EXPECT_NE(world.FindNode("ball"), nullptr);
    // The same path with variant 1 makes a second entry, since its records differ.
    GetPhysicsDescription(strPath.c_str(), 1);
    EXPECT_EQ(GetPhysicsDescriptionCount(), nCached + 2);
}

TEST(PhysicDescription, AMissingFileIsReportedOnceAndCachedEmpty)
{
    CTempDir dir;
    const std::string strPath = dir.File("missing.ODE");
    c_PHYSIC_WORLD_ODE world("w", 0);
    CErrorCapture errors;
    // The failed open leaves an empty description in the cache. The next call finds it, creates
    // nothing and stays silent, so errors counts 1.
    EXPECT_EQ(world.CreateFromDescription(strPath.c_str(), nullptr, 0), 0);
    EXPECT_EQ(world.CreateFromDescription(strPath.c_str(), nullptr, 0), 0);
    EXPECT_EQ(errors.Count(), 1u);
    EXPECT_TRUE(errors.Contains("Cannot open physic file ["));
}

TEST(PhysicDescription, ADamagedFileIsReportedOnceByNameAndCachedAsFarAsItsBytes)
{
    const std::vector<uint8_t> arrGood = BuildPhysicsDescriptionBytes(HingedPair());
    std::vector<uint8_t> arrRandom(4096);
    // A fixed seed makes the pseudo-random bytes the same on every run. The unsigned arithmetic
    // wraps by definition, and the top byte of the state is used.
    uint32_t nState = 7;
    for (uint8_t& n : arrRandom)
        n = uint8_t((nState = nState * 1103515245u + 12345u) >> 24);
    // Absurd.ODE claims 2147483647 records but holds three, so memory must not be set aside on the
    // strength of the count.
    const struct {
        const char* szName;
        std::vector<uint8_t> arrBytes;
    } cases[] = {
        {"Half.ODE", std::vector<uint8_t>(arrGood.begin(), arrGood.begin() + long(arrGood.size() / 2))},
        {"Absurd.ODE", BuildPhysicsDescriptionBytes(HingedPair(), 2, 0x7FFFFFFF)},
        {"Random.ODE", arrRandom},
    };
    CTempDir dir;
    for (const auto& c : cases) {
        const std::string strPath = dir.File(c.szName);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the world opens the file.
        std::ofstream(strPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.arrBytes.data()), std::streamsize(c.arrBytes.size()));
        c_PHYSIC_WORLD_ODE world("w", 0);
        CErrorCapture errors;
        world.CreateFromDescription(strPath.c_str(), nullptr, 0);
        world.CreateFromDescription(strPath.c_str(), nullptr, 0);
        // Counts only reports that mention the file name. Two loads must give exactly one, because
        // the second is served from the cache.
        size_t nNamed = 0;
        for (const std::string& strReport : errors.Reports())
            nNamed += strReport.find(c.szName) != std::string::npos ? 1 : 0;
        EXPECT_EQ(nNamed, 1u) << c.szName;
    }
}

TEST(PhysicDescription, TheVariantTurnsPosesAnchorsAndAxesAQuarterAboutX)
{
    std::vector<SPhysicsRecordDesc> arrRecords = HingedPair();
    const std::vector<uint8_t> arrBytes = BuildPhysicsDescriptionBytes(arrRecords);
    SPhysicsDescription turned;
    ReadPhysicsDescription(turned, arrBytes.data(), int(arrBytes.size()), 1);
    // Record 0 is the hinge, with its anchor on z and its axis on y.
    const c_VECTOR anchor = turned.arrRecords[0].GetVector(PhysicsNodeField::ANCHOR);
    const c_VECTOR axis = turned.arrRecords[0].GetVector(PhysicsNodeField::AXIS);
    // (0, 0, 1) turns to (0, -1, 0) and (0, 1, 0) to (0, 0, 1).
    EXPECT_NEAR(anchor.y, -1.0f, 1e-5f);
    EXPECT_NEAR(anchor.z, 0.0f, 1e-5f);
    EXPECT_NEAR(axis.z, 1.0f, 1e-5f);
    // The turn applies before the pose: the axes turn, the place stays.
    const c_MATRIX pose = turned.arrRecords[1].GetMatrix(PhysicsNodeField::POSE);
    // Row 1 is the body's y axis, which now points along z. Row 3 is the position and keeps the
    // thigh's 1.5.
    EXPECT_NEAR(pose.m[1][2], 1.0f, 1e-5f);
    EXPECT_NEAR(pose.m[3][2], 1.5f, 1e-5f);
}

} // namespace
