// Objects read on the mesh loader thread and drawn on the OpenGL device: the loader prepares memory
// only, and the context's thread turns it into GL objects when it first draws.
#include "../D3DInterface/GlInterfaceFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/MaterialShader.h"
#include "3dengineex/D3DInterface/ShaderManager.h"
#include "3dengineex/MeshManager/AnimationTree.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/MeshManager.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/MeshManager/RawMesh.h"
#include "3dengineex/MeshManager/ShadowMesh.h"
#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/ObjectFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

class CGlObjectTest : public CGlInterfaceTest {
protected:
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        std::filesystem::create_directories(m_dir.Path() / "efx");
        std::filesystem::create_directories(m_dir.Path() / "Models");
        // The mesh drawn in white wherever it covers the screen.
        std::ofstream(m_dir.File("efx/white.efx"))
            << "param matrix IN_WorldMatrix\ntechnique MainTechnique\npass\nstate CullMode 1\nvertex\n"
               "void main() { gl_Position = QmDeviceClip(IN_WorldMatrix * vec4(aPosition.xyz, 1.0)); }\nend\n"
               "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_bSavedPreload = EngineSettings().m_bShaderPreload;
        EngineSettings().m_bShaderPreload = 0;
        InitShaderManager();
        ASSERT_TRUE(c_MESH_MANAGER::Init());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            c_MESH_MANAGER::Destroy();
            DestroyShaderManager();
            ReleaseRawMeshDeclarations();
            ReleaseAllEffects();
            EngineSettings().m_bShaderPreload = m_bSavedPreload;
        }
        CGlInterfaceTest::TearDown();
    }

    int m_bSavedPreload = 1;
};

}  // namespace

