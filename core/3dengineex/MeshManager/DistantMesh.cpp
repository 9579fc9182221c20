/*
 * Reads one mesh node in a fixed order, texture, header values, bones, geometry, and fills the raw
 * mesh straight away. Each step that fails reports it and leaves its fields at their defaults, so
 * the object can be used and destroyed in any case. The nodes of an animation tree are not looked
 * up here but by a later call of GetBone, from the ids read with the bones.
 */
#include "3dengineex/MeshManager/DistantMesh.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Parser/Parser.h"

#include <cstring>
#include <strings.h>
#include <vector>

c_MESH_DIST::c_MESH_DIST(c_PARSER& parser, int nSection, const TextureExchangeList& arrExchange)
    : m_mSelf(IDENTITY_MATRIX)
{
    // Set before anything can fail, so entries without a bone, and all of them after an early
    // return, hold the identity.
    for (int i = 0; i < MESH_MAX_BONES; ++i)
        m_arrBind[i] = m_arrInverseBind[i] = m_mSelf;
    if (!parser.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        return;
    }
    ReadTexture(parser, arrExchange);
    c_PARSER::GetCSString(&parser, "Name", m_strName, 0);
    parser.GetBool("Skinned", &m_bSkinned, 1);
    if (ReadInt(parser, "BonesByName", 0) != 0) {
        REPORT_ERROR("Unsupported object type !");
        parser.EndSection();
        return;
    }
    m_nSelfID = ReadInt(parser, "SelfID", 0);
    m_nLODLevel = ReadInt(parser, "LODLevel", 0);
    parser.GetMatrix("SelfMatrix", &m_mSelf, 0);
    // Bones come first because the geometry check compares the vertices' bone bytes with
    // m_nNumBones; a skinned node whose bones are refused gets no geometry.
    if (!m_bSkinned || ReadBones(parser))
        ReadGeometry(parser);
    parser.EndSection();
}

c_MESH_DIST::~c_MESH_DIST()
{
    // The interface may already be gone at shutdown; the texture is then not released through it.
    if (m_pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(m_pTexture, 1);
    DestroyRawMesh(m_rawMesh);
}

void c_MESH_DIST::ReadTexture(c_PARSER& parser, const TextureExchangeList& arrExchange)
{
    // A missing material is reported but does not stop the node: it is read on without a texture.
    if (!parser.BeginSection(MATERIAL_SECTION)) {
        REPORT_ERROR(nullptr);
        return;
    }
    std::string strName;
    c_PARSER::GetCSString(&parser, "TexS0", strName, 0);
    parser.EndSection();
    if (strName.empty())
        return;
    strName = RemapTextureName(arrExchange, strName);
    // Only the file title counts: "sky\CubeDay.dds" is refused, "cube\day.dds" is loaded.
    const size_t nSlash = strName.find_last_of("\\/");
    const std::string strTitle = nSlash == std::string::npos ? strName : strName.substr(nSlash + 1);
    if (strncasecmp(strTitle.c_str(), "cube", 4) == 0) {
        REPORT_ERROR("Cubemap not expected !");
        return;
    }
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        m_pTexture = pInterface->LoadTexture(strName.c_str(), 1, 1, 0, 1, 0, 0);
}

bool c_MESH_DIST::ReadBones(c_PARSER& parser)
{
    const int nBones = ReadInt(parser, "NumBones", 0);
    // The bone tables hold MESH_MAX_BONES entries: a larger count would read past them, so the node is
    // refused before anything else is read.
    if (nBones > MESH_MAX_BONES) {
        REPORT_ERROR("Too many bones per model (%i > %i) !", nBones, MESH_MAX_BONES);
        return false;
    }
    if (nBones <= 0) {
        REPORT_ERROR(nullptr);
        return false;
    }
    // Set only after both checks, so a refused node keeps 0 and GetBone has no bones to bind.
    m_nNumBones = nBones;
    parser.GetData("BindMatrix", m_arrBind, nBones * int(sizeof(c_MATRIX)), 0);
    for (int i = 0; i < nBones; ++i)
        m_arrInverseBind[i] = InvertBindMatrix(m_arrBind[i]);
    parser.GetData("BoneIDS", m_arrBoneIds, nBones * 4, 1);
    return true;
}

void c_MESH_DIST::ReadGeometry(c_PARSER& parser)
{
    std::vector<uint8_t> arrVertices;
    std::vector<uint16_t> arrIndices;
    const char* szReason = nullptr;
    // The bone check runs only when the geometry was read, and it sets no reason; a null szReason
    // therefore stands for a bone out of range.
    if (!ReadMeshGeometry(parser, m_bSkinned != 0, arrVertices, arrIndices, szReason) ||
        (m_bSkinned && !AreSkinBonesInRange(arrVertices, m_nNumBones))) {
        REPORT_ERROR("Damaged distant mesh [%s] in [%s]: %s !", m_strName.c_str(), parser.GetFileName(),
                     szReason ? szReason : "skin bone out of range");
        return;
    }
    // Changes the vertices in place and fills m_box, so it has to come before they are copied into
    // the buffer.
    FlipTextureRowsAndBound(arrVertices, m_bSkinned != 0, m_box);
    const int nStride = m_bSkinned ? RAW_SKINNED_STRIDE : RAW_STATIC_STRIDE;
    CreateRawMesh(int(arrIndices.size()), int(arrVertices.size()) / nStride, m_rawMesh,
                  m_bSkinned ? RAW_FVF_SKINNED : RAW_FVF_STATIC, 0);
    if (void* pIndices = LockRawMeshIndices(m_rawMesh)) {
        std::memcpy(pIndices, arrIndices.data(), arrIndices.size() * 2);
        UnlockRawMeshIndices(m_rawMesh);
    }
    if (void* pVertices = LockRawMesh(m_rawMesh)) {
        std::memcpy(pVertices, arrVertices.data(), arrVertices.size());
        UnlockRawMesh(m_rawMesh);
    }
}

void c_MESH_DIST::GetBone(c_ANIMATION_TREE* pTree)
{
    // The tree may still be loading; its nodes can be searched only once it is ready.
    if (pTree)
        WaitAnimationReady(*pTree);
    c_ANIMATION_NODE* pRoot = pTree ? pTree->GetRoot() : nullptr;
    if (m_nSelfID != 0 && pRoot)
        m_pNode = pRoot->FindById(m_nSelfID);
    if (!m_bSkinned)
        return;
    for (int i = 0; i < m_nNumBones; ++i) {
        // Without a tree the bone nodes are cleared silently; an id is reported only when there is
        // a tree that lacks it.
        m_arrBoneNodes[i] = pRoot ? pRoot->FindById(m_arrBoneIds[i]) : nullptr;
        if (pRoot && !m_arrBoneNodes[i])
            REPORT_ERROR("Cannot get bone for ID %i !", int(m_arrBoneIds[i]));
    }
}
