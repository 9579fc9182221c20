/*
 * Checks the particle quad renderer in two ways: the plain tests read its buffers straight after
 * quads are added, and the fixture tests read a recording device's call log after a draw. Quads go
 * into a buffer picked by a key of texture, second texture, blend mode, range and layer. Buffers
 * stay listed once ResetBuffers or DrawTriangleBuffers has marked them unused, and later quads
 * take them up again. A buffer's room (arrVertices.size()) and its fill (nVertexCount) are
 * separate numbers, and several tests turn on that difference.
 */
#include "3dengineex/ParticleEx/ParticlesRenderer.h"

#include "../Renderer/RendererFixture.h"
#include "ParticleQuad.h"

#include "3dengineex/D3DInterface/D3DTexture.h"

#include <Imath/half.h>
#include <gtest/gtest.h>

namespace {

// Stand-in textures: the renderer compares them by identity only.
c_D3DTEXTURE* const TEXTURE_A = reinterpret_cast<c_D3DTEXTURE*>(0x1000);
c_D3DTEXTURE* const TEXTURE_B = reinterpret_cast<c_D3DTEXTURE*>(0x2000);
c_D3DTEXTURE* const BUMP = reinterpret_cast<c_D3DTEXTURE*>(0x3000);

// The order is uMin, vMin, uMax, vMax. The four values differ, so a swapped pair shows up, and
// each is exact as a half float, so it can be compared without a tolerance.
const float QUAD_UV[4] = {0.0f, 0.25f, 0.5f, 0.75f};

// All quads of one call have the same key, so they gather in one buffer at four vertices each.
void AddQuads(CParticlesRenderer& renderer, int nQuads, c_D3DTEXTURE* pTexture, c_D3DTEXTURE* pSecond = nullptr,
              int bAlphaBlend = 1, float fRange = 1.0f, int nLayer = 0)
{
    for (int i = 0; i < nQuads; ++i)
        renderer.AddParticleQuad(CORNERS, pTexture, pSecond, WHITE, WHITE, QUAD_UV, bAlphaBlend, 0, fRange, nLayer, 0, 0, 0);
}

TEST(ParticlesRenderer, CapacityIsWholeQuadsAndTrianglesUpTo32768)
{
    const struct {
        // Capacities are multiples of 12, which both the 4 vertices of a quad and the 3 corners of
        // a triangle divide: 100 becomes 8 * 12 = 96 and 11 becomes 0. The upper limit is cut the
        // same way, to 2730 * 12 = 32760.
        uint32_t nRequest, nCapacity;
    } arrCases[] = {{0xFFFFF, 32760}, {32768, 32760}, {32767, 32760}, {100, 96}, {12, 12}, {11, 0}};
    for (const auto& c : arrCases)
        EXPECT_EQ(ParticleVertexCapacity(c.nRequest), c.nCapacity) << c.nRequest;
}

TEST(ParticlesRenderer, ColoursPackBlendedWithAlphaAndAdditivePremultiplied)
{
    const float orange[4] = {255, 128, 0, 128};
    // In mode 0 the alpha is multiplied into the colour and the alpha byte is 0: red is 255 * 128
    // / 255 = 128 = 0x80, green is 128 * 128 / 255 = 64.25, stored as 0x40.
    EXPECT_EQ(PackParticleColour(orange, 0), 0x00804000u);
    EXPECT_EQ(PackParticleColour(orange, 1), 0x80FF8000u);
    // Channels outside 0 to 255 are clamped and fractions are cut, not rounded: 300 becomes 0xFF,
    // -5 becomes 0 and 10.9 becomes 0x0A.
    const float over[4] = {300, -5, 10.9f, 255};
    EXPECT_EQ(PackParticleColour(over, 1), 0xFFFF000Au);
}

TEST(ParticlesRenderer, QuadsBecomeFourVerticesInTheDrawOrderWithHalfFloatCoordinates)
{
    CParticlesRenderer renderer;
    const float red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 128};
    // The first colour goes to corners P0 and P2, the second to P1 and P3. The last three
    // arguments change order on the way: 0.5, 2.0, 1.0 arrive as 0.5, 1.0, 2.0 in anParams[1] to
    // anParams[3].
    renderer.AddParticleQuad(CORNERS, TEXTURE_A, nullptr, red, blue, QUAD_UV, 1, 0, 1.0f, 0, 0.5f, 2.0f, 1.0f);
    const auto& buffer = *renderer.GetBuffers().at(0);
    ASSERT_EQ(buffer.nVertexCount, 4);
    // V0 = P0 (uMin, vMax), V1 = P2 (uMax, vMax), V2 = P1 (uMin, vMin), V3 = P3 (uMax, vMin).
    const struct {
        int nCorner;
        float u, v;
        uint32_t nColour;
    } arrExpected[4] = {{0, 0.0f, 0.75f, 0xFFFF0000}, {2, 0.5f, 0.75f, 0xFFFF0000}, {1, 0.0f, 0.25f, 0x800000FF},
                        {3, 0.5f, 0.25f, 0x800000FF}};
    for (int i = 0; i < 4; ++i) {
        const _c_PARTICLE_VERTEX& v = buffer.arrVertices[size_t(i)];
        EXPECT_EQ(v.x, CORNERS[arrExpected[i].nCorner].x) << i;
        EXPECT_EQ(v.y, CORNERS[arrExpected[i].nCorner].y) << i;
        EXPECT_EQ(v.nColour, arrExpected[i].nColour) << i;
        // setBits takes the stored 16 bits as they are; assigning the integer to a half would
        // convert its value instead.
        Imath::half u, w, p1, p2, p3;
        u.setBits(v.anUv[0]);
        w.setBits(v.anUv[1]);
        p1.setBits(v.anParams[1]);
        p2.setBits(v.anParams[2]);
        p3.setBits(v.anParams[3]);
        EXPECT_EQ(float(u), arrExpected[i].u) << i;
        EXPECT_EQ(float(w), arrExpected[i].v) << i;
        EXPECT_EQ(float(p1), 0.5f);
        EXPECT_EQ(float(p2), 1.0f);
        EXPECT_EQ(float(p3), 2.0f);
    }
}

