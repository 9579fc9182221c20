/*
 * Collects descriptions of meshes, cloths, boxes, lights and locators and writes them as one
 * binary key file. The builder calls copy each description into a list of its kind and add an
 * entry to a common node list, so the order of the calls fixes the order of the node sections.
 * Nothing reaches the disk until WriteFile walks that list and hands each entry to the function
 * for its kind. The Append functions work earlier, on a mesh description the caller owns: they add
 * vertex bytes, the vertex count and indices together, so geometry must be complete before the
 * mesh is passed to the writer.
 */
#include "tools/lib/ObjectFileWriter.h"

#include "enginecore/Misc/Math3D.h"
#include "enginecore/Parser/ParserWriteBinary.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// These ids are negative as 32-bit integers, so they cannot collide with the node sections, which
// WriteFile numbers from 0 upwards.
constexpr int32_t MATERIAL_SECTION_ID = int32_t(0xFFFFFF03);
constexpr int32_t BOX_TRANSFORM_SECTION_ID = int32_t(0xFFFFFF04);
constexpr int32_t HEADER_SECTION_ID = int32_t(0xFFFF0001);

// Opens its own section inside the mesh's node section. A default fur value is left out key by
// key: 4 layers with a non-zero factor gives FurParams without FurLayers.
void WriteMaterial(c_PARSER& parser, const SObjectMaterialDesc& material)
{
    parser.BeginSection(MATERIAL_SECTION_ID);
    parser.PutString("ShaderName", material.strShader.c_str());
    parser.PutString("Name", material.strName.c_str());
    const float* c = material.arrSpecColor;
    parser.PutVector("SpecColor", c_VECTOR{c[0], c[1], c[2], c[3]});
    if (material.nFurLayers != 4)
        parser.PutInt("FurLayers", material.nFurLayers);
    const float* f = material.arrFurParams;
    if (f[0] != 0 || f[1] != 0 || f[2] != 0 || f[3] != 0)
        parser.PutVector("FurParams", c_VECTOR{f[0], f[1], f[2], f[3]});
    static const char* const s_arrKeys[4] = {"TexS0", "TexS1", "TexS2", "TexS3"};
    // An empty slot leaves out its key and does not move the others: with textures in slots 0 and
    // 2 the file has TexS0 and TexS2.
    for (int i = 0; i < 4; ++i) {
        if (!material.arrTextures[i].empty())
            parser.PutString(s_arrKeys[i], material.arrTextures[i].c_str());
    }
    parser.EndSection();
}

// Named bones take a block of BONE_NAME_BYTES each, the name zero-terminated in it.
void WriteBoneNames(c_PARSER& parser, const std::vector<std::string>& arrNames)
{
    constexpr size_t BONE_NAME_BYTES = 512;
    std::vector<char> arrBlocks(arrNames.size() * BONE_NAME_BYTES, '\0');
    // std::string::copy adds no terminator; the zero-filled buffer provides it, which is why at
    // most 511 characters are copied and a longer name is cut. The second name starts at byte 512.
    for (size_t i = 0; i < arrNames.size(); ++i)
        arrNames[i].copy(&arrBlocks[i * BONE_NAME_BYTES], BONE_NAME_BYTES - 1);
    if (!arrBlocks.empty())
        parser.PutData("BoneIDS", arrBlocks.data(), int(arrBlocks.size()));
}

