// The demo's quest on the quests map, drawn on the OpenGL device (the offscreen driver without a
// display) and read back: the level's picture with its unexplored half darkened by the explored mask,
// the quest's mark over the lit part, and the quest under its folder in the log of the same dialog.
#include "../../../3dengineex/D3DInterface/GlInterfaceFixture.h"
#include "QuestsFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Session/InterfaceScale.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "tools/lib/DdsWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int SCREEN_SIDE = 100;
constexpr uint32_t GREEN = 0x0000FF00;

// A language of two texts: the formats put their text in as it is, and the quest has its title.
int TranslateForScreenshot(CSStringW& strText, const char* szKey)
{
    const std::string strKey = szKey;
    if (strKey.find("Format") != std::string::npos)
        strText = CSStringW(u"%s");
    else if (strKey == "translateDemoQuestDuel")
        strText = CSStringW(u"The duel");
    else
        strText = CSStringW::FromAnsi(szKey);
    return 1;
}

int AcceptScreenshotCreate(CSDialog*, int nMessage, int, int)
{
    return nMessage == DMSG_CREATE ? 1 : 0;
}

class QuestsScreenshotTest : public CGlInterfaceTest {
protected:
    QuestsScreenshotTest()
    {
        m_nWidth = SCREEN_SIDE;
        m_nHeight = SCREEN_SIDE;
    }
    void SetUp() override
    {
        CGlInterfaceTest::SetUp();
        if (IsSkipped())
            return;
        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(SCREEN_SIDE, SCREEN_SIDE, 0);
        STestLook look;
        look.arrValues = {0, -1};
        SetInterfaceTemplate(0, MakeTemplate(0, {look}));  // the dialogs'
        m_pfnPreviousTranslate = TranslateHook;
        TranslateHook = &TranslateForScreenshot;
        // The west level's picture: a green texture beside the level files, in the data folder's top.
        std::filesystem::create_directories(m_dir.Path() / "Levels");
        SDdsLayout layout;
        layout.nWidth = layout.nHeight = 8;
        layout.nLevels = 1;
        const std::vector<uint8_t> arrDds = BuildSolidDds(layout, 0xFF000000 | GREEN);
        std::ofstream(m_dir.File("Levels/West.dds"), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrDds.data()), std::streamsize(arrDds.size()));
        m_strPreviousRoot = GetEngineDataRoot();
        SetEngineDataPaths(m_dir.Path().string().c_str());

        m_pLevel = Opened("West.lnd", 8, 8);
        m_game.m_arrLevels.push_back({0, 0, 0, 2048, 2048, 0, 8, 8, 0});
        m_game.m_mapPictures[0] = "Levels/West.dds";
        m_game.m_nHeroSlot = -1;
        m_game.m_nSeenColumns = 4;  // the western half explored
        // The demo campaign's quest, as its script gives it.
        m_player.SetQuestsDir(1, CSStringW::FromAnsi("translateDemoQuests"));
        m_player.SetQuestTexts(1, 10, CSStringW::FromAnsi("translateDemoQuestDuel"),
                               CSStringW::FromAnsi("translateDemoQuestDuelText"),
                               CSStringW::FromAnsi("translateDemoQuestDuelMark"), 1, 1, m_pLevel.get(), 950, 650, 1);
        m_game.m_pPlayer = &m_player;
        m_pPreviousGame = SetQuestsGame(&m_game);
        QuestsMapSavedState() = SQuestsMapSavedState();
        QuestsLogSavedState() = SQuestsLogSavedState();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            CloseAllDialogs(1);
            InterfaceRoot().pActive.Release();
            SetQuestsGame(m_pPreviousGame);
            TranslateHook = m_pfnPreviousTranslate;
            UnloadInterfaceSetData();
            SetInterfaceScreenSize(0, 0, 0);
            SetEngineDataPaths(m_strPreviousRoot.c_str());
        }
        CGlInterfaceTest::TearDown();
    }

    CFakeQuestsGame m_game;
    CPlayerInterface m_player;
    std::unique_ptr<CWorld> m_pLevel;
    IQuestsGame* m_pPreviousGame = nullptr;
    TranslateFn m_pfnPreviousTranslate = nullptr;
    std::string m_strPreviousRoot;
};

} // namespace

TEST_F(QuestsScreenshotTest, TheDemoQuestShowsOnTheExploredPartOfTheMapAndInTheLog)
{
    CRef<CItemsControlsDialog> pDialog(new CItemsControlsDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, SCREEN_SIDE, SCREEN_SIDE}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    ASSERT_TRUE(pDialog->OpenDialog(AcceptScreenshotCreate, 1, 0, 0));
    auto* pMap = new CQuestsMapControl;
    pDialog->GetControls().Add(pMap);
    auto* pLog = new CQuestsLogControl;
    pDialog->GetControls().Add(pLog);

    ASSERT_EQ(pMap->GetMarks().size(), 1u);
    const SQuestsMapMark& quest = pMap->GetMarks()[0];
    EXPECT_EQ(quest.nId, 10);
    EXPECT_TRUE(quest.bVisible);
    // (950, 650) of a level of 2048 units across 100 pixels, its northern edge on top.
    EXPECT_EQ(quest.nScreenX, 46);
    EXPECT_EQ(quest.nScreenY, 32);
    ASSERT_NE(pMap->GetTextures().GetPicture(0), nullptr);
    pMap->GetTextures().GetPicture(0)->WaitReady();

    ASSERT_EQ(m_pInterface->FrameUpdate(0), 1);
    m_pInterface->BeginFrame(0);
    m_pInterface->Clear(GFXCLEAR_TARGET | GFXCLEAR_ZBUFFER, 0xFF0000FF);
    DrawDialogs(0);
    m_pInterface->EndFrame();
    const std::vector<uint32_t> arrPixels = ReadBackBuffer(*m_pInterface);
    const auto green = [&](int x, int y) { return (arrPixels[size_t(y) * SCREEN_SIDE + size_t(x)] >> 8) & 0xFF; };
    const auto blue = [&](int x, int y) { return arrPixels[size_t(y) * SCREEN_SIDE + size_t(x)] & 0xFF; };
    EXPECT_EQ(green(quest.nScreenX, quest.nScreenY), 0xFFu) << "the quest lies in the explored west";
    EXPECT_EQ(green(20, 20), 0xFFu);
    EXPECT_NEAR(int(green(80, 20)), 0x7F, 2) << "the unexplored east is half dark";
    EXPECT_EQ(blue(80, 20), 0u) << "the tile covers the screen";

    // The log lists the quest under its folder; opening the folder from the map shows its title.
    ASSERT_EQ(pLog->GetDirs().size(), 1u);
    EXPECT_EQ(pLog->GetDirs()[0].arrItems[0].nKey, 10);
    EXPECT_EQ(pMap->OnIconClicked(0), 1);
    EXPECT_TRUE(pLog->GetDirs()[0].bOpen);
    ASSERT_EQ(pLog->GetLines().size(), 3u);
    EXPECT_EQ(pLog->GetLines()[1].strText, CSStringW(u"The duel"));
    pDialog->DestroyWindow();
}
