/*
 * Builds small 3DS files with lib3ds, runs Convert3DSFile on them and reads the result back
 * through the binary parser. C3dsFixture collects meshes and nodes in memory and Save writes them
 * to a temporary folder, so whatever a test needs in the file has to be added before Save.
 * ReadConverted then turns each section of the output into an SConvertedNode for the tests to
 * compare. The cache name test needs no file and checks only the text made from a model path.
 */
#include "3dengineex/MeshManager/Convert3DS.h"

#include "3dengineex/D3DInterface/Material.h"
#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "enginecore/Parser/Parser.h"

#include <gtest/gtest.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// One triangle of a mesh: three points (each its own) and the material name ("" for none).
struct STriangle {
    float arrPoints[3][3];
    const char* szMaterial;
};

// A 3DS file written by lib3ds: one mesh of the triangles shown by a node of each listed name (a node
// whose name is not the mesh's shows it through its instance name), and the material "Stone".
class C3dsFixture {
public:
    C3dsFixture() : m_pFile(lib3ds_file_new())
    {
        Lib3dsMaterial* pStone = lib3ds_material_new();
        std::strcpy(pStone->name, "Stone");
        std::strcpy(pStone->texture1_map.name, "stone.dds");
        pStone->shininess = 0.5f;
        pStone->specular[0] = 0.25f;
        lib3ds_file_insert_material(m_pFile, pStone);
    }
    // Frees the inserted material, meshes and nodes along with the file, so the fixture never
    // frees them one by one.
    ~C3dsFixture() { lib3ds_file_free(m_pFile); }
    void AddMesh(const char* szName, const std::vector<STriangle>& arrTriangles)
    {
        Lib3dsMesh* pMesh = lib3ds_mesh_new(szName);
        // Corner k of triangle f gets its own point f * 3 + k, so triangle 1 uses points 3, 4 and
        // 5. Nothing is shared in the input, and welding seen in the output is the converter's
        // work.
        lib3ds_mesh_new_point_list(pMesh, Lib3dsDword(arrTriangles.size() * 3));
        lib3ds_mesh_new_texel_list(pMesh, Lib3dsDword(arrTriangles.size() * 3));
        lib3ds_mesh_new_face_list(pMesh, Lib3dsDword(arrTriangles.size()));
        for (size_t f = 0; f < arrTriangles.size(); ++f) {
            for (int k = 0; k < 3; ++k) {
                std::memcpy(pMesh->pointL[f * 3 + size_t(k)].pos, arrTriangles[f].arrPoints[k], sizeof(float) * 3);
                // u depends on the corner's place in its triangle (0, 0.5, 1), so equal positions
                // in different places differ in texture coordinates.
                pMesh->texelL[f * 3 + size_t(k)][0] = float(k) * 0.5f;
                pMesh->texelL[f * 3 + size_t(k)][1] = 0.25f;
                pMesh->faceL[f].points[k] = Lib3dsWord(f * 3 + size_t(k));
            }
            std::strcpy(pMesh->faceL[f].material, arrTriangles[f].szMaterial);
        }
        lib3ds_file_insert_mesh(m_pFile, pMesh);
    }
    void AddNode(const char* szName, const char* szInstance = "")
    {
        Lib3dsNode* pNode = lib3ds_node_new_object();
        std::strcpy(pNode->name, szName);
        std::strcpy(pNode->data.object.instance, szInstance);
        pNode->node_id = Lib3dsWord(m_nNextId++);
        // Set before the insert, which uses the parent id to place the node; here each node
        // becomes a root.
        pNode->parent_id = LIB3DS_NO_PARENT;
        lib3ds_file_insert_node(m_pFile, pNode);
    }
    std::string Save(const CTempDir& dir, const char* szName) const
    {
        const std::string strPath = dir.File(szName);
        // An ASSERT cannot be used in a function that returns a value, so after a failed save the
        // test goes on with the path.
        EXPECT_TRUE(lib3ds_file_save(m_pFile, strPath.c_str()));
        return strPath;
    }

private:
    Lib3dsFile* m_pFile;
    int m_nNextId = 0;
};

