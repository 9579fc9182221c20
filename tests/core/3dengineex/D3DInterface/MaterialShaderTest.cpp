#include "3dengineex/D3DInterface/MaterialShader.h"

#include "../MeshManager/MeshFixture.h"
#include "TextureFixture.h"
#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/EngineVariables.h"
#include "3dengineex/Entity/Entity.h"
#include "3dengineex/Entity/EntityModel.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/MeshManager/Mesh.h"
#include "3dengineex/MeshManager/Object.h"
#include "3dengineex/Renderer/Renderer.h"
#include "3dengineex/Renderer/StencilShadows.h"
#include "common/ErrorCapture.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "enginecore/Misc/Matrix.h"
#include "enginecore/Parser/Parser.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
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

// With details skipped the scene draws only the shaders that have a depth technique, and with it.
TEST_F(CMaterialShaderTest, SkippedDetailsDrawOnlyWithTheDepthTechnique)
{
    WriteEffect("depth.efx", "", {"MainTechnique", "DepthTechnique"});
    WriteEffect("nodepth.efx", "");
    const int bOldSkip = EngineVars().DebugSkipDetails;
    for (const char* szShader : {"depth.efx", "nodepth.efx"}) {
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(szShader) + ".vdf").c_str(), {BoxMesh("Box")}, szShader);
        c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
        for (const int bSkip : {0, 1}) {
            SCOPED_TRACE(std::string(szShader) + (bSkip ? " skipped" : " full"));
            EngineVars().DebugSkipDetails = bSkip;
            StartFrame(shader);
            pObject->GetMesh(0)->GetMaterial()->AppendEntry(Entry(pObject->GetMesh(0)));
            shader.SortQueue();
            m_pDevice->ClearCalls();
            shader.DrawQueue(1, 0);
            const bool bDrawn = !bSkip || std::string(szShader) == "depth.efx";
            EXPECT_EQ(Draws().size(), bDrawn ? 1u : 0u);
            shader.ClearQueue();
        }
    }
    EngineVars().DebugSkipDetails = bOldSkip;
}

// The early-depth path runs only with the debugging switch, and then lays the depth of opaque models of
// a visible owner that are large for their distance from the camera.
TEST_F(CMaterialShaderTest, TheEarlyDepthPathDrawsOnlyLargeNearOpaqueOwnedEntries)
{
    WriteEffect("earlyz.efx", "", {"MainTechnique", "MainTechnEarlyZ"});
    c_OBJECT_GEOMETRY* pObject = LoadObject("EarlyZ.vdf", {BoxMesh("Box")}, "earlyz.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    c_RENDERER::Init();
    const int bOldSwitch = EngineVars().DebugShaderSwitch;
    const float fOldMargin = EngineVars().VisibilityMargin, fOldFade = EngineSettings().m_fViewFadeStart;
    EngineVars().VisibilityMargin = 0.5f;
    EngineSettings().m_fViewFadeStart = 100.0f;
    c_ENTITY owner(ENTITY_MODEL), ghost(ENTITY_MODEL);
    ghost.m_nFlags = OWNER_GHOST;
    SQueueEntry small = Entry(pMesh, 0, &owner), far = Entry(pMesh, 0, &owner);
    small.vBoxMin = {-0.05f, -0.05f, -0.05f, 0};
    small.vBoxMax = {0.05f, 0.05f, 0.05f, 0};
    far.vBoxMin = {200, -1, -1, 0};
    far.vBoxMax = {202, 1, 1, 0};
    const struct {
        const char* szCase;
        SQueueEntry entry;
        bool bDrawn;
    } arrCases[] = {
        {"large and near", Entry(pMesh, 0, &owner), true}, {"translucent", Entry(pMesh, ENTRY_TRANSLUCENT, &owner), false},
        {"no owner", Entry(pMesh), false},                  {"ghost", Entry(pMesh, 0, &ghost), false},
        {"small", small, false},                            {"far", far, false},
    };
    for (const auto& test : arrCases) {
        SCOPED_TRACE(test.szCase);
        for (const int bSwitch : {0, 1}) {
            EngineVars().DebugShaderSwitch = bSwitch;
            StartFrame(shader);
            pMesh->GetMaterial()->AppendEntry(test.entry);
            m_pDevice->ClearCalls();
            shader.DrawEarlyZ();
            EXPECT_EQ(Draws().size(), bSwitch && test.bDrawn ? 1u : 0u) << "switch " << bSwitch;
            shader.ClearQueue();
        }
    }
    EngineVars().DebugShaderSwitch = bOldSwitch;
    EngineVars().VisibilityMargin = fOldMargin;
    EngineSettings().m_fViewFadeStart = fOldFade;
    c_RENDERER::Destroy();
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
        // With high-quality shadows the lamp shades every marked entry it reaches: the torch's too.
        lamp.m_vLightPosition = {0, 0, 0, 1};
        lamp.m_fRange = 10.0f;
        s_bHighQualityShadows = 1;
        m_pDevice->ClearCalls();
        shader.RenderStencilLight(&lamp);
        s_bHighQualityShadows = 0;
        EXPECT_EQ(Draws(), bHasTechniques ? (std::vector<uint32_t>{12, 4}) : std::vector<uint32_t>{});
        std::vector<c_MATERIAL*> arrUnskinned, arrSkinned;
        shader.SplitStencilMaterials(arrUnskinned, arrSkinned);
        EXPECT_EQ(arrUnskinned.size(), bHasTechniques ? 1u : 0u);
        EXPECT_TRUE(arrSkinned.empty());
        shader.ClearQueue();
    }
}

// Casters are the entries of owners that throw stencil shadows, lit by a light that casts them; an entry
// that meets no such light does not stop the scan of its material.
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
        {&caster, 0, &plainLight},   // no shadow light
        {&caster, 0, &shadowLight},  // a third caster
    };
    for (const auto& desc : arrEntries) {
        SQueueEntry entry = Entry(pBox, desc.nFlags, desc.pOwner);
        entry.arrLights[0] = desc.pLight;
        pMaterial->AppendEntry(entry);
    }
    std::vector<SQueueEntry*> arrCasters;
    shader.CollectStencilCasters(arrCasters);
    EXPECT_EQ(arrCasters, (std::vector<SQueueEntry*>{&pMaterial->GetEntry(0), &pMaterial->GetEntry(4),
                                                     &pMaterial->GetEntry(6)}));
    shader.ClearQueue();
}

namespace {

// The effect's current value of a parameter (null when it has none).
const float* EffectValue(c_MATERIAL_SHADER& shader, const char* szName)
{
    const int nHandle = GetEffectParameter(shader.GetEffect(), szName, 0);
    return nHandle ? shader.GetEffect()->m_pEffect->GetFloats(nHandle - 1) : nullptr;
}

// A point light at x, of red r.
void MakePointLight(c_ENTITY_LIGHT& light, float x, float r)
{
    light.m_afColour[0] = r;
    light.m_nLightType = 0;
    light.m_fRange = 10.0f;
    light.m_vLightPosition = {x, 0, 0, 1};
}

const char DYNAMIC_LIGHT_PARAMETERS[] =
    "param vec4 IN_DLight_Position0\nparam vec4 IN_DLight_Color0\nparam vec4 IN_DLight_Position1\n"
    "param vec4 IN_DLight_Color1\nparam vec4 IN_DLight_Position2\nparam vec4 IN_DLight_Color2\n"
    "param vec4x16 IN_DLight_PositionINST\n";

}  // namespace

