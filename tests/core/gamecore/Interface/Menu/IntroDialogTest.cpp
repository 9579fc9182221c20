/*
 * Tests the intro that runs before the main menu: how its films and pictures are found, timed,
 * placed, skipped and followed by the player selection. A test first writes its files into a
 * temporary data folder, then Open mounts the folder and shows the intro. Time moves only through
 * the fake clock, and the dialog acts on it when it gets a timer message, so TimerAfter does both.
 * The last test also runs a real film, with a decoder clock of its own.
 */
#include "gamecore/Interface/Menu/IntroDialog.h"

#include "MenuFixture.h"
#include "gamecore/Graph/GraphicsSettings.h"
#include "gamecore/Interface/Controls/TexItem.h"
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "common/WaitUntil.h"
#include "platform/clock/FakeClock.h"
#include "tools/lib/DemoVideo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

// At file scope because the decoder takes a plain function that cannot capture a test's variable.
// Being atomic, it may be read on another thread while the test advances it.
std::atomic<uint32_t> s_nFilmClock{0};
uint32_t FilmClock()
{
    return s_nFilmClock;
}

class IntroDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        CDialogTemplateWriter writer;
        // Two empty dialogs are enough: the intro adds its picture or film itself, and the player
        // selection is only checked for being the current dialog.
        for (const auto& [strName, nId] :
             {std::pair<std::string, int>{"IDD_INTRO", MAIN_MENU_INTRO}, {"IDD_PLAYER", MAIN_MENU_SELECT_PLAYER}}) {
            writer.Define(strName, nId);
            writer.BeginDialog(strName, 0, 0, 1024, 768, "WS_VISIBLE");
            writer.EndDialog();
        }
        LoadTemplates(writer);
        m_clock.AdvanceMs(100000);
    }
    void TearDown() override
    {
        // Reset here and not just in the test that sets it, because a failed ASSERT leaves a test
        // early and the setting is shared by the whole process.
        GetGraphicsSettings().m_bSkipIntroVideos = 0;
        CMenuTest::TearDown();
    }
    // A file the film layer cannot open: it counts as a film that ends when first drawn.
    void WriteFilm(const char* szName)
    {
        const std::filesystem::path path = m_dir.Path() / "data" / "Video" / szName;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the folder is mounted.
        std::ofstream(path) << "no film";
    }
    // Files have to be written before this call, which mounts them. The result is null when no
    // intro is shown.
    CIntroDialog* Open()
    {
        MountData();
        return dynamic_cast<CIntroDialog*>(ShowIntroIfWanted());
    }
    // One timer message at the fake clock's time plus nMs.
    int TimerAfter(CIntroDialog* pIntro, uint32_t nMs)
    {
        m_clock.AdvanceMs(nMs);
        return pIntro->WindowProc(DMSG_TIMER, 0, 0);
    }

    // Declared before m_useClock, which refers to it. Members are destroyed in reverse order, so
    // the clock outlives its use.
    CFakeClock m_clock;
    CScopedHostClock m_useClock{m_clock};
};

TEST_F(IntroDialogTest, ItemsAreFoundOnePerNumberFilmsBeforePictures)
{
    WriteFilm("Intro0.wd1");
    WriteFilm("Intro1.wd1");
    WriteFilm("Intro1.wmv");
    WritePicture("Interface/Intro1.bmp", 4, 4);
    WritePicture("Interface/Intro2.jpg", 4, 4);
    WritePicture("Interface/Intro2.tga", 4, 4);
    WritePicture("Interface/Intro9.bmp", 4, 4);
    // Number 10 is not taken up, while the gap from 3 to 8 does not stop the search before 9. For
    // number 1 the wd1 film wins over the wmv film and the picture; for number 2 the tga wins over
    // the jpg.
    WriteFilm("Intro10.wd1");
    MountData();
    CSArray<CSStringA> arrNames;
    CSArray<int> arrNumbers;
    BuildIntroList(arrNames, arrNumbers);
    ASSERT_EQ(arrNames.GetSize(), 4);
    const char* arrExpected[] = {"Video\\Intro0.wd1", "Video\\Intro1.wd1", "Interface\\Intro2.tga", "Interface\\Intro9.bmp"};
    const int arrNumbersExpected[] = {0, 1, 2, 9};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(arrNames[i].GetText(), arrExpected[i]);
        EXPECT_EQ(arrNumbers[i], arrNumbersExpected[i]);
    }
}

