/*
 * Checks how effect files are loaded, shared, refused and reloaded, and how their passes reach the
 * device. The tests write small effect files into the efx folder of a temporary data folder, load
 * them by bare name, and then look at the holder, the collected error reports or the calls counted
 * by the fixture's device. Loaded effects and engine settings outlive a single test, so TearDown
 * releases the effects, and tests that change settings put them back themselves.
 */
#include "3dengineex/D3DInterface/D3DEffects.h"

#include "NullInterfaceFixture.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>

namespace {

// The valid effect that the tests share. Its order matters: parameter handles count from 1 as
// declared, so IN_WVPMatrix is 1 and IN_Color is 2. Adding a parameter ahead of them would break
// the expected numbers.
const char* const GOOD_EFFECT = R"(// a comment
param matrix IN_WVPMatrix
param vec4 IN_Color
param texture IN_Texture
value CF_DrawPriority 5
technique RenderMain
pass
state CullMode 1
state ZWriteEnable 0
vertex
void main() { gl_Position = QmDeviceClip(IN_WVPMatrix * vec4(aPosition.xyz, 1.0)); }
end
fragment
void main() { oColor = IN_Color * texture(IN_Texture, vec2(0.5)); }
end
endpass
endtechnique
)";

class CEffectTest : public CNullInterfaceTest {
protected:
    void SetUp() override
    {
        CNullInterfaceTest::SetUp();
        // Write does not create folders and its stream fails silently, so efx has to exist before
        // a test begins.
        std::filesystem::create_directories(m_dir.Path() / "efx");
        SetEngineDataPaths(m_dir.Path().string().c_str());
    }
    void TearDown() override
    {
        // Effects go before the base fixture is torn down, and the next test starts with none
        // shared.
        ReleaseAllEffects();
        CNullInterfaceTest::TearDown();
    }
    void Write(const std::string& strName, const std::string& strText)
    {
        // Binary mode keeps the bytes exactly as given, which the damaged samples need.
        std::ofstream(m_dir.File("efx/" + strName), std::ios::binary) << strText;
    }

    CTempDir m_dir;
};

TEST_F(CEffectTest, SharesOneHolderPerFileAndVariantAndFindsItsParts)
{
    Write("sky.efx", GOOD_EFFECT);
    SEffectHolder* pFirst = LoadEffect("sky.efx");
    ASSERT_NE(pFirst, nullptr);
    // The same pointer and a count of 1 show that the second load made nothing new.
    EXPECT_EQ(LoadEffect("sky.efx"), pFirst);
    EXPECT_EQ(GetSharedEffectCount(), 1);
    EXPECT_FALSE(pFirst->m_pEffect->IsFlatColour());
    // Handles start at 1, and 0 means not found. The third argument says whether the part is
    // required: the lookup with 0 fails without a report, as the empty report list below confirms.
    EXPECT_EQ(GetEffectTechnique(pFirst, "RenderMain", 1, "sky.efx"), 1);
    EXPECT_EQ(GetEffectTechnique(pFirst, "RenderMainRestore", 0, "sky.efx"), 0);
    EXPECT_EQ(GetEffectParameter(pFirst, "IN_Color", 1), 2);
    EXPECT_EQ(pFirst->m_pEffect->GetValue("CF_DrawPriority", 0.0f), 5.0f);
    EXPECT_TRUE(m_errors.Reports().empty());

    // Another variant of the same file is a second effect under its own key.
    EngineSettings().m_bDynamicShadows = !EngineSettings().m_bDynamicShadows;
    SEffectHolder* pSecond = LoadEffect("sky.efx");
    // The setting is global, so a second flip restores it before the results are compared.
    EngineSettings().m_bDynamicShadows = !EngineSettings().m_bDynamicShadows;
    EXPECT_NE(pSecond, pFirst);
    EXPECT_EQ(GetSharedEffectCount(), 2);
}

// A failed lookup of a required part returns handle 0 and also leaves a report that names the
// part.
TEST_F(CEffectTest, ReportsAMissingRequiredTechniqueOrParameter)
{
    Write("water.efx", GOOD_EFFECT);
    SEffectHolder* pHolder = LoadEffect("water.efx");
    EXPECT_EQ(GetEffectTechnique(pHolder, "RenderWater", 1, "water.efx"), 0);
    EXPECT_EQ(GetEffectParameter(pHolder, "IN_Missing", 1), 0);
    EXPECT_TRUE(m_errors.Contains("Cannot get technique [RenderWater] for [water.efx] !"));
    EXPECT_TRUE(m_errors.Contains("Required parameter [IN_Missing] not found !"));
}

