#include "3dengineex/MeshManager/DistantMesh.h"

#include "MeshFixture.h"
#include "common/ErrorCapture.h"
#include "enginecore/Parser/ParserReadBinary.h"

#include <cstring>

namespace {

// Distant meshes read from object files the tools write, on the null device.
class CDistantMeshTest : public CMeshTest {
protected:
    // Writes the meshes as nodes 0, 1, ... of szFile and reads node nNode as a distant mesh.
    std::unique_ptr<c_MESH_DIST> Load(const char* szFile, const std::vector<SObjectMeshDesc>& arrMeshes, int nNode)
    {
        CObjectFileWriter writer;
        for (const SObjectMeshDesc& mesh : arrMeshes)
            writer.Mesh(mesh);
        const std::string strPath = m_dir.File(std::string("Models/") + szFile);
        EXPECT_TRUE(writer.WriteFile(strPath));
        c_PARSER_READ_BINARY reader(strPath.c_str(), nullptr);
        return std::make_unique<c_MESH_DIST>(reader, nNode, TextureExchangeList());
    }
    // A static mesh of one quad whose vertices all carry v = 0.25 in both texture pairs.
    static SObjectMeshDesc Quad(bool bPacked)
    {
        SObjectMeshDesc mesh;
        mesh.strName = "Quad";
        mesh.bPacked = bPacked;
        const float arrCorners[4][3] = {{-2, 0, 0}, {2, 0, 0}, {2, 3, 1}, {-2, 3, 1}};
        for (const auto& c : arrCorners) {
            const float arrVertex[9] = {c[0], c[1], c[2], 0, 0, 0.5f, 0.25f, 0.75f, 0.25f};
            const size_t nAt = mesh.arrVertexBytes.size();
            // The packed form leaves the second texture pair out and ends with an unused word.
            mesh.arrVertexBytes.resize(nAt + (bPacked ? 32 : 36));
            std::memcpy(&mesh.arrVertexBytes[nAt], arrVertex, bPacked ? 28 : 36);
        }
        mesh.nVertices = 4;
        mesh.arrIndices = {0, 1, 2, 0, 2, 3};
        return mesh;
    }
    // The texture pairs of vertex i of the mesh's buffer.
    static void TextureRows(c_MESH_DIST& mesh, int i, float arrUv[4])
    {
        const uint8_t* pVertices = static_cast<const uint8_t*>(LockRawMesh(mesh.m_rawMesh));
        ASSERT_TRUE(pVertices);
        std::memcpy(arrUv, pVertices + size_t(i) * RAW_STATIC_STRIDE + 20, 16);
        UnlockRawMesh(mesh.m_rawMesh);
    }
};

} // namespace

// Both vertex layouts load into the 36-byte layout: the packed one with its second texture pair (0, 0),
// and every texture row turned upside down; the box covers the vertices; no texture name, no texture.
TEST_F(CDistantMeshTest, StaticNodesLoadWidenedAndFlippedIntoTheirBox)
{
    CErrorCapture errors;
    for (const bool bPacked : {false, true}) {
        SCOPED_TRACE(bPacked ? "packed" : "full");
        const auto pMesh = Load("Far.vdf", {Quad(bPacked)}, 0);
        ASSERT_TRUE(pMesh->HasGeometry());
        EXPECT_EQ(pMesh->m_strName, "Quad");
        EXPECT_EQ(pMesh->m_pTexture, nullptr);
        EXPECT_EQ(pMesh->m_rawMesh.nIndices, 6);
        EXPECT_EQ(pMesh->m_rawMesh.nVertices, 4);
        EXPECT_EQ(pMesh->m_rawMesh.nFvf, RAW_FVF_STATIC);
        EXPECT_EQ(pMesh->m_box.vMin.x, -2.0f);
        EXPECT_EQ(pMesh->m_box.vMax.y, 3.0f);
        EXPECT_EQ(pMesh->m_box.vMax.z, 1.0f);
        float arrUv[4];
        TextureRows(*pMesh, 2, arrUv);
        EXPECT_EQ(arrUv[1], 0.75f);
        EXPECT_EQ(arrUv[2], bPacked ? 0.0f : 0.75f);
        EXPECT_EQ(arrUv[3], bPacked ? 1.0f : 0.75f);
    }
    EXPECT_EQ(errors.Count(), 0u);
}

// Damaged skinned nodes are refused with a report before their bone tables are filled: more bones than
// the tables hold, no bones, bone bytes beyond the bone count, and a cube texture is not loaded.
TEST_F(CDistantMeshTest, DamagedNodesAreRefusedWithAReport)
{
    struct SCase {
        const char* szName;
        int nBones;
        uint8_t nBoneByte;
        const char* szTexture;
        bool bGeometry;
    };
    const SCase arrCases[] = {
        {"too many bones", MESH_MAX_BONES + 6, 0, "", false},
        {"no bones", 0, 0, "", false},
        {"bone byte out of range", 2, 5, "", false},
        {"cube texture", 2, 1, "Skies\\cubeDay.dds", true},
    };
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.szName);
        CErrorCapture errors;
        SObjectMeshDesc mesh;
        mesh.strName = "Skin";
        mesh.bSkinned = true;
        mesh.material.arrTextures[0] = c.szTexture;
        mesh.nNumBones = c.nBones;
        mesh.arrBoneIds.assign(size_t(std::max(c.nBones, 0)), 7);
        mesh.arrBindMatrices.assign(size_t(std::max(c.nBones, 0)) * 16, 0.0f);
        mesh.nVertices = 3;
        mesh.arrVertexBytes.assign(3 * RAW_SKINNED_STRIDE, 0);
        for (int i = 0; i < 3; ++i)
            mesh.arrVertexBytes[size_t(i) * RAW_SKINNED_STRIDE + 24] = c.nBoneByte;
        mesh.arrIndices = {0, 1, 2};
        const auto pMesh = Load("Skin.vdf", {mesh}, 0);
        EXPECT_EQ(pMesh->HasGeometry(), c.bGeometry);
        EXPECT_EQ(pMesh->m_pTexture, nullptr);
        EXPECT_GT(errors.Count(), 0u);
        EXPECT_LE(pMesh->m_nNumBones, MESH_MAX_BONES);
    }
}
