/*
 * Checks terrain marks at two levels. The first tests fill a CMarkMesh directly and look at its
 * vertex layout, its split into chunks and the room it keeps when cleared. The others add
 * terrain-mapped particles to a CParticlesRenderer, draw its buffers with a small effect file
 * written for the test, and read back which techniques were set and how many triangles each draw
 * had. Techniques are compared by their position in MARK_TECHNIQUES, so the order of that list
 * matters.
 */
#include "3dengineex/ParticleEx/MarkMesh.h"

#include "../Renderer/MarkedEffectFile.h"
#include "../Renderer/RendererFixture.h"

#include "3dengineex/D3DInterface/D3DEffects.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"
#include "common/TempDir.h"
#include "platform/gfx/GfxTexCoordSets.h"
#include "platform/gfx/GfxTypes.h"

#include <gtest/gtest.h>

namespace {

std::vector<SMarkVertex> Vertices(size_t nCount)
{
    return std::vector<SMarkVertex>(nCount, SMarkVertex{});
}

TEST(MarkMesh, TheVertexFormatSpansTheFortyEightBytesOfTheMarkVertex)
{
    EXPECT_EQ(GfxFvfStride(MarkVertexFvf()), sizeof(SMarkVertex));
    EXPECT_EQ(GfxFvfTexCoordFloats(MarkVertexFvf(), 0), 3u);
    EXPECT_EQ(GfxFvfTexCoordFloats(MarkVertexFvf(), 1), 4u);
}

// Indices are 16-bit: a particle that would carry a chunk past 65,535 vertices opens a new chunk whose
// indices count from its own first vertex.
TEST(MarkMesh, MeshesPastSixteenBitIndicesSplitIntoChunks)
{
    CErrorCapture errors;
    CMarkMesh mesh;
    const std::vector<uint16_t> arrTriangle = {0, 1, 2};
    // The first 40,000 vertices fit one chunk. The second 40,000 would make 80,000 and open a
    // chunk at vertex 40,000, and the last 10,000 join that one, as 50,000 is still within reach
    // of a 16-bit index.
    ASSERT_TRUE(AppendToMarkMesh(mesh, Vertices(40000), arrTriangle));
    ASSERT_TRUE(AppendToMarkMesh(mesh, Vertices(40000), arrTriangle));
    ASSERT_TRUE(AppendToMarkMesh(mesh, Vertices(10000), arrTriangle));
    ASSERT_EQ(mesh.arrChunks.size(), 2u);
    EXPECT_EQ(mesh.arrChunks[1].nFirstVertex, 40000u);
    EXPECT_EQ(mesh.arrChunks[1].nFirstIndex, 3u);
    // The second mesh starts again at 0 because it opens its chunk; the third is shifted by the
    // 40,000 vertices already in that chunk, not by the 80,000 in the whole mesh.
    EXPECT_EQ(mesh.arrIndices, (std::vector<uint16_t>{0, 1, 2, 0, 1, 2, 40000, 40001, 40002}));

    // A single particle larger than a chunk cannot be split, so it is refused with an error and
    // the mesh keeps its 40,000 + 40,000 + 10,000 vertices.
    EXPECT_FALSE(AppendToMarkMesh(mesh, Vertices(MARK_CHUNK_VERTICES + 1), arrTriangle));
    EXPECT_EQ(mesh.arrVertices.size(), 90000u);
    EXPECT_TRUE(errors.Contains("too large"));
}

TEST(MarkMesh, ClearingKeepsSmallRoomAndFreesLargeRoom)
{
    CMarkMesh small, large;
    // The two sizes lie on either side of the limit up to which the room is kept for the next
    // frame.
    AppendToMarkMesh(small, Vertices(100), {0, 1, 2});
    AppendToMarkMesh(large, Vertices(2000), {0, 1, 2});
    ClearMarkMesh(small);
    ClearMarkMesh(large);
    EXPECT_TRUE(small.arrVertices.empty() && small.arrChunks.empty());
    EXPECT_GE(small.arrVertices.capacity(), 100u);
    EXPECT_EQ(large.arrVertices.capacity(), 0u);
}

// Parameter declarations written into the test's effect file, each as a type followed by a name.
const std::vector<std::string> MARK_PARAMETERS = {
    "matrix IN_WorldViewProj",   "texture IN_TerrainTex0",        "texture IN_TerrainTex1",
    "texture IN_LightmapTexture", "texture IN_FogmapTexture",      "vec4 IN_LightMapScallers",
    "vec4 IN_GlobalFogParams",   "vec4 IN_GlobalFogColor",        "vec4 IN_SunDirection",
    "vec4 IN_SunAmbient",        "vec4 IN_SunDiffuse",            "vec4 IN_ObserverPosition",
    "float IN_Time",             "float IN_TimeNM",               "texture IN_CloudsTexture",
    "vec4 IN_CloudsTextureFactors", "vec4 IN_AlphaFadeFactors",   "float IN_AlphaTestVal",
    "texture IN_ShadowTexture",  "matrix IN_ShadowMatrix",        "vec4 IN_ShadowVector",
    "vec4 IN_ShadowmapSize",     "matrix IN_ShadowLightMatrix",   "matrix IN_ShadowTrapezoidalMatrix"};
// In the order the effect's techniques are marked.
const std::vector<std::string> MARK_TECHNIQUES = {"RenderMain", "RenderMainBump", "RenderMainSTSHD",
                                                  "RenderMainBumpSTSHD", "RenderMainAdd", "RenderMainRestore"};

// Gives each test a terrain mark effect of its own, a prepared main frame with a camera, and three
// textures that serve as particle keys.
class CMarkMeshDrawTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        // The file has to exist and the data path has to point at it before InitTerrainMarkEffect
        // runs.
        WriteMarkedEffect(m_dir.Path(), "tmark.efx", MARK_PARAMETERS, MARK_TECHNIQUES);
        SetEngineDataPaths(m_dir.Path().string().c_str());
        InitTerrainMarkEffect();
        m_nSavedShadows = EngineSettings().m_bDynamicShadows;
        // Off by default, so that plain and bump marks take techniques 0 and 1; a test that wants
        // the shadow variants turns it on itself.
        EngineSettings().m_bDynamicShadows = 0;
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        for (c_D3DTEXTURE*& pTexture : m_apTextures)
            pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 1);
    }
    void TearDown() override
    {
        // The renderer's buffers are keyed by the textures, so it is released before them.
        m_renderer.Release();
        for (c_D3DTEXTURE* pTexture : m_apTextures)
            m_pInterface->ReleaseTexture(pTexture, 0);
        ReleaseAllEffects();
        SetEngineDataPaths("");
        EngineSettings().m_bDynamicShadows = m_nSavedShadows;
        CRendererTest::TearDown();
    }
    // One 2 x 2-cell particle (eight triangles) of a key.
    void AddMark(c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pTexture2, int bAlphaBlend, int nLayer = 0)
    {
        // The two textures, the blend flag and the layer are what the tests vary. The 2 x 2 cells
        // give 2 x 2 x 2 = 8 triangles a mark.
        const float white[4] = {255, 255, 255, 255};
        m_renderer.AddTerrainMappedParticle(pTexture, pTexture2, 0, 0, nullptr, 0, 0, 2, 2, 1, 1, 0, 0, 0, 2, 2, white,
                                            bAlphaBlend, nLayer);
    }
    // Recorded technique marks and draw calls of one draw of the buffers.
    void DrawBuffers(std::vector<int>& arrTechniques, std::vector<uint32_t>& arrTriangles)
    {
        m_pInterface->BeginFrame(0);
        m_pDevice->ClearCalls();
        m_renderer.DrawTerrainMappedBuffers();
        m_pInterface->EndFrame();
        // The techniques replace the caller's list, whereas the triangle counts below are appended
        // to it; a caller that draws twice clears the second list itself.
        arrTechniques = RecordedTechniques(*m_pDevice);
        for (const SGfxCall& call : m_pDevice->GetCalls())
            if (call.eCall == EGfxCall::DrawIndexedPrimitiveUP)
                arrTriangles.push_back(call.b);
    }

    CTempDir m_dir;
    CParticlesRenderer m_renderer;
    c_D3DTEXTURE* m_apTextures[3] = {};
    int m_nSavedShadows = 0;
};

