/*
 * Tests light shaft sprites from the parsing of their name to the triangles drawn. An object takes
 * its texture, width, length and offset from its name; RenderStamp adds a sprite to a shared list
 * if it is in view, and RenderHLights draws that list. The fixture supplies the effect and
 * textures on the null device, whose recorded calls show the batches. The last test needs no
 * device, as it builds the vertices of one sprite directly.
 */
#include "../D3DInterface/TextureFixture.h"
#include "../Renderer/MarkedEffectFile.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/MeshManager/ObjectHLight.h"
#include "common/TempDir.h"

#include <fstream>

namespace {

const std::vector<std::string> HLIGHT_PARAMETERS = {
    "matrix IN_WorldViewProj", "vec4 IN_SunDirection", "vec4 IN_SunAmbient",      "vec4 IN_SunDiffuse",
    "vec4 IN_ObserverPosition", "float IN_Time",       "float IN_TimeNM",         "vec4 IN_AlphaFadeFactors",
    "texture IN_HLightTexture", "vec4 IN_GlobalFogParams", "vec4 IN_GlobalFogColor",
};

// The renderer on the null device with "hlight.efx" in a data folder.
class ObjectHLightTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        WriteMarkedEffect(m_dir.Path(), "hlight.efx", HLIGHT_PARAMETERS, {"RenderMain", "RenderMainRestore"});
        std::filesystem::create_directories(m_dir.Path() / "textures" / "system");
        for (const char* szName : {"textures/glow.dds", "textures/system/defaulttexture.dds"}) {
            const std::vector<uint8_t> arrTexture = MakeDds(8, 0x80FFE0A0);
            std::ofstream(m_dir.File(szName), std::ios::binary)
                .write(reinterpret_cast<const char*>(arrTexture.data()), std::streamsize(arrTexture.size()));
        }
        // The effect and textures are already on disk when the data folder is set, and InitHLights
        // follows it. Clearing the errors in between leaves out reports from the renderer's own
        // start.
        SetEngineDataPaths(m_dir.Path().string().c_str());
        m_errors.Clear();
        InitHLights();
        m_pInterface->BeginScene();
    }
    void TearDown() override
    {
        // Closes the scene that SetUp opened; the sprites' resources and the effects are then
        // released while the device still exists.
        m_pInterface->EndScene();
        ReleaseHLights();
        ReleaseAllEffects();
        CRendererTest::TearDown();
    }
    CTempDir m_dir;
};

} // namespace

// The fields after the prefix are texture, width, length and offset. The box reaches one length to
// either side in x and y, and in z one length around the offset: with length 10 and offset 2.5 it
// runs from 2.5 - 10 = -7.5 to 2.5 + 10 = 12.5. The second case also shows that the prefix may be
// in lower case.
TEST_F(ObjectHLightTest, TheNameGivesTextureSizesAndBox)
{
    struct SCase {
        const char* szName;
        int nWidth, nLength;
        float fOffset;
        SBoundingBox box;
        size_t nReports;
    } const arrCases[] = {
        {"HLGH::glow:4:10:2.5", 4, 10, 2.5f, {{-10, -10, -7.5f, 0}, {10, 10, 12.5f, 0}}, 0},
        // The offset is missing: reported, the rest still applies.
        {"hlgh::glow:4:10", 4, 10, 0.0f, {{-10, -10, -10, 0}, {10, 10, 10, 0}}, 1},
    };
    for (const SCase& test : arrCases) {
        m_errors.Clear();
        c_OBJECT_HLIGHT light(test.szName);
        EXPECT_EQ(light.GetWidth(), test.nWidth) << test.szName;
        EXPECT_EQ(light.GetLength(), test.nLength) << test.szName;
        EXPECT_FLOAT_EQ(light.GetOffset(), test.fOffset) << test.szName;
        SBoundingBox box;
        light.GetBox(box);
        EXPECT_FLOAT_EQ(box.vMin.z, test.box.vMin.z) << test.szName;
        EXPECT_FLOAT_EQ(box.vMax.z, test.box.vMax.z) << test.szName;
        EXPECT_FLOAT_EQ(box.vMin.x, test.box.vMin.x) << test.szName;
        EXPECT_FLOAT_EQ(box.vMax.y, test.box.vMax.y) << test.szName;
        EXPECT_NE(light.GetTexture(), nullptr) << test.szName;
        EXPECT_EQ(m_errors.Count(), test.nReports) << test.szName;
    }
    m_errors.Clear();
    // A foreign prefix gives one report and leaves the object without a texture.
    c_OBJECT_HLIGHT wrong("TREE::glow:4:10:1");
    EXPECT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(wrong.GetTexture(), nullptr);
}