TEST_F(CGlObjectTest, AnObjectReadOnTheLoaderThreadDrawsOnTheContextThread)
{
    // A box of half an edge 0.5 about the origin, so it covers the middle of the clip space.
    SObjectMeshDesc mesh;
    mesh.strName = "Box";
    mesh.material.strShader = "white.efx";
    const float arrMin[3] = {-0.5f, -0.5f, -0.5f}, arrMax[3] = {0.5f, 0.5f, 0.5f};
    AppendBoxGeometry(mesh, arrMin, arrMax);
    ASSERT_TRUE(CObjectFileWriter().Mesh(mesh).WriteFile(m_dir.File("Models/Box.vdf")));

    auto* pObject = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject("Box.vdf"));
    ASSERT_NE(pObject, nullptr);
    pObject->WaitUntilLoaded();
    c_MESH* pMesh = pObject->GetMesh(0);
    auto& shader = static_cast<c_MATERIAL_SHADER&>(*pMesh->GetMaterial()->GetShader());
    SQueueEntry entry;
    entry.pMesh = pMesh;
    entry.mWorld = c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0.5f, 1}}};
    entry.vBoxMin = {-1, -1, -1, 0};
    entry.vBoxMax = {1, 1, 1, 0};

    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0);
    m_pInterface->BeginScene();
    shader.PrepareFrame();
    shader.BeginFrame();
    pMesh->GetMaterial()->AppendEntry(entry);
    shader.SortQueue();
    shader.DrawQueue(1, 0);
    shader.ClearQueue();
    m_pInterface->EndScene();

    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    const int nWidth = m_pInterface->m_nWidth, nHeight = m_pInterface->m_nHeight;
    EXPECT_EQ(arrPixels[size_t(nHeight / 2 * nWidth + nWidth / 2)] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(arrPixels[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(shader.GetDrawCalls(), 1);
    pObject->Release();
}

// A skinned mesh drawn on the card goes where its bones carry it: a box on an arm that the object's tree
// turns half round about the middle of the screen is drawn on the left at the first frame and on the
// right at the tenth, through the demo's skinning stage.
TEST_F(CGlObjectTest, ASkinnedMeshIsDrawnWhereItsBonesTurnIt)
{
    std::filesystem::copy_file(QM_DEMO_EFFECTS_DIR "/skinning.inc", m_dir.File("efx/skinning.inc"));
    std::ofstream(m_dir.File("efx/white_hs.efx"))
        << "value CF_SkinSupport 1\nparam matrix IN_WorldMatrix\nparam matrix34 IN_HWSkinMatrixArray\n"
           "technique MainTechnique\npass\nvertex\n#include \"skinning.inc\"\n"
           "void main() { gl_Position = QmDeviceClip(QmMeshToWorld() * vec4(aPosition.xyz, 1.0)); }\nend\n"
           "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    SAnimationNodeDesc arm;
    arm.strName = "Arm";
    arm.nSelfID = 2;
    arm.nParentID = 1;
    arm.chunk.arrKeys = {AnimationKey(0, 0, 0, 0), AnimationKey(10, 0, 0, 0, 3.1415927f, 2),
                         AnimationKey(20, 0, 0, 0, 3.1415927f, 2)};
    SAnimationNodeDesc root;
    root.strName = "Root";
    root.nSelfID = 1;
    root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0)};
    root.arrChildren = {arm};
    ASSERT_TRUE(WriteAnimationTreeFile(m_dir.File("Models/Arm.ani"), 0, 20, root));
    SObjectMeshDesc mesh;
    mesh.strName = "Sleeve";
    mesh.material.strShader = "white_hs.efx";
    mesh.bSkinned = true;
    mesh.nNumBones = 2;
    mesh.arrBoneIds = {1, 2};
    SObjectSkin onArm;
    onArm.arrBones[0] = 1;
    const float arrMin[3] = {-0.9f, -0.5f, -0.5f}, arrMax[3] = {-0.2f, 0.5f, 0.5f};
    AppendSkinnedBoxGeometry(mesh, arrMin, arrMax, onArm, onArm);
    ASSERT_TRUE(CObjectFileWriter().Animation("Arm.ani").Mesh(mesh).WriteFile(m_dir.File("Models/Arm.vdf")));

    auto* pObject = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject("Arm.vdf"));
    ASSERT_NE(pObject, nullptr);
    pObject->WaitUntilLoaded();
    ASSERT_NE(pObject->GetAnimationTree(), nullptr);
    c_MESH* pMesh = pObject->GetMesh(0);
    auto& shader = static_cast<c_MATERIAL_SHADER&>(*pMesh->GetMaterial()->GetShader());
    const int nWidth = m_pInterface->m_nWidth, nHeight = m_pInterface->m_nHeight;
    // (frame, whether the left and the right quarter of the middle row are lit)
    struct SCase {
        float fFrame;
        bool bLeft, bRight;
    } const cases[] = {{0.0f, true, false}, {10.0f, false, true}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.fFrame);
        EvaluateAnimationTree(*pObject->GetAnimationTree(), test.fFrame, 0);
        c_MATRIX arrBones[BONE_BLOCK_MATRICES];
        pMesh->ComputeSkinMatrices(arrBones);
        SQueueEntry entry;
        entry.pMesh = pMesh;
        entry.pBones = arrBones;
        entry.mWorld = c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0.5f, 1}}};
        entry.vBoxMin = {-1, -1, -1, 0};
        entry.vBoxMax = {1, 1, 1, 0};
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0);
        m_pInterface->BeginScene();
        shader.PrepareFrame();
        shader.BeginFrame();
        pMesh->GetMaterial()->AppendEntry(entry);
        shader.SortQueue();
        shader.DrawQueue(1, 0);
        shader.ClearQueue();
        m_pInterface->EndScene();
        const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
        const size_t nRow = size_t(nHeight / 2 * nWidth);
        EXPECT_EQ((arrPixels[nRow + size_t(nWidth / 4)] & 0xFFFFFF) != 0, test.bLeft);
        EXPECT_EQ((arrPixels[nRow + size_t(nWidth * 3 / 4)] & 0xFFFFFF) != 0, test.bRight);
    }
    pObject->Release();
}