// Meshes are queued layer by layer in list order; the technique is set again only when it changes, and
// the restore technique ends the queue.
TEST_F(CMarkMeshDrawTest, TheQueueSetsATechniqueOnlyWhereItChanges)
{
    // Layer 0 holds a plain, a bump and again a plain mark, which gives techniques 0, 1, 0. The
    // mark without alpha blending lies in layer 1 and takes 4, and the restore technique 5 closes
    // the queue.
    AddMark(m_apTextures[0], nullptr, 1);
    AddMark(m_apTextures[1], m_apTextures[2], 1);
    AddMark(m_apTextures[1], nullptr, 1);
    AddMark(m_apTextures[0], nullptr, 0, 1);
    std::vector<int> arrTechniques;
    std::vector<uint32_t> arrTriangles;
    DrawBuffers(arrTechniques, arrTriangles);
    EXPECT_EQ(arrTechniques, (std::vector<int>{0, 1, 0, 4, 5}));
    // The restore technique is not counted: 0, 1, 0 and 4 are the four changes.
    EXPECT_EQ(GetMarkTechniqueChanges(), 4);
    EXPECT_EQ(arrTriangles, (std::vector<uint32_t>{8, 8, 8, 8}));
}

// Under dynamic shadows the plain and bump meshes take the shadow-receiving techniques.
TEST_F(CMarkMeshDrawTest, TwoMeshesOfOneTechniqueBeginTheEffectOnce)
{
    EngineSettings().m_bDynamicShadows = 1;
    AddMark(m_apTextures[0], nullptr, 1);
    AddMark(m_apTextures[1], nullptr, 1);
    std::vector<int> arrTechniques;
    std::vector<uint32_t> arrTriangles;
    DrawBuffers(arrTechniques, arrTriangles);
    // Both marks share technique 2, the shadow form of technique 0, so it is recorded once for two
    // draws; 5 is the restore technique.
    EXPECT_EQ(arrTechniques, (std::vector<int>{2, 5}));
    EXPECT_EQ(arrTriangles.size(), 2u);
    // Drawn buffers wait for particles again: the next draw has nothing to queue.
    m_renderer.ResetTerrainMappedBuffers();
    // Emptied because DrawBuffers only appends; the counts of the first draw would otherwise still
    // be there.
    arrTriangles.clear();
    DrawBuffers(arrTechniques, arrTriangles);
    EXPECT_TRUE(arrTriangles.empty());
}

} // namespace