// A file with content that cannot be parsed still yields a holder, unlike a missing or empty one,
// so callers have something to draw with.
TEST_F(CEffectTest, DamagedFilesAreRefusedWithAReportAndDrawInAFlatColour)
{
    const std::string arrDamaged[] = {
        "technique RenderMain\npass\nvertex\nvoid main() {}\nend\n",             // ends inside a pass
        "param matrix IN_WVP;drop\ntechnique T\nendtechnique\n",                   // name that is no identifier
        "technique RenderMain\npass\nstate NoSuchState 1\nendpass\nendtechnique\n", // unknown state
        "param texture a\nparam texture b\nparam texture c\nparam texture d\nparam texture e\nparam texture f\n"
        "param texture g\nparam texture h\nparam texture i\n",                       // more textures than stages
        std::string(64, '\xff'),                                                     // not text at all
    };
    for (size_t i = 0; i < std::size(arrDamaged); ++i) {
        const std::string strName = "damaged" + std::to_string(i) + ".efx";
        Write(strName, arrDamaged[i]);
        // Cleared for each sample, so the report found below belongs to this file and not to the
        // one before.
        m_errors.Clear();
        SEffectHolder* pHolder = LoadEffect(strName.c_str());
        ASSERT_NE(pHolder, nullptr) << i;
        EXPECT_TRUE(pHolder->m_pEffect->IsFlatColour()) << i;
        EXPECT_TRUE(m_errors.Contains("Cannot assemble fx shader from file [")) << i;
        // Whatever technique its user asks for, the stand-in draws.
        EXPECT_EQ(GetEffectTechnique(pHolder, "RenderWater", 1, strName.c_str()), 1) << i;
    }
}

TEST_F(CEffectTest, MissingOrEmptyFilesGiveNoEffect)
{
    Write("empty.efx", "");
    EXPECT_EQ(LoadEffect("missing.efx"), nullptr);
    EXPECT_TRUE(m_errors.Contains("Cannot assemble fx shader from file ["));
    EXPECT_EQ(LoadEffect("empty.efx"), nullptr);
}

TEST_F(CEffectTest, IncludesResolveBesideTheEffectAndStayInsideTheDataFolder)
{
    Write("body.inc", GOOD_EFFECT);
    Write("with_include.efx", "value CF_Solid 0\n#include \"body.inc\"\n");
    SEffectHolder* pHolder = LoadEffect("with_include.efx");
    ASSERT_NE(pHolder, nullptr);
    EXPECT_FALSE(pHolder->m_pEffect->IsFlatColour());
    // The handle is 1 although the parameter comes from the included file: the CF_Solid value
    // ahead of it is not counted as a parameter.
    EXPECT_EQ(GetEffectParameter(pHolder, "IN_WVPMatrix", 1), 1);

    Write("escape.efx", "#include \"../secret.inc\"\n");
    EXPECT_TRUE(LoadEffect("escape.efx")->m_pEffect->IsFlatColour());
    EXPECT_TRUE(m_errors.Contains("Cannot open ["));
    // Names from data never leave the effects folder either.
    EXPECT_EQ(LoadEffect("../efx/sky.efx"), nullptr);
    EXPECT_EQ(LoadEffect("/etc/passwd"), nullptr);
}