// Each drawn entry sets its three lights into the three slots; an empty slot has no colour.
TEST_F(CMaterialShaderTest, TheScenePathLightsEachEntryWithItsThreeLights)
{
    WriteEffect("lit.efx", DYNAMIC_LIGHT_PARAMETERS);
    c_OBJECT_GEOMETRY* pObject = LoadObject("Lit.vdf", {BoxMesh("Box"), Pyramid("Pyramid")}, "lit.efx");
    c_ENTITY_LIGHT lamp, torch;
    MakePointLight(lamp, 5, 1.0f);
    MakePointLight(torch, 7, 0.75f);
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    StartFrame(shader);
    SQueueEntry first = Entry(pObject->GetMesh(0));
    first.arrLights[0] = &lamp;
    first.arrLights[2] = &torch;
    SQueueEntry second = Entry(pObject->GetMesh(1));
    second.arrLights[0] = &torch;
    second.arrLights[1] = &lamp;
    pObject->GetMesh(0)->GetMaterial()->AppendEntry(first);
    pObject->GetMesh(0)->GetMaterial()->AppendEntry(second);
    shader.SortQueue();
    shader.DrawQueue(1, 0);
    EXPECT_EQ(shader.GetObjectsDrawn(), 2);
    // The second entry's lights are what the effect holds last.
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Position0")[0], 7.0f);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Color0")[0], 0.75f);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Position1")[0], 5.0f);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Color1")[0], 1.0f);
    // Slot 2 is empty now: no colour, its position stays the torch's of the first entry.
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Color2")[0], 0.0f);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Position2")[0], 7.0f);
    shader.ClearQueue();
}

// A material tells its effect whether dynamic lights reach it this frame, alone and in the light and fog
// mask (no local fog outside a frame commit).
TEST_F(CMaterialShaderTest, AMaterialTellsItsEffectWhetherLightsReachIt)
{
    WriteEffect("lightbits.efx", "param vec4 IN_UseDynamicLighting\nparam vec4 IN_UseLocalFog\nparam vec4 IN_IntLFLGMask\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("LightBits.vdf", {BoxMesh("Box")}, "lightbits.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    c_ENTITY_LIGHT lamp;
    MakePointLight(lamp, 5, 1.0f);
    for (const bool bLit : {false, true}) {
        SCOPED_TRACE(bLit);
        StartFrame(shader);
        SQueueEntry entry = Entry(pMesh);
        entry.arrLights[1] = bLit ? &lamp : nullptr;
        pMesh->GetMaterial()->AppendEntry(entry);
        shader.SortQueue();
        shader.DrawQueue(1, 0);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_UseDynamicLighting")[0], bLit ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_UseLocalFog")[0], 0.0f);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_IntLFLGMask")[0], bLit ? 1.0f : 3.0f);
        shader.ClearQueue();
    }
}

// The frame camera's passes fade models near the camera over the engine's near-fade distance; the model
// preview's camera sees none.
TEST_F(CMaterialShaderTest, TheScenePathGivesTheEffectTheNearFadeOfTheFrameCameraOnly)
{
    WriteEffect("faded.efx", "param vec4 IN_NearFade\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Faded.vdf", {BoxMesh("Box")}, "faded.efx");
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    c_RENDERER::Init();
    c_RENDERER* pRenderer = GetRenderer();
    ASSERT_NE(pRenderer, nullptr);
    const float fOld = EngineVars().NearFade;
    EngineVars().NearFade = 46.0f;
    for (const int bPreview : {0, 1}) {
        pRenderer->m_bModelPreview = bPreview;
        StartFrame(shader);
        pObject->GetMesh(0)->GetMaterial()->AppendEntry(Entry(pObject->GetMesh(0)));
        shader.SortQueue();
        shader.DrawQueue(1, 0);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_NearFade")[0], bPreview ? 0.0f : 46.0f);
        shader.ClearQueue();
    }
    EngineVars().NearFade = fOld;
    c_RENDERER::Destroy();
}

// Models are lit by the level's sun, which the day cycle moves, as the terrain is.
TEST_F(CMaterialShaderTest, TheScenePathLightsModelsWithTheLevelsSun)
{
    WriteEffect("sunlit.efx", "param vec4 IN_AmbientColor\nparam vec4 IN_DiffuseColor\nparam vec4 IN_LightPosition\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Sunlit.vdf", {BoxMesh("Box")}, "sunlit.efx");
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    CreateLevelManager();
    SetSunAmbient({0.1f, 0.2f, 0.3f, 1.0f});
    SetSunDiffuse({0.9f, 0.5f, 0.25f, 1.0f});
    SetSunAngles(20.0f, 50.0f);
    StartFrame(shader);
    pObject->GetMesh(0)->GetMaterial()->AppendEntry(Entry(pObject->GetMesh(0)));
    shader.SortQueue();
    shader.DrawQueue(1, 0);
    const float arrAmbient[3] = {0.1f, 0.2f, 0.3f}, arrDiffuse[3] = {0.9f, 0.5f, 0.25f};
    const float* pSun = &GetSunDirection()->x;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_AmbientColor")[i], arrAmbient[i]) << i;
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DiffuseColor")[i], arrDiffuse[i]) << i;
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_LightPosition")[i], pSun[i]) << i;
    }
    EXPECT_GT(pSun[2], 0.5f);
    shader.ClearQueue();
    DestroyLevelManager();
}

// The scene path gives the effect the level's fog, the viewport, the vegetation's light and the far
// shaders' fade, and raises the samplers' anisotropy only around its draws.
TEST_F(CMaterialShaderTest, TheScenePathSetsTheLevelsFogTheViewportAndAnisotropyAroundItsDraws)
{
    WriteEffect("scene.efx", "param vec4 IN_FogColor\nparam vec4 IN_FogFactors\nparam vec4 IN_ViewportSize\n"
                             "param vec4 IN_TreeLighVector\nparam vec4 IN_DistantShadersFader\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Scene.vdf", {BoxMesh("Box")}, "scene.efx");
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    c_RENDERER::Init();
    CreateLevelManager();
    const float fOldAngle1 = EngineVars().GrassAngle1, fOldAngle2 = EngineVars().GrassAngle2;
    const float fOldDetail = EngineSettings().m_fNearDetailDistance;
    const float fOldObjectDetail = EngineSettings().m_arrScaledDistances[0];
    const int nOldAnisotropy = EngineSettings().m_nMaxAnisotropy;
    EngineVars().GrassAngle1 = 90.0f;
    EngineVars().GrassAngle2 = 0.0f;
    EngineSettings().m_fNearDetailDistance = 300.0f;
    EngineSettings().m_arrScaledDistances[0] = 500.0f;
    EngineSettings().m_nMaxAnisotropy = 8;
    StartFrame(shader);
    pObject->GetMesh(0)->GetMaterial()->AppendEntry(Entry(pObject->GetMesh(0)));
    shader.SortQueue();
    m_pDevice->ClearCalls();
    shader.DrawQueue(1, 0);

    const float* pFog = EffectValue(shader, "IN_FogColor");
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(pFog[i], (&GetLevelFogColor()->x)[i]) << i;
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_FogFactors")[0], GetLevelFogFactors().x);
    SGfxViewport viewport{};
    GetRenderer()->GetViewport(viewport);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_ViewportSize")[0], float(viewport.nWidth));
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_ViewportSize")[3], 1.0f / float(viewport.nHeight));
    EXPECT_NEAR(EffectValue(shader, "IN_TreeLighVector")[0], 1.0f, 1e-5f);
    // The far fade starts 200 short of the object detail distance (500), not of the near detail distance.
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DistantShadersFader")[0], 300.0f * 300.0f);
    // Raised before the draw, back to 1 after it.
    const auto& arrCalls = m_pDevice->GetCalls();
    const auto itDraw = std::find_if(arrCalls.begin(), arrCalls.end(),
                                     [](const SGfxCall& call) { return call.eCall == EGfxCall::DrawIndexedPrimitive; });
    ASSERT_NE(itDraw, arrCalls.end());
    const auto anisotropyOf = [](uint32_t nValue) {
        return [nValue](const SGfxCall& call) {
            return call.eCall == EGfxCall::SamplerState && call.b == GFXSAMP_MAXANISOTROPY && call.c == nValue;
        };
    };
    EXPECT_TRUE(std::any_of(arrCalls.begin(), itDraw, anisotropyOf(8)));
    EXPECT_TRUE(std::any_of(itDraw, arrCalls.end(), anisotropyOf(1)));
    shader.ClearQueue();
    EngineVars().GrassAngle1 = fOldAngle1;
    EngineVars().GrassAngle2 = fOldAngle2;
    EngineSettings().m_fNearDetailDistance = fOldDetail;
    EngineSettings().m_arrScaledDistances[0] = fOldObjectDetail;
    EngineSettings().m_nMaxAnisotropy = nOldAnisotropy;
    DestroyLevelManager();
    c_RENDERER::Destroy();
}