// The mesh nodes of a converted file: vertex and index counts, and the generated material's values.
struct SConvertedNode {
    // bSkinned starts at -1 so that a value that was never read cannot pass for "not skinned" (0).
    int32_t nVertices = 0, nIndices = 0, nFormat = 0, bSkinned = -1;
    std::string strName, strShader, strTexture;
    c_VECTOR vSpec{};
};

std::vector<SConvertedNode> ReadConverted(const std::string& strPath)
{
    std::unique_ptr<c_PARSER> pReader(CreateBinaryReadParser(strPath.c_str(), nullptr));
    std::vector<SConvertedNode> arrNodes;
    // A file that cannot be opened gives an empty list, which the callers' check for one node
    // turns into a failure.
    if (!pReader)
        return arrNodes;
    char szText[128] = {};
    EXPECT_TRUE(pReader->GetString("AniFileName", szText, sizeof(szText), 1));
    EXPECT_STREQ(szText, "<none>");
    // Nodes are numbered from 0 without gaps; the first missing number ends the loop.
    for (int n = 0; pReader->HasSection(n); ++n) {
        SConvertedNode node;
        pReader->BeginSection(n);
        pReader->GetInt("NumVertexes", &node.nVertices, 1);
        pReader->GetInt("NumFaces", &node.nIndices, 1);
        pReader->GetInt("VertexFormat", &node.nFormat, 1);
        pReader->GetBool("Skinned", &node.bSkinned, 1);
        pReader->GetString("Name", szText, sizeof(szText), 1);
        node.strName = szText;
        pReader->BeginSection(MATERIAL_SECTION);
        pReader->GetString("ShaderName", szText, sizeof(szText), 1);
        node.strShader = szText;
        // The buffer still holds the shader name. Without this, a material lacking TexS0 could
        // show that name as its texture.
        szText[0] = 0;
        pReader->GetString("TexS0", szText, sizeof(szText), 0);
        node.strTexture = szText;
        pReader->GetVector("SpecColor", &node.vSpec, 1);
        pReader->EndSection();
        pReader->EndSection();
        arrNodes.push_back(node);
    }
    return arrNodes;
}

