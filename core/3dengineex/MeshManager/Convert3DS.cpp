/*
 * Gathers a 3DS scene into lists in memory, then writes the lists out as numbered node sections of
 * a binary object file. Convert3DSToCache names the target and hands over to Convert3DSFile, which
 * loads the scene, walks its node tree and fills one SConversion with merged meshes and materials.
 * A merged mesh knows its material by index, so the material list may only grow while faces are
 * gathered. The scene has to stay loaded until the walk is over, because the walk reads its
 * points, faces and names directly.
 */
#include "3dengineex/MeshManager/Convert3DS.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/Material.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Parser/Parser.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace {

// Compared per component, not as a distance: two points may differ by this much on x, y and z at
// once and still weld.
constexpr float WELD_TOLERANCE = 0.0001f;
// Vertices are looked up by x in slots ten times wider than the tolerance: a match lies in its own slot
// or a neighbour, so welding need not compare a new vertex with every vertex of the mesh.
constexpr float WELD_SLOT = 0.001f;

#pragma pack(push, 1)
// The static vertex of mesh nodes (vertex format 1, 36 bytes).
struct SStaticVertex {
    float x, y, z;
    uint32_t nDiffuse;  // the packed normal
    uint32_t nSpecular;
    float u0, v0, u1, v1;
};
#pragma pack(pop)
// The vertices go into the file as raw memory, so field order and size are the file format: nine
// fields of four bytes, 3 + 1 + 1 + 4, without padding.
static_assert(sizeof(SStaticVertex) == 36);

// Each vertex in arrVertices is also listed in mapSlots under the slot of its x; one missing there
// would not be found again and would be stored twice. arrIndices holds three entries per face.
struct SMergedMesh {
    const Lib3dsMesh* pMesh = nullptr;  // a key, not owned
    std::string strName;
    // Index into SConversion::arrMaterials; -1 gathers the faces without a material, which
    // WriteMergedMesh later leaves out.
    int32_t nMaterial = -1;
    std::vector<SStaticVertex> arrVertices;
    std::vector<uint16_t> arrIndices;
    std::unordered_map<int64_t, std::vector<uint32_t>> mapSlots;  // x slot -> vertex indices
};

// Floor, not truncation, keeps the slots around zero as wide as the others: -0.0004 falls into
// slot -1 and 0.0004 into slot 0, where truncation would put both into 0.
int64_t WeldSlot(float x)
{
    return int64_t(std::floor(double(x) / double(WELD_SLOT)));
}

struct SConvertedMaterial {
    std::string strName;
    std::string strTexture;
    float arrSpecColor[4] = {};
};

// The lists of the conversion under way; one conversion runs at a time.
struct SConversion {
    // Loaded and freed by Convert3DSFile; the struct itself does not release it.
    Lib3dsFile* pFile = nullptr;
    std::vector<SMergedMesh> arrMeshes;
    std::vector<SConvertedMaterial> arrMaterials;
};

// A signed unit vector in the colour bytes: each component -1..1 as 0..255, w in the alpha byte.
uint32_t PackSignedVectorToColor(float x, float y, float z, float w)
{
    // -1 becomes 0, 1 becomes 255, and 0 gives 127.5, which rounds up to 128. The normal (0, 0, 1)
    // with w = 0 is thus 0x808080FF.
    const auto byte = [](float f) { return uint32_t(std::lround((std::clamp(f, -1.0f, 1.0f) * 0.5f + 0.5f) * 255.0f)); };
    return byte(w) << 24 | byte(x) << 16 | byte(y) << 8 | byte(z);
}

// Materials are told apart by name alone: the first one of a name is stored and later faces get
// its index. A null material, as when the file has none of the name a face asks for, gives -1.
int AddConvertedMaterial(SConversion& conversion, const Lib3dsMaterial* pMaterial)
{
    if (!pMaterial)
        return -1;
    auto& arrMaterials = conversion.arrMaterials;
    for (size_t i = 0; i < arrMaterials.size(); ++i) {
        if (arrMaterials[i].strName == pMaterial->name)
            return int(i);
    }
    SConvertedMaterial material;
    material.strName = pMaterial->name;
    material.strTexture = pMaterial->texture1_map.name;
    material.arrSpecColor[0] = pMaterial->specular[0];
    material.arrSpecColor[1] = pMaterial->specular[1];
    material.arrSpecColor[2] = pMaterial->specular[2];
    // The specular power doubles with each tenth of shininess: 0 gives 1, 0.5 gives 32, and from
    // 0.7 upwards the cap of 128 holds.
    material.arrSpecColor[3] = std::min(std::pow(2.0f, pMaterial->shininess * 10.0f), 128.0f);
    arrMaterials.push_back(material);
    return int(arrMaterials.size()) - 1;
}