TEST(ParticlesRenderer, KeysSeparateBuffersAndReuseFreedOnes)
{
    CParticlesRenderer renderer;
    AddQuads(renderer, 1, TEXTURE_A, nullptr, 1, 1.0f);
    AddQuads(renderer, 1, TEXTURE_A, nullptr, 1, 2.0f);  // only the range differs
    // Back to the first key: its buffer grows to (1 + 2) * 4 = 12 vertices although another key
    // was used in between.
    AddQuads(renderer, 2, TEXTURE_A, nullptr, 1, 1.0f);
    ASSERT_EQ(renderer.GetBuffers().size(), 2u);
    EXPECT_EQ(renderer.GetBuffers()[0]->nVertexCount, 12);
    EXPECT_EQ(renderer.GetBuffers()[1]->nVertexCount, 4);
    // The reset keeps both buffers in the list and puts the key's range back to 1.0, even in the
    // buffer that held 2.0.
    renderer.ResetBuffers();
    for (const auto& pBuffer : renderer.GetBuffers()) {
        EXPECT_EQ(pBuffer->bUsed, 0);
        EXPECT_EQ(pBuffer->nVertexCount, 0);
        EXPECT_EQ(pBuffer->key.fRange, 1.0f);
    }
    // A new key takes the first free buffer and keeps its vertex room.
    AddQuads(renderer, 1, TEXTURE_B);
    EXPECT_EQ(renderer.GetBuffers().size(), 2u);
    EXPECT_EQ(renderer.GetBuffers()[0]->key.pTexture, TEXTURE_B);
    EXPECT_EQ(renderer.GetBuffers()[0]->arrVertices.size(), 256u);
}

// Adds up the room, not the filled vertices, so buffers emptied by a reset still count for as long
// as they keep their storage.
size_t VertexRoom(const CParticlesRenderer& renderer)
{
    size_t nRoom = 0;
    for (const auto& pBuffer : renderer.GetBuffers())
        nRoom += pBuffer->arrVertices.size();
    return nRoom;
}