TEST_F(IntroDialogTest, APictureFadesInStaysAndFadesOutThenTheNextItemPlays)
{
    // The default times are 1000 ms in, 3000 ms shown and 1000 ms out. At 500 the alpha is 255 *
    // 500 / 1000 = 127, cut off. At 4999 it is already 0, yet only -1 from 5000 on means the
    // picture is over.
    struct Case {
        int t, nAlpha;
    } const arrCases[] = {{0, 0}, {500, 127}, {1000, 255}, {3999, 255}, {4500, 127}, {4999, 0}, {5000, -1}};
    for (const Case& c : arrCases)
        EXPECT_EQ(IntroPictureAlpha(SIntroPictureTimes{}, c.t), c.nAlpha) << c.t;
    // Zero fades neither divide nor linger.
    EXPECT_EQ(IntroPictureAlpha({0, 100, 0}, 0), 255);
    EXPECT_EQ(IntroPictureAlpha({0, 100, 0}, 100), -1);

    WritePicture("Interface/Intro3.bmp", 8, 6);
    WritePicture("Interface/Intro4.bmp", 8, 6);
    CIntroDialog* pIntro = Open();
    ASSERT_NE(pIntro, nullptr);
    const DialogRef pHeld = HoldDialog(pIntro);
    ASSERT_NE(pIntro->GetPicture(), nullptr);
    // An 8 x 6 picture across the 1024-wide screen: 768 high.
    EXPECT_EQ(pIntro->GetPicture()->GetRect(), (SInterfaceRect{0, 0, 1024, 768}));
    EXPECT_EQ(TimerAfter(pIntro, 0) != 0, true);
    // One millisecond before the end the first picture is still current; the next message reaches
    // 5000 and moves on.
    EXPECT_EQ(TimerAfter(pIntro, 4999) != 0, true);
    EXPECT_EQ(pIntro->GetCurrent(), 0);
    TimerAfter(pIntro, 1);
    EXPECT_EQ(pIntro->GetCurrent(), 1);
    EXPECT_TRUE(pIntro->IsCreated());
    TimerAfter(pIntro, 0);
    EXPECT_EQ(TimerAfter(pIntro, 5000), 0) << "the last item over closes the intro";
    EXPECT_FALSE(pIntro->IsCreated());
    EXPECT_NE(dynamic_cast<CSelectPlayerDialog*>(GetCurrentMainMenuDialog()), nullptr);
    // Without a named save the host gets one cutscene request; the escape test expects none when a
    // save is named.
    EXPECT_EQ(m_menuHost.m_nCutscenes, 1);
}

TEST_F(IntroDialogTest, TimesComeFromTheNumberedKeyThenTheCommonKeyAndABadNumberedTextGivesTheDefault)
{
    SetCustomData("IntroTexture2FadeIn", {"0.25"});
    SetCustomData("IntroTextureFadeIn", {"2"});
    SetCustomData("IntroTextureFadeOut", {"0.5"});
    // A text that is no number does not fall through to the common key: item 2 shows for the
    // default 3000 ms, not 7000. Its fade-out has no numbered key and so takes the common 0.5
    // seconds.
    SetCustomData("IntroTexture2Time", {"soon"});
    SetCustomData("IntroTextureTime", {"7"});
    const SIntroPictureTimes two = ReadIntroPictureTimes(2);
    EXPECT_EQ(two.nFadeIn, 250);
    EXPECT_EQ(two.nShow, 3000);
    EXPECT_EQ(two.nFadeOut, 500);
    const SIntroPictureTimes five = ReadIntroPictureTimes(5);
    EXPECT_EQ(five.nFadeIn, 2000);
    EXPECT_EQ(five.nShow, 7000);
}

TEST_F(IntroDialogTest, AFilmThatEndsMovesOnAndEscapeSkipsTheWholeIntro)
{
    // Scaled to the full width, 640 x 480 becomes 1280 x 960, and (1024 - 960) / 2 = 32 centres
    // it. With a width of 0 there is no ratio to scale by, so the height stays 480 and the top is
    // (1024 - 480) / 2 = 272.
    EXPECT_EQ(IntroItemRect(640, 480, 1280, 1024), (SInterfaceRect{0, 32, 1280, 992}));
    EXPECT_EQ(IntroItemRect(0, 480, 1280, 1024), (SInterfaceRect{0, 272, 1280, 752}));

    WriteFilm("Intro0.wmv");
    WritePicture("Interface/Intro1.bmp", 8, 6);
    WritePicture("Interface/Intro2.bmp", 8, 6);
    m_menuHost.m_bSaveNamed = 1;
    CIntroDialog* pIntro = Open();
    ASSERT_NE(pIntro, nullptr);
    const DialogRef pHeld = HoldDialog(pIntro);
    ASSERT_NE(pIntro->GetVideo(), nullptr);
    EXPECT_FALSE(IsCursorWanted()) << "the intro hides the cursor";
    // Twice the 5000 ms a picture lasts by default, so the timer alone does not end a film.
    EXPECT_EQ(TimerAfter(pIntro, 10000), 1) << "a film plays until its item says it ended";
    pIntro->WindowProc(DMSG_VIDEO_ENDED, ID_INTRO_VIDEO, 0);
    TimerAfter(pIntro, 0);
    EXPECT_EQ(pIntro->GetCurrent(), 1);
    EXPECT_EQ(pIntro->GetVideo(), nullptr);
    pIntro->WindowProc(0x101, 0, 'A');
    EXPECT_TRUE(pIntro->IsCreated()) << "other keys do nothing";
    const int32_t arrEscape[2] = {1, 27 | 27 << 8};
    // Escape goes in through the interface's message routing, not straight to the dialog's
    // WindowProc like the key above, so this also covers the way to the dialog.
    RouteInterfaceMessage(arrEscape, IMSG_KEYUP, 0);
    EXPECT_FALSE(pIntro->IsCreated());
    EXPECT_TRUE(IsCursorWanted()) << "the cursor comes back with the menu";
    EXPECT_EQ(m_menuHost.m_nCutscenes, 0) << "a save named on the command line follows";
    EXPECT_NE(dynamic_cast<CSelectPlayerDialog*>(GetCurrentMainMenuDialog()), nullptr);
}

