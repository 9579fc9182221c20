#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/ParticleEx/ParticlesRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const float GREY[4] = {100.5f, 50, 25, 200};

class CTerrainMappedTest : public ::testing::Test {
protected:
    // The texture is compared by identity and counted, never loaded: ready, so that it can go.
    CTerrainMappedTest() { m_pTexture->m_bReady = 1; }
    // A particle of the key (texture, none, blended, layer 0) over grid cells x0..x1, y0..y1, centred at
    // (cx, cy), 4 grid units wide and high, at angle 0.
    void AddMark(int x0, int y0, int x1, int y1, float cx, float cy, int bFlipU = 0, int bFlipV = 0)
    {
        m_renderer.AddTerrainMappedParticle(m_pTexture.get(), nullptr, bFlipV, bFlipU, nullptr, x0, y0, x1, y1, cx,
                                            cy, 0, 0, 0, 4, 4, GREY, 1, 0);
    }
    const CMarkMesh& Mesh() const { return m_renderer.GetTerrainMappedBuffers().at(0)->mesh; }
    // One frame without a device: the draw only queues, then the frame ends.
    void EndFrame()
    {
        m_renderer.DrawTerrainMappedBuffers();
        m_renderer.ResetTerrainMappedBuffers();
    }

    std::unique_ptr<c_D3DTEXTURE> m_pTexture =
        std::make_unique<c_D3DTEXTURE>("mark.dds", 0, 1, 0, 0, 0, 0);
    CParticlesRenderer m_renderer;
};

TEST_F(CTerrainMappedTest, ASingleCellRectangleAddsOneVertexAndNoTriangle)
{
    AddMark(3, 4, 3, 4, 3, 4);
    ASSERT_EQ(Mesh().arrVertices.size(), 1u);
    EXPECT_TRUE(Mesh().arrIndices.empty());
    const SMarkVertex& v = Mesh().arrVertices[0];
    EXPECT_FLOAT_EQ(v.x, 30.0f);
    EXPECT_FLOAT_EQ(v.y, 40.0f);
    // Without an emitter the ground is the neutral 4096: half a unit above zero.
    EXPECT_FLOAT_EQ(v.z, 0.5f);
    // Truncated, not premultiplied.
    EXPECT_EQ(v.nColour, 0xC8643219u);
}

// A flat 2 x 2-cell patch: nine vertices, eight triangles facing up, texture coordinates placed by the
// centre and extents and mirrored on request.
TEST_F(CTerrainMappedTest, APatchFollowsTheGridWithUpwardNormalsAndPlacedCoordinates)
{
    AddMark(0, 0, 2, 2, 3, 0);
    ASSERT_EQ(Mesh().arrVertices.size(), 9u);
    EXPECT_EQ(Mesh().arrIndices, (std::vector<uint16_t>{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4, 3, 4, 6, 4, 7, 6,
                                                        4, 5, 7, 5, 8, 7}));
    for (const SMarkVertex& v : Mesh().arrVertices) {
        EXPECT_FLOAT_EQ(v.afNormal[2], 1.0f);
        EXPECT_FLOAT_EQ(v.z, 0.5f);
    }
    // u = 1 + (x - cx) / 4, v = -(y - cy) / 4.
    const struct {
        size_t nVertex;
        int bFlipU, bFlipV;
        float u, v;
    } arrCases[] = {{0, 0, 0, 0.25f, 0.0f}, {8, 0, 0, 0.75f, -0.5f}, {0, 1, 0, 0.75f, 0.0f}, {8, 0, 1, 0.75f, 1.5f}};
    for (const auto& c : arrCases) {
        EndFrame();
        AddMark(0, 0, 2, 2, 3, 0, c.bFlipU, c.bFlipV);
        const SMarkVertex& v = Mesh().arrVertices.at(c.nVertex);
        EXPECT_FLOAT_EQ(v.afUvFog[0], c.u) << c.nVertex << " " << c.bFlipU;
        EXPECT_FLOAT_EQ(v.afUvFog[1], c.v) << c.nVertex << " " << c.bFlipV;
    }
}

// Particles of one key share its mesh within a frame; the first particle of the next frame starts the
// mesh afresh.
TEST_F(CTerrainMappedTest, OneKeyCollectsTheFramesParticlesInOneMesh)
{
    AddMark(0, 0, 1, 1, 0, 0);
    AddMark(5, 5, 6, 6, 5, 5);
    ASSERT_EQ(m_renderer.GetTerrainMappedBuffers().size(), 1u);
    EXPECT_EQ(Mesh().arrVertices.size(), 8u);
    // The second particle's indices follow the first's four vertices.
    EXPECT_EQ(*std::max_element(Mesh().arrIndices.begin(), Mesh().arrIndices.end()), 7u);
    EndFrame();
    AddMark(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(Mesh().arrVertices.size(), 4u);
}

// A buffer lives while particles come and is deleted after more than 100 idle draws, giving back its
// texture reference; the key then makes a new one.
TEST_F(CTerrainMappedTest, IdleBuffersAreDeletedAfterMoreThanAHundredDraws)
{
    AddMark(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(m_pTexture->m_nRefCount, 2);
    EndFrame();
    for (int i = 0; i < 100; ++i)
        EndFrame();
    EXPECT_EQ(m_renderer.GetTerrainMappedBuffers().size(), 1u);
    EndFrame();
    EXPECT_TRUE(m_renderer.GetTerrainMappedBuffers().empty());
    EXPECT_EQ(m_pTexture->m_nRefCount, 1);
    AddMark(0, 0, 1, 1, 0, 0);
    EXPECT_EQ(m_renderer.GetTerrainMappedBuffers().size(), 1u);
    m_renderer.Release();
    EXPECT_EQ(m_pTexture->m_nRefCount, 1);
}

} // namespace