// Serves both rigid or skinned meshes (type 1) and cloths (type 666). Counts and data are written
// as the description holds them, without comparing one with the other.
void WriteMesh(c_PARSER& parser, const SObjectMeshDesc& mesh, int nType)
{
    parser.PutInt("Type", nType);
    parser.PutInt("LODLevel", mesh.nLODLevel);
    if (nType == CLOTH_NODE_TYPE)
        parser.PutString("CloakMesh", mesh.strCloakMesh.c_str());
    WriteMaterial(parser, mesh.material);
    parser.PutString("Name", mesh.strName.c_str());
    if (!mesh.strSubName.empty())
        parser.PutString("SubName", mesh.strSubName.c_str());
    if (mesh.bNotWalkable)
        parser.PutBool("NotWalkable", 1);
    if (mesh.bFloor)
        parser.PutBool("Floor", 1);
    if (mesh.nSelfID)
        parser.PutInt("SelfID", mesh.nSelfID);
    parser.PutBool("Skinned", mesh.bSkinned ? 1 : 0);
    // Stands outside the skinned block because a rigid mesh can also name its carrying node; the
    // bone list itself is written for skinned meshes alone.
    if (mesh.bBonesByName)
        parser.PutInt("BonesByName", 1);
    if (mesh.bSkinned) {
        parser.PutInt("NumBones", mesh.nNumBones);
        if (!mesh.arrBindMatrices.empty())
            parser.PutData("BindMatrix", mesh.arrBindMatrices.data(), int(mesh.arrBindMatrices.size() * 4));
        // Names and numbers share the key BoneIDS, and BonesByName above tells which of the two it
        // holds. With names chosen, arrBoneIds is ignored.
        if (mesh.bBonesByName)
            WriteBoneNames(parser, mesh.arrBoneNames);
        else if (!mesh.arrBoneIds.empty())
            parser.PutData("BoneIDS", mesh.arrBoneIds.data(), int(mesh.arrBoneIds.size() * 4));
    }
    // The default is the index count, not the triangle count: one box has 12 triangles, so
    // NumFaces is 36 and Faces takes 72 bytes.
    parser.PutInt("NumFaces", mesh.nNumFaces >= 0 ? mesh.nNumFaces : int(mesh.arrIndices.size()));
    // Comes from the counter, not from the size of the byte array. Code that fills arrVertexBytes
    // by hand must set nVertices as well; the Append functions keep the two in step.
    parser.PutInt("NumVertexes", mesh.nVertices);
    parser.PutInt("VertexFormat", mesh.bPacked ? 0 : 1);
    if (!mesh.arrVertexBytes.empty())
        parser.PutData("Vertexes", mesh.arrVertexBytes.data(), int(mesh.arrVertexBytes.size()));
    if (!mesh.arrIndices.empty())
        parser.PutData("Faces", mesh.arrIndices.data(), int(mesh.arrIndices.size() * 2));
}

void WriteBox(c_PARSER& parser, const SObjectBoxDesc& box)
{
    parser.PutInt("Type", 2);
    parser.PutString("Name", box.strName.c_str());
    parser.PutInt("SelfID", box.nSelfID);
    parser.PutVector("TMin", c_VECTOR{box.arrMin[0], box.arrMin[1], box.arrMin[2], box.arrMin[3]});
    parser.PutVector("TMax", c_VECTOR{box.arrMax[0], box.arrMax[1], box.arrMax[2], box.arrMax[3]});
    parser.PutInt("BarrelBase", box.nFlags);
    if (!box.bTransform)
        return;
    c_MATRIX matrix;
    // Copies the 16 floats as raw memory, so this depends on c_MATRIX keeping its elements as
    // contiguous floats in the same row-major order.
    std::memcpy(&matrix, box.arrMatrix, sizeof(box.arrMatrix));
    parser.BeginSection(BOX_TRANSFORM_SECTION_ID);
    // Inside the transform section this key holds the constant 1, not the box's own nSelfID
    // written above. The extents are repeated unchanged.
    parser.PutInt("SelfID", 1);
    parser.PutMatrix("SelfMatrix", matrix);
    parser.PutVector("TMin", c_VECTOR{box.arrMin[0], box.arrMin[1], box.arrMin[2], box.arrMin[3]});
    parser.PutVector("TMax", c_VECTOR{box.arrMax[0], box.arrMax[1], box.arrMax[2], box.arrMax[3]});
    parser.EndSection();
}