TEST(ParticlesRenderer, TrimmingFreesTrailingIdleRoomPast65536Vertices)
{
    CParticlesRenderer renderer;
    // Five buffers of 14000 vertices of room each: 70000 in all, kept while the frame fills them all.
    c_D3DTEXTURE* arrTextures[5];
    for (int i = 0; i < 5; ++i) {
        // Distinct made-up addresses give each i a key of its own, hence five buffers. The 3450
        // quads fill 13800 vertices of each.
        arrTextures[i] = reinterpret_cast<c_D3DTEXTURE*>(uintptr_t(0x100 * (i + 1)));
        AddQuads(renderer, 3450, arrTextures[i]);
    }
    ASSERT_GT(VertexRoom(renderer), 65536u);
    renderer.ResetBuffers();
    EXPECT_GT(VertexRoom(renderer), 65536u);
    // A frame that fills only the first: the idle trailing room goes.
    AddQuads(renderer, 10, arrTextures[0]);
    renderer.ResetBuffers();
    // Giving up the last buffer's room is enough: 70000 - 14000 = 56000. The buffer itself stays
    // listed, so back() still finds it.
    EXPECT_LE(VertexRoom(renderer), 65536u);
    EXPECT_TRUE(renderer.GetBuffers().back()->arrVertices.empty());
    EXPECT_FALSE(renderer.GetBuffers().front()->arrVertices.empty());
}

// 20,000 quads of one key every frame: the storage of the first frame serves all the next ones.
TEST(ParticlesRenderer, StorageAFrameFillsIsKeptPast65536Vertices)
{
    CParticlesRenderer renderer;
    AddQuads(renderer, 20000, TEXTURE_A);
    renderer.ResetBuffers();
    // The 80000 vertices are past the trimming limit, but this frame used them. The address is
    // taken after the reset; if it stays the same, the storage was neither freed nor allocated
    // anew.
    const _c_PARTICLE_VERTEX* pStorage = renderer.GetBuffers().front()->arrVertices.data();
    for (int nFrame = 0; nFrame < 3; ++nFrame) {
        AddQuads(renderer, 20000, TEXTURE_A);
        renderer.ResetBuffers();
        ASSERT_EQ(renderer.GetBuffers().front()->arrVertices.data(), pStorage);
    }
}

// Draws inside an open frame with small render targets as textures, since here the textures are
// bound and not just compared.
class CParticlesRendererDrawTest : public CRendererTest {
protected:
    void SetUp() override
    {
        CRendererTest::SetUp();
        m_renderer.Init(100);
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        for (c_D3DTEXTURE*& pTexture : m_apTextures)
            pTexture = m_pInterface->CreateRenderTarget(4, 4, GFXFMT_A8R8G8B8, 0, 1);
        m_pInterface->BeginFrame(0);
        m_pInterface->InvalidateStateCache(0);
        // Cleared last, so that calls made by the setup don't count in a test.
        m_pDevice->ClearCalls();
    }
    void TearDown() override
    {
        // The base class goes last, because the interface is still needed to end the frame and
        // release the textures.
        m_pInterface->EndFrame();
        m_renderer.Release();
        for (c_D3DTEXTURE* pTexture : m_apTextures)
            m_pInterface->ReleaseTexture(pTexture, 0);
        CRendererTest::TearDown();
    }
    // The textures bound at each indexed draw, in draw order, and the triangles of each draw.
    void Draws(std::vector<const void*>& arrTextures, std::vector<uint32_t>& arrTriangles) const
    {
        // Carried from call to call: a draw with no new binding at stage 0 before it still uses
        // the texture bound earlier.
        const void* pTexture = nullptr;
        for (const SGfxCall& call : m_pDevice->GetCalls()) {
            if (call.eCall == EGfxCall::Texture && call.a == 0)
                pTexture = call.p;
            if (call.eCall == EGfxCall::DrawIndexedPrimitive) {
                arrTextures.push_back(pTexture);
                arrTriangles.push_back(call.c);
            }
        }
    }

