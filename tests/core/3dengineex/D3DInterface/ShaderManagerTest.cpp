/*
 * Effects with small hand-written sources are looked up by file name, and the tests check the
 * shared shader objects, their order and kinds, and the growth of the bone pool. Settings, data
 * paths and the manager are global state, so the fixture sets them up and takes them down around
 * each of its tests. An effect file has to exist in the temporary efx directory before its name is
 * first asked for. The last test stands outside the fixture because it needs the manager to be
 * absent.
 */
#include "3dengineex/D3DInterface/ShaderManager.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/Shader.h"
#include "NullInterfaceFixture.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class CShaderManagerTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because it initialises the engine settings that are
        // saved and changed below.
        CNullInterfaceTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_bSavedPreload = EngineSettings().m_bShaderPreload;
        // Switched off before the manager starts, so the shader list holds just the effects a test
        // asks for.
        EngineSettings().m_bShaderPreload = 0;
        InitShaderManager();
    }
    void TearDown() override
    {
        // The manager goes before the effects, and the preload setting is put back before the base
        // class frees the settings.
        DestroyShaderManager();
        ReleaseAllEffects();
        EngineSettings().m_bShaderPreload = m_bSavedPreload;
        CNullInterfaceTest::TearDown();
    }
    void WriteEffect(const std::string& strName, int nPriority)
    {
        std::ofstream(m_dir.File("efx/" + strName))
            << "value CF_DrawPriority " << nPriority
            << "\ntechnique RenderMain\npass\nvertex\nvoid main() { gl_Position = vec4(0.0); }\nend\n"
               "fragment\nvoid main() { oColor = vec4(1.0); }\nend\nendpass\nendtechnique\n";
    }

    CTempDir m_dir;
    int m_bSavedPreload = 1;
};

TEST_F(CShaderManagerTest, OneShaderPerEffectNameInAnyCaseSortedByPriority)
{
    WriteEffect("a.efx", 5);
    WriteEffect("b.efx", 0);
    WriteEffect("c.efx", 5);
    c_SHADER* pA = GetShaderByEffectName("a.efx");
    c_SHADER* pB = GetShaderByEffectName("b.efx");
    c_SHADER* pC = GetShaderByEffectName("c.efx");
    EXPECT_EQ(GetShaderByEffectName("A.EFX"), pA);
    // Priorities 5, 0 and 5 put b first, while a and c tie and stay in the order they were
    // requested. Three entries also prove that "A.EFX" added no second shader.
    EXPECT_EQ(GetShaders(), (ShaderList{pB, pA, pC}));
    // Without preloading, the stencil pass has no metal shaders.
    EXPECT_EQ(GetMetalShader(), nullptr);
}

// What an effect file says of itself does not make a shader one of the named kinds: only the sprite and
// wind effects' own names keep their meshes out of the shadow casters and share one material, and only
// the alpha-masked effects' names draw their own depth in the stencil passes.
TEST_F(CShaderManagerTest, TheWindSpriteAndAlphaMaskedKindsComeFromTheEffectsFileName)
{
    // The near misses matter most: "metal_wind_a.efx" shares a prefix with the wind effect yet is
    // none of the kinds, while "Metal_Wind_HS.efx" matches despite its case and skinned ending.
    struct Case {
        const char* szName;
        bool bWind, bSpriteEffect, bAlphaMasked;
    } const cases[] = {
        {"metal_wind.efx", true, false, false},     {"Metal_Wind_HS.efx", true, false, false},
        {"metal_wind_a.efx", false, false, false},  {"pointsprite.efx", false, true, false},
        {"pointsprite_hs.efx", false, true, false}, {"hair.efx", false, false, true},
        {"metal_flag.efx", false, false, true},     {"metal.efx", false, false, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        // Every effect claims the wind and alpha mask in its own values.
        std::ofstream(m_dir.File(std::string("efx/") + test.szName))
            << "value CF_Wind 1\nvalue CF_AlphaMasked 1\ntechnique RenderMain\npass\nvertex\n"
               "void main() { gl_Position = vec4(0.0); }\nend\nfragment\nvoid main() { oColor = vec4(1.0); }\nend\n"
               "endpass\nendtechnique\n";
        const c_SHADER* pShader = GetShaderByEffectName(test.szName);
        ASSERT_NE(pShader, nullptr);
        EXPECT_EQ(pShader->IsWind(), test.bWind);
        EXPECT_EQ(pShader->IsPointSpriteEffect(), test.bSpriteEffect);
        EXPECT_EQ(pShader->IsAlphaMasked(), test.bAlphaMasked);
    }
}

TEST_F(CShaderManagerTest, MaterialNamesLoseTheirSkinnedEndingOnlyWhenAsked)
{
    EXPECT_STREQ(MaterialEffectName("blend_hs.efx", 1).GetText(), "blend.efx");
    // The ending is found in any case, and the rest of the name keeps its own spelling.
    EXPECT_STREQ(MaterialEffectName("Metal_HS.EFX", 1).GetText(), "Metal.EFX");
    EXPECT_STREQ(MaterialEffectName("blend_hs.efx", 0).GetText(), "blend_hs.efx");
}

TEST_F(CShaderManagerTest, TheBonePoolOverflowsSilentlyAndDoublesNextFrame)
{
    PrepareShaderQueues();
    BeginShaderQueues();
    // One pool holds BONE_POOL_START / BONE_BLOCK_MATRICES blocks, so this loop uses it up and the
    // next request gets null.
    for (int i = 0; i < BONE_POOL_START / BONE_BLOCK_MATRICES; ++i)
        ASSERT_NE(AllocBoneMatrixBlock(), nullptr);
    EXPECT_EQ(AllocBoneMatrixBlock(), nullptr);
    EXPECT_TRUE(m_errors.Reports().empty());
    ClearShaderQueues();
    // The capacity is checked after a clear and a new begin, since the growth shows in the frame
    // after the overflow.
    BeginShaderQueues();
    EXPECT_EQ(GetBoneMatrixCapacity(), 2 * BONE_POOL_START);
    EXPECT_NE(AllocBoneMatrixBlock(), nullptr);
}

TEST(ShaderManager, WithoutAManagerEveryOperationReports)
{
    // Two calls without a manager must leave two reports, one each.
    CErrorCapture errors;
    EXPECT_EQ(GetShaderByEffectName("a.efx"), nullptr);
    FlushShaderQueues(1);
    EXPECT_EQ(errors.Count(), 2u);
}

} // namespace