void WriteLight(c_PARSER& parser, const SObjectLightDesc& light)
{
    parser.PutInt("Type", 4);
    parser.PutInt("SelfID", light.nSelfID);
    parser.PutString("Name", light.strName.c_str());
    parser.PutFloat("InRange", light.fInRange);
    parser.PutFloat("OutRange", light.fOutRange);
    parser.PutInt("CShadow", light.bCastShadow ? 1 : 0);
    const float* c = light.arrColour;
    parser.PutVector("Color", c_VECTOR{c[0], c[1], c[2], c[3]});
    parser.PutInt("Spot", light.bSpot ? 1 : 0);
    if (light.bSpot)
        parser.PutFloat("Angle", light.fAngle);
}

// The game name is written under both Name and GameName. Each of the three limit keys gets five
// zero floats, 20 bytes.
void WriteLocator(c_PARSER& parser, const SObjectLocatorDesc& locator)
{
    parser.PutInt("Type", 5);
    parser.PutString("Name", locator.strGameName.c_str());
    parser.PutInt("SelfID", locator.nSelfID);
    parser.PutString("GameName", locator.strGameName.c_str());
    const float* p = locator.arrPosition;
    parser.PutVector("LPos", c_VECTOR{p[0], p[1], p[2], p[3]});
    const float arrLimits[5] = {};
    for (const char* szKey : {"LocLimX", "LocLimY", "LocLimZ"})
        parser.PutData(szKey, arrLimits, int(sizeof(arrLimits)));
}

// Appends the struct's bytes as they lie in memory, which works because its size is asserted to be
// 36, without padding. The mesh must hold static vertices alone, since a mixed stride would shift
// every vertex after the first of another size.
void AppendVertex(SObjectMeshDesc& mesh, const SObjectVertex& vertex)
{
    const auto* pBytes = reinterpret_cast<const uint8_t*>(&vertex);
    mesh.arrVertexBytes.insert(mesh.arrVertexBytes.end(), pBytes, pBytes + sizeof(vertex));
    ++mesh.nVertices;
}

// A quad of four corners (counter-clockwise seen from outside) with one normal.
void AppendQuad(SObjectMeshDesc& mesh, const float (&arrCorners)[4][3], const float arrNormal[3])
{
    // Taken before the vertices are added, so the indices below are relative to this quad: with 4
    // vertices present they are 4, 5, 6 and 4, 6, 7. Indices have 16 bits, so a mesh must stay
    // within 65536 vertices.
    const uint16_t nBase = uint16_t(mesh.nVertices);
    const uint32_t nNormal = PackObjectNormal(arrNormal[0], arrNormal[1], arrNormal[2]);
    // The first two corners get v = 1 and the last two v = 0, so a side face listed from its lower
    // edge has the texture's v = 0 edge at the top.
    static const float s_arrUv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        AppendVertex(mesh, {arrCorners[i][0], arrCorners[i][1], arrCorners[i][2], nNormal, 0, s_arrUv[i][0],
                            s_arrUv[i][1], 0, 0});
    const uint16_t arrIndices[6] = {nBase, uint16_t(nBase + 1), uint16_t(nBase + 2),
                                    nBase, uint16_t(nBase + 2), uint16_t(nBase + 3)};
    mesh.arrIndices.insert(mesh.arrIndices.end(), arrIndices, arrIndices + 6);
}

// The normal is the cross product of the edges from corner 0 to corners 1 and 2, so the order of
// the corners decides which way the triangle faces.
void AppendTriangle(SObjectMeshDesc& mesh, const float (&arrCorners)[3][3])
{
    float a[3], b[3], n[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = arrCorners[1][i] - arrCorners[0][i];
        b[i] = arrCorners[2][i] - arrCorners[0][i];
    }
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    // The lower bound prevents a division by zero for a triangle without area; its normal stays
    // zero and packs to 0xFF808080.
    const float fLength = std::max(1e-6f, std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    const uint32_t nNormal = PackObjectNormal(n[0] / fLength, n[1] / fLength, n[2] / fLength);
    const uint16_t nBase = uint16_t(mesh.nVertices);
    static const float s_arrUv[3][2] = {{0, 1}, {1, 1}, {0.5f, 0}};
    for (int i = 0; i < 3; ++i)
        AppendVertex(mesh, {arrCorners[i][0], arrCorners[i][1], arrCorners[i][2], nNormal, 0, s_arrUv[i][0],
                            s_arrUv[i][1], 0, 0});
    const uint16_t arrIndices[3] = {nBase, uint16_t(nBase + 1), uint16_t(nBase + 2)};
    mesh.arrIndices.insert(mesh.arrIndices.end(), arrIndices, arrIndices + 3);
}

}  // namespace

