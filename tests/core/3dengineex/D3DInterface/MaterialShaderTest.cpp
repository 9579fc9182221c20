#include "3dengineex/D3DInterface/MaterialShader.h"

#include "../MeshManager/MeshFixture.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/Object.h"
#include "enginecore/Parser/Parser.h"

#include <memory>

namespace {

class CMaterialShaderTest : public CMeshTest {
protected:
    // Draws only count inside the device's scene.
    void SetUp() override
    {
        CMeshTest::SetUp();
        m_pInterface->BeginFrame(0);
    }
    void TearDown() override
    {
        m_pInterface->EndFrame();
        CMeshTest::TearDown();
    }
    // Loads an object of the given meshes (all with one material of shader szShader).
    c_OBJECT_GEOMETRY* LoadObject(const char* szFile, std::vector<SObjectMeshDesc> arrMeshes, const char* szShader)
    {
        CObjectFileWriter writer;
        for (SObjectMeshDesc& mesh : arrMeshes) {
            mesh.material.strShader = szShader;
            writer.Mesh(mesh);
        }
        EXPECT_TRUE(writer.WriteFile(m_dir.File(std::string("Models/") + szFile)));
        auto* pObject = dynamic_cast<c_OBJECT_GEOMETRY*>(c_MESH_MANAGER::GetObject(szFile));
        pObject->WaitUntilLoaded();
        return pObject;
    }
    static SQueueEntry Entry(c_MESH* pMesh, uint32_t nFlags = 0, c_ENTITY* pOwner = nullptr)
    {
        SQueueEntry entry;
        entry.pMesh = pMesh;
        entry.nFlags = nFlags;
        entry.pOwner = pOwner;
        entry.vBoxMin = {-1, -1, -1, 0};
        entry.vBoxMax = {1, 1, 1, 0};
        return entry;
    }
    static c_MATERIAL_SHADER& ShaderOf(c_MESH* pMesh)
    {
        return static_cast<c_MATERIAL_SHADER&>(*pMesh->GetMaterial()->GetShader());
    }
    // Primitive counts of the indexed draws since the last clear.
    std::vector<uint32_t> Draws() const
    {
        std::vector<uint32_t> arrDraws;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::DrawIndexedPrimitive)
                arrDraws.push_back(call.c);
        }
        return arrDraws;
    }
    static void StartFrame(c_MATERIAL_SHADER& shader)
    {
        shader.PrepareFrame();
        shader.BeginFrame();
    }
};

SObjectMeshDesc Pyramid(const char* szName)
{
    SObjectMeshDesc mesh;
    mesh.strName = szName;
    const float arrMin[3] = {-1, 0, -1}, arrMax[3] = {1, 0, 1};
    AppendPyramidGeometry(mesh, arrMin, arrMax, 2);
    return mesh;
}

}  // namespace

TEST_F(CMaterialShaderTest, ElevenEntriesOfOneMeshGiveTwoInstancedDraws)
{
    WriteEffect("inst.efx", "", {"MainTechnique", "MainTechniqueINST"});
    WriteEffect("plain.efx", "");
    for (const char* szShader : {"inst.efx", "plain.efx"}) {
        SCOPED_TRACE(szShader);
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(szShader) + ".vdf").c_str(), {BoxMesh("Box")}, szShader);
        c_MESH* pMesh = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
        StartFrame(shader);
        for (int i = 0; i < 11; ++i)
            pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        const bool bInstanced = std::string(szShader) == "inst.efx";
        const std::vector<uint32_t> arrExpected = bInstanced ? std::vector<uint32_t>(2, 12) : std::vector<uint32_t>(11, 12);
        EXPECT_EQ(Draws(), arrExpected);
        EXPECT_EQ(shader.GetObjectsDrawn(), 11);
        int nInstanceStreams = 0;
        for (const SGfxCall& call : m_pDevice->GetCalls())
            nInstanceStreams += call.eCall == EGfxCall::StreamSource && call.a == 1 && call.p == GetInstanceBuffer();
        EXPECT_EQ(nInstanceStreams, bInstanced ? 2 : 0);
        shader.ClearQueue();
    }
}

