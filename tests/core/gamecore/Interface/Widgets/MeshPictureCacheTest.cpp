/*
 * Checks how mesh buttons obtain, share and give up the rendered pictures of their models. Tests
 * make recording buttons in a dialog, call RenderToTexture and then compare three things: the
 * texture each button holds, the previews it actually rendered, and the number of pictures in the
 * shared cache. Reference counts tie these together, since a picture is held by the cache and by
 * the buttons showing it. The later tests cover eviction, device loss, a disabled cache and
 * renders that fail. The host's time has to be set before a render wherever the age of a picture
 * matters.
 */
#include "WidgetsFixture.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Widgets/MeshPictureCache.h"

#include <gtest/gtest.h>

namespace {

class MeshPictureCacheTest : public CWidgetsTest {
protected:
    // A template whose two looks (enabled, disabled) light the model as given.
    CItemTemplate* LitTemplate(int32_t nDiffuse0, int32_t nDiffuse1)
    {
        // The two looks differ only in their index and the diffuse colour, so a difference between
        // the enabled and the disabled picture comes from the lighting.
        return AddTemplate(21, 0,
                           {Look(0, 8, 8, {4, 7, nDiffuse0, 0, 0, 4, -1, 0, 0}),
                            Look(1, 8, 8, {4, 7, nDiffuse1, 0, 0, 4, -1, 0, 0})});
    }
    // Returns the handles in the cache's own order, so a test can check the order of the entries
    // as well as which ones remain.
    static std::vector<uint32_t> CachedHandles()
    {
        std::vector<uint32_t> arrHandles;
        for (int i = 0; i < GetMeshPictureCount(); ++i)
            arrHandles.push_back(uint32_t(GetMeshPicture(i)->key.nHandle));
        return arrHandles;
    }
};

TEST_F(MeshPictureCacheTest, ButtonsShowingTheSameObjectFromTheSameViewShareOnePicture)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pFirst = MakeButton(*pDialog, 7);
    CRecordingMeshButton* pSecond = MakeButton(*pDialog, 7, {100, 0, 180, 40});
    pFirst->RenderToTexture();
    pSecond->RenderToTexture();
    ASSERT_NE(pFirst->GetTexture(), nullptr);
    // Both buttons have handle 7, the same size and the same view, so the second takes the texture
    // the first rendered. That is why its own preview list stays empty below.
    EXPECT_EQ(pSecond->GetTexture(), pFirst->GetTexture());
    EXPECT_EQ(pFirst->GetTexture()->m_nRefCount, 3) << "two buttons and the cache";
    EXPECT_EQ(GetMeshPictureCount(), 1);
    EXPECT_EQ(pFirst->m_arrPreviews.size(), 1u);
    EXPECT_EQ(pFirst->m_arrPreviews[0].pTarget, pFirst->GetTexture());
    EXPECT_EQ(pSecond->m_arrPreviews.size(), 0u) << "the second button renders nothing";
    EXPECT_EQ(pFirst->m_nBuilds, 1);
    EXPECT_EQ(pFirst->GetTexture()->m_nWidth, MESH_PICTURE_SIZE);
    // The same look state again does no work; another view is another picture.
    pFirst->RenderToTexture();
    EXPECT_EQ(pFirst->m_arrPreviews.size(), 1u);
    const float arrView[MESH_VIEW_VALUES] = {0, 0, 0, 0, 0, 0, 3.0f, 0, 1.0f};
    pSecond->ApplyView(arrView);
    pSecond->RenderToTexture();
    EXPECT_NE(pSecond->GetTexture(), pFirst->GetTexture());
    // The second button let go of the shared picture when it took its new one, so the count falls
    // from 3 to 2: the first button and the cache.
    EXPECT_EQ(pFirst->GetTexture()->m_nRefCount, 2);
    EXPECT_EQ(GetMeshPictureCount(), 2);
}

TEST_F(MeshPictureCacheTest, TheInterfaceUpdateRendersStalePicturesOfShownButtonsOnly)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pShown = MakeButton(*pDialog, 7);
    CRecordingMeshButton* pHidden = MakeButton(*pDialog, 8, {100, 0, 180, 40});
    // Hidden before the first update, so this button never has a picture that could be mistaken
    // for one made by the update.
    pHidden->ShowWindow(0);
    UpdateInterface();
    EXPECT_NE(pShown->GetTexture(), nullptr);
    EXPECT_EQ(pShown->m_arrPreviews.size(), 1u);
    EXPECT_EQ(pHidden->GetTexture(), nullptr);
    UpdateInterface();
    EXPECT_EQ(pShown->m_arrPreviews.size(), 1u) << "a fresh picture is not rendered again";
}