constexpr STriangle STONE{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, "Stone"};
// Shares the positions (1, 0, 0) and (0, 1, 0) with STONE, but with u 0 and 0.5 instead of 0.5 and
// 1, and its winding faces the other way.
constexpr STriangle STONE_NEXT{{{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, "Stone"};

} // namespace

TEST(Convert3DS, FacesOfAMaterialBecomeOneWeldedStaticNode)
{
    CTempDir dir;
    CErrorCapture errors;
    C3dsFixture fixture;
    // The second triangle shares an edge with the first but not its normals' packing in every corner:
    // only corners equal in position, texture coordinates and normal weld.
    fixture.AddMesh("Rock", {STONE, {{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, ""}, {{{7, 7, 7}, {8, 7, 7}, {7, 8, 7}}, "Lost"}});
    fixture.AddNode("Rock");
    fixture.AddMesh("$$$DUMMY", {STONE});
    fixture.AddNode("$$$DUMMY");
    const std::string strOut = dir.File("cache/out.tmp");
    ASSERT_TRUE(Convert3DSFile(fixture.Save(dir, "rock.3ds").c_str(), strOut.c_str()));
    const std::vector<SConvertedNode> arrNodes = ReadConverted(strOut);
    // Faces without a material and with one the file lacks are dropped; the dummy adds nothing.
    ASSERT_EQ(arrNodes.size(), 1u);
    const SConvertedNode& node = arrNodes[0];
    // Nine points go in with Rock; only the three of the "Stone" face come out.
    EXPECT_EQ(node.nVertices, 3);
    EXPECT_EQ(node.nIndices, 3);
    EXPECT_EQ(node.nFormat, 1);
    EXPECT_EQ(node.bSkinned, 0);
    EXPECT_EQ(node.strName, "$Merged$");
    EXPECT_EQ(node.strShader, "light.efx");
    EXPECT_EQ(node.strTexture, "stone.dds");
    // The file keeps colours in bytes.
    EXPECT_NEAR(node.vSpec.x, 0.25f, 1.0f / 255);
    EXPECT_FLOAT_EQ(node.vSpec.w, 32.0f);
    // Dropping faces and skipping the dummy are normal outcomes, not reported errors.
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(Convert3DS, AMeshShownTwiceAddsItsFacesTwiceToTheSameNode)
{
    CTempDir dir;
    C3dsFixture fixture;
    fixture.AddMesh("Rock", {STONE, STONE_NEXT});
    fixture.AddNode("Rock");
    // No mesh is called "Other", so this node reaches Rock through its instance name.
    fixture.AddNode("Other", "Rock");
    const std::string strOut = dir.File("out.tmp");
    ASSERT_TRUE(Convert3DSFile(fixture.Save(dir, "twice.3ds").c_str(), strOut.c_str()));
    const std::vector<SConvertedNode> arrNodes = ReadConverted(strOut);
    ASSERT_EQ(arrNodes.size(), 1u);
    // Welded vertices are shared by both showings; the indices are not.
    EXPECT_EQ(arrNodes[0].nIndices, 12);
    // Two triangles shown twice have 12 corners; the second showing repeats the first's 6, so at
    // most 6 vertices remain.
    EXPECT_LE(arrNodes[0].nVertices, 6);
}

TEST(Convert3DS, ADamagedFileIsReportedAndTheCacheLeftAlone)
{
    CTempDir dir;
    CErrorCapture errors;
    const std::string strOut = dir.File("out.tmp");
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // conversion runs.
    std::ofstream(strOut) << "previous";
    C3dsFixture fixture;
    fixture.AddMesh("Rock", {STONE});
    fixture.AddNode("Rock");
    const std::string strGood = fixture.Save(dir, "good.3ds");
    std::ifstream good(strGood, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string strBytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    // A good file cut after 20 bytes, 100 equal bytes, and an empty file.
    const std::string arrDamaged[] = {strBytes.substr(0, 20), std::string(100, '\x7f'), ""};
    for (const std::string& strDamaged : arrDamaged) {
        std::ofstream(dir.File("bad.3ds"), std::ios::binary | std::ios::trunc) << strDamaged;
        // Cleared in each round so that the count below belongs to one damaged file.
        errors.Clear();
        EXPECT_FALSE(Convert3DSFile(dir.File("bad.3ds").c_str(), strOut.c_str())) << strDamaged.size();
        EXPECT_EQ(errors.Count(), 1u);
    }
    EXPECT_FALSE(Convert3DSFile(dir.File("missing.3ds").c_str(), strOut.c_str()));
    std::ifstream cache(strOut);
    std::string strCache;
    cache >> strCache;
    // A failed conversion that had already opened the output for writing would leave this text
    // empty or changed.
    EXPECT_EQ(strCache, "previous");
}

TEST(Convert3DS, CacheNamesFlattenThePathBelowTheModelsFolder)
{
    char szOut[CONVERTED_PATH_SIZE];
    GetConvertedCacheName("Props\\Rocks/Big:1.3ds", szOut);
    const std::string strOut = szOut;
    // Backslash, slash and colon each become "!", while the extension stays. Only the end of the
    // path is compared, as the folder before it may vary.
    EXPECT_NE(strOut.find("_MeshCache_\\$CACHE_Props!Rocks!Big!1.3ds_3dsc.tmp"), std::string::npos) << strOut;
}
