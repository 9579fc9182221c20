/*
 * Checks shadow meshes from cache file to draw call, including damaged files, missing files and a
 * missing loader. CreateShadowMesh fills a record through the loader, and the record's ready mark
 * tells when its other fields may be read; a failed load sets the mark too, with bValid left at
 * zero. ReleaseShadowMesh waits for the same mark before it frees the buffers. The last tests
 * cover the naming of cache files and the closed volumes produced by the cache writer, which must
 * load under the name the engine looks for.
 */
#include "MeshFixture.h"

#include "3dengineex/MeshManager/ShadowMesh.h"
#include "platform/gfx/GfxResources.h"
#include "platform/io/LittleEndian.h"
#include "tools/lib/ObjectFileWriter.h"
#include "tools/lib/ShadowCacheWriter.h"

#include <array>
#include <cstring>
#include <map>
#include <thread>

namespace {

// A shadow cache file: header, nVertexBytes of vertex data, then the given indices (32 bits each).
std::vector<uint8_t> ShadowFile(uint32_t nMagic, uint32_t nIndices, uint32_t nVertices, uint32_t bIndex32,
                                size_t nVertexBytes, const std::vector<uint32_t>& arrIndices)
{
    // The header is four 32-bit words, 16 bytes. Three vertices of 24 bytes and three indices make
    // 16 + 72 + 12 = 100 bytes. The counts in the header are written as given and need not match
    // the data, which lets tests build damaged files.
    std::vector<uint8_t> arrFile(16 + nVertexBytes + 4 * arrIndices.size());
    const uint32_t arrHeader[4] = {nMagic, nIndices, nVertices, bIndex32};
    for (uint32_t i = 0; i < 4; ++i)
        StoreLE32(arrFile.data() + 4 * i, arrHeader[i]);
    // Filler bytes; the vertex contents play no part in the checks.
    for (size_t v = 0; v < nVertexBytes; ++v)
        arrFile[16 + v] = uint8_t(v);
    for (size_t i = 0; i < arrIndices.size(); ++i)
        StoreLE32(arrFile.data() + 16 + nVertexBytes + 4 * i, arrIndices[i]);
    return arrFile;
}

class ShadowMeshTest : public CMeshTest {
protected:
    std::string Write(const std::string& strName, const std::vector<uint8_t>& arrFile)
    {
        const std::string strPath = m_dir.File(strName);
        // The stream closes when the function returns, so the file is complete before a load
        // begins.
        std::ofstream file(strPath, std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()));
        return strPath;
    }
    // Queues the record's load and waits for its ready mark.
    static void Load(const std::string& strPath, SShadowMesh& record, uint32_t nMagic)
    {
        CreateShadowMesh(strPath.c_str(), record, nMagic);
        // Blocks while the mark is 0 and returns at once if the load has already ended. Fields of
        // the record may be read only after this.
        record.bReady.wait(0);
    }
};

} // namespace

TEST_F(ShadowMeshTest, CacheFilesLoadOrEndFailedWithoutTrustingTheirCounts)
{
    const uint32_t S = SHADOW_MESH_STATIC_MAGIC, K = SHADOW_MESH_SKINNED_MAGIC;
    struct SCase {
        const char* szName;
        std::vector<uint8_t> arrFile;
        uint32_t nRecordMagic;
        // A file can fail without a report: the wrong magic and the two-byte file are rejected
        // quietly, while counts or indices that do not fit the data are reported as damage.
        bool bValid, bReported;
    };
    // Static vertices take 24 bytes (72 / 3) and skinned ones 40 (120 / 3). Index 65538 is valid
    // in the 16-bit case because its low half is 2. The vertex count 0x40000000 times 24 is
    // 0x600000000, whose low 32 bits are zero, so a size computed in 32 bits would wrongly pass.
    const SCase arrCases[] = {
        {"static16", ShadowFile(S, 3, 3, 0, 72, {0, 1, 65538}), S, true, false},
        {"skinned32", ShadowFile(K, 3, 3, 1, 120, {2, 1, 0}), K, true, false},
        {"wrong magic", ShadowFile(K, 3, 3, 0, 120, {0, 1, 2}), S, false, false},
        {"vertex count past the file", ShadowFile(S, 3, 0x40000000, 0, 72, {0, 1, 2}), S, false, true},
        {"index count past the file", ShadowFile(S, 0x7FFFFFFF, 3, 0, 72, {0, 1, 2}), S, false, true},
        {"cut short", ShadowFile(S, 6, 3, 0, 72, {0, 1, 2}), S, false, true},
        {"index beyond the vertices", ShadowFile(S, 3, 3, 1, 72, {0, 1, 3}), S, false, true},
        {"header only", {0x8F, 0x66}, S, false, false},
    };
    for (const SCase& c : arrCases) {
        // Reports pile up across the loop, so they are cleared to keep one case's report from
        // counting for the next.
        m_reports.Clear();
        SShadowMesh record;
        Load(Write("case.shd", c.arrFile), record, c.nRecordMagic);
        EXPECT_EQ(record.bValid != 0, c.bValid) << c.szName;
        EXPECT_EQ(m_reports.Contains("Damaged shadow mesh"), c.bReported) << c.szName;
        if (c.bValid) {
            EXPECT_EQ(record.nVertices, 3) << c.szName;
            EXPECT_EQ(record.nIndices, 3) << c.szName;
        }
        ReleaseShadowMesh(record);
    }
}