TEST_F(MeshPictureCacheTest, LooksThatLightTheModelDifferentlyDoNotShareAPicture)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CItemTemplate* pTemplate = LitTemplate(0xFFFFFF, 0x404040);
    CRecordingMeshButton* pEnabled = MakeButton(*pDialog, 7, {0, 0, 80, 40}, pTemplate);
    CRecordingMeshButton* pDisabled = MakeButton(*pDialog, 7, {100, 0, 180, 40}, pTemplate);
    // Disabling selects the second look, whose diffuse colour is 0x404040. Model and view stay
    // equal to the other button's, which leaves the lighting as the only reason not to share.
    pDisabled->EnableWindow(0);
    pEnabled->RenderToTexture();
    pDisabled->RenderToTexture();
    EXPECT_NE(pDisabled->GetTexture(), pEnabled->GetTexture());
    ASSERT_EQ(pDisabled->m_arrPreviews.size(), 1u);
    EXPECT_EQ(pDisabled->m_arrPreviews[0].nDiffuseColour, 0x404040u);
    EXPECT_EQ(pDisabled->m_arrPreviews[0].nSunAzimuth, 0);
    EXPECT_EQ(pDisabled->m_arrPreviews[0].nPost2, 4);
    EXPECT_EQ(GetMeshPictureCount(), 2);
    // Back to the enabled look, the button finds the enabled picture.
    pDisabled->EnableWindow(1);
    pDisabled->RenderToTexture();
    EXPECT_EQ(pDisabled->GetTexture(), pEnabled->GetTexture());
}

TEST_F(MeshPictureCacheTest, EvictionDropsTheOldestPicturesOnlyTheCacheHolds)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    std::vector<CRecordingMeshButton*> arrButtons;
    for (uint32_t i = 1; i <= 50; ++i) {
        // Each picture gets its own time, equal to its handle, so the order of age is unambiguous
        // when the cache has to choose what to drop.
        m_host.m_nTime = i;
        arrButtons.push_back(MakeButton(*pDialog, i));
        arrButtons.back()->RenderToTexture();
    }
    ASSERT_EQ(GetMeshPictureCount(), 50);
    // Every picture is still shown: nothing can go and the cache grows past its limit.
    m_host.m_nTime = 100;
    CRecordingMeshButton* pExtra = MakeButton(*pDialog, 51);
    pExtra->RenderToTexture();
    EXPECT_EQ(GetMeshPictureCount(), 51);

    // Buttons 2..20 let go; picture 1 was used again later than the others.
    m_host.m_nTime = 101;
    // This new button finds picture 1 in the cache and goes on showing it. Picture 1 therefore
    // stays in use even after the first button releases its model below.
    MakeButton(*pDialog, 1)->RenderToTexture();
    for (size_t i = 0; i < 20; ++i)
        arrButtons[i]->ReleaseModel();
    m_host.m_nTime = 102;
    // Handle 52 has no picture yet, so this render needs a new entry and sets off the eviction.
    // Pictures 2 to 20 are free by now; 11 to 20 survive because only nine are dropped.
    MakeButton(*pDialog, 52)->RenderToTexture();
    // 51 - 50 + 8 = 9 of the oldest free pictures go: 2..10.
    EXPECT_EQ(GetMeshPictureCount(), 51 - 9 + 1);
    const std::vector<uint32_t> arrHandles = CachedHandles();
    for (uint32_t nGone = 2; nGone <= 10; ++nGone)
        EXPECT_EQ(std::count(arrHandles.begin(), arrHandles.end(), nGone), 0) << nGone;
    EXPECT_EQ(arrHandles.front(), 1u) << "the order of the others is kept";
    EXPECT_EQ(arrHandles[1], 11u);
    EXPECT_EQ(arrHandles.back(), 52u);
}