// An instanced batch lists its lights once each after the empty light, and every instance names its
// lights by their place in that list.
TEST_F(CMaterialShaderTest, AnInstancedBatchListsEachOfItsLightsOnce)
{
    WriteEffect("litinst.efx", DYNAMIC_LIGHT_PARAMETERS, {"MainTechnique", "MainTechniqueINST"});
    c_OBJECT_GEOMETRY* pObject = LoadObject("LitInst.vdf", {BoxMesh("Box")}, "litinst.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_ENTITY_LIGHT lamp, torch;
    MakePointLight(lamp, 5, 1.0f);
    MakePointLight(torch, 7, 0.75f);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    StartFrame(shader);
    const c_ENTITY_LIGHT* arrLights[3][3] = {{&lamp, nullptr, nullptr}, {&torch, &lamp, nullptr}, {nullptr, nullptr, &torch}};
    for (const auto& lights : arrLights) {
        SQueueEntry entry = Entry(pMesh);
        for (int i = 0; i < 3; ++i)
            entry.arrLights[i] = const_cast<c_ENTITY_LIGHT*>(lights[i]);
        pMesh->GetMaterial()->AppendEntry(entry);
    }
    shader.SortQueue();
    shader.DrawQueue(1, 0);
    EXPECT_EQ(Draws().size(), 1u);
    const float* pPositions = EffectValue(shader, "IN_DLight_PositionINST");
    ASSERT_NE(pPositions, nullptr);
    EXPECT_FLOAT_EQ(pPositions[0], 0.0f);
    EXPECT_FLOAT_EQ(pPositions[4], 5.0f);
    EXPECT_FLOAT_EQ(pPositions[8], 7.0f);
    void* pRecords = nullptr;
    ASSERT_EQ(GetInstanceBuffer()->Lock(0, 0, &pRecords, GFXLOCK_READONLY), GFX_OK);
    const float arrExpected[3][3] = {{1, 0, 0}, {2, 1, 0}, {0, 0, 2}};
    for (int n = 0; n < 3; ++n) {
        const float* pRecord = static_cast<const float*>(pRecords) + n * INSTANCE_RECORD_SIZE / 4;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(pRecord[i], arrExpected[n][i]) << "instance " << n << " slot " << i;
    }
    GetInstanceBuffer()->Unlock();
    shader.ClearQueue();
}

// Without wind nothing sways; with wind the sway is a rotation about a horizontal axis by at most
// clamp(strength, 5, 15) x 0.009 radians.
TEST(MaterialShaderWind, TheWindMatrixIsARotationOfTheWindsAngle)
{
    const struct {
        float fTime, fStrength, fAngle;
    } arrCases[] = {
        {10.0f, 0.0f, 0.0f},
        {0.0f, 10.0f, 0.0f},
        {17.453293f, 10.0f, 0.09f},   // sin(0.09 t) = 1
        {17.453293f, 40.0f, 0.135f},  // the strength counts up to 15
        {17.453293f, 1.0f, 0.045f},   // and at least 5
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.fStrength);
        const c_MATRIX m = ComputeWindMatrix(c.fTime, c.fStrength);
        // The trace of a rotation is 1 + 2 cos(angle); the axis (cos 0.02 t, 0, sin 0.02 t) stays put.
        EXPECT_NEAR(m.m[0][0] + m.m[1][1] + m.m[2][2], 1.0f + 2.0f * std::cos(c.fAngle), 1e-5f);
        const float x = std::cos(0.02f * c.fTime), z = std::sin(0.02f * c.fTime);
        EXPECT_NEAR(x * m.m[0][0] + z * m.m[2][0], x, 1e-5f);
        EXPECT_NEAR(x * m.m[0][2] + z * m.m[2][2], z, 1e-5f);
        EXPECT_EQ(m.m[3][3], 1.0f);
    }
    const c_VECTOR vCalm = ComputeWindAngle(3.0f, 0.0f, 0.2f);
    EXPECT_EQ(vCalm.w, 0.0f);
    const c_VECTOR vAngle = ComputeWindAngle(26.179939f, 20.0f, 0.2f);  // sin(0.06 t) = 1
    EXPECT_FLOAT_EQ(vAngle.x, 20.0f);
    EXPECT_NEAR(vAngle.y, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(vAngle.w, 0.2f);
}

// Vegetation materials lay one quad, the entry's box grown by DrawParam1 about its centre, under each
// entry whose owner takes one, outdoors and at least PointSpriteMinExtent on every axis; other
// materials lay none, and the buffer's limit is never passed.
TEST_F(CMaterialShaderTest, LightMapQuadsLieUnderTheVegetationThatTakesThem)
{
    c_ENTITY taking(ENTITY_MODEL), indoors(ENTITY_MODEL), plain(ENTITY_MODEL);
    taking.m_nFlags = OWNER_LIGHT_MAP_QUAD;
    indoors.m_nFlags = OWNER_LIGHT_MAP_QUAD | OWNER_INDOORS;
    plain.m_nFlags = 0;
    const struct {
        c_ENTITY* pOwner;
        float fHalf;  // the box's half-extent on x and y (z: 0 to 10)
    } arrEntries[] = {{&taking, 5}, {&indoors, 5}, {&plain, 5}, {nullptr, 5}, {&taking, 3}, {&taking, 10}};
    std::vector<float> arrVertices(size_t(LIGHT_MAP_QUAD_VERTICES) * LIGHT_MAP_QUAD_FLOATS);
    for (const char* szShader : {"metal_wind.efx", "metal.efx"}) {
        SCOPED_TRACE(szShader);
        WriteEffect(szShader, "");
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(szShader) + ".vdf").c_str(), {BoxMesh("Box")}, szShader);
        c_MESH* pBox = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pBox);
        StartFrame(shader);
        for (const auto& desc : arrEntries) {
            SQueueEntry entry = Entry(pBox, 0, desc.pOwner);
            entry.vBoxMin = {20 - desc.fHalf, 40 - desc.fHalf, 0, 0};
            entry.vBoxMax = {20 + desc.fHalf, 40 + desc.fHalf, 10, 0};
            pBox->GetMaterial()->AppendEntry(entry);
        }
        int nVertices = 0;
        shader.CollectLightmapQuads(nVertices, arrVertices.data());
        if (std::string(szShader) == "metal.efx") {
            EXPECT_EQ(nVertices, 0);
            shader.ClearQueue();
            continue;
        }
        ASSERT_EQ(nVertices, 12);
        const float d = EngineVars().DrawParam1;
        const float x0 = 20 - 5 * d, x1 = 20 + 5 * d, y0 = 40 - 5 * d, y1 = 40 + 5 * d;
        const float arrFirst[6][5] = {{x0, y1, 0, 0, 0}, {x1, y1, 0, 1, 0}, {x1, y0, 0, 1, 1},
                                      {x0, y1, 0, 0, 0}, {x1, y0, 0, 1, 1}, {x0, y0, 0, 0, 1}};
        for (int v = 0; v < 6; ++v) {
            for (int k = 0; k < 5; ++k)
                EXPECT_FLOAT_EQ(arrVertices[size_t(v) * 5 + size_t(k)], arrFirst[v][k]) << v << "," << k;
        }
        EXPECT_FLOAT_EQ(arrVertices[30], 20 - 10 * d);
        // A buffer one quad short of its limit takes no further quad.
        nVertices = LIGHT_MAP_QUAD_VERTICES - 6;
        shader.CollectLightmapQuads(nVertices, arrVertices.data());
        EXPECT_EQ(nVertices, LIGHT_MAP_QUAD_VERTICES - 6);
        shader.ClearQueue();
    }
}