TEST_F(IntroDialogTest, ClosingTheMenuDuringTheIntroOpensNothingElse)
{
    WritePicture("Interface/Intro0.bmp", 8, 6);
    CIntroDialog* pIntro = Open();
    ASSERT_NE(pIntro, nullptr);
    const DialogRef pHeld = HoldDialog(pIntro);
    // Counted with the intro still on the stack. One less afterwards means it was removed and no
    // other dialog took its place.
    const int nStacked = InterfaceRoot().arrStack.GetSize();
    CloseMainMenu(1);
    EXPECT_FALSE(pIntro->IsCreated());
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr) << "shutting down does not go on into the menu";
    EXPECT_EQ(InterfaceRoot().arrStack.GetSize(), nStacked - 1);
}

TEST_F(IntroDialogTest, TheSettingAndSafeModeKeepTheIntroAwayAndAMissingSettingIsWritten)
{
    EXPECT_EQ(Open(), nullptr) << "no items";
    WritePicture("Interface/Intro0.bmp", 8, 6);
    // Unmounted so that the next Open mounts the folder again, now with the picture in it.
    CFileManager::Unmount();
    GetGraphicsSettings().m_bSkipIntroVideos = 1;
    EXPECT_EQ(Open(), nullptr);
    // Starts at 0, so the 1 expected below can only come from the stored value. No line before
    // this wrote it, so an Open that showed nothing did.
    uint32_t nShow = 0;
    EXPECT_TRUE(OpenSettingsKey("Interface").User().ReadDword("ShowIntro", nShow));
    EXPECT_EQ(nShow, 1u);
    // Switched off again so that the next refusal comes from ShowIntro alone. The last Open, with
    // both settings allowing it, proves that the picture itself was never the obstacle.
    GetGraphicsSettings().m_bSkipIntroVideos = 0;
    OpenSettingsKey("Interface").WriteDword("ShowIntro", 0);
    EXPECT_EQ(Open(), nullptr);
    OpenSettingsKey("Interface").WriteDword("ShowIntro", 1);
    EXPECT_NE(Open(), nullptr);
}

TEST_F(IntroDialogTest, TheDemosFilmPlaysThroughTheVideoLayerAndItsPictureFollows)
{
    std::string strError;
    ASSERT_TRUE(WriteDemoVideo(m_dir.File("data").c_str(), strError)) << strError;
    s_nFilmClock = 1000;
    // Set before Open, so that the film starts on the test's clock.
    SetVideoDecoderClock(FilmClock);
    CIntroDialog* pIntro = Open();
    ASSERT_NE(pIntro, nullptr);
    const DialogRef pHeld = HoldDialog(pIntro);
    ASSERT_EQ(pIntro->GetNames().GetSize(), 2) << "the demo's film and picture";
    ASSERT_NE(pIntro->GetVideo(), nullptr);
    EXPECT_EQ(pIntro->GetVideo()->GetFilmWidth(), 128);
    // 128 x 96 across the 1024-wide screen: 768 high.
    EXPECT_EQ(pIntro->GetVideo()->GetRect(), IntroItemRect(128, 96, 1024, 768));
    // Each round advances the film by 20 ms, draws it and then sends a timer message, as drawing
    // lets the item notice its end and the message lets the dialog move on. The video is fetched
    // anew each time because it is gone once the picture has replaced it. EXPECT, not ASSERT, lets
    // a wait that fails still reach the reset of the decoder clock.
    EXPECT_TRUE(WaitUntil([&] {
        s_nFilmClock += 20;
        m_host.m_nTime += 1;
        if (CSVideoItem* pVideo = pIntro->GetVideo())
            pVideo->Draw();
        pIntro->WindowProc(DMSG_TIMER, 0, 0);
        return pIntro->GetPicture() != nullptr;
    }));
    SetVideoDecoderClock(nullptr);
    EXPECT_EQ(pIntro->GetCurrent(), 1);
    EXPECT_EQ(pIntro->GetPicture()->GetRect(), IntroItemRect(256, 192, 1024, 768));
}

} // namespace