    CParticlesRenderer m_renderer;
    // Two particle textures and a bump map.
    c_D3DTEXTURE* m_apTextures[3] = {};
};

TEST_F(CParticlesRendererDrawTest, BuffersPastTheCapacityDrawInChunksWithTheRemainderLast)
{
    EXPECT_EQ(m_renderer.GetCapacity(), 96u);
    AddQuads(m_renderer, 60, m_apTextures[0]);  // 240 vertices: 96, 96, 48
    m_renderer.DrawTriangleBuffers();
    std::vector<const void*> arrTextures;
    std::vector<uint32_t> arrTriangles;
    Draws(arrTextures, arrTriangles);
    // Four vertices make two triangles, so each count is half the vertices of its chunk.
    EXPECT_EQ(arrTriangles, (std::vector<uint32_t>{48, 48, 24}));
    EXPECT_FALSE(m_renderer.GetBuffers()[0]->bUsed);
}

TEST_F(CParticlesRendererDrawTest, ABufferLookedUpWithoutQuadsIsClearedWithoutADraw)
{
    // The lookup makes a buffer for the key with no vertices in it.
    m_renderer.GetTrianglesBuffer(m_apTextures[0], nullptr, 1, 1.0f, 0);
    m_renderer.DrawTriangleBuffers();
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawIndexedPrimitive), 0);
    EXPECT_FALSE(m_renderer.GetBuffers()[0]->bUsed);
}

TEST_F(CParticlesRendererDrawTest, LayersDrawInOrderWithAdditiveFirstAndSecondTexturesLast)
{
    // Listed: blended, bump-blended, additive with a second texture, additive, then a layer-1 additive.
    AddQuads(m_renderer, 1, m_apTextures[0], nullptr, 1, 1.0f, 0);
    AddQuads(m_renderer, 2, m_apTextures[0], m_apTextures[2], 1, 1.0f, 0);
    AddQuads(m_renderer, 3, m_apTextures[0], m_apTextures[2], 0, 1.0f, 0);
    AddQuads(m_renderer, 4, m_apTextures[0], nullptr, 0, 1.0f, 0);
    AddQuads(m_renderer, 5, m_apTextures[1], nullptr, 0, 1.0f, 1);
    // Layer 0 should give additive (4 quads, 8 triangles), blended (2), additive with a second
    // texture (6) and bump-blended (4). Layer 1 follows with 10, although it is additive too.
    m_renderer.DrawTriangleBuffers();
    std::vector<const void*> arrTextures;
    std::vector<uint32_t> arrTriangles;
    Draws(arrTextures, arrTriangles);
    // Each buffer is told apart by its quad count (two triangles a quad).
    EXPECT_EQ(arrTriangles, (std::vector<uint32_t>{8, 2, 6, 4, 10}));
}

TEST_F(CParticlesRendererDrawTest, AdditiveAndBlendedBuffersSetTheirBlendFactors)
{
    AddQuads(m_renderer, 1, m_apTextures[0], nullptr, 0);
    AddQuads(m_renderer, 1, m_apTextures[1], nullptr, 1);
    m_renderer.DrawTriangleBuffers();
    std::vector<uint32_t> arrSourceAtDraw;
    // Holds the last source factor set, which stays in force for draws that don't change it.
    uint32_t nSource = 0;
    for (const SGfxCall& call : m_pDevice->GetCalls()) {
        if (call.eCall == EGfxCall::RenderState && call.a == GFXRS_SRCBLEND)
            nSource = call.b;
        if (call.eCall == EGfxCall::DrawIndexedPrimitive)
            arrSourceAtDraw.push_back(nSource);
    }
    // Additive colours already have their alpha multiplied in, so their source factor is one;
    // blended colours keep it in the alpha byte and need SRCALPHA.
    EXPECT_EQ(arrSourceAtDraw, (std::vector<uint32_t>{GFXBLEND_ONE, GFXBLEND_SRCALPHA}));
}

} // namespace