// The skin effects take each owner's skin texture; an instanced batch holds one skin, so entries of two
// people are two draws, and an effect that reads no skin batches them together.
TEST_F(CMaterialShaderTest, EachDrawTakesItsOwnersSkinTexture)
{
    std::filesystem::create_directories(m_dir.Path() / "textures");
    // Without a mounted file system texture names are looked up in upper case.
    const std::pair<const char*, uint32_t> arrSkins[] = {{"SKINA.DDS", 0xFFC08060}, {"SKINB.DDS", 0xFF604020}};
    for (const auto& [szName, nColour] : arrSkins) {
        const std::vector<uint8_t> arrDds = MakeDds(4, nColour);
        std::ofstream(m_dir.File(std::string("textures/") + szName), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
    }
    // People of two skins; an owner that is no model shows none.
    c_ENTITY_MODEL first(nullptr, nullptr), second(nullptr, nullptr), third(nullptr, nullptr);
    first.SetSkinTexture("SkinA.dds");
    second.SetSkinTexture("SkinA.dds");
    third.SetSkinTexture("SkinB.dds");
    c_ENTITY prop(ENTITY_MODEL);
    const c_D3DTEXTURE* pSkinA = first.GetSkinTexture();
    const c_D3DTEXTURE* pSkinB = third.GetSkinTexture();
    ASSERT_TRUE(pSkinA && pSkinA->m_pTexture && pSkinB && pSkinB->m_pTexture);
    const struct {
        const char* szEffect;
        std::initializer_list<const char*> arrTechniques;
        std::vector<const void*> arrBound;  // the skin bound at each draw
    } arrCases[] = {
        {"skin.efx", {"MainTechnique"}, {pSkinA->m_pTexture, pSkinA->m_pTexture, pSkinB->m_pTexture, nullptr}},
        {"skininst.efx", {"MainTechnique", "MainTechniqueINST"}, {pSkinA->m_pTexture, pSkinB->m_pTexture, nullptr}},
        {"noskin.efx", {"MainTechnique", "MainTechniqueINST"}, {nullptr}},
    };
    for (const auto& c : arrCases) {
        SCOPED_TRACE(c.szEffect);
        const bool bSkin = std::string(c.szEffect) != "noskin.efx";
        WriteEffect(c.szEffect, bSkin ? "param texture IN_HumanLMTexture\n" : "", c.arrTechniques);
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(c.szEffect) + ".vdf").c_str(), {BoxMesh("Box")}, c.szEffect);
        c_MESH* pMesh = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
        StartFrame(shader);
        for (c_ENTITY* pOwner : std::initializer_list<c_ENTITY*>{&first, &second, &third, &prop})
            pMesh->GetMaterial()->AppendEntry(Entry(pMesh, 0, pOwner));
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        std::vector<const void*> arrBound;
        const void* pStage0 = nullptr;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::Texture && call.a == 0)
                pStage0 = call.p;
            if (call.eCall == EGfxCall::DrawIndexedPrimitive)
                arrBound.push_back(bSkin ? pStage0 : nullptr);
        }
        EXPECT_EQ(arrBound, c.arrBound);
        shader.ClearQueue();
    }
}

// Request kind 3 binds the renderer's noise volume, kind 5 its light-noise texture; without a renderer
// neither binds anything, and an unknown kind is reported and binds nothing.
TEST_F(CMaterialShaderTest, NoiseRequestsBindTheRenderersNoiseTextures)
{
    // Without a mounted file system texture names are looked up in upper case.
    std::filesystem::create_directories(m_dir.Path() / "textures" / "SYSTEM");
    const std::vector<uint8_t> arrNoise = MakeDds(8, 0xFF808080);
    std::ofstream(m_dir.File("textures/SYSTEM/LNOISE.DDS"), std::ios::binary)
        .write(reinterpret_cast<const char*>(arrNoise.data()), std::streamsize(arrNoise.size()));
    for (const bool bRenderer : {true, false}) {
        size_t arrReports[2] = {};
        if (bRenderer)
            c_RENDERER::Init();
        // The renderer's own effects are not in this data folder.
        m_reports.Clear();
        for (const int nKind : {3, 5, 9}) {
            SCOPED_TRACE(std::to_string(nKind) + (bRenderer ? " with a renderer" : " alone"));
            const std::string strEffect = "noise" + std::to_string(nKind) + ".efx";
            WriteEffect(strEffect, "param texture IN_TextureSlots_1\nvalue CF_TextureRequest_1 " + std::to_string(nKind) + "\n");
            SObjectMeshDesc mesh = BoxMesh("Box");
            c_OBJECT_GEOMETRY* pObject = LoadObject((strEffect + (bRenderer ? "r" : "") + ".vdf").c_str(), {mesh}, strEffect.c_str());
            c_MESH* pMesh = pObject->GetMesh(0);
            c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
            StartFrame(shader);
            pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
            shader.SortQueue();
            m_reports.Clear();
            shader.DrawQueue(1, 0);
            c_RENDERER* pRenderer = GetRenderer();
            const CGfxResource* pExpected = nullptr;
            if (pRenderer && nKind == 3)
                pExpected = pRenderer->GetNoiseVolumeTexture();
            if (pRenderer && nKind == 5)
                pExpected = pRenderer->GetLightNoiseTexture()->m_pTexture;
            if (bRenderer) {
                EXPECT_NE(pExpected != nullptr, nKind == 9);
            }
            const CGfxEffect& effect = *shader.GetEffect()->m_pEffect;
            EXPECT_EQ(effect.GetTexture(effect.FindParameter("IN_TextureSlots_1")), pExpected);
            // The unknown kind says so once per draw; the others add nothing to what every draw reports.
            arrReports[size_t(nKind == 9)] = m_reports.Count();
            shader.ClearQueue();
        }
        EXPECT_EQ(arrReports[1], arrReports[0] + 1);
        c_RENDERER::Destroy();
    }
}

