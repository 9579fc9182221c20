/*
 * Gives post-processing tests a loaded effect and an open scene to draw in. The two lists describe
 * the effect that SetUp writes to a temporary folder; the files have to be there before the data
 * path is set and the effect loaded. TearDown closes the scene before it releases anything.
 */
#pragma once
// The renderer on the null device with "vpost.efx" (every technique marked, MarkedEffectFile.h), the noise
// shader and the pencil texture in a data folder, loaded as the post-processing resources.
#include "../D3DInterface/TextureFixture.h"
#include "MarkedEffectFile.h"
#include "RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/Entity/CameraPostprocess.h"
#include "common/TempDir.h"

#include <fstream>

// A const at namespace scope has internal linkage, so several test sources can include this header
// without clashing definitions.
const std::vector<std::string> VPOST_PARAMETER_DECLARATIONS = {
    "texture IN_RendertargetTexture", "vec4 IN_Color", "vec4 IN_RendertargetSize", "texture IN_DissortTexture",
    "vec4 IN_DissortScale", "vec4 IN_DissortColor", "texture IN_HDRBaseTextureA", "texture IN_HDRBaseTextureB",
    "texture IN_HDRBaseTextureAP", "texture IN_HDRBaseTextureBP", "vec4 IN_HDRBlurOffset", "float IN_ExposureLevel",
    "float IN_GammaCtrl", "float IN_HDRDefog", "float IN_HDRCutoff", "vec4x16 IN_BloomTable", "float IN_GlowMull",
    "vec4 IN_HDRSaturation", "float IN_DreamlandFactor", "texture IN_PencilTexture",
};
// In the order of EVpostTechnique, so a recorded mark is the technique's enum value.
const std::vector<std::string> VPOST_TECHNIQUE_NAMES = {
    "RenderSimple",      "RenderBlur",        "RenderDissort",         "RenderHDRBase",    "RenderHDRBase_DOF",
    "RenderHDR_LDR",     "RenderHDRX",        "RenderHDRY",            "RenderPRTDIS",     "RenderHDRBase_DRM",
    "RenderHDRBase_DOF_DRM", "RenderPRTDIS_DRM", "HDRCalculateLuminance", "RenderOutOfFocus",
    "RenderHDRBase_DOFHalf", "RenderHDRBase_DOFHalf_DRM",
};

class CVpostTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        WriteMarkedEffect(m_dir.Path(), "vpost.efx", VPOST_PARAMETER_DECLARATIONS, VPOST_TECHNIQUE_NAMES);
        // An ofstream doesn't create folders; without this the shader file would silently not be
        // written.
        std::filesystem::create_directories(m_dir.Path() / "efx" / "ps");
        // Samples the texture in s0 at t0 and outputs the colour unchanged.
        std::ofstream(m_dir.File("efx/ps/noise.psh")) << "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n";
        std::filesystem::create_directories(m_dir.Path() / "textures" / "System");
        // Differs from the line above only in case. Where case matters both folders are needed;
        // elsewhere the second call finds the folder and does nothing.
        std::filesystem::create_directories(m_dir.Path() / "textures" / "system");
        for (const char* szName : {"textures/System/pencil.dds", "textures/system/defaulttexture.dds"}) {
            const std::vector<uint8_t> arrTexture = MakeDds(8, 0xFF808080);
            std::ofstream(m_dir.File(szName), std::ios::binary)
                .write(reinterpret_cast<const char*>(arrTexture.data()), std::streamsize(arrTexture.size()));
        }
        SetEngineDataPaths(m_dir.Path().string().c_str());
        // Drops what was collected so far, so a test sees only entries from the load onwards.
        m_errors.Clear();
        LoadVpostEffect();
        m_pInterface->BeginScene();
    }
    void TearDown() override
    {
        m_pInterface->EndScene();
        EngineVars() = SEngineVariables();
        // The post-processing resources hold a pointer to their effect, so they go before the
        // effects are released.
        ReleaseVpostEffect();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    const float* Parameter(EVpostParameter eParameter) const
    {
        const SVpostResources& vpost = GetVpostResources();
        // Stored handles are one above the index GetFloats takes: a handle of 3 reads index 2. The
        // effect must be loaded and the handle at least 1.
        return vpost.pEffect->m_pEffect->GetFloats(vpost.arrParameters[eParameter] - 1);
    }

    CTempDir m_dir;
};
