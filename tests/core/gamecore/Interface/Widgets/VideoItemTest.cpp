/*
 * Tests the film widget from its size and volume arithmetic up to playback of a demo film. The
 * fixture writes and mounts a film folder and holds a film clock that the tests advance by hand;
 * drawing the widget then moves playback on, and the dialog records the message sent at the end.
 * Other cases cover the music track, creation from a dialog template, and missing or empty film
 * names.
 */
#include "gamecore/Interface/Widgets/VideoItem.h"

#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "../../Video/DemoFilmFolder.h"
#include "../../Video/TestFilmClock.h"
#include "../Controls/ToolkitFixture.h"
#include "common/WaitUntil.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoItemSizes, TexturesHoldTheWholeFilmAndTheVolumeFollowsTheMusic)
{
    const struct {
        // A side grows to the next power of two and stays as it is when it already is one: 128
        // remains 128, while 129 needs 256.
        int nSide, nTexture;
    } sides[] = {{100, 128}, {128, 128}, {129, 256}, {480, 512}, {640, 1024}, {1024, 1024}, {1280, 2048}, {1920, 2048}};
    for (const auto& c : sides)
        EXPECT_EQ(VideoTextureSide(c.nSide), c.nTexture) << c.nSide;
    const struct {
        // Full music, 256, gives 0 and silence gives -1000, with 128 halfway at -500. Small losses
        // are swallowed: 244 still gives 0, and 243 drops straight to -50.
        int nMusic, nVolume;
    } volumes[] = {{256, 0}, {244, 0}, {243, -50}, {128, -500}, {0, -1000}};
    for (const auto& c : volumes)
        EXPECT_EQ(VideoVolumeFromMusic(c.nMusic), c.nVolume) << c.nMusic;
}

class VideoItemTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        // The film files have to be on disk before the folder is mounted.
        ASSERT_TRUE(m_films.Write());
        m_films.Mount();
    }
    void TearDown() override
    {
        CDemoFilmFolder::Close();
        CControlsTest::TearDown();
    }

    CTestFilmClock m_clock;
    CDemoFilmFolder m_films;
};

TEST_F(VideoItemTest, TheDemoFilmShowsItsFramesAndTellsTheDialogItEnded)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pVideo = new CSVideoItem;
    ASSERT_TRUE(pVideo->Create("Videos\\Intro.avi", "", WS_POPUP | WS_VISIBLE, {0, 0, 320, 240}, pDialog.Get(), 33));
    ASSERT_NE(pVideo->GetTexture(), nullptr);
    EXPECT_EQ(pVideo->GetTexture()->m_nWidth, VideoTextureSide(int(pVideo->GetSource().right)));
    // The number of draws needed for a frame is not fixed, so each try advances the film clock and
    // draws again until two frames have been counted.
    ASSERT_TRUE(WaitUntil([&] {
        m_clock.Advance(20);
        pVideo->Draw();
        return pVideo->GetFrameCount() >= 2;
    }));
    ASSERT_TRUE(WaitUntil([&] {
        m_clock.Advance(20);
        m_host.m_nTime += 1;
        pVideo->Draw();
        return !pDialog->Of(DMSG_VIDEO_ENDED).empty();
    }));
    // One more draw after the end must not report it again: the list compared below holds exactly
    // one message, with the control's id 33.
    pVideo->Draw();
    // The frame's batch goes out while the film's texture lives, as the frame's end sends it.
    FlushUserInterfaceQuads();
    EXPECT_EQ(pDialog->Of(DMSG_VIDEO_ENDED), (std::vector<CRecordingDialog::SMessage>{{DMSG_VIDEO_ENDED, 33, 0}}));
    EXPECT_EQ(pVideo->IsFinished(), 1);
    pDialog->DestroyWindow();
}