// A material's cube map is bound for request kind 2; kind 4 asks for the level's sky cube map, which a
// level without a sky box does not have.
TEST_F(CMaterialShaderTest, CubeRequestsBindTheMaterialsCubeOrTheSkysCube)
{
    for (const int nKind : {2, 4}) {
        SCOPED_TRACE(nKind);
        const std::string strEffect = "cube" + std::to_string(nKind) + ".efx";
        WriteEffect(strEffect, "param texture IN_TextureSlots_1\nvalue CF_TextureRequest_1 " + std::to_string(nKind) + "\n");
        SObjectMeshDesc mesh = BoxMesh("Box");
        mesh.material.arrTextures[1] = "cube_env.dds";
        c_OBJECT_GEOMETRY* pObject = LoadObject((strEffect + ".vdf").c_str(), {mesh}, strEffect.c_str());
        c_MESH* pMesh = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
        StartFrame(shader);
        pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        const c_D3DCUBEMAP* pCube = pMesh->GetMaterial()->GetCubeTexture(1);
        ASSERT_NE(pCube, nullptr);
        const void* pBound = nullptr;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::Texture && call.p)
                pBound = call.p;
        }
        EXPECT_EQ(pBound, nKind == 2 ? static_cast<const void*>(pCube->m_pCubeTexture) : nullptr);
        shader.ClearQueue();
    }
}

TEST(MaterialShaderAlphaTest, TheValueFallsFrom192AtTheCameraTo128AtAThirdOfTheViewDistanceSquared)
{
    struct SCase {
        float fDistance, fViewDistance;
        int nValue;
    } const aCases[] = {{0, 1200, 192}, {600, 1200, 144}, {700, 1200, 128}, {5000, 1200, 128}, {10, 0, 128}};
    for (const SCase& c : aCases)
        EXPECT_EQ(ComputeAlphaTestValue(c.fDistance * c.fDistance, c.fViewDistance), c.nValue)
            << c.fDistance << " of " << c.fViewDistance;
}

// A fur material draws its shells one after the other, each a fur step further out and only the first
// with the fur's full factor; a far entry draws its skin alone.
TEST_F(CMaterialShaderTest, AFurMaterialDrawsItsShellsEachAStepFurtherOut)
{
    WriteEffect("fur.efx", "param vec4 IN_FurFactor\nparam float IN_FurNS\n");
    SObjectMeshDesc mesh = BoxMesh("Fur");
    mesh.material.nFurLayers = 3;
    const float arrFur[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    std::copy(std::begin(arrFur), std::end(arrFur), mesh.material.arrFurParams);
    c_OBJECT_GEOMETRY* pObject = LoadObject("Fur.vdf", {mesh}, "fur.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    struct SCase {
        uint32_t nFlags;
        size_t nDraws;
        float fLastOffset, fLastW;
    } const aCases[] = {{0, 3, 1.0f, 0.0f}, {ENTRY_FAR, 1, 0.0f, 1.0f}};
    for (const SCase& c : aCases) {
        SCOPED_TRACE(c.nFlags);
        StartFrame(shader);
        pMesh->GetMaterial()->AppendEntry(Entry(pMesh, c.nFlags));
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        EXPECT_EQ(Draws().size(), c.nDraws);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_FurNS")[0], c.fLastOffset);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_FurFactor")[2], 0.6f);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_FurFactor")[3], c.fLastW);
        shader.ClearQueue();
    }
}

// The scene path gives the effect the level-of-detail band, the leaf counts of the shading factors (the
// reduced one while the low preset shades), the map projection and, per drawing, its alpha test value.
TEST_F(CMaterialShaderTest, TheScenePathSetsTheDetailBandTheLeafCountsAndEachDrawsAlphaTest)
{
    WriteEffect("leaves.efx", "param vec4 IN_LODFader\nparam vec4 IN_LeafsCount\nparam vec4 IN_LghScallers\n"
                              "param float IN_AlphaTestVal\nparam vec4 IN_AlphaFader\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Leaves.vdf", {BoxMesh("Box")}, "leaves.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    c_RENDERER::Init();
    SEngineSettings& settings = EngineSettings();
    const SEngineSettings saved = settings;
    settings.m_fNearDetailDistance = 300.0f;
    settings.m_fFarDetailDistance = 600.0f;
    const float fOldBand = EngineVars().ObjectFadeBand;
    EngineVars().ObjectFadeBand = 50.0f;
    settings.m_arrShadingFactors[0] = 0.5f;
    settings.m_arrShadingFactors[1] = 0.7f;
    settings.m_arrShadingFactors[2] = 0.9f;
    for (const int bSimple : {0, 1}) {
        SCOPED_TRACE(bSimple);
        settings.m_bSimpleShading = bSimple;
        StartFrame(shader);
        pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
        shader.SortQueue();
        shader.DrawQueue(1, 0);
        const float* pLod = EffectValue(shader, "IN_LODFader");
        EXPECT_EQ(std::vector<float>(pLod, pLod + 4), (std::vector<float>{300.0f, 0.02f, 600.0f, 0.02f}));
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_LeafsCount")[0], bSimple ? 0.5f : 0.7f);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_LeafsCount")[1], 0.9f);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_LghScallers")[2], GetRenderer()->GetMapProjectionParams()[2]);
        const float fAlphaTest = EffectValue(shader, "IN_AlphaTestVal")[0];
        EXPECT_TRUE(fAlphaTest >= 128.0f && fAlphaTest <= 192.0f) << fAlphaTest;
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_AlphaFader")[3], 1.0f) << "an entry without an owner fades";
        shader.ClearQueue();
    }
    settings = saved;
    EngineVars().ObjectFadeBand = fOldBand;
    c_RENDERER::Destroy();
}

// Point sprites (leaves, grass) draw nothing while the scene's shading factor is cut to nothing.
TEST_F(CMaterialShaderTest, PointSpritesDrawNothingWithoutTheirShadingFactor)
{
    WriteEffect("pointsprite.efx", "value CF_PointSprite 1\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Sprites.vdf", {BoxMesh("Box")}, "pointsprite.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    const float fOld = EngineSettings().m_arrShadingFactors[1];
    for (const float fFactor : {1.0f, 0.0f}) {
        SCOPED_TRACE(fFactor);
        EngineSettings().m_arrShadingFactors[1] = fFactor;
        StartFrame(shader);
        pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        EXPECT_EQ(shader.GetObjectsDrawn() > 0, fFactor > 0.0f);
        shader.ResetCounters();
        shader.ClearQueue();
    }
    EngineSettings().m_arrShadingFactors[1] = fOld;
}

// Reloading: an effect whose capability flags changed is refused and the shader keeps drawing with its
// old one; a compatible one is taken; a file that no longer loads leaves the shader as it was.
TEST_F(CMaterialShaderTest, AReloadKeepsTheOldEffectWhenTheFlagsChangedOrTheFileIsGone)
{
    WriteEffect("reload.efx", "param vec4 IN_FogColor\n");
    c_OBJECT_GEOMETRY* pObject = LoadObject("Reload.vdf", {BoxMesh("Box")}, "reload.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    const auto reload = [&shader] {
        SetEffectReloadMode(1);
        shader.ReloadEffect();
        SetEffectReloadMode(0);
    };
    const auto drawsOnce = [&] {
        StartFrame(shader);
        pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        shader.ClearQueue();
        return Draws().size() == 1;
    };
    SEffectHolder* pFirst = shader.GetEffect();
    ASSERT_NE(pFirst, nullptr);
    {
        CErrorCapture errors;
        WriteEffect("reload.efx", "value CF_DrawPriority 5\n");
        reload();
        EXPECT_TRUE(errors.Contains("Shaders are incompatible !"));
    }
    EXPECT_EQ(shader.GetEffect(), pFirst);
    EXPECT_EQ(shader.GetDrawPriority(), 0);
    EXPECT_TRUE(drawsOnce()) << "the old effect still draws";

    WriteEffect("reload.efx", "param vec4 IN_FogFactors\n");
    reload();
    SEffectHolder* pSecond = shader.GetEffect();
    EXPECT_NE(pSecond, pFirst);
    EXPECT_NE(GetEffectParameter(pSecond, "IN_FogFactors", 0), 0);

    std::filesystem::remove(m_dir.File("efx/reload.efx"));
    {
        CErrorCapture errors;
        reload();
    }
    EXPECT_EQ(shader.GetEffect(), pSecond);
    EXPECT_TRUE(drawsOnce());
}

// A mesh node that names no material is a damaged object file: the report names the file.
TEST_F(CMaterialShaderTest, ANodeWithoutAMaterialSectionIsReportedWithItsFile)
{
    const std::string strFile = m_dir.File("Models/Bare.vdf");
    {
        std::unique_ptr<c_PARSER> pWriter(CreateBinaryWriteParser(strFile.c_str()));
        ASSERT_NE(pWriter, nullptr);
        pWriter->BeginSection(0);
        pWriter->PutString("Name", "Bare");
        pWriter->EndSection();
    }
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(strFile.c_str(), nullptr));
    ASSERT_TRUE(pParser && pParser->BeginSection(0));
    CErrorCapture errors;
    c_MATERIAL* pMaterial = GetShaderForMaterial(*pParser, 0, {}, 0, NO_COLOUR_OVERRIDE);
    EXPECT_TRUE(errors.Contains(("Error in object [" + strFile + "]").c_str())) << errors.Count();
    if (pMaterial)
        c_MATERIAL::Release(pMaterial);
}