// The merged mesh of the pair that still has room for a face; a new one when there is none.
SMergedMesh& GetMergedMesh(SConversion& conversion, const Lib3dsMesh* pMesh, int nMaterial)
{
    // Searched from the back because only the newest mesh of a pair can have room: a further one
    // is begun only when the one before it is full, and meshes never shrink, hence the break at
    // the first match.
    auto& arrMeshes = conversion.arrMeshes;
    for (auto it = arrMeshes.rbegin(); it != arrMeshes.rend(); ++it) {
        if (it->pMesh == pMesh && it->nMaterial == nMaterial) {
            // Room is asked for three new vertices even if the face would weld with old ones. The
            // last face let in finds at most 65,532 vertices, so the highest index is 65,534 and
            // fits 16 bits.
            if (it->arrVertices.size() + 3 <= MERGED_MESH_VERTICES)
                return *it;
            break;
        }
    }
    SMergedMesh merged;
    merged.pMesh = pMesh;
    merged.strName = pMesh->name;
    merged.nMaterial = nMaterial;
    arrMeshes.push_back(std::move(merged));
    // The reference holds only until the next mesh is added, which may move the vector;
    // ConvertMeshNode therefore asks anew for each face.
    return arrMeshes.back();
}

// The first vertex (lowest index) within the tolerance in position and texture coordinates with equal
// colours; -1 when there is none.
int FindMergedVertex(const SMergedMesh& merged, const SStaticVertex& v)
{
    const auto near = [](float a, float b) { return std::fabs(a - b) <= WELD_TOLERANCE; };
    int nFound = -1;
    // Two matching vertices can lie on both sides of a slot border: 0.00195 is in slot 1 and
    // 0.00203 in slot 2, though they are only 0.00008 apart.
    const int64_t nSlot = WeldSlot(v.x);
    for (int64_t nNear = nSlot - 1; nNear <= nSlot + 1; ++nNear) {
        const auto it = merged.mapSlots.find(nNear);
        if (it == merged.mapSlots.end())
            continue;
        for (const uint32_t i : it->second) {
            const SStaticVertex& o = merged.arrVertices[i];
            // Slots are visited in order of x, not of index, so a later slot may hold a lower
            // index; the first test keeps the lowest match over all three slots.
            if ((nFound < 0 || int(i) < nFound) && near(o.x, v.x) && near(o.y, v.y) && near(o.z, v.z) &&
                near(o.u0, v.u0) && near(o.v0, v.v0) && near(o.u1, v.u1) && near(o.v1, v.v1) &&
                o.nDiffuse == v.nDiffuse && o.nSpecular == v.nSpecular)
                nFound = int(i);
        }
    }
    return nFound;
}