// Maps each component from -1..1 to a byte, clamping first: -1 gives 0, 0 gives 128 (127.5 rounded
// up) and 1 gives 255. x goes to bits 16-23, y to 8-15, z to 0-7, and the top byte is 0xFF. The
// direction (0, 1, 0) becomes 0xFF80FF80.
uint32_t PackObjectNormal(float x, float y, float z)
{
    auto pack = [](float f) { return uint32_t(std::lround((std::clamp(f, -1.0f, 1.0f) * 0.5f + 0.5f) * 255.0f)); };
    return 0xFF000000u | pack(x) << 16 | pack(y) << 8 | pack(z);
}

// Each face gets four vertices of its own, because corners shared between faces would need
// different normals. A box therefore adds 24 vertices and 36 indices. Each min must be below its
// max, or the winding no longer agrees with the fixed normals.
void AppendBoxGeometry(SObjectMeshDesc& mesh, const float arrMin[3], const float arrMax[3])
{
    const float x0 = arrMin[0], y0 = arrMin[1], z0 = arrMin[2], x1 = arrMax[0], y1 = arrMax[1], z1 = arrMax[2];
    // Row f here belongs to row f of arrNormals, in the order +z, -z, +x, -x, +y, -y; reorder both
    // tables together.
    const float arrFaces[6][4][3] = {
        {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
        {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}},
        {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}},
    };
    const float arrNormals[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f)
        AppendQuad(mesh, arrFaces[f], arrNormals[f]);
}

// Builds a static box in a scratch mesh and rewrites each vertex into the wider layout. It sets
// neither bSkinned nor the bone list of the target, so the caller does that, and the target must
// hold 52-byte vertices.
void AppendSkinnedBoxGeometry(SObjectMeshDesc& mesh, const float arrMin[3], const float arrMax[3],
                              const SObjectSkin& bottom, const SObjectSkin& top)
{
    SObjectMeshDesc box;
    AppendBoxGeometry(box, arrMin, arrMax);
    // Read before the count grows at the end, as it shifts the scratch box's indices: with 24
    // vertices already in the mesh, index 5 becomes 29.
    const auto nFirst = uint16_t(mesh.nVertices);
    for (int v = 0; v < box.nVertices; ++v) {
        const uint8_t* pStatic = &box.arrVertexBytes[size_t(v) * 36];
        // Offset 4 is y, after the 4 bytes of x. The exact comparison below holds because the box
        // corners are copied from arrMin and arrMax without arithmetic; a box of zero height takes
        // the bottom skin throughout.
        float fY = 0;
        std::memcpy(&fY, pStatic + 4, 4);
        const SObjectSkin& skin = fY > arrMin[1] ? top : bottom;
        // The new layout is position at 0, three weights at 12, four bone indices at 24, normal
        // and tangent at 28 and the texture pairs at 36, which ends at 52.
        uint8_t arrVertex[52] = {};
        std::memcpy(arrVertex, pStatic, 12);                 // position
        std::memcpy(arrVertex + 12, skin.arrWeights, 12);
        std::memcpy(arrVertex + 24, skin.arrBones, 4);
        std::memcpy(arrVertex + 28, pStatic + 12, 8);        // normal and tangent
        std::memcpy(arrVertex + 36, pStatic + 20, 16);       // texture pairs
        mesh.arrVertexBytes.insert(mesh.arrVertexBytes.end(), arrVertex, arrVertex + 52);
    }
    for (uint16_t nIndex : box.arrIndices)
        mesh.arrIndices.push_back(uint16_t(nFirst + nIndex));
    mesh.nVertices += box.nVertices;
}