// A skinned shadow volume goes where its bones carry it: its vertices (position, three weights, four bone
// indices, normal) reach the skinning stage with their bone indices, and the palette the shadow effect
// declares takes the 34 bone matrices. A square on bone 1 stands on the left with that bone at rest and
// on the right with the bone moved one unit along x.
TEST_F(CGlObjectTest, ASkinnedShadowVolumeIsCarriedByItsBones)
{
    for (const char* szFile : {"skinning.inc", "sshadow.efx"})
        std::filesystem::copy_file(std::string(QM_DEMO_EFFECTS_DIR "/") + szFile, m_dir.File(std::string("efx/") + szFile));
    SEffectHolder* pShadow = LoadEffect("sshadow.efx");
    ASSERT_NE(pShadow, nullptr);
    c_MATRIX arrPalette[BONE_BLOCK_MATRICES];
    std::fill(std::begin(arrPalette), std::end(arrPalette), c_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
    EXPECT_EQ(EffectSetVector(pShadow, GetEffectParameter(pShadow, "IN_SkinMatrix", 1), &arrPalette[0].m[0][0],
                              BONE_BLOCK_MATRICES * 16),
              GFX_OK);

    std::ofstream(m_dir.File("efx/volume.efx"))
        << "param matrix IN_WorldMatrix\nparam matrix34 IN_SkinMatrix\ntechnique Skin\npass\nstate CullMode 1\n"
           "vertex\n#include \"skinning.inc\"\n"
           "void main() { gl_Position = QmDeviceClip(QmMeshToWorld() * vec4(aPosition.xyz, 1.0)); }\nend\n"
           "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    SEffectHolder* pVolume = LoadEffect("volume.efx");
    ASSERT_NE(pVolume, nullptr);
    const int nTechnique = GetEffectTechnique(pVolume, "Skin", 1, "volume.efx");
    const int nPalette = GetEffectParameter(pVolume, "IN_SkinMatrix", 1);
    struct SVertex {
        float arrPosition[3];
        float arrWeights[3];
        uint8_t arrBones[4];
        float arrNormal[3];
    };
    static_assert(sizeof(SVertex) == SHADOW_MESH_SKINNED_STRIDE);
    std::vector<SVertex> arrSquare;
    for (const auto& corner : {std::pair{-0.9f, -0.5f}, {-0.1f, -0.5f}, {-0.1f, 0.5f}, {-0.9f, -0.5f}, {-0.1f, 0.5f},
                               {-0.9f, 0.5f}})
        arrSquare.push_back({{corner.first, corner.second, 0.5f}, {1, 0, 0}, {1, 0, 0, 0}, {0, 0, -1}});
    const int nWidth = m_pInterface->m_nWidth, nHeight = m_pInterface->m_nHeight;
    // (bone 1's offset along x, whether the left and the right quarter of the middle row are lit)
    struct SCase {
        float fOffset;
        bool bLeft, bRight;
    } const cases[] = {{0.0f, true, false}, {1.0f, false, true}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.fOffset);
        arrPalette[1].m[3][0] = test.fOffset;
        m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0);
        m_pInterface->BeginScene();
        uint32_t nPasses = 0;
        ASSERT_EQ(EffectBegin(pVolume, nTechnique, nPasses), GFX_OK);
        pVolume->m_pEffect->BeginPass(0);
        EffectSetVector(pVolume, nPalette, &arrPalette[0].m[0][0], BONE_BLOCK_MATRICES * 16);
        pVolume->m_pEffect->CommitChanges();
        m_pInterface->SetFVF(SHADOW_MESH_SKINNED_FVF);
        m_pInterface->DrawPrimitiveUP(GFXPT_TRIANGLELIST, 2, arrSquare.data(), sizeof(SVertex));
        pVolume->m_pEffect->EndPass();
        pVolume->m_pEffect->End();
        m_pInterface->EndScene();
        const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
        const size_t nRow = size_t(nHeight / 2 * nWidth);
        EXPECT_EQ((arrPixels[nRow + size_t(nWidth / 4)] & 0xFFFFFF) != 0, test.bLeft);
        EXPECT_EQ((arrPixels[nRow + size_t(nWidth * 3 / 4)] & 0xFFFFFF) != 0, test.bRight);
    }
}
