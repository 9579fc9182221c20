#pragma once
// The renderer on the null device, a level manager whose camera is the test camera, and a data folder
// with a sky effect that has every parameter and technique the sky fetches, and the sky's textures.
#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/D3DCubemap.h"
#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/SkyBox/SkyBox.h"
#include "common/TempDir.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>


// A sky effect with every parameter and technique the sky fetches; the main technique has four passes,
// so the sun pass (1) and the state-only pass (3) are exercised. The textures the sky never sets are
// numbers here: an effect binds at most eight.
inline std::string SkyEffectText()
{
    static const char* const s_arrParameters[] = {
        "float IN_SkyboxTexture", "texture IN_SunTexture", "texture IN_MoonTexture", "texture IN_StarsTexture",
        "texture IN_StarsMap", "texture IN_CloudsTextureFrom", "texture IN_CloudsTextureTo",
        "float IN_HorizonMapFrom", "float IN_HorizonMapFromBump", "float IN_HorizonMapTo",
        "float IN_HorizonMapToBump", "matrix IN_ObjectMatrix", "matrix IN_CameraProjectionMatrix",
        "matrix IN_InvertedCameraMatrix", "float IN_MorphFactor", "vec4 IN_WorldAmbient", "vec4 IN_WorldDiffuse",
        "vec4 IN_WorldFogColor", "vec4 IN_WorldSunDirection", "float IN_TimeFactor", "vec4 IN_WindDirection",
        "float IN_CloudsDensity", "float IN_FogHazePower", "float IN_FogHazeFactor", "float IN_CloudsPhasePower",
        "float IN_FogMorphPower", "float IN_CloudsMorphFactor", "vec4 IN_CloudsAmbient", "vec4 IN_CloudsDiffuse",
        "vec4 IN_SkyCenterColor", "float IN_StarsFactor", "vec4 IN_BoxScale", "vec4 IN_ObserverPosition",
        "vec4 IN_ViewDirection", "vec4 IN_ViewportSize", "vec4 IN_LConstA", "vec4 IN_LConstB", "vec4 IN_LConstC",
        "matrix IN_ShadowMatrix", "vec4 IN_ShadowVector", "float IN_ShadowTexture", "vec4 IN_ShadowmapSize",
        "matrix IN_ShadowLightMatrix", "matrix IN_ShadowTrapezoidalMatrix", "vec4 IN_SkyboxColorFade",
        "vec4 IN_SkyBoxColor", "float IN_SkySunMoonMorph",
    };
    const std::string strPass = "pass\nvertex\nvoid main() { gl_Position = QmDeviceClip(IN_CameraProjectionMatrix * "
                                "(IN_ObjectMatrix * vec4(aPosition.xyz, 1.0))); }\nend\nfragment\nvoid main() { "
                                "oColor = vec4(1.0); }\nend\nendpass\n";
    std::string strText;
    for (const char* szParameter : s_arrParameters)
        strText += std::string("param ") + szParameter + "\n";
    for (const char* szTechnique : {"RenderMain", "RenderMain_Restore", "RenderDebug", "RenderRain", "RenderSnow",
                                    "RenderSnowRestore"}) {
        strText += std::string("technique ") + szTechnique + "\n";
        const int nPasses = std::string(szTechnique) == "RenderMain" ? 4 : 1;
        for (int i = 0; i < nPasses; ++i)
            strText += strPass;
        strText += "endtechnique\n";
    }
    return strText;
}

// The renderer on the null device, a level manager whose camera is the test camera, and a data folder
// with the sky effect and the sky's textures.
class SkyBoxTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        for (const char* szFolder : {"efx", "textures/system", "textures/stars", "textures/Sky"})
            std::filesystem::create_directories(m_dir.Path() / szFolder);
        std::ofstream(m_dir.File("efx/sky.efx"), std::ios::binary) << SkyEffectText();
        for (const char* szName : {"system/defaulttexture.dds", "stars/stars.dds", "stars/smap.dds", "Sky/sun.dds"})
            WriteTexture(szName, MakeDds(8, 0xFFFFFFFF));
        SetEngineDataPaths(m_dir.Path().string().c_str());
        CreateLevelManager();
        SetLevelCamera(m_pCamera.get());
        m_passes.m_pLevelCamera = m_pCamera.get();
        m_pSkyBox = CreateLevelSkyBox();
        ASSERT_NE(m_pSkyBox, nullptr);
    }
    void TearDown() override
    {
        SkyVars() = SSkyVariables();
        EngineVars().SkyBoxEnabled = 1;
        DestroyLevelManager();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    void WriteTexture(const std::string& strName, const std::vector<uint8_t>& arrData)
    {
        std::ofstream file(m_dir.File("textures/" + strName), std::ios::binary);
        file.write(reinterpret_cast<const char*>(arrData.data()), std::streamsize(arrData.size()));
    }
    // Cube faces made render targets since the call log was cleared, divided by six.
    int CubeMapRenders() const
    {
        std::set<const void*> faces;
        const CGfxCubeTexture* pCube = GetSkyResources().pCubeMap->m_pCubeTexture;
        for (uint32_t f = 0; f < 6; ++f)
            faces.insert(pCube->Face(f, 0));
        int nBound = 0;
        for (const SGfxCall& call : m_pDevice->GetCalls())
            nBound += call.eCall == EGfxCall::RenderTarget && faces.count(call.p) ? 1 : 0;
        return nBound / 6;
    }
    // One frame of the level manager: the clock moves on, the sky updates.
    int UpdateFrame()
    {
        m_pDevice->ClearCalls();
        m_pInterface->m_nTimeMs += 33;
        UpdateLevelManager();
        return CubeMapRenders();
    }
    const float* EffectValues(ESkyParameter e) const
    {
        return GetSkyResources().pEffect->m_pEffect->GetFloats(GetSkyResources().arrParameters[e] - 1);
    }

    CTempDir m_dir;
    c_SKYBOX* m_pSkyBox = nullptr;
};
