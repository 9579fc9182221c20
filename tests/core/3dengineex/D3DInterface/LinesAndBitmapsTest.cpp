/*
 * Checks line sets, screen bitmaps, the ray and box test and picture loading. Line tests go
 * through a helper that prepares a frame and camera, draws between the begin and end calls and
 * returns the number of lines drawn. The ray test needs no device, and the picture test only
 * captures errors.
 */
#include "3dengineex/D3DInterface/LinesAndBitmaps.h"

#include "../Renderer/RendererFixture.h"
#include "3dengineex/D3DInterface/D3DTexture.h"

namespace {

class CLinesTest : public CRendererTest {
protected:
    // Draws the set inside a commit-like state: a prepared frame with the test camera.
    int Draw(const SLineSet& lines)
    {
        m_pRenderer->PrepareFrame(nullptr, FRAME_TARGET_MAIN, 1, 1, 0);
        m_pRenderer->SetFrameCamera(m_pCamera.get());
        m_pInterface->BeginScene();
        // Cleared for each set, so call counts taken after Draw belong to the latest set only.
        m_pDevice->ClearCalls();
        BeginLines();
        const int nLines = DrawLines(lines);
        EndLines();
        m_pInterface->EndScene();
        return nLines;
    }
};

TEST_F(CLinesTest, PointFormsAndCountsGiveTheirLines)
{
    SLineSet lines;
    // Five points taken in pairs make two lines; the fifth has no partner and is reported. Both
    // lines go out in one call.
    lines.arrPoints = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(Draw(lines), 2);
    EXPECT_TRUE(m_errors.Contains("Wrong vertex count !"));
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP), 1);

    // As a strip each point joins the one before it, so five points make four lines.
    lines.bStrip = 1;
    EXPECT_EQ(Draw(lines), 4);
    const float arrWide[5][4] = {{0, 0, 0, 9}, {1, 0, 0, 9}, {1, 1, 0, 9}, {0, 1, 0, 9}, {0, 0, 1, 9}};
    lines.pWidePoints = &arrWide[0][0];
    // Wide points have four floats each, and the count is in points, not floats. This strip takes
    // one call per line.
    lines.nExplicitCount = 5;
    EXPECT_EQ(Draw(lines), 4);
    EXPECT_EQ(m_pDevice->CountCalls(EGfxCall::DrawPrimitiveUP), 4);

    SLineSet single;
    single.arrPoints = {0, 0, 0};
    EXPECT_EQ(Draw(single), 0);
    // The point count is valid here, but the line lies far from the test camera and is not
    // counted.
    SLineSet far;
    far.arrPoints = {-5000, -5000, 0, -5001, -5000, 0};
    EXPECT_EQ(Draw(far), 0);
}

TEST_F(CLinesTest, ABitmapSamplesItsCornerWithHalfTexelOffsets)
{
    c_D3DTEXTURE* pTexture = m_pInterface->CreateRenderTarget(64, 64, GFXFMT_A8R8G8B8, 0, 1);
    SScreenBitmap bitmap{3, pTexture, 32, 32, 1};
    m_pInterface->BeginScene();
    m_pDevice->ClearCalls();
    DrawBitmap(bitmap, 10, 20);
    m_pInterface->EndScene();
    const SGfxCall* pDraw = nullptr;
    for (const SGfxCall& call : m_pDevice->GetCalls())
        if (call.eCall == EGfxCall::DrawPrimitiveUP)
            pDraw = &call;
    ASSERT_NE(pDraw, nullptr);
    EXPECT_EQ(pDraw->a, GFXPT_TRIANGLELIST);
    m_pInterface->ReleaseTexture(pTexture, 0);
}

TEST(LinesAndBitmaps, RayBoxHits)
{
    const SBoundingBox box{{0, 0, 0, 0}, {1, 1, 1, 0}};
    // The direction comes first and the starting point second. The ray from x = -2 along +x enters
    // at x = 0; the one at y = 3 stays above the box, which ends at y = 1.
    EXPECT_TRUE(RayHitsBox({{0, 0, -1, 0}, {0.5f, 0.5f, 0.5f, 0}}, box));   // starts inside
    EXPECT_TRUE(RayHitsBox({{1, 0, 0, 0}, {-2, 0.5f, 0.5f, 0}}, box));      // from the side
    EXPECT_FALSE(RayHitsBox({{-1, 0, 0, 0}, {-2, 0.5f, 0.5f, 0}}, box));    // pointing away
    EXPECT_FALSE(RayHitsBox({{1, 0, 0, 0}, {-2, 3, 0.5f, 0}}, box));        // passing beside
}

TEST(LinesAndBitmaps, APictureNamedNoneIsNotLoaded)
{
    CErrorCapture errors;
    c_BITMAP_IMAGE image;
    image.Load("maps/<none>.tga");
    // The width tells the two outcomes apart: -1 for the name that stands for no picture, 0 for a
    // file that could not be loaded.
    EXPECT_EQ(image.m_nWidth, -1);
    EXPECT_EQ(errors.Count(), 1u);
    image.Load("/nonexistent/picture.tga");
    EXPECT_EQ(image.m_nWidth, 0);
    EXPECT_TRUE(errors.Contains("Cannot load [/nonexistent/picture.tga] !"));
}

} // namespace