void ConvertMeshNode(SConversion& conversion, Lib3dsNode* pNode)
{
    if (pNode->type != LIB3DS_OBJECT_NODE || std::strcmp(pNode->name, "$$$DUMMY") == 0)
        return;
    // The instance name is the second try when no mesh bears the node's name; a node for which
    // both fail adds nothing.
    Lib3dsMesh* pMesh = lib3ds_file_mesh_by_name(conversion.pFile, pNode->name);
    if (!pMesh)
        pMesh = lib3ds_file_mesh_by_name(conversion.pFile, pNode->data.object.instance);
    if (!pMesh || !pMesh->faces)
        return;
    // One normal per face corner, corner k of face f at f * 3 + k. Corners that share a point but
    // differ in packed normal stay separate vertices, which keeps hard edges hard.
    std::vector<Lib3dsVector> arrNormals(size_t(pMesh->faces) * 3);
    lib3ds_mesh_calculate_normals(pMesh, arrNormals.data());
    for (Lib3dsDword f = 0; f < pMesh->faces; ++f) {
        const Lib3dsFace& face = pMesh->faceL[f];
        // A face that names a point the mesh does not have is damaged: it is left out whole.
        if (face.points[0] >= pMesh->points || face.points[1] >= pMesh->points || face.points[2] >= pMesh->points)
            continue;
        const int nMaterial = face.material[0]
                                  ? AddConvertedMaterial(conversion,
                                                         lib3ds_file_material_by_name(conversion.pFile, face.material))
                                  : -1;
        SMergedMesh& merged = GetMergedMesh(conversion, pMesh, nMaterial);
        for (int k = 0; k < 3; ++k) {
            const Lib3dsWord nPoint = face.points[k];
            const float* p = pMesh->pointL[nPoint].pos;
            const float* n = arrNormals[size_t(f) * 3 + size_t(k)];
            // The texture coordinate list may be missing or shorter than the point list; points
            // beyond it get 0, 0.
            const bool bTexel = pMesh->texelL && nPoint < pMesh->texels;
            const SStaticVertex vertex{p[0], p[1], p[2], PackSignedVectorToColor(n[0], n[1], n[2], 0.0f), 0,
                                       bTexel ? pMesh->texelL[nPoint][0] : 0.0f,
                                       bTexel ? pMesh->texelL[nPoint][1] : 0.0f, 0.0f, 0.0f};
            int nIndex = FindMergedVertex(merged, vertex);
            if (nIndex < 0) {
                nIndex = int(merged.arrVertices.size());
                merged.arrVertices.push_back(vertex);
                // Entered at once, so that the next corners, even of this same face, can weld with
                // the new vertex.
                merged.mapSlots[WeldSlot(vertex.x)].push_back(uint32_t(nIndex));
            }
            merged.arrIndices.push_back(uint16_t(nIndex));
        }
    }
}

// Children before parents.
void ConvertNodeTree(SConversion& conversion, Lib3dsNode* pNode)
{
    // The order of this walk decides the order of the merged meshes and with it their section
    // numbers in the file.
    for (Lib3dsNode* pChild = pNode->childs; pChild; pChild = pChild->next)
        ConvertNodeTree(conversion, pChild);
    ConvertMeshNode(conversion, pNode);
}

// Writes into the section that is open in the writer, so it must run between BeginSection and
// EndSection of the mesh node. Only the texture name and the specular colour come from the 3DS
// material; the rest is fixed.
void WriteGeneratedMaterial(c_PARSER& writer, const SConvertedMaterial& material)
{
    if (!writer.BeginSection(MATERIAL_SECTION)) {
        REPORT_ERROR(nullptr);
        return;
    }
    const c_VECTOR vZero{0, 0, 0, 0};
    const c_VECTOR vSpec{material.arrSpecColor[0], material.arrSpecColor[1], material.arrSpecColor[2],
                         material.arrSpecColor[3]};
    writer.PutString("Name", "<Generated>");
    writer.PutString("ShaderName", "light.efx");
    if (!material.strTexture.empty())
        writer.PutString("TexS0", material.strTexture.c_str());
    writer.PutVector("SpecColor", vSpec);
    writer.PutVector("DestColor", vZero);
    writer.PutFloat("AFactor", 1.0f);
    writer.PutInt("RefFromSky", 0);
    writer.PutInt("FurLayers", 4);
    writer.PutVector("FurParams", vZero);
    writer.PutVector("DestParams", vZero);
    writer.EndSection();
}

// Returns whether section nSection was used up. The caller advances its number only then, so
// skipped meshes leave no gap in the numbering.
bool WriteMergedMesh(c_PARSER& writer, int nSection, const SMergedMesh& merged,
                     const std::vector<SConvertedMaterial>& arrMaterials)
{
    // The material test also guards the lookup in arrMaterials below, where -1 would be no valid
    // index.
    if (merged.arrVertices.empty() || merged.nMaterial < 0)
        return false;
    if (!writer.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        return false;
    }
    writer.PutInt("Type", 1);
    writer.PutString("SubName", "");
    writer.PutString("Name", "$Merged$");
    writer.PutInt("SelfID", 0);
    writer.PutBool("Floor", 0);
    writer.PutInt("LODLevel", 0);
    writer.PutBool("Skinned", 0);
    writer.PutInt("VertexFormat", 1);
    writer.PutData("Faces", merged.arrIndices.data(), int(merged.arrIndices.size() * 2));
    writer.PutData("Vertexes", merged.arrVertices.data(), int(merged.arrVertices.size() * sizeof(SStaticVertex)));
    // NumFaces counts indices, not triangles. A quad of two triangles sharing an edge gives
    // NumFaces 6 and NumVertexes 4, with 12 bytes of Faces and 144 of Vertexes.
    writer.PutInt("NumFaces", int32_t(merged.arrIndices.size()));
    writer.PutInt("NumVertexes", int32_t(merged.arrVertices.size()));
    WriteGeneratedMaterial(writer, arrMaterials[size_t(merged.nMaterial)]);
    writer.EndSection();
    return true;
}

} // namespace