TEST_F(CEffectTest, CacheKeysAndVariantFlags)
{
    // The flags are written in upper-case hexadecimal. Colons and backslashes turn into '#', so
    // "C:\fx\a.efx" becomes "C##fx#a.efx", with two signs after the C for the colon and the first
    // backslash.
    EXPECT_EQ(MakeEffectCacheKey("blend.efx", 0x8A), "SHCACHE_blend.efx_8A.SHC");
    EXPECT_EQ(MakeEffectCacheKey("C:\\fx\\a.efx", 0), "SHCACHE_C##fx#a.efx_0.SHC");
    // The restore at the end goes by position in this array, so a setting added here needs its
    // index there.
    const int nSaved[] = {EngineSettings().m_bExtendedPixelProfile, EngineSettings().m_bInstancing,
                          EngineSettings().m_bDynamicShadows,       EngineSettings().m_bDynamicLights,
                          EngineSettings().m_bObjectShadows,        EngineSettings().m_bHardwareDepthTexture,
                          EngineSettings().m_nMaxAnisotropy,        EngineSettings().m_bPartialPrecision};
    // All eight settings get fixed values, so the expected flags do not depend on what was set
    // before. The result 0x8A is 0x80 + 0x08 + 0x02: three bits, beside three macro names.
    EngineSettings().m_bExtendedPixelProfile = 1, EngineSettings().m_bInstancing = 0,
    EngineSettings().m_bDynamicShadows = 1, EngineSettings().m_bDynamicLights = 0;
    EngineSettings().m_bObjectShadows = 1, EngineSettings().m_bHardwareDepthTexture = 1,
    EngineSettings().m_nMaxAnisotropy = 1, EngineSettings().m_bPartialPrecision = 0;
    std::string strMacros;
    EXPECT_EQ(GetEffectVariantFlags(&strMacros), 0x8Au);
    EXPECT_EQ(strMacros, "SHADERS_PROFILE_2B USE_DYNAMIC_SHADOWS USE_NVIDIA_PCF ");
    EngineSettings().m_nMaxAnisotropy = 4;
    // Masked to the one bit, so the other flags do not matter here.
    EXPECT_EQ(GetEffectVariantFlags() & EFFECT_ANISOTROPY, EFFECT_ANISOTROPY);
    EngineSettings().m_bExtendedPixelProfile = nSaved[0], EngineSettings().m_bInstancing = nSaved[1],
    EngineSettings().m_bDynamicShadows = nSaved[2];
    EngineSettings().m_bDynamicLights = nSaved[3], EngineSettings().m_bObjectShadows = nSaved[4],
    EngineSettings().m_bHardwareDepthTexture = nSaved[5];
    EngineSettings().m_nMaxAnisotropy = nSaved[6], EngineSettings().m_bPartialPrecision = nSaved[7];
}

TEST_F(CEffectTest, ReloadPassMakesEachVariantOnceAndLossIsToldOnce)
{
    Write("sky.efx", GOOD_EFFECT);
    SEffectHolder* pOld = LoadEffect("sky.efx");
    // Taken before the reload, so the comparison below does not have to read through pOld again.
    CGfxEffect* pOldEffect = pOld->m_pEffect;
    SetEffectReloadMode(1);
    SEffectHolder* pNew = LoadEffect("sky.efx");
    EXPECT_NE(pNew->m_pEffect, pOldEffect);
    // Within one reload pass the first load builds the effect anew and the next one shares it.
    EXPECT_EQ(LoadEffect("sky.efx"), pNew);
    SetEffectReloadMode(0);
    // The new effect replaced the old one under its key instead of adding a second entry.
    EXPECT_EQ(GetSharedEffectCount(), 1);

    EffectsOnLostDevice();
    // The repeated loss must not reach the effect again, hence one lost call and not two.
    EffectsOnLostDevice();
    EXPECT_EQ(pNew->m_pEffect->GetLostCalls(), 1);
    EffectsOnResetDevice();
    EXPECT_EQ(pNew->m_pEffect->GetResetCalls(), 1);
    EXPECT_EQ(pNew->m_bLost, 0);
}

TEST_F(CEffectTest, PassesSendStatesAndProgramThroughTheStateCache)
{
    Write("sky.efx", GOOD_EFFECT);
    SEffectHolder* pHolder = LoadEffect("sky.efx");
    uint32_t nPasses = 0;
    // Begins technique 1, the only one in the file, and receives its number of passes; BeginPass
    // is called after it.
    ASSERT_EQ(EffectBegin(pHolder, 1, nPasses), GFX_OK);
    ASSERT_EQ(nPasses, 1u);
    m_pDevice->ClearCalls();
    pHolder->m_pEffect->BeginPass(0);
    // The expected 1 and 0 are the CullMode and ZWriteEnable lines of GOOD_EFFECT.
    EXPECT_EQ(m_pDevice->GetState().arrRenderStates[GFXRS_CULLMODE], 1u);
    EXPECT_EQ(m_pDevice->GetState().arrRenderStates[GFXRS_ZWRITEENABLE], 0u);
    EXPECT_NE(m_pDevice->GetState().pProgram, nullptr);
    // A second pass with the same states costs no device call.
    m_pDevice->ClearCalls();
    // The call log was just emptied, so zero counts mean that this pass sent neither states nor
    // program again.
    pHolder->m_pEffect->BeginPass(0);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::RenderState), 0);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::Program), 0);
}

} // namespace