TEST_F(ObjectHLightTest, ThirtyTwoSpritesOfOneTextureDrawInTwoBatches)
{
    c_OBJECT_HLIGHT light("HLGH::glow:4:10:2.5");
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    c_MATRIX mWorld{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    for (int i = 0; i < 32; ++i)
        light.RenderStamp(mWorld);
    ASSERT_EQ(GetHLightCount(), 32);
    // Dropping the calls recorded so far leaves just those of RenderHLights to be examined.
    m_pDevice->ClearCalls();
    RenderHLights();
    std::vector<uint32_t> arrTriangles;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        // The third recorded argument of a DrawPrimitive call is its triangle count.
        if (call.eCall == EGfxCall::DrawPrimitive)
            arrTriangles.push_back(call.c);
    }
    // A sprite takes 16 triangles and a batch holds 31 sprites, so 32 sprites give one draw of 496
    // triangles and a second of 16 for the one left over.
    EXPECT_EQ(arrTriangles, (std::vector<uint32_t>{31 * 16, 16}));
    EXPECT_EQ(RecordedTechniques(*m_pDevice), (std::vector<int>{0, 1}));
}

TEST_F(ObjectHLightTest, AnEntityOutOfViewAddsNoSprite)
{
    c_OBJECT_HLIGHT light("HLGH::glow:4:10:2.5");
    m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
    m_pRenderer->SetFrameCamera(m_pCamera.get());
    // The camera stands at (-10, -10, 10) looking towards the origin: far behind it is out of view.
    c_MATRIX mWorld{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-5000, -5000, 5000, 1}}};
    // The matrix's last row puts the light at (-5000, -5000, 5000), on the line from the origin
    // through the camera but far beyond it.
    light.RenderStamp(mWorld);
    EXPECT_EQ(GetHLightCount(), 0);
}

TEST(HLightVertices, QuadsSeenFaceOnAreWhiteAndSeenEdgeOnBlack)
{
    // The last two values are the width 4 and the length 10; the sprite stands at the origin.
    const SHLightInstance sprite{nullptr, -1, 0, 0, 0, 0, 4, 10};
    const c_VECTOR vSunUp{0, 0, 1, 0};
    SHLightVertex arrVertices[HLIGHT_VERTICES_PER_SPRITE];
    // With the sun overhead the first quad lies in the plane x = 0: seen face-on from far along x,
    // edge-on from far along y.
    struct SCase {
        // Both cameras are at z = -5, halfway down a shaft that runs from 0 to -10, so they look
        // at it level.
        c_VECTOR vCamera;
        uint32_t nColour;
    } const arrCases[] = {{{1e5f, 0, -5, 0}, 0xFFFFFF}, {{0, 1e5f, -5, 0}, 0x000000}};
    for (const SCase& test : arrCases) {
        BuildHLightVertices(sprite, vSunUp, test.vCamera, arrVertices);
        // The first six vertices are the two triangles of the first quad.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(arrVertices[i].nColour, test.nColour) << test.vCamera.x << " vertex " << i;
    }
    // The shaft starts at the instance and runs against the sun for its length.
    float fLowest = 0;
    for (const SHLightVertex& vertex : arrVertices)
        fLowest = std::min(fLowest, vertex.z);
    // With the sun along +z the shaft runs down from z = 0 by its length 10.
    EXPECT_FLOAT_EQ(fLowest, -10.0f);
}