// The models folder is cut off the front, ignoring case, and the rest becomes one flat file name:
// "props\barrel.3ds" below it gives "$CACHE_props!barrel.3ds_3dsc.tmp". A null path counts as
// empty; a result too long for szOut is cut short.
void GetConvertedCacheName(const char* sz3dsPath, char* szOut)
{
    std::memset(szOut, 0, CONVERTED_PATH_SIZE);
    std::string strFolder = GetUserFolder().GetText();
    if (!strFolder.empty() && strFolder.back() != '\\')
        strFolder += '\\';
    strFolder += "_MeshCache_";
    char szModels[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, "", DATA_MODELS, szModels);
    const size_t nPrefix = std::strlen(szModels);
    const char* szRelative = sz3dsPath ? sz3dsPath : "";
    if (nPrefix && strncasecmp(szRelative, szModels, nPrefix) == 0)
        szRelative += nPrefix;
    std::string strName = std::string("$CACHE_") + szRelative + "_3dsc.tmp";
    // Only the name is flattened, before the folder is put in front: a separator left in it would
    // ask for subfolders that are not created.
    std::replace_if(strName.begin(), strName.end(), [](char c) { return c == '/' || c == ':' || c == '\\'; }, '!');
    std::snprintf(szOut, CONVERTED_PATH_SIZE, "%s\\%s", strFolder.c_str(), strName.c_str());
}

bool Convert3DSFile(const char* szHost3dsPath, const char* szHostOutPath)
{
    SConversion conversion;
    conversion.pFile = szHost3dsPath ? lib3ds_file_load(szHost3dsPath) : nullptr;
    if (!conversion.pFile) {
        REPORT_ERROR("Cannot open [%s] !", szHost3dsPath ? szHost3dsPath : "");
        return false;
    }
    std::error_code error;
    // With the error code a failure does not throw; it shows when the writer cannot be created.
    std::filesystem::create_directories(std::filesystem::path(szHostOutPath).parent_path(), error);
    std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(szHostOutPath));
    if (pWriter) {
        lib3ds_file_eval(conversion.pFile, 0.0f);
        for (Lib3dsNode* pNode = conversion.pFile->nodes; pNode; pNode = pNode->next)
            ConvertNodeTree(conversion, pNode);
        pWriter->PutString("AniFileName", "<none>");
        // Counts the sections written, not the meshes visited.
        int nSection = 0;
        for (const SMergedMesh& merged : conversion.arrMeshes)
            nSection += WriteMergedMesh(*pWriter, nSection, merged, conversion.arrMaterials) ? 1 : 0;
    } else {
        REPORT_ERROR("Cannot write [%s] !", szHostOutPath);
    }
    // Reached with and without a writer, so the scene is freed either way. The pMesh keys dangle
    // from here on, but they are compared only during the walk.
    lib3ds_file_free(conversion.pFile);
    return pWriter != nullptr;
}

bool Convert3DSToCache(char* szOut, const char* sz3dsPath)
{
    // Done before the check, so szOut is filled even when the function returns false.
    GetConvertedCacheName(sz3dsPath, szOut);
    // Without a user folder the cache would land at the file system's root.
    if (!*GetUserFolder().GetText()) {
        REPORT_ERROR("No user folder for the mesh cache of [%s] !", sz3dsPath ? sz3dsPath : "");
        return false;
    }
    // The temporary host paths live until the full call has ended, so both pointers stay valid
    // throughout the conversion.
    return Convert3DSFile(sz3dsPath ? ToHostPath(sz3dsPath).GetText() : nullptr, ToHostPath(szOut).GetText());
}