TEST_F(MeshPictureCacheTest, DeviceLossDropsEveryPictureAndTheResetRendersThemAgain)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    pButton->RenderToTexture();
    c_D3DTEXTURE* pBefore = pButton->GetTexture();
    ASSERT_NE(pBefore, nullptr);
    // Counted while the picture exists, so the list must be one shorter after the loss and back to
    // this number after the reset.
    const size_t nTextures = m_pInterface->GetTextureList().size();

    m_pDevice->LoseDevice();
    m_pInterface->FrameUpdate(0);
    // The children are told after the interface has handled the loss. The button then drops its
    // texture and its state mark returns to -1, which makes the next RenderToTexture draw again.
    pDialog->NotifyChildren(0);
    EXPECT_EQ(GetMeshPictureCount(), 0);
    EXPECT_EQ(pButton->GetTexture(), nullptr);
    EXPECT_EQ(pButton->GetStateMark(), -1);
    EXPECT_EQ(m_pInterface->GetTextureList().size(), nTextures - 1) << "the render target is freed, not leaked";

    m_pDevice->ResetPossible();
    m_pInterface->FrameUpdate(1);
    pDialog->NotifyChildren(1);
    pButton->RenderToTexture();
    ASSERT_NE(pButton->GetTexture(), nullptr);
    EXPECT_NE(pButton->GetTexture()->m_pTexture, nullptr);
    EXPECT_EQ(pButton->m_arrPreviews.size(), 2u);
    EXPECT_EQ(GetMeshPictureCount(), 1);
    EXPECT_EQ(m_pInterface->GetTextureList().size(), nTextures);
}

TEST_F(MeshPictureCacheTest, WithoutTheCacheAButtonRendersIntoItsOwnPictureAgain)
{
    MeshButtonSettings().PreviewCache = 0;
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    pButton->RenderToTexture();
    c_D3DTEXTURE* pTexture = pButton->GetTexture();
    // The disabled state changes the look, which forces a second render. Without the cache nobody
    // else holds the texture, so the button draws into the same one again and the count stays 1.
    pButton->EnableWindow(0);
    pButton->RenderToTexture();
    EXPECT_EQ(pButton->GetTexture(), pTexture);
    EXPECT_EQ(pTexture->m_nRefCount, 1);
    EXPECT_EQ(pButton->m_arrPreviews.size(), 2u);
    EXPECT_EQ(GetMeshPictureCount(), 0);
}

TEST_F(MeshPictureCacheTest, ARefusedRenderTargetIsReportedAndNeitherDrawnNorCached)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    const size_t nTextures = m_pInterface->GetTextureList().size();
    // Only the next texture creation fails, so the renders further down get their target.
    m_pDevice->FailNext(EGfxCall::CreateTexture, GFXERR_OUTOFVIDEOMEMORY);
    pButton->RenderToTexture();
    EXPECT_TRUE(m_errors.Contains("no render target"));
    EXPECT_EQ(pButton->GetTexture(), nullptr);
    EXPECT_TRUE(pButton->m_arrPreviews.empty());
    EXPECT_EQ(GetMeshPictureCount(), 0);
    EXPECT_EQ(m_pInterface->GetTextureList().size(), nTextures);

    // Quads queued earlier are flushed first, so the difference counts only what this button draws
    // without a picture.
    FlushUserInterfaceQuads();
    const SUserInterfaceQuadStats before = GetUserInterfaceQuadStats();
    pButton->Draw();
    FlushUserInterfaceQuads();
    const uint64_t nLookQuads = GetUserInterfaceQuadStats().nQuads - before.nQuads;
    // Once a target is given, the picture is one quad more.
    pButton->EnableWindow(0);
    pButton->RenderToTexture();
    ASSERT_NE(pButton->GetTexture(), nullptr);
    pButton->EnableWindow(1);
    pButton->RenderToTexture();
    const SUserInterfaceQuadStats after = GetUserInterfaceQuadStats();
    pButton->Draw();
    FlushUserInterfaceQuads();
    EXPECT_EQ(GetUserInterfaceQuadStats().nQuads - after.nQuads, nLookQuads + 1);
}

TEST_F(MeshPictureCacheTest, APreviewNotDrawnYetIsTriedAgainAndNeverShared)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    CRecordingMeshButton* pButton = MakeButton(*pDialog, 7);
    // The first preview is refused but still recorded, so the list counts attempts: one after the
    // refusal, two after the retry. The state mark of -1 is what lets an unchanged look be tried
    // again.
    pButton->m_nRefusals = 1;
    pButton->RenderToTexture();
    EXPECT_EQ(GetMeshPictureCount(), 0) << "an empty picture is not offered to other buttons";
    EXPECT_EQ(pButton->GetStateMark(), -1);
    pButton->RenderToTexture();
    EXPECT_EQ(pButton->m_arrPreviews.size(), 2u) << "the same look state is rendered again";
    EXPECT_EQ(GetMeshPictureCount(), 1);
    pButton->RenderToTexture();
    EXPECT_EQ(pButton->m_arrPreviews.size(), 2u) << "once drawn, the picture stands";
}

} // namespace