// One call of the scene path draws near entries, then far ones with the far technique, then highlighted
// ones with the highlight technique; ghosts and translucent entries wait for their own passes.
TEST_F(CMaterialShaderTest, TheScenePathDrawsNearThenFarThenHighlightedEntries)
{
    WriteEffect("full.efx", "", {"MainTechnique", "MainTechniqueDIST", "MainTechniqueNoise", "RenderGhostShader"});
    SObjectMeshDesc both = BoxMesh("Both");
    const float arrMin[3] = {2, 0, 2}, arrMax[3] = {3, 1, 3};
    AppendPyramidGeometry(both, arrMin, arrMax, 2);
    c_OBJECT_GEOMETRY* pObject =
        LoadObject("Full.vdf", {BoxMesh("Near"), Pyramid("Far"), both, Pyramid("Ghost"), Pyramid("Glass")}, "full.efx");
    c_ENTITY highlighted(ENTITY_MODEL), ghost(ENTITY_MODEL);
    highlighted.m_nHighlightMode = 1;
    ghost.m_nFlags = OWNER_GHOST;
    c_MATERIAL* pMaterial = pObject->GetMesh(0)->GetMaterial();
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    StartFrame(shader);
    pMaterial->AppendEntry(Entry(pObject->GetMesh(2), 0, &highlighted));
    pMaterial->AppendEntry(Entry(pObject->GetMesh(1), ENTRY_FAR));
    pMaterial->AppendEntry(Entry(pObject->GetMesh(0)));
    pMaterial->AppendEntry(Entry(pObject->GetMesh(3), 0, &ghost));
    pMaterial->AppendEntry(Entry(pObject->GetMesh(4), ENTRY_TRANSLUCENT));
    shader.SortQueue();

    m_pDevice->ClearCalls();
    shader.DrawQueue(1, 0);
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{12, 4, 16}));
    EXPECT_TRUE(shader.HasMarkedInstances());
    m_pDevice->ClearCalls();
    shader.DrawGhosts();
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{4}));
    m_pDevice->ClearCalls();
    shader.DrawQueue(0, 1);
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{4}));
    shader.ClearQueue();
}

// The shadow path draws, with the shadow technique, the entries whose owner casts sun shadow outdoors and
// those without an owner; studio-lit entries, ghosts, indoor owners and owners that cast none stay out.
TEST_F(CMaterialShaderTest, TheShadowPathDrawsOnlyTheSunShadowCasters)
{
    WriteEffect("shadow.efx", "", {"MainTechnique", "MainTechniqueShadow"});
    WriteEffect("noshadow.efx", "");
    SObjectMeshDesc both = BoxMesh("Both");
    const float arrMin[3] = {2, 0, 2}, arrMax[3] = {3, 1, 3};
    AppendPyramidGeometry(both, arrMin, arrMax, 2);
    constexpr uint32_t CASTS = 0x20000;
    c_ENTITY caster(ENTITY_MODEL), indoors(ENTITY_MODEL), plain(ENTITY_MODEL), ghost(ENTITY_MODEL);
    caster.m_nFlags = CASTS;
    indoors.m_nFlags = CASTS | OWNER_INDOORS;
    ghost.m_nFlags = CASTS | OWNER_GHOST;
    for (const char* szShader : {"shadow.efx", "noshadow.efx"}) {
        SCOPED_TRACE(szShader);
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(szShader) + ".vdf").c_str(),
                                                {BoxMesh("Caster"), Pyramid("Free"), both}, szShader);
        c_MESH* pRejected = pObject->GetMesh(2);
        c_MATERIAL* pMaterial = pObject->GetMesh(0)->GetMaterial();
        c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
        StartFrame(shader);
        pMaterial->AppendEntry(Entry(pObject->GetMesh(0), 0, &caster));
        pMaterial->AppendEntry(Entry(pRejected, 0, &indoors));
        pMaterial->AppendEntry(Entry(pRejected, 0, &plain));
        pMaterial->AppendEntry(Entry(pRejected, 0, &ghost));
        pMaterial->AppendEntry(Entry(pRejected, ENTRY_STUDIO_LIT, &caster));
        pMaterial->AppendEntry(Entry(pObject->GetMesh(1)));
        m_pDevice->ClearCalls();
        shader.DrawShadowMap();
        const bool bHasTechnique = std::string(szShader) == "shadow.efx";
        EXPECT_EQ(Draws(), bHasTechnique ? (std::vector<uint32_t>{12, 4}) : std::vector<uint32_t>{});
        // The shadow path is not a scene draw.
        EXPECT_EQ(shader.GetObjectsDrawn(), 0);
        shader.ClearQueue();
    }
}

