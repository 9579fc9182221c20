#include "3dengineex/D3DInterface/ShaderManager.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "NullInterfaceFixture.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>

namespace {

class CShaderManagerTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        std::filesystem::create_directories(m_dir.Path() / "efx");
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_bSavedPreload = EngineSettings().m_bShaderPreload;
        EngineSettings().m_bShaderPreload = 0;
        InitShaderManager();
    }
    void TearDown() override
    {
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
    EXPECT_EQ(GetShaders(), (ShaderList{pB, pA, pC}));
    // Without preloading, the stencil pass has no metal shaders.
    EXPECT_EQ(GetMetalShader(), nullptr);
}

TEST_F(CShaderManagerTest, MaterialNamesLoseTheirSkinnedEndingOnlyWhenAsked)
{
    EXPECT_STREQ(MaterialEffectName("blend_hs.efx", 1).GetText(), "blend.efx");
    EXPECT_STREQ(MaterialEffectName("Metal_HS.EFX", 1).GetText(), "Metal.EFX");
    EXPECT_STREQ(MaterialEffectName("blend_hs.efx", 0).GetText(), "blend_hs.efx");
}

TEST_F(CShaderManagerTest, TheBonePoolOverflowsSilentlyAndDoublesNextFrame)
{
    PrepareShaderQueues();
    BeginShaderQueues();
    for (int i = 0; i < BONE_POOL_START / BONE_BLOCK_MATRICES; ++i)
        ASSERT_NE(AllocBoneMatrixBlock(), nullptr);
    EXPECT_EQ(AllocBoneMatrixBlock(), nullptr);
    EXPECT_TRUE(m_errors.Reports().empty());
    ClearShaderQueues();
    BeginShaderQueues();
    EXPECT_EQ(GetBoneMatrixCapacity(), 2 * BONE_POOL_START);
    EXPECT_NE(AllocBoneMatrixBlock(), nullptr);
}

TEST(ShaderManager, WithoutAManagerEveryOperationReports)
{
    CErrorCapture errors;
    EXPECT_EQ(GetShaderByEffectName("a.efx"), nullptr);
    FlushShaderQueues(1);
    EXPECT_EQ(errors.Count(), 2u);
}

} // namespace
