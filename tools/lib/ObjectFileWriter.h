#pragma once
// Writer of object files (binary typed key files) for fixtures and the demo models: the animation name,
// an optional impostor header, then node sections 0, 1, 2, ... of meshes (with their material section)
// and boxes. Vertices are given in the engine's memory layout (36-byte static, 52-byte skinned) and
// written with "VertexFormat" 1, or packed (32 / 48 bytes, no second texture pair) with format 0.
// Nothing is checked: fixtures of damaged files are written through the same calls.
#include <cstdint>
#include <string>
#include <vector>

struct SObjectMaterialDesc {
    std::string strShader = "metal.efx";
    std::string strName = "Material";
    float arrSpecColor[4] = {0, 0, 0, 0};
    std::string arrTextures[4];
    // Fur: the shell count and the factor (x, y, z) with the step between shells (w); written only when
    // they differ from the reader's defaults (4 shells, zeros).
    int nFurLayers = 4;
    float arrFurParams[4] = {0, 0, 0, 0};
};

// A static vertex of the memory layout.
struct SObjectVertex {
    float x, y, z;
    uint32_t nNormal;   // packed
    uint32_t nTangent;  // packed
    float u0, v0, u1, v1;
};
static_assert(sizeof(SObjectVertex) == 36);

struct SObjectMeshDesc {
    std::string strName;
    std::string strSubName;
    int nLODLevel = 0;
    SObjectMaterialDesc material;
    bool bSkinned = false;
    bool bPacked = false;           // vertex bytes are packed (format 0)
    bool bNotWalkable = false;
    bool bFloor = false;            // the mesh keeps a copy of its triangles for the walkable floor
    int nNumBones = 0;              // written for skinned meshes
    std::vector<int32_t> arrBoneIds;
    // Bones and the carrying node named instead of numbered: the carrying node is the one named as the
    // mesh, and the bones are arrBoneNames (written in place of the ids).
    bool bBonesByName = false;
    std::vector<std::string> arrBoneNames;
    std::vector<float> arrBindMatrices;  // 16 per bone; none: the key is left out
    std::vector<uint8_t> arrVertexBytes;
    int nVertices = 0;
    std::vector<uint16_t> arrIndices;
    int nNumFaces = -1;             // "NumFaces"; -1: the number of indices
    int32_t nSelfID = 0;            // the animation node that carries a rigid mesh; 0: none
    // Cloth nodes only: the name of the node that collides with the cloth ("<none>": none).
    std::string strCloakMesh = "<none>";
};

constexpr int CLOTH_NODE_TYPE = 666;

struct SObjectBoxDesc {
    std::string strName;
    int32_t nSelfID = 0;
    float arrMin[4] = {}, arrMax[4] = {};
    int32_t nFlags = 0;
    // A transform section (kind 1) with this matrix, row-major: a box that places a locator.
    bool bTransform = false;
    float arrMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// A light node: a point light, or a spot light with its full cone angle (radians), moved by the tree
// node of its SelfID.
struct SObjectLightDesc {
    std::string strName;
    int32_t nSelfID = 0;
    float arrColour[4] = {1, 1, 1, 1};
    float fInRange = 16.0f, fOutRange = 32.0f;
    bool bCastShadow = false;
    bool bSpot = false;
    float fAngle = 0.0f;
};

// A locator node: its game name and the tree node of its SelfID.
struct SObjectLocatorDesc {
    std::string strGameName;
    int32_t nSelfID = 0;
    float arrPosition[4] = {};
};

class CObjectFileWriter {
public:
    // "AniFileName"; "<none>" for objects without an animation tree.
    CObjectFileWriter& Animation(const std::string& strName);
    CObjectFileWriter& Header(int nLODLevel, const std::string& strTexture, float fWidth, float fHeight);
    CObjectFileWriter& Mesh(const SObjectMeshDesc& mesh);
    // A cloth node: the mesh keys with type 666 and "CloakMesh". Pinned vertices have a diffuse alpha of
    // 0xFF in their packed normal.
    CObjectFileWriter& Cloth(const SObjectMeshDesc& mesh);
    CObjectFileWriter& Box(const SObjectBoxDesc& box);
    CObjectFileWriter& Light(const SObjectLightDesc& light);
    CObjectFileWriter& Locator(const SObjectLocatorDesc& locator);
    // A node section with only "Type" (and a name), for node kinds the engine does not read.
    CObjectFileWriter& OtherNode(int nType, const std::string& strName);
    // Writes the file; false when it cannot be created.
    bool WriteFile(const std::string& strPath) const;

private:
    struct SNode {
        int nKind;  // 0 mesh or cloth, 1 box, 2 other, 3 light, 4 locator
        size_t nIndex;
        int nType;
        std::string strName;
    };
    std::string m_strAnimation = "<none>";
    bool m_bHeader = false;
    int m_nHeaderLevel = 0;
    std::string m_strHeaderTexture;
    float m_arrHeaderSize[2] = {};
    std::vector<SObjectMeshDesc> m_arrMeshes;
    std::vector<SObjectBoxDesc> m_arrBoxes;
    std::vector<SObjectLightDesc> m_arrLights;
    std::vector<SObjectLocatorDesc> m_arrLocators;
    std::vector<SNode> m_arrNodes;
};

// Packs a unit vector as the meshes store normals.
uint32_t PackObjectNormal(float x, float y, float z);

// The bones of a skinned vertex (indices into the mesh's bone list) and the first three weights (the
// fourth is what they leave of 1).
struct SObjectSkin {
    uint8_t arrBones[4] = {};
    float arrWeights[3] = {1, 0, 0};
};
// A box whose vertices on its bottom face (y of min) take the bottom skin and those on its top face the
// top skin, appended to a skinned mesh in the 52-byte layout.
void AppendSkinnedBoxGeometry(SObjectMeshDesc& mesh, const float arrMin[3], const float arrMax[3],
                              const SObjectSkin& bottom, const SObjectSkin& top);
// Appends a box (six faces, outward normals, texture coordinates 0..1 per face) to a static mesh.
void AppendBoxGeometry(SObjectMeshDesc& mesh, const float arrMin[3], const float arrMax[3]);
// Appends a four-sided pyramid (square base, apex above its centre) to a static mesh.
void AppendPyramidGeometry(SObjectMeshDesc& mesh, const float arrBaseMin[3], const float arrBaseMax[3], float fApexY);
// Appends a cloth sheet of nColumns x nRows vertices to a static mesh: vertex (c, r) stands at corner +
// c / (nColumns - 1) x across + r / (nRows - 1) x down, the first row pinned (diffuse alpha 0xFF), texture
// coordinates running 0..1 across and down.
void AppendClothSheet(SObjectMeshDesc& mesh, const float arrCorner[3], const float arrAcross[3], const float arrDown[3],
                      int nColumns, int nRows);