// The depth-of-field path draws every entry in view but ghosts, with its own technique, whatever the
// entry's kind (translucent, far, studio-lit); a shader without the technique draws nothing.
TEST_F(CMaterialShaderTest, TheDepthOfFieldPathDrawsEveryEntryButGhosts)
{
    WriteEffect("dof.efx", "", {"MainTechnique", "MainDOF"});
    c_OBJECT_GEOMETRY* pObject = LoadObject("Dof.vdf", {BoxMesh("Kept"), Pyramid("Ghost")}, "dof.efx");
    c_ENTITY ghost(ENTITY_MODEL);
    ghost.m_nFlags = OWNER_GHOST;
    c_MATERIAL* pMaterial = pObject->GetMesh(0)->GetMaterial();
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    StartFrame(shader);
    for (uint32_t nFlags : {0u, ENTRY_TRANSLUCENT, ENTRY_FAR, ENTRY_STUDIO_LIT})
        pMaterial->AppendEntry(Entry(pObject->GetMesh(0), nFlags));
    pMaterial->AppendEntry(Entry(pObject->GetMesh(1), 0, &ghost));
    m_pDevice->ClearCalls();
    shader.DrawDOF();
    EXPECT_EQ(Draws(), std::vector<uint32_t>(4, 12));
    shader.ClearQueue();
}

TEST_F(CMaterialShaderTest, AMaterialReleasedWhileQueuedIsDrawnAndFreedAfterTheFrame)
{
    c_OBJECT_GEOMETRY* pObject = LoadObject("Crate.vdf", {BoxMesh("Box", 0.5f)}, "metal.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    // A material of its own, made from another colour.
    WriteObject("Red.vdf", CObjectFileWriter().Mesh(BoxMesh("Red", 0.9f)));
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(m_dir.File("Models/Red.vdf").c_str(), nullptr));
    ASSERT_TRUE(pParser && pParser->BeginSection(0));
    c_MATERIAL* pRed = GetShaderForMaterial(*pParser, 0, {}, 0, NO_COLOUR_OVERRIDE);
    ASSERT_NE(pRed, nullptr);
    ASSERT_EQ(shader.GetMaterialCount(), 2);

    StartFrame(shader);
    pRed->AppendEntry(Entry(pMesh));
    c_MATERIAL::Release(pRed);
    EXPECT_EQ(shader.GetMaterialCount(), 1);
    shader.SortQueue();
    m_pDevice->ClearCalls();
    shader.DrawQueue(1, 0);
    EXPECT_EQ(Draws(), (std::vector<uint32_t>{12}));
    shader.ClearQueue();
    StartFrame(shader);
    EXPECT_EQ(shader.GetQueueSize(), 1);
}