namespace {

// The copy counts of the instanced draws since the last clear (stream 0's indexed-data frequency).
std::vector<uint32_t> InstanceCounts(const CNullGfxDevice& device)
{
    std::vector<uint32_t> arrCounts;
    for (const SGfxCall& call : device.GetCalls()) {
        if (call.eCall == EGfxCall::StreamFrequency && call.a == 0 && (call.b & GFX_STREAMSOURCE_INDEXEDDATA))
            arrCounts.push_back(call.b & ~GFX_STREAMSOURCE_INDEXEDDATA);
    }
    return arrCounts;
}

}  // namespace

// The shadow, depth-of-field and stencil passes draw the consecutive entries of one mesh with one
// instanced draw of at most 63 copies, each copy's record its world matrix transposed. Without hardware
// instancing, or without the pass's instanced technique, every entry is a draw of its own.
TEST_F(CMaterialShaderTest, TheShadowDepthAndStencilPassesDrawRepeatedMeshesInBatchesOf63)
{
    WriteEffect("otherinst.efx", "",
                {"MainTechnique", "MainTechniqueShadow", "MainTechniqueShadowINST", "MainDOF", "MainDOFINST",
                 "MainTechniqueSBase", "MainTechniqueSBaseINST", "MainTechniqueSLight", "MainTechniqueSLightINST"});
    WriteEffect("otherplain.efx", "",
                {"MainTechnique", "MainTechniqueShadow", "MainDOF", "MainTechniqueSBase", "MainTechniqueSLight"});
    c_ENTITY_LIGHT lamp;
    const struct {
        const char* szPass;
        void (*draw)(c_MATERIAL_SHADER&, c_ENTITY_LIGHT&);
    } arrPasses[] = {
        {"shadow map", [](c_MATERIAL_SHADER& shader, c_ENTITY_LIGHT&) { shader.DrawShadowMap(); }},
        {"depth of field", [](c_MATERIAL_SHADER& shader, c_ENTITY_LIGHT&) { shader.DrawDOF(); }},
        {"stencil base", [](c_MATERIAL_SHADER& shader, c_ENTITY_LIGHT&) { shader.RenderStencilBase(); }},
        {"stencil light", [](c_MATERIAL_SHADER& shader, c_ENTITY_LIGHT& light) { shader.RenderStencilLight(&light); }},
    };
    constexpr int ENTRIES = 70;
    const int bInstancing = EngineSettings().m_bInstancing;
    const struct {
        const char* szShader;
        int bInstancing;
        bool bBatched;
    } arrCases[] = {{"otherinst.efx", 1, true}, {"otherinst.efx", 0, false}, {"otherplain.efx", 1, false}};
    for (const auto& test : arrCases) {
        c_OBJECT_GEOMETRY* pObject =
            LoadObject((std::string(test.szShader) + ".vdf").c_str(), {BoxMesh("Box")}, test.szShader);
        c_MESH* pMesh = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
        EngineSettings().m_bInstancing = test.bInstancing;
        for (const auto& pass : arrPasses) {
            SCOPED_TRACE(std::string(test.szShader) + (test.bInstancing ? " instancing, " : " ") + pass.szPass);
            StartFrame(shader);
            for (int i = 0; i < ENTRIES; ++i) {
                SQueueEntry entry = Entry(pMesh);
                entry.mWorld = IDENTITY_MATRIX;
                entry.mWorld.m[3][0] = float(i);
                entry.arrLights[0] = &lamp;
                pMesh->GetMaterial()->AppendEntry(entry);
            }
            shader.RenderStencilBase();  // marks what the light pass draws
            shader.ResetCounters();
            m_pDevice->ClearCalls();
            pass.draw(shader, lamp);
            EXPECT_EQ(shader.GetOtherObjectsDrawn(), ENTRIES);
            EXPECT_EQ(shader.GetObjectsDrawn(), 0);
            if (test.bBatched) {
                EXPECT_EQ(InstanceCounts(*m_pDevice), (std::vector<uint32_t>{63, 7}));
                EXPECT_EQ(Draws(), (std::vector<uint32_t>{12, 12}));
                EXPECT_EQ(shader.GetOtherDrawCalls(), 2);
                // The buffer holds the last batch: entries 63 to 69, each its matrix transposed.
                void* pRecords = nullptr;
                ASSERT_EQ(GetInstanceBuffer()->Lock(0, 0, &pRecords, GFXLOCK_READONLY), GFX_OK);
                const float* pFloats = static_cast<const float*>(pRecords);
                EXPECT_EQ(pFloats[3], 63.0f);
                EXPECT_EQ(pFloats[6 * 16 + 3], 69.0f);
                EXPECT_EQ(pFloats[6 * 16 + 12], 0.0f);
                GetInstanceBuffer()->Unlock();
            } else {
                EXPECT_TRUE(InstanceCounts(*m_pDevice).empty());
                EXPECT_EQ(Draws(), std::vector<uint32_t>(ENTRIES, 12));
                EXPECT_EQ(shader.GetOtherDrawCalls(), ENTRIES);
            }
            shader.ClearQueue();
        }
    }
    EngineSettings().m_bInstancing = bInstancing;
}