TEST_F(VideoItemTest, AFilmSoundsAtTheMusicSettingAndItsTrackGoesThroughTheInterfaceSound)
{
    CRecordingInterfaceSound sound;
    // Set before any film is created, because the volume is checked straight after creation.
    sound.m_nMusicVolume = 128;
    CRef<CRecordingDialog> pDialog = OpenDialog();
    const struct {
        const char* szTrack;
        const char* szPlay;
    } cases[] = {{"Theme", "track:Theme"}, {"", "stop track"}};
    for (const auto& c : cases) {
        // Drops what the previous round recorded, including anything from destroying its film, so
        // that only this creation's request is compared.
        sound.m_arrPlays.clear();
        auto* pVideo = new CSVideoItem;
        ASSERT_TRUE(pVideo->Create("Videos\\Intro.avi", c.szTrack, WS_POPUP | WS_VISIBLE, {0, 0, 320, 240},
                                   pDialog.Get(), 33));
        EXPECT_EQ(pVideo->GetFilmVolume(), VideoVolumeFromMusic(128)) << c.szTrack;
        EXPECT_EQ(sound.m_arrPlays, std::vector<std::string>{c.szPlay}) << c.szTrack;
        pVideo->DestroyWindow();
    }
    pDialog->DestroyWindow();
}

TEST_F(VideoItemTest, ATemplatesVideoLineBecomesAFilmOnlyThroughTheInstalledMaker)
{
    constexpr int ID_DIALOG = 310, ID_FILM = 11;
    CDialogTemplateWriter writer;
    writer.Define("IDD_FILM", ID_DIALOG);
    writer.Define("IDC_FILM", ID_FILM);
    writer.BeginDialog("IDD_FILM", 0, 0, 400, 300, "WS_VISIBLE");
    writer.GenericControl("Videos\\Intro.avi", "IDC_FILM", "Video", "WS_VISIBLE", 10, 10, 320, 240);
    writer.EndDialog();
    const CTempDir dir;
    LoadWrittenTemplates(writer, dir);

    for (const bool bInstalled : {false, true}) {
        SCOPED_TRACE(bInstalled ? "maker installed" : "no maker");
        // The maker is a global setting, so the previous one is kept and put back at the end of
        // each round.
        const FTemplateVideoMaker pfnPrevious = SetTemplateVideoMaker(bInstalled ? MakeTemplateVideoItem : nullptr);
        CRef<CRecordingDialog> pDialog(new CRecordingDialog);
        ASSERT_NE(CreateDialogFromResource(*pDialog, ID_DIALOG, nullptr, 0, nullptr), 0u);
        // The cast gives null both for an absent control and for one of another type, so the check
        // below covers both.
        auto* pFilm = dynamic_cast<CSVideoItem*>(pDialog->GetDlgItem(ID_FILM));
        if (bInstalled) {
            ASSERT_NE(pFilm, nullptr);
            EXPECT_GT(pFilm->GetFilmWidth(), 0) << "the film is open";
        } else {
            // Without a maker the dialog is still created, but the video line leaves no control
            // behind.
            EXPECT_EQ(pDialog->GetDlgItem(ID_FILM), nullptr);
        }
        pDialog->DestroyWindow();
        SetTemplateVideoMaker(pfnPrevious);
    }
    UnloadDialogTemplates();
}

TEST_F(VideoItemTest, AMissingFilmFailsTheCreationAndAnEmptyNameIsAPicture)
{
    CRef<CRecordingDialog> pDialog = OpenDialog();
    auto* pMissing = new CSVideoItem;
    EXPECT_EQ(pMissing->Create("Videos\\None.avi", "", WS_POPUP | WS_VISIBLE, {0, 0, 32, 32}, pDialog.Get(), 1), 0);
    auto* pEmpty = new CSVideoItem;
    // An empty name is no failure, unlike a name that cannot be found: the item is created and
    // simply has no film texture.
    EXPECT_EQ(pEmpty->Create("", "", WS_POPUP | WS_VISIBLE, {0, 0, 32, 32}, pDialog.Get(), 2), 1);
    EXPECT_EQ(pEmpty->GetTexture(), nullptr);
    pDialog->DestroyWindow();
}

} // namespace