// The stencil base pass draws the near opaque entries in view and marks them; a light's pass then draws
// only the marked entries that the light lights. A shader without the techniques draws neither.
TEST_F(CMaterialShaderTest, TheStencilLightPassDrawsTheBasePassEntriesOfItsLight)
{
    WriteEffect("stencil.efx", "", {"MainTechnique", "MainTechniqueSBase", "MainTechniqueSLight"});
    WriteEffect("nostencil.efx", "");
    c_ENTITY_LIGHT lamp, torch;
    c_ENTITY ghost(ENTITY_MODEL);
    ghost.m_nFlags = OWNER_GHOST;
    for (const char* szShader : {"stencil.efx", "nostencil.efx"}) {
        SCOPED_TRACE(szShader);
        c_OBJECT_GEOMETRY* pObject =
            LoadObject((std::string(szShader) + ".vdf").c_str(), {BoxMesh("Box"), Pyramid("Pyramid")}, szShader);
        c_MESH* pBox = pObject->GetMesh(0);
        c_MESH* pPyramid = pObject->GetMesh(1);
        c_MATERIAL* pMaterial = pBox->GetMaterial();
        c_MATERIAL_SHADER& shader = ShaderOf(pBox);
        StartFrame(shader);
        const struct {
            c_MESH* pMesh;
            uint32_t nFlags;
            c_ENTITY* pOwner;
            c_ENTITY_LIGHT* pLight;
        } arrEntries[] = {
            {pBox, 0, nullptr, &lamp},       {pPyramid, 0, nullptr, &torch}, {pPyramid, ENTRY_FAR, nullptr, &lamp},
            {pPyramid, 0, &ghost, &lamp},    {pPyramid, ENTRY_TRANSLUCENT, nullptr, &lamp},
        };
        for (const auto& desc : arrEntries) {
            SQueueEntry entry = Entry(desc.pMesh, desc.nFlags, desc.pOwner);
            entry.arrLights[2] = desc.pLight;
            pMaterial->AppendEntry(entry);
        }
        const bool bHasTechniques = std::string(szShader) == "stencil.efx";
        m_pDevice->ClearCalls();
        shader.RenderStencilBase();
        EXPECT_EQ(Draws(), bHasTechniques ? (std::vector<uint32_t>{12, 4}) : std::vector<uint32_t>{});
        m_pDevice->ClearCalls();
        shader.RenderStencilLight(&lamp);
        EXPECT_EQ(Draws(), bHasTechniques ? std::vector<uint32_t>{12} : std::vector<uint32_t>{});
        std::vector<c_MATERIAL*> arrUnskinned, arrSkinned;
        shader.SplitStencilMaterials(arrUnskinned, arrSkinned);
        EXPECT_EQ(arrUnskinned.size(), bHasTechniques ? 1u : 0u);
        EXPECT_TRUE(arrSkinned.empty());
        shader.ClearQueue();
    }
}

// Casters are the entries of owners that throw stencil shadows, lit by a light that casts them; a
// material whose entry meets no such light is passed over from there on.
TEST_F(CMaterialShaderTest, StencilCastersNeedAShadowLightAndACastingOwner)
{
    WriteEffect("casters.efx", "value CF_Solid 1\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Casters.vdf", {BoxMesh("Box")}, "casters.efx");
    c_MESH* pBox = pObject->GetMesh(0);
    c_MATERIAL* pMaterial = pBox->GetMaterial();
    c_MATERIAL_SHADER& shader = ShaderOf(pBox);
    c_ENTITY_LIGHT shadowLight, plainLight;
    shadowLight.m_bCastShadows = 1;
    c_ENTITY caster(ENTITY_MODEL), plain(ENTITY_MODEL);
    caster.m_nFlags = OWNER_CASTS_STENCIL_SHADOW;
    StartFrame(shader);
    const struct {
        c_ENTITY* pOwner;
        uint32_t nFlags;
        c_ENTITY_LIGHT* pLight;
    } arrEntries[] = {
        {&caster, 0, &shadowLight},  // a caster
        {&plain, 0, &shadowLight},   // its owner throws no stencil shadow
        {&caster, ENTRY_TRANSLUCENT, &shadowLight},
        {nullptr, 0, &shadowLight},  // no owner
        {&caster, 0, &shadowLight},  // a second caster
        {&caster, 0, &plainLight},   // no shadow light: the rest of the material is passed over
        {&caster, 0, &shadowLight},
    };
    for (const auto& desc : arrEntries) {
        SQueueEntry entry = Entry(pBox, desc.nFlags, desc.pOwner);
        entry.arrLights[0] = desc.pLight;
        pMaterial->AppendEntry(entry);
    }
    std::vector<SQueueEntry*> arrCasters;
    shader.CollectStencilCasters(arrCasters);
    EXPECT_EQ(arrCasters, (std::vector<SQueueEntry*>{&pMaterial->GetEntry(0), &pMaterial->GetEntry(4)}));
    shader.ClearQueue();
}