// While Engine.ObjectLightLists is set, an owned entry is drawn with its owner's lights, by the scene and
// the stencil light passes and as a stencil caster; an entry that chooses its lights every frame, a
// translucent one and one without an owner keep their own.
TEST_F(CMaterialShaderTest, WithObjectLightListsOwnedEntriesTakeTheirOwnersLights)
{
    WriteEffect("ownerlit.efx", std::string("value CF_Solid 1\n") + DYNAMIC_LIGHT_PARAMETERS,
                {"MainTechnique", "MainTechniqueSBase", "MainTechniqueSLight"});
    c_OBJECT_GEOMETRY* pObject = LoadObject("OwnerLit.vdf", {BoxMesh("Box")}, "ownerlit.efx");
    c_MESH* pBox = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pBox);
    c_ENTITY_LIGHT lamp, torch;
    MakePointLight(lamp, 5, 1.0f);
    MakePointLight(torch, 7, 0.75f);
    torch.m_bCastShadows = 1;
    c_ENTITY owner(ENTITY_MODEL);
    owner.m_nFlags = OWNER_CASTS_STENCIL_SHADOW;
    owner.m_arrLightSlots[0] = &torch;
    const struct {
        const char* szCase;
        c_ENTITY* pOwner;
        uint32_t nFlags;
        int bLists;
        const c_ENTITY_LIGHT* pDrawnWith;
    } arrCases[] = {
        {"owned", &owner, 0, 1, &torch},
        {"owned, lists off", &owner, 0, 0, &lamp},
        {"relit every frame", &owner, ENTRY_RELIGHT, 1, &lamp},
        {"translucent", &owner, ENTRY_TRANSLUCENT, 1, &lamp},
        {"no owner", nullptr, 0, 1, &lamp},
    };
    const int bLists = EngineVars().ObjectLightLists;
    for (const auto& test : arrCases) {
        SCOPED_TRACE(test.szCase);
        EngineVars().ObjectLightLists = test.bLists;
        StartFrame(shader);
        shader.ResetCounters();
        SQueueEntry entry = Entry(pBox, test.nFlags, test.pOwner);
        entry.arrLights[0] = &lamp;
        pBox->GetMaterial()->AppendEntry(entry);
        shader.SortQueue();
        const bool bTranslucent = (test.nFlags & ENTRY_TRANSLUCENT) != 0;
        shader.DrawQueue(bTranslucent ? 0 : 1, bTranslucent ? 1 : 0);
        EXPECT_EQ(shader.GetObjectsDrawn(), 1);
        EXPECT_FLOAT_EQ(EffectValue(shader, "IN_DLight_Position0")[0], test.pDrawnWith->m_vLightPosition.x);
        const bool bTorch = test.pDrawnWith == &torch;
        shader.RenderStencilBase();
        m_pDevice->ClearCalls();
        shader.RenderStencilLight(&torch);
        EXPECT_EQ(Draws().size(), bTorch ? 1u : 0u);
        std::vector<SQueueEntry*> arrCasters;
        shader.CollectStencilCasters(arrCasters);
        EXPECT_EQ(arrCasters.size(), bTorch ? 1u : 0u);
        shader.ClearQueue();
    }
    EngineVars().ObjectLightLists = bLists;
}

// With hardware instancing and an instanced technique a fur entry's shells are copies of one draw, each
// copy's record its shell factor (the skin first, with w 1) and its offset; a far entry has one shell.
// Without the instanced technique the shells are drawn one by one.
TEST_F(CMaterialShaderTest, WithInstancingAFurEntrysShellsAreOneInstancedDraw)
{
    WriteEffect("fur_hs.efx", "value CF_SkinSupport 1\nparam vec4 IN_FurFactor\nparam float IN_FurNS\n",
                {"MainTechnique", "MainTechniqueINST"});
    WriteEffect("fur.efx", "param vec4 IN_FurFactor\nparam float IN_FurNS\n");
    const int bInstancing = EngineSettings().m_bInstancing;
    EngineSettings().m_bInstancing = 1;
    const struct {
        const char* szShader;
        uint32_t nFlags;
        std::vector<uint32_t> arrInstances;
        size_t nDraws;
    } arrCases[] = {
        {"fur_hs.efx", 0, {4}, 1}, {"fur_hs.efx", ENTRY_FAR, {1}, 1}, {"fur.efx", 0, {}, 4},
    };
    for (const auto& test : arrCases) {
        SCOPED_TRACE(std::string(test.szShader) + (test.nFlags ? " far" : ""));
        SObjectMeshDesc mesh = BoxMesh("Fur");
        mesh.material.nFurLayers = 4;
        const float arrFur[4] = {0.2f, 0.4f, 0.6f, 0.5f};
        std::copy(std::begin(arrFur), std::end(arrFur), mesh.material.arrFurParams);
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(test.szShader) + ".vdf").c_str(), {mesh}, test.szShader);
        c_MESH* pMesh = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
        StartFrame(shader);
        shader.ResetCounters();
        SQueueEntry entry = Entry(pMesh, test.nFlags);
        c_MATRIX arrBones[34] = {};
        entry.pBones = arrBones;
        pMesh->GetMaterial()->AppendEntry(entry);
        shader.SortQueue();
        m_pDevice->ClearCalls();
        shader.DrawQueue(1, 0);
        EXPECT_EQ(InstanceCounts(*m_pDevice), test.arrInstances);
        EXPECT_EQ(Draws().size(), test.nDraws);
        EXPECT_EQ(shader.GetObjectsDrawn(), test.nFlags ? 1 : 4);
        if (!test.arrInstances.empty()) {
            // The skinned shader's copies read the skinned vertex.
            const std::vector<SGfxCall>& arrCalls = m_pDevice->GetCalls();
            EXPECT_TRUE(std::any_of(arrCalls.begin(), arrCalls.end(), [](const SGfxCall& call) {
                return call.eCall == EGfxCall::Declaration && call.p == GetSkinnedInstanceDeclaration();
            }));
            void* pRecords = nullptr;
            ASSERT_EQ(GetInstanceBuffer()->Lock(0, 0, &pRecords, GFXLOCK_READONLY), GFX_OK);
            const float* pFloats = static_cast<const float*>(pRecords);
            EXPECT_FLOAT_EQ(pFloats[2], 0.6f);
            EXPECT_FLOAT_EQ(pFloats[3], 1.0f);
            EXPECT_FLOAT_EQ(pFloats[4], 0.0f);
            if (test.arrInstances[0] == 4) {
                EXPECT_FLOAT_EQ(pFloats[3 * 16 + 3], 0.0f);
                EXPECT_FLOAT_EQ(pFloats[3 * 16 + 4], 1.5f);
            }
            GetInstanceBuffer()->Unlock();
        }
        shader.ClearQueue();
    }
    EngineSettings().m_bInstancing = bInstancing;
}

// The low preset draws the scene with the effect's water technique, as the reflection does; without one
// it keeps the main technique.
TEST_F(CMaterialShaderTest, TheLowPresetDrawsWithTheWaterTechnique)
{
    // The water technique has two passes, so each entry it draws is two draws.
    const char* const szPass = "pass\nvertex\nvoid main() { gl_Position = IN_WorldMatrix * vec4(aPosition.xyz, 1.0); }\n"
                               "end\nfragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\n";
    WriteEffect("lowwater.efx", std::string("technique MainTechniqueWater\n") + szPass + szPass + "endtechnique\n");
    WriteEffect("lowplain.efx", "");
    const int bSimple = EngineSettings().m_bSimpleShading;
    for (const char* szShader : {"lowwater.efx", "lowplain.efx"}) {
        c_OBJECT_GEOMETRY* pObject = LoadObject((std::string(szShader) + ".vdf").c_str(), {BoxMesh("Box")}, szShader);
        c_MESH* pMesh = pObject->GetMesh(0);
        c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
        for (int bLow : {0, 1}) {
            SCOPED_TRACE(std::string(szShader) + (bLow ? " low" : ""));
            EngineSettings().m_bSimpleShading = bLow;
            StartFrame(shader);
            pMesh->GetMaterial()->AppendEntry(Entry(pMesh));
            shader.SortQueue();
            m_pDevice->ClearCalls();
            shader.DrawQueue(1, 0);
            EXPECT_EQ(Draws().size(), bLow && std::string(szShader) == "lowwater.efx" ? 2u : 1u);
            shader.ClearQueue();
        }
    }
    EngineSettings().m_bSimpleShading = bSimple;
}