// Adds the four sides without a base face: 12 vertices and 12 indices. The base lies at the y of
// arrBaseMin, and the y of arrBaseMax is not read. The apex must be above the base for the
// computed normals to point outwards.
void AppendPyramidGeometry(SObjectMeshDesc& mesh, const float arrBaseMin[3], const float arrBaseMax[3], float fApexY)
{
    const float x0 = arrBaseMin[0], z0 = arrBaseMin[2], x1 = arrBaseMax[0], z1 = arrBaseMax[2], y = arrBaseMin[1];
    const float arrApex[3] = {(x0 + x1) * 0.5f, fApexY, (z0 + z1) * 0.5f};
    const float arrBase[4][3] = {{x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {x0, y, z0}};
    for (int i = 0; i < 4; ++i) {
        const float* a = arrBase[i];
        // The modulo closes the ring: the last side runs from corner 3 back to corner 0.
        const float* b = arrBase[(i + 1) % 4];
        const float arrTriangle[3][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {arrApex[0], arrApex[1], arrApex[2]}};
        AppendTriangle(mesh, arrTriangle);
    }
}

CObjectFileWriter& CObjectFileWriter::Animation(const std::string& strName)
{
    m_strAnimation = strName;
    return *this;
}

// Calling it makes WriteFile add the header section, and a second call replaces the first one's
// values.
CObjectFileWriter& CObjectFileWriter::Header(int nLODLevel, const std::string& strTexture, float fWidth, float fHeight)
{
    m_bHeader = true;
    m_nHeaderLevel = nLODLevel;
    m_strHeaderTexture = strTexture;
    m_arrHeaderSize[0] = fWidth;
    m_arrHeaderSize[1] = fHeight;
    return *this;
}

CObjectFileWriter& CObjectFileWriter::Mesh(const SObjectMeshDesc& mesh)
{
    // The entry must be added before the mesh itself, because the list's size is the new mesh's
    // index only until then. Mesh, Box, Mesh gives sections 0, 1, 2 with indices 0, 0, 1 in their
    // own lists.
    m_arrNodes.push_back({0, m_arrMeshes.size(), 1, mesh.strName});
    m_arrMeshes.push_back(mesh);
    return *this;
}

CObjectFileWriter& CObjectFileWriter::Cloth(const SObjectMeshDesc& mesh)
{
    // Cloths share the mesh list and kind 0 with ordinary meshes; the node type is what makes
    // WriteMesh add the CloakMesh key.
    m_arrNodes.push_back({0, m_arrMeshes.size(), CLOTH_NODE_TYPE, mesh.strName});
    m_arrMeshes.push_back(mesh);
    return *this;
}

CObjectFileWriter& CObjectFileWriter::Box(const SObjectBoxDesc& box)
{
    m_arrNodes.push_back({1, m_arrBoxes.size(), 2, box.strName});
    m_arrBoxes.push_back(box);
    return *this;
}

CObjectFileWriter& CObjectFileWriter::Light(const SObjectLightDesc& light)
{
    m_arrNodes.push_back({3, m_arrLights.size(), 4, light.strName});
    m_arrLights.push_back(light);
    return *this;
}

CObjectFileWriter& CObjectFileWriter::Locator(const SObjectLocatorDesc& locator)
{
    m_arrNodes.push_back({4, m_arrLocators.size(), 5, locator.strGameName});
    m_arrLocators.push_back(locator);
    return *this;
}

CObjectFileWriter& CObjectFileWriter::OtherNode(int nType, const std::string& strName)
{
    // The index is a filler: kind 2 has no list, and WriteFile takes its type and name from the
    // entry itself.
    m_arrNodes.push_back({2, 0, nType, strName});
    return *this;
}

// Changes nothing in the writer, so the same content can be written to several paths. False is
// returned when the file does not open, before any key is put.
bool CObjectFileWriter::WriteFile(const std::string& strPath) const
{
    c_PARSER_WRITE_BINARY parser(strPath.c_str());
    if (!parser.IsOpen())
        return false;
    parser.PutString("AniFileName", m_strAnimation.c_str());
    if (m_bHeader) {
        parser.BeginSection(HEADER_SECTION_ID);
        parser.PutInt("LODLevel", m_nHeaderLevel);
        parser.PutString("Name", m_strHeaderTexture.c_str());
        parser.PutVector("DestParams", c_VECTOR{m_arrHeaderSize[0], m_arrHeaderSize[1], 0, 0});
        parser.EndSection();
    }
    for (size_t n = 0; n < m_arrNodes.size(); ++n) {
        // nKind selects the list and the function, nType is the number put in the file. Boxes,
        // lights and locators write their own constant instead of node.nType, so a changed type
        // must be changed in both places.
        const SNode& node = m_arrNodes[n];
        parser.BeginSection(int32_t(n));
        if (node.nKind == 0) {
            WriteMesh(parser, m_arrMeshes[node.nIndex], node.nType);
        } else if (node.nKind == 1) {
            WriteBox(parser, m_arrBoxes[node.nIndex]);
        } else if (node.nKind == 3) {
            WriteLight(parser, m_arrLights[node.nIndex]);
        } else if (node.nKind == 4) {
            WriteLocator(parser, m_arrLocators[node.nIndex]);
        } else {
            parser.PutInt("Type", node.nType);
            parser.PutString("Name", node.strName.c_str());
        }
        parser.EndSection();
    }
    return true;
}

void AppendClothSheet(SObjectMeshDesc& mesh, const float arrCorner[3], const float arrAcross[3], const float arrDown[3],
                      int nColumns, int nRows)
{
    // A single row or column has no cells, and the divisions by nRows - 1 and nColumns - 1 below
    // would divide by zero. The mesh is left untouched.
    if (nColumns < 2 || nRows < 2)
        return;
    // Down cross across, which matches the winding of the triangles below: across +x and down -y
    // give a sheet facing +z.
    float n[3] = {arrDown[1] * arrAcross[2] - arrDown[2] * arrAcross[1], arrDown[2] * arrAcross[0] - arrDown[0] * arrAcross[2],
                  arrDown[0] * arrAcross[1] - arrDown[1] * arrAcross[0]};
    const float fLength = std::max(1e-6f, std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    // Free vertices carry alpha 0 in their packed normal, the pinned first row 0xFF.
    const uint32_t nNormal = PackObjectNormal(n[0] / fLength, n[1] / fLength, n[2] / fLength) & 0x00FFFFFFu;
    const auto nBase = uint16_t(mesh.nVertices);
    for (int r = 0; r < nRows; ++r) {
        const float fDown = float(r) / float(nRows - 1);
        for (int c = 0; c < nColumns; ++c) {
            const float fAcross = float(c) / float(nColumns - 1);
            float p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = arrCorner[i] + fAcross * arrAcross[i] + fDown * arrDown[i];
            // The mask above cleared the alpha that PackObjectNormal sets, so the first row needs
            // it put back here.
            AppendVertex(mesh, {p[0], p[1], p[2], nNormal | (r == 0 ? 0xFF000000u : 0u), 0, fAcross, fDown, 0, 0});
        }
    }
    for (int r = 0; r + 1 < nRows; ++r)
        for (int c = 0; c + 1 < nColumns; ++c) {
            // Corners of one cell: a and b on the upper row, d and e below them. Neighbouring
            // cells share vertices, as the whole sheet has one normal. With 3 columns, 2 rows and
            // base 0, the first cell gives 0, 3, 1 and 1, 3, 4.
            const auto a = uint16_t(nBase + r * nColumns + c), b = uint16_t(a + 1), d = uint16_t(a + nColumns),
                       e = uint16_t(d + 1);
            mesh.arrIndices.insert(mesh.arrIndices.end(), {a, d, b, b, d, e});
        }
}