TEST_F(ShadowMeshTest, SixteenBitIndicesKeepTheirLowHalvesAndTheRecordDraws)
{
    SShadowMesh record;
    Load(Write("a.shd", ShadowFile(SHADOW_MESH_STATIC_MAGIC, 3, 3, 0, 72, {0x10002, 1, 0x20000})), record,
         SHADOW_MESH_STATIC_MAGIC);
    ASSERT_TRUE(record.bValid);
    // Three indices of two bytes, although the file stores four bytes for each: 0x10002 becomes 2
    // and 0x20000 becomes 0.
    ASSERT_EQ(record.pIndices->GetSize(), 6u);
    const auto* pIndices = reinterpret_cast<const uint16_t*>(record.pIndices->GetData());
    EXPECT_EQ(pIndices[0], 2);
    EXPECT_EQ(pIndices[1], 1);
    EXPECT_EQ(pIndices[2], 0);
    EXPECT_EQ(record.nFvf, SHADOW_MESH_STATIC_FVF);
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    DrawShadowMesh(record);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 1);
    m_pInterface->EndScene();
    ReleaseShadowMesh(record);
    // The release also clears the pointers, so the record no longer refers to freed buffers.
    EXPECT_EQ(record.pVertices, nullptr);
}

TEST_F(ShadowMeshTest, AMissingFileEndsFailedAndDrawsNothing)
{
    SShadowMesh record;
    Load(m_dir.File("none.shd"), record, SHADOW_MESH_STATIC_MAGIC);
    EXPECT_FALSE(record.bValid);
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    // Drawing a failed record is allowed and must issue no draw call.
    DrawShadowMesh(record);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 0);
    m_pInterface->EndScene();
    ReleaseShadowMesh(record);
}

TEST_F(ShadowMeshTest, ReleaseWaitsForTheReadyMarkWhileTheRecordIsStillFilled)
{
    // No task is queued for this record, so the loader queue is empty all along: the release must still
    // wait for the mark before it looks at the buffers.
    SShadowMesh record;
    // The release may start before, during or after the buffers are created below. In each order
    // it has to end with both pointers null.
    std::thread releaser([&] { ReleaseShadowMesh(record); });
    const std::vector<uint8_t> arrVertices(72, 0);
    const uint32_t arrIndices[3] = {0, 1, 2};
    ASSERT_TRUE(CreateShadowMeshBuffers(record, arrIndices, arrVertices.data(), 3, 3, SHADOW_MESH_STATIC_FVF,
                                        SHADOW_MESH_STATIC_STRIDE, 1));
    // The value changes before the notification, because a woken waiter checks it again and goes
    // back to sleep if it is still 0.
    record.bReady.exchange(1);
    record.bReady.notify_all();
    // Joining first makes it valid to read the record that the other thread has written.
    releaser.join();
    EXPECT_EQ(record.pVertices, nullptr);
    EXPECT_EQ(record.pIndices, nullptr);
}

TEST_F(ShadowMeshTest, WithoutALoaderARecordEndsFailedAtOnce)
{
    c_MESH_MANAGER::Destroy();
    SShadowMesh record;
    CreateShadowMesh(m_dir.File("x.shd").c_str(), record, SHADOW_MESH_STATIC_MAGIC);
    // Loaded rather than waited for: with no loader running, a missing mark would hang the test
    // instead of failing it.
    EXPECT_EQ(record.bReady.load(), 1);
    EXPECT_FALSE(record.bValid);
    ReleaseShadowMesh(record);
    // The manager is brought back for the fixture's tear-down.
    ASSERT_TRUE(c_MESH_MANAGER::Init());
}