namespace {

// A device that draws at most 4 triangles at once: less than a box has.
class CPrimitiveLimitTest : public CMaterialShaderTest {
protected:
    void SetUp() override
    {
        s_nMaxPrimitiveCount = 4;
        CMaterialShaderTest::SetUp();
    }
    void TearDown() override
    {
        CMaterialShaderTest::TearDown();
        s_nMaxPrimitiveCount = 0;
    }
};

}  // namespace

// An instanced draw of a mesh with more triangles than the device takes at once is reported with the
// device's limit and ends the path: nothing further is drawn, and the scene path makes no far call.
TEST_F(CPrimitiveLimitTest, AnInstancedPathStopsAtTheDevicesPrimitiveLimit)
{
    WriteEffect("limit.efx", "",
                {"MainTechnique", "MainTechniqueINST", "MainTechniqueDIST", "MainTechniqueShadow",
                 "MainTechniqueShadowINST"});
    c_OBJECT_GEOMETRY* pObject = LoadObject("Limit.vdf", {BoxMesh("Box"), Pyramid("Pyramid")}, "limit.efx");
    c_MATERIAL* pMaterial = pObject->GetMesh(0)->GetMaterial();
    c_MATERIAL_SHADER& shader = ShaderOf(pObject->GetMesh(0));
    const int bInstancing = EngineSettings().m_bInstancing;
    EngineSettings().m_bInstancing = 1;
    for (bool bShadow : {false, true}) {
        SCOPED_TRACE(bShadow ? "shadow map" : "scene");
        StartFrame(shader);
        // Two boxes (12 triangles each), then pyramids that would fit, near and far.
        for (c_MESH* pMesh : {pObject->GetMesh(0), pObject->GetMesh(0)})
            pMaterial->AppendEntry(Entry(pMesh));
        for (uint32_t nFlags : {0u, 0u, uint32_t(ENTRY_FAR)})
            pMaterial->AppendEntry(Entry(pObject->GetMesh(1), nFlags));
        if (!bShadow)
            shader.SortQueue();
        m_reports.Clear();
        m_pDevice->ClearCalls();
        bShadow ? shader.DrawShadowMap() : shader.DrawQueue(1, 0);
        // The shadow path keeps the entries' order, so the boxes stop it at once; the scene path's sort may
        // put the pyramids first, and then their batch is drawn before the boxes stop the path (the far
        // pyramid is never drawn).
        if (bShadow)
            EXPECT_TRUE(Draws().empty());
        else
            EXPECT_LE(Draws().size(), 1u);
        EXPECT_TRUE(m_reports.Contains("Cannot draw mode than [4] primitives at once !"));
        EXPECT_EQ(m_reports.Count(), 1u);
        shader.ClearQueue();
    }
    EngineSettings().m_bInstancing = bInstancing;
}

// The ghost pass draws a ghost of a fur effect once, without its shells, and always lets it take the
// sun's shadow.
TEST_F(CMaterialShaderTest, AGhostIsDrawnWithoutFurShellsAndTakesShadow)
{
    WriteEffect("fur.efx", "param vec4 IN_FurFactor\nparam float IN_FurNS\nparam vec4 IN_ShadowVector\n",
                {"MainTechnique", "RenderGhostShader"});
    SObjectMeshDesc mesh = BoxMesh("Fur");
    mesh.material.nFurLayers = 3;
    c_OBJECT_GEOMETRY* pObject = LoadObject("GhostFur.vdf", {mesh}, "fur.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    c_RENDERER::Init();
    c_ENTITY ghost(ENTITY_MODEL);
    ghost.m_nFlags = OWNER_GHOST;  // receives no shadow of its own
    StartFrame(shader);
    pMesh->GetMaterial()->AppendEntry(Entry(pMesh, 0, &ghost));
    shader.SortQueue();
    m_pDevice->ClearCalls();
    shader.DrawQueue(1, 0);
    EXPECT_TRUE(Draws().empty());
    shader.DrawGhosts();
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_ShadowVector")[2], 0.0f);
    shader.ClearQueue();
    c_RENDERER::Destroy();
}

// An instanced batch's records carry each instance's view-range fade (w: whether it fades there), and its
// draw gives the effect the shadow vector of the batch: taking shadow, or for studio-lit instances none
// and no shadow map weight.
TEST_F(CMaterialShaderTest, AnInstancedBatchCarriesTheFadesAndItsShadowVector)
{
    WriteEffect("fadeinst.efx", "param vec4 IN_ShadowVector\n", {"MainTechnique", "MainTechniqueINST"});
    c_OBJECT_GEOMETRY* pObject = LoadObject("FadeInst.vdf", {BoxMesh("Box")}, "fadeinst.efx");
    c_MESH* pMesh = pObject->GetMesh(0);
    c_MATERIAL_SHADER& shader = ShaderOf(pMesh);
    c_RENDERER::Init();
    CreateLevelManager();
    const int bInstancing = EngineSettings().m_bInstancing, bShadows = EngineSettings().m_bDynamicShadows;
    EngineSettings().m_bInstancing = 1;
    EngineSettings().m_bDynamicShadows = 1;
    c_ENTITY fading(ENTITY_MODEL), steady(ENTITY_MODEL);
    fading.m_nFlags = OWNER_FADES;
    const c_VECTOR vFade = GetViewRangeFadeFactors();

    StartFrame(shader);
    pMesh->GetMaterial()->AppendEntry(Entry(pMesh, 0, &fading));
    pMesh->GetMaterial()->AppendEntry(Entry(pMesh, 0, &steady));
    shader.SortQueue();
    shader.DrawQueue(1, 0);
    EXPECT_EQ(shader.GetDrawCalls(), 1);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_ShadowVector")[2], 0.0f);
    void* pRecords = nullptr;
    ASSERT_EQ(GetInstanceBuffer()->Lock(0, 0, &pRecords, GFXLOCK_READONLY), GFX_OK);
    const float* pFloats = static_cast<const float*>(pRecords);
    float fFadesSum = 0.0f;
    for (int n = 0; n < 2; ++n) {
        const float* pRecord = pFloats + n * INSTANCE_RECORD_SIZE / 4;
        EXPECT_FLOAT_EQ(pRecord[12], vFade.x);
        EXPECT_FLOAT_EQ(pRecord[13], vFade.y);
        fFadesSum += pRecord[15];
    }
    EXPECT_FLOAT_EQ(fFadesSum, 1.0f);  // one of the two fades at the view range
    GetInstanceBuffer()->Unlock();
    shader.ClearQueue();

    StartFrame(shader);
    for (int i = 0; i < 2; ++i)
        pMesh->GetMaterial()->AppendEntry(Entry(pMesh, ENTRY_STUDIO_LIT));
    shader.SortQueue();
    EngineSettings().m_bDynamicShadows = 0;  // studio-lit entries stay instanced without dynamic shadows
    shader.DrawQueue(1, 0);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_ShadowVector")[2], 1.0f);
    EXPECT_FLOAT_EQ(EffectValue(shader, "IN_ShadowVector")[3], 0.0f);
    shader.ClearQueue();

    EngineSettings().m_bInstancing = bInstancing;
    EngineSettings().m_bDynamicShadows = bShadows;
    DestroyLevelManager();
    c_RENDERER::Destroy();
}