TEST_F(ShadowMeshTest, CacheNamesDropTheDataRootAndTurnSeparatorsIntoMarks)
{
    SetEngineDataPaths("/data/Game");
    struct SCase {
        const char* szPath;
        int nSection;
        const char* szExpected;
    };
    // The data root is matched without regard to case and cut off. In what remains, slashes,
    // backslashes and colons turn into "!", so "C:\\Other" becomes "C!!Other". The section number
    // follows after an underscore.
    const SCase arrCases[] = {
        {"/data/Game/Models/Sub/Crate.vdf", 3, "/data/Game/_MeshCache_/$CACHE_!Models!Sub!Crate.vdf_3.shd"},
        {"/DATA/game/Models/Crate.vdf", 0, "/data/Game/_MeshCache_/$CACHE_!Models!Crate.vdf_0.shd"},
        {"C:\\Other\\Tree.vdf", 12, "/data/Game/_MeshCache_/$CACHE_C!!Other!Tree.vdf_12.shd"},
    };
    for (const SCase& c : arrCases)
        EXPECT_EQ(GetShadowCacheFileName(c.szPath, c.nSection), c.szExpected) << c.szPath;
    SetEngineDataPaths("");
    EXPECT_EQ(GetShadowCacheFileName("/data/Game/Models/Crate.vdf", 0), "");
    // The data path is global, so it is pointed at this test's own folder again.
    SetEngineDataPaths(m_dir.Path().string().c_str());
}

TEST_F(ShadowMeshTest, VolumesOfTheCacheWriterAreClosedAndLoadWhereTheEngineLooks)
{
    // A box part as the demo's models are made, its volume mesh written where the engine looks for the
    // file's node section 2.
    SObjectMeshDesc box;
    const float arrMin[3] = {-1, 0, -1}, arrMax[3] = {1, 2, 1};
    AppendBoxGeometry(box, arrMin, arrMax);
    std::vector<float> arrPositions;
    for (int i = 0; i < box.nVertices; ++i) {
        SObjectVertex vertex;
        std::memcpy(&vertex, box.arrVertexBytes.data() + size_t(i) * sizeof(vertex), sizeof(vertex));
        arrPositions.insert(arrPositions.end(), {vertex.x, vertex.y, vertex.z});
    }
    const SShadowVolumeMesh volume = BuildShadowVolumeMesh(arrPositions, box.arrIndices);
    // Twelve triangles of their own three vertices, and a quad of two triangles along each of the 18
    // edges of the triangulated box (its 12 edges and 6 face diagonals).
    ASSERT_EQ(volume.arrVertices.size(), 36u * 6);
    // Three indices for each of the 12 triangles and six for each of the 18 edge quads: 36 + 108 =
    // 144.
    ASSERT_EQ(volume.arrIndices.size(), 36u + 18u * 6);
    // Closed and consistently turned, by position (the zero-length edges between a corner's copies aside):
    // every edge is crossed as often in one direction as in the other.
    using Point = std::array<float, 3>;
    auto at = [&](uint32_t n) { return Point{volume.arrVertices[n * 6], volume.arrVertices[n * 6 + 1], volume.arrVertices[n * 6 + 2]}; };
    std::map<std::pair<Point, Point>, int> edges;
    for (size_t t = 0; t < volume.arrIndices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            const Point a = at(volume.arrIndices[t + k]), b = at(volume.arrIndices[t + (k + 1) % 3]);
            // Corners are duplicated per triangle, so an edge can join two copies of one point.
            // Such edges have no length and no direction, and are left out.
            if (a != b)
                ++edges[{a, b}];
        }
    }
    // The 18 edges, each present once per direction.
    EXPECT_EQ(edges.size(), 36u);
    for (const auto& [edge, nCount] : edges) {
        const auto twin = edges.find({edge.second, edge.first});
        ASSERT_NE(twin, edges.end());
        EXPECT_EQ(twin->second, nCount);
    }
    // Every face normal points away from the box's centre (0, 1, 0).
    for (size_t v = 0; v < volume.arrVertices.size(); v += 18) {
        const float* p = &volume.arrVertices[v];
        EXPECT_GT(p[0] * p[3] + (p[1] - 1.0f) * p[4] + p[2] * p[5], 0.0f) << v / 18;
    }

    const std::string strRoot = m_dir.Path().string();
    SetEngineDataPaths(strRoot.c_str());
    // The folder is created before the cache file is written into it.
    std::filesystem::create_directories(m_dir.Path() / "_MeshCache_");
    const std::string strCache = (m_dir.Path() / "_MeshCache_" / ShadowCacheFileName("Models/Sub/Box.vdf", 2)).string();
    ASSERT_TRUE(WriteShadowCacheFile(strCache, volume));
    // The writer names the file from a path relative to the data root, the engine from the full
    // path. Both must give the same name, or the engine would not find what the writer made.
    EXPECT_EQ(GetShadowCacheFileName((strRoot + "/Models/Sub/Box.vdf").c_str(), 2), strCache);
    SShadowMesh record;
    Load(strCache, record, SHADOW_MESH_STATIC_MAGIC);
    EXPECT_TRUE(record.bValid);
    EXPECT_EQ(record.nVertices, 36);
    EXPECT_EQ(record.nIndices, 36 + 18 * 6);
    ReleaseShadowMesh(record);
}
