/*
 * Drives the options dialog with slider moves, clicks, key messages and timer messages, then
 * checks the controls, the calls the test host recorded and the settings that were stored. The
 * fixture installs the host first, so a test changes the current settings record before it opens
 * the dialog, which fills its pages from that record. Previews reach the host while a control is
 * moved, but the record itself changes only when the dialog applies. Answers to the dialog's
 * questions are set on an answer object and take effect with the next timer message, so the order
 * is answer, then timer, then check.
 */
#include "gamecore/Interface/Menu/OptionsDialog.h"

#include "OptionsMenuFixture.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ComboBox.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/OptionsValues.h"
#include "gamecore/Session/UserInterface.h"
#include "tools/lib/LanguageFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// These are the scan codes the bindings hold and the host reports as its last key. The key
// messages in the tests carry virtual key codes instead, such as 0x70 for F1, so a test that
// captures a key has to supply both.
constexpr int KEY_F1 = 59, KEY_F2 = 60, KEY_S = 31, KEY_CTRL = 29;

// Holds the host as a member, so it is constructed before SetUp and outlives TearDown. Its
// constructor has already filled the current settings record when a test body starts to change it.
class OptionsDialogTest : public COptionsMenuTest {
protected:
    void SetUp() override
    {
        COptionsMenuTest::SetUp();
        // The host that was installed before is kept, so that TearDown can put it back even after
        // a test has installed none at all.
        m_pPreviousOptions = SetOptionsHost(&m_host);
        // An empty request has width 0, which the tests read as "no mode change asked for". A
        // request left by another test would break those checks.
        GetUserInterface().RequestVideoMode(SVideoModeRequest());
    }
    void TearDown() override
    {
        // The menu closes while m_host is still the installed host. Putting the previous host back
        // first would let the closing dialog talk to the wrong one.
        CloseMainMenu(1);
        // The flag is set only after a language has loaded, so tests that use no language file
        // leave the translator's tables alone.
        if (m_bLanguage)
            CTranslator::FreeTables();
        SetOptionsHost(m_pPreviousOptions);
        GetUserInterface().RequestVideoMode(SVideoModeRequest());
        COptionsMenuTest::TearDown();
    }
    // Loads a language with the tab titles (and whatever else the test adds), so texts can be missing or empty.
    void LoadLanguage(CLanguageFileWriter& language)
    {
        // The language file is written before the data is mounted. A later call in the same test
        // overwrites that file and mounts again only if m_bMounted is still unset.
        std::filesystem::create_directories(m_dir.Path() / "data" / "Language");
        ASSERT_TRUE(language.WriteFile(m_dir.File("data/Language/English.lan")));
        if (!m_bMounted)
            MountData();
        // A failed ASSERT returns from this helper at once, so the flag below is not set for a
        // language that did not load.
        ASSERT_EQ(CTranslator::LoadLanguage(), 1);
        m_bLanguage = true;
    }
    // Gives null when no dialog opens or when it is of another type, so callers assert on the
    // result before using it.
    COptionsDialog* Open() { return dynamic_cast<COptionsDialog*>(ShowMainMenuDialog(MAIN_MENU_OPTIONS_DIALOG, 0)); }
    // Page constants are not tab positions: a page that is left out moves the later ones forward.
    // GetPageIndex does the translation, and it gives -1 for a page that has no tab.
    void ShowPage(COptionsDialog* pDialog, int nPage) { pDialog->GetTabs()->SetCurSel(pDialog->GetPageIndex(nPage)); }
    static bool IsChecked(COptionsDialog* pDialog, int nPage, int nId)
    {
        return (Get<CSButton>(pDialog, nPage, nId)->GetStateWord() & CTRL_CHECKED) != 0;
    }
    static bool IsEnabled(COptionsDialog* pDialog, int nPage, int nId)
    {
        // The control stores the disabled state, so the bit is inverted here.
        return !(Get<CSDialogItem>(pDialog, nPage, nId)->GetStateWord() & CTRL_DISABLED);
    }
    static int SliderValue(COptionsDialog* pDialog, int nPage, int nId)
    {
        return Get<CSSliderCtrl>(pDialog, nPage, nId)->GetSliderValue();
    }
    static void Click(COptionsDialog* pDialog, int nPage, int nId)
    {
        // The command message alone does not flip a check box, so its state is toggled first, and
        // the dialog then sees the new state when it handles the command. Other controls, push
        // buttons for example, get the command only.
        if (auto* pCheck = Get<CSButton>(pDialog, nPage, nId); pCheck && pCheck->GetKind() == BUTTON_CHECK_BOX)
            pCheck->SetCheck(!(pCheck->GetStateWord() & CTRL_CHECKED));
        pDialog->WindowProc(DMSG_COMMAND, nId, 0);
    }
    // Copies the texts out of the combo box's list part, so a comparison covers both the number of
    // lines and their order.
    static std::vector<std::u16string> Lines(CSComboBox* pCombo)
    {
        std::vector<std::u16string> arrLines;
        for (int i = 0; i < pCombo->GetListPart()->GetCount(); ++i)
            arrLines.push_back(pCombo->GetListPart()->GetLineText(i).GetText());
        return arrLines;
    }
    // The keyboard page shows action names, primary keys and alternate keys in separate lists. The
    // same line number means the same action in each of them.
    static std::u16string LineText(COptionsDialog* pDialog, int nList, int nLine)
    {
        return Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, nList)->GetLineText(nLine).GetText();
    }

    // Assigning a fresh host in a loop resets the settings record and empties the recorded calls.
    // The record from before the test is still the one restored at the end, because the assignment
    // keeps the first saved copy.
    CTestOptionsHost m_host;
    IOptionsHost* m_pPreviousOptions = nullptr;
    bool m_bLanguage = false;
};

TEST_F(OptionsDialogTest, PagesFollowTheirTitleTextsAndTheCreditsText)
{
    // The indexes are listed in page order. In the third case the sound page, number 3, has an
    // empty title and gets -1, so the network page moves from 4 to 3 and the credits from 5 to 4.
    struct Case {
        const char* szName;
        bool bCreditsText;
        bool bCreditsTitle;
        bool bEmptySoundTitle;
        std::vector<int> arrIndexes;  // per page, -1 left out
        const char16_t* szCreditsTitle;
    } const arrCases[] = {
        {"no credits text: no credits tab", false, true, false, {0, 1, 2, 3, 4, -1}, nullptr},
        {"credits without a title of their own", true, false, false, {0, 1, 2, 3, 4, 5}, u"Credits"},
        {"an empty title leaves its page out", true, true, true, {0, 1, 2, -1, 3, 4}, u"Roll"},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        CLanguageFileWriter language;
        for (const char* szKey : {"translateOptionsTabGraphics", "translateOptionsTabInterface",
                                  "translateOptionsTabKeyboard", "translateOptionsTabNetwork"})
            language.AddText(szKey, u"Tab");
        // The title is added as an empty text rather than omitted, since it is the empty text that
        // has to remove the page.
        language.AddText("translateOptionsTabSound", c.bEmptySoundTitle ? u"" : u"Sound");
        // The credits page depends on this text and not on its title: the first case has a title
        // but no text and gets no tab, while the second has text but no title and shows "Credits".
        if (c.bCreditsText)
            language.AddText("translateCredits", u"Made by us");
        if (c.bCreditsTitle)
            language.AddText("translateOptionsTabCredits", u"Roll");
        LoadLanguage(language);

        COptionsDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        for (int nPage = 0; nPage < OPTIONS_PAGE_COUNT; ++nPage) {
            EXPECT_EQ(pDialog->GetPageIndex(nPage), c.arrIndexes[size_t(nPage)]) << nPage;
            // A page without a tab must not exist as an object either, so the pointer and the
            // index are checked against each other.
            EXPECT_EQ(pDialog->GetPage(nPage) != nullptr, c.arrIndexes[size_t(nPage)] >= 0) << nPage;
        }
        if (c.szCreditsTitle) {
            const int nIndex = pDialog->GetPageIndex(OPTIONS_PAGE_CREDITS);
            EXPECT_EQ(std::u16string(pDialog->GetTabs()->GetHeader(nIndex)->GetText().GetText()), c.szCreditsTitle);
        }
        EXPECT_EQ(pDialog->GetTabs()->GetCurSel(), 0);
        // Each round loads its own language file, so the tables are freed before the next one.
        // TearDown frees them again, because m_bLanguage stays set.
        CTranslator::FreeTables();
    }
}

TEST_F(OptionsDialogTest, EveryPageShowsTheRecordAndOkHandsBackWhatWasEdited)
{
    // The values are picked to be recognisable on the controls: gamma 4.0 is the slider's upper
    // end, a view distance of 0.5 shows as 50, and a mouse scroll of 0.4 is the lower end, 0.
    m_host.Current().m_fGammaTotal = 4.0f;
    m_host.Current().m_fViewDistance = 0.5f;
    m_host.Current().m_nQualityLevel = 3;
    m_host.Current().m_nRenderSwitchA = 0;
    m_host.Current().m_fMouseScroll = 0.4f;
    m_host.Current().m_nAutoSaveMin = 12;
    m_host.Current().m_nInvertedVerticalLook = 1;
    m_host.Current().m_arrVolumes[2] = 77;
    m_host.Current().m_nLogNetworkChat = 1;
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // The pause is requested on opening even though no game is running. The host counts the
    // request and answers false.
    EXPECT_EQ(m_host.m_nPauses, 1);

    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA), 100);
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_VIEW_DISTANCE), 50);
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_QUALITY), 3);
    EXPECT_FALSE(IsChecked(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_SHADOWS));
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_INTERFACE, ID_OPT_CAMERA_SENSITIVITY), 0);
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_INTERFACE, ID_OPT_AUTOSAVE_MINUTES), 12);
    EXPECT_TRUE(IsChecked(pDialog, OPTIONS_PAGE_INTERFACE, ID_OPT_INVERT_VERTICAL));
    // This control shows m_arrVolumes[2], the same entry that the move of ID_OPT_VOLUME_EFFECTS
    // further down changes to 200.
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_SOUND, 1269), 77);
    EXPECT_TRUE(IsChecked(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_CHAT_LOGS));
    EXPECT_EQ(Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS)->GetCount(), 4);

    // The slider already stands at 100, so this move must leave gamma at 4.0 when the record is
    // applied.
    Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA, 100);
    Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_QUALITY, 1);
    // The box starts unchecked because the record holds 0. One click therefore has to give 1, both
    // in the applied record and as the last of the stored device values.
    Click(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_SHADOWS);
    Slide(pDialog, OPTIONS_PAGE_INTERFACE, ID_OPT_CAMERA_SENSITIVITY, 100);
    Click(pDialog, OPTIONS_PAGE_INTERFACE, ID_OPT_INVERT_VERTICAL);
    Slide(pDialog, OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_EFFECTS, 200);
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_CHAT_LOGS);
    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);

    ASSERT_EQ(m_host.m_nApplied, 1);
    const CSettings& applied = m_host.Current();
    EXPECT_FLOAT_EQ(applied.m_fGammaTotal, 4.0f);
    EXPECT_FLOAT_EQ(applied.m_fViewDistance, 0.5f);
    EXPECT_EQ(applied.m_nQualityLevel, 1);
    EXPECT_EQ(applied.m_nRenderSwitchA, 1);
    // The camera slider went from one end to the other, 0 to 100, which takes the value from 0.4
    // to 4.0.
    EXPECT_FLOAT_EQ(applied.m_fMouseScroll, 4.0f);
    EXPECT_EQ(applied.m_nInvertedVerticalLook, 0);
    EXPECT_EQ(applied.m_arrVolumes[2], 200);
    EXPECT_EQ(applied.m_nLogNetworkChat, 0);
    // The bindings were not edited, yet they are part of the record handed back. Losing them on
    // the way would leave the player without keys.
    EXPECT_EQ(applied.m_arrKeyBinding.GetSize(), 4);
    // The device values go to the store; the quality level to the engine.
    EXPECT_EQ(m_host.m_arrStoredDevice, (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(m_host.m_arrQuality.back(), 1);
    // Nothing about the mode changed: the main screen comes back at once, no mode change is asked for.
    EXPECT_TRUE(IsMainScreenCurrent());
    EXPECT_EQ(GetUserInterface().GetVideoModeRequest().m_nWidth, 0);
}

TEST_F(OptionsDialogTest, SlidersLeftAloneKeepValuesTheirStepsCannotShow)
{
    // None of these values survives a trip through its slider, so reading the controls back
    // without a check for edits would alter the record on a plain OK.
    m_host.Current().m_fGammaTotal = 1.0f;
    m_host.Current().m_fMouseScroll = 1.1f;
    m_host.Current().m_arrVolumes[0] = 256;
    m_host.Current().m_nConsoleScrollSpeed = 300;
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // The slider ends at 255, so a stored 256 is shown as 255 while the record still has to come
    // back with 256.
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_GLOBAL), 255);
    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
    ASSERT_EQ(m_host.m_nApplied, 1);
    // The floats are compared exactly and not with EXPECT_FLOAT_EQ, because an untouched value
    // must come back unchanged and not merely close.
    EXPECT_EQ(m_host.Current().m_fGammaTotal, 1.0f);
    EXPECT_EQ(m_host.Current().m_fMouseScroll, 1.1f);
    EXPECT_EQ(m_host.Current().m_arrVolumes[0], 256);
    EXPECT_EQ(m_host.Current().m_nConsoleScrollSpeed, 300);
}

TEST_F(OptionsDialogTest, CancelBackAndTheConnectionInfoTakeEveryPreviewBackAndApplyNothing)
{
    for (const int nButton : {IDCANCEL, ID_MENU_BACK, ID_OPT_CONNECTION_INFO}) {
        SCOPED_TRACE(nButton);
        // A new host per button empties the preview lists, so the values seen after the button
        // cannot stem from an earlier round.
        m_host = CTestOptionsHost();
        m_host.Current().m_fGammaTotal = 1.0f;
        m_host.Current().m_nRenderLevelWord = 2;
        m_host.Current().m_arrVolumes[1] = 128;
        COptionsDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA, 0);
        Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR, 7);
        Slide(pDialog, OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_MUSIC, 30);
        // Calling back() on an empty vector is undefined, so the test stops here if no gamma
        // preview arrived.
        ASSERT_FALSE(m_host.m_arrGamma.empty());
        // Slider position 0 is gamma 0.1, the lower end, which differs clearly from the 1.0 that
        // must return.
        EXPECT_FLOAT_EQ(m_host.m_arrGamma.back(), 0.1f);
        EXPECT_EQ(m_host.m_arrHdr.back(), 7);
        EXPECT_EQ(m_host.m_arrVolumes.back(), (std::pair<int, int>{1, 30}));

        pDialog->WindowProc(DMSG_COMMAND, nButton, 0);
        // Taking a preview back is itself a preview call with the record's old value, so the last
        // entry of each list has to equal what was set before opening: 1.0, 2 and 128.
        EXPECT_FLOAT_EQ(m_host.m_arrGamma.back(), 1.0f);
        EXPECT_EQ(m_host.m_arrHdr.back(), 2);
        EXPECT_EQ(m_host.m_arrVolumes.back(), (std::pair<int, int>{1, 128}));
        EXPECT_EQ(m_host.m_nApplied, 0);
        // Of the three buttons only Back leads to the main screen, so the expected value depends
        // on the button.
        EXPECT_EQ(IsMainScreenCurrent(), nButton == ID_MENU_BACK);
    }
}

TEST_F(OptionsDialogTest, DefaultsResetTheCurrentPagesGroupOnly)
{
    m_host.Current().m_arrVolumes[0] = 10;
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // This edit is made on another page before the defaults are asked for, to show that unsaved
    // changes outside the reset group survive.
    Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_QUALITY, 1);
    ShowPage(pDialog, OPTIONS_PAGE_SOUND);
    // The group comes from the page that is showing, so the sound page has to be selected before
    // this command.
    pDialog->WindowProc(DMSG_COMMAND, ID_OPTIONS_DEFAULTS, 0);
    EXPECT_EQ(m_host.m_arrResetGroups, std::vector<EOptionsGroup>{OPTIONS_GROUP_SOUND});
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_GLOBAL), 255);
    // The reset values are previewed as well. The last call is for category 1 with its default of
    // 128, although only category 0 had been changed to 10.
    EXPECT_EQ(m_host.m_arrVolumes.back(), (std::pair<int, int>{1, 128}));
    // The edit on the other page stays.
    EXPECT_EQ(SliderValue(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_QUALITY), 1);
    // The flag is expected after the defaults command even though this test edits no key.
    EXPECT_TRUE(pDialog->HaveBindingsChanged());
}

TEST_F(OptionsDialogTest, TheResolutionAndAntialiasingListsFollowTheWindowModeAndTheShapeFilter)
{
    m_host.Current().m_nDetailWord = 4;
    m_host.m_device = {1280, 1024, 1, 4, 2};
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    auto* pModes = Get<CSComboBox>(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_RESOLUTION);
    auto* pAntialiasing = Get<CSComboBox>(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_MULTISAMPLE);
    EXPECT_EQ(Lines(pModes).size(), 5u);
    EXPECT_EQ(pModes->GetCurSel(), 4);
    EXPECT_EQ(Lines(pAntialiasing), (std::vector<std::u16string>{u"translateOptionsAANone", u"translateOptionsAA2",
                                                                 u"translateOptionsAA4"}));
    EXPECT_EQ(pAntialiasing->GetCurSel(), 2);

    // Only 4:3 modes: 1280 x 1024 goes, and the mode shown before is gone, so the last line is selected.
    Click(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_ONLY_4X3);
    // 640 x 480, 800 x 600 and 1024 x 768 remain. 1280 x 720 is 16:9 and 1280 x 1024 is 5:4, so
    // both drop out.
    EXPECT_EQ(Lines(pModes).size(), 3u);
    EXPECT_EQ(pModes->GetCurSel(), 2);

    // Windowed: only modes smaller than the desktop, and the windowed types, falling back to the largest
    // one not above the choice.
    Click(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_ONLY_4X3);
    // The shape filter is off again at this point, so the three lines left come from the window
    // rule alone. 1280 x 720 is lower than the 1280 x 1024 desktop but just as wide, and so it
    // does not count as smaller.
    Click(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_WINDOWED);
    EXPECT_EQ(Lines(pModes).size(), 3u);
    EXPECT_EQ(Lines(pAntialiasing), std::vector<std::u16string>{u"translateOptionsAANone"});
    EXPECT_EQ(pAntialiasing->GetCurSel(), 0);
}

TEST_F(OptionsDialogTest, TheHdrSliderSwitchesTheHdrCheckboxAtOnce)
{
    m_host.Current().m_nRenderLevelWord = 0;
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_FALSE(IsEnabled(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR_SWITCH));
    Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR, 1);
    EXPECT_TRUE(IsEnabled(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR_SWITCH));
    Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR, 0);
    EXPECT_FALSE(IsEnabled(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_HDR_SWITCH));
    // The list holds exactly one call per move, so neither opening the dialog nor switching the
    // check box previews an HDR mode.
    EXPECT_EQ(m_host.m_arrHdr, (std::vector<int>{1, 0}));
    // Without a gamma ramp the slider is disabled and its value is not read back.
    m_host.m_bCanSetGamma = 0;
    m_host.Current().m_fGammaTotal = 2.0f;
    pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_FALSE(IsEnabled(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA));
    // The slider is set directly to 0, which would mean gamma 0.1 if OK read it. The 2.0 expected
    // below shows that the disabled slider is ignored.
    Get<CSSliderCtrl>(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA)->SetSliderValue(0);
    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
    EXPECT_FLOAT_EQ(m_host.Current().m_fGammaTotal, 2.0f);
}

TEST_F(OptionsDialogTest, ModeAndDetailChangesAskFirstInAGameAndEndInAModeRequest)
{
    // Each row is one combination of game state and edit. A mode line of 1 is 800 x 600, and an
    // antialiasing line of 0 means none, against the 2 samples the test device reports.
    struct Case {
        const char* szName;
        int bGameRunning;
        int bNetworkGame;
        int nModeLine;            // -1 keeps the current mode
        int nAntialiasingLine;    // -1 keeps the current type
        const char* szQuestion;   // null: applied at once
        int nMenuDialog;          // of the mode request; -1 none
    } const arrCases[] = {
        {"front end: a new mode at once, the main screen after it", 0, 0, 1, -1, nullptr, MAIN_MENU_SCREEN},
        {"in game: gamma only applies at once", 1, 0, -1, -1, nullptr, -1},
        {"in game: a new mode asks", 1, 0, 1, -1, "translateOptionsMessageSetResolutionInGame", 0},
        {"in game: new antialiasing asks", 1, 0, -1, 0, "translateOptionsMessageSetDetailsMustReinitializeInGame", 0},
        {"network game: a new mode asks its own way", 1, 1, 1, -1, "translateOptionsMessageSetResolutionInNetwork", 0},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        m_host = CTestOptionsHost();
        // The menu and the options dialog each ask their own host whether a game is running, so
        // both have to give the same answer.
        m_host.m_bGameRunning = m_menuHost.m_bGameRunning = c.bGameRunning;
        m_host.m_bNetworkGame = c.bNetworkGame;
        GetUserInterface().RequestVideoMode(SVideoModeRequest());
        // WasTranslated looks through the collected keys, so a question asked in an earlier round
        // would otherwise count for this one.
        Keys().clear();
        COptionsDialog* pDialog = Open();
        ASSERT_NE(pDialog, nullptr);
        // Gamma is changed in each case. It proves that gamma alone asks nothing, and it gives a
        // value to look for once the edits are applied.
        Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_GAMMA, 80);
        if (c.nModeLine >= 0)
            Get<CSComboBox>(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_RESOLUTION)->SetCurSel(c.nModeLine, 1);
        if (c.nAntialiasingLine >= 0)
            Get<CSComboBox>(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_MULTISAMPLE)->SetCurSel(c.nAntialiasingLine, 1);
        pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
        if (c.szQuestion) {
            EXPECT_TRUE(WasTranslated(c.szQuestion));
            EXPECT_EQ(m_host.m_nApplied, 0);
            EXPECT_TRUE(pDialog->IsCreated());
            // No leaves it open and unchanged; Yes applies on the next timer message without asking again.
            pDialog->GetApplyAnswer()->Set(IDNO);
            // The dialog reads the answer when the timer message arrives, so setting it has no
            // effect until then.
            pDialog->WindowProc(DMSG_TIMER, 0, 0);
            EXPECT_EQ(m_host.m_nApplied, 0);
            EXPECT_TRUE(pDialog->IsCreated());
            // After No the question is closed, so OK has to be sent again before a Yes can be
            // given.
            pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
            pDialog->GetApplyAnswer()->Set(IDYES);
            pDialog->WindowProc(DMSG_TIMER, 0, 0);
        }
        EXPECT_EQ(m_host.m_nApplied, 1);
        // The dialog is closed by now, but the object can still be asked for its state.
        EXPECT_FALSE(pDialog->IsCreated());
        EXPECT_FLOAT_EQ(m_host.Current().m_fGammaTotal, OptionsSliderValue(GAMMA_SLIDER, 80));
        const SVideoModeRequest request = GetUserInterface().GetVideoModeRequest();
        EXPECT_EQ(request.m_nWidth > 0, c.nMenuDialog >= 0);
        if (c.nMenuDialog >= 0) {
            EXPECT_EQ(request.m_nWidth, c.nModeLine >= 0 ? 800 : 1024);
            EXPECT_EQ(request.m_nMenuDialog, c.nMenuDialog);
            EXPECT_EQ(request.m_bRevert, 0);
        }
        // Closes what this round left open, such as the main screen after a front end change,
        // before the next round switches the game state.
        CloseAllDialogs(1);
    }
}

TEST_F(OptionsDialogTest, InGameTheOptionsPauseAndCancelReturnsToTheGameMenu)
{
    // With a game running and no network game the host grants the pause, which is why a resume is
    // expected on closing.
    m_host.m_bGameRunning = m_menuHost.m_bGameRunning = 1;
    COptionsDialog* pDialog = OpenOptionsInGame();
    ASSERT_NE(pDialog, nullptr);
    // The in-game frame has no back button.
    EXPECT_EQ(pDialog->GetDlgItem(ID_MENU_BACK), nullptr);
    EXPECT_EQ(m_host.m_nPauses, 1);
    // 27 is Escape, which must act as Cancel here: one resume, and the game menu opens again.
    pDialog->OnKeyUp(27, 0);
    EXPECT_FALSE(pDialog->IsCreated());
    EXPECT_EQ(m_host.m_nResumes, 1);
    EXPECT_EQ(m_host.m_nGameMenus, 1);
}

TEST_F(OptionsDialogTest, ABoundKeyIsTakenFromTheOtherActionAndCaptureRules)
{
    // Action 0 already has F1 as its primary key, so the record starts with a duplicate. Opening
    // the dialog shows it as it is; conflicts are settled only when a key is newly bound.
    m_host.SetBinding(1, true, {KEY_F1, 0});
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    ShowPage(pDialog, OPTIONS_PAGE_KEYBOARD);
    auto* pNames = Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    EXPECT_EQ(LineText(pDialog, ID_OPT_ALTERNATE_KEYS, 1), u"key59");

    // F2 onto action 2: F1 stays on action 0, and capture shows "none" until the key.
    pNames->SetCurSel(2, 1);
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_OPT_ACTIONS, 0);
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 2), u"translateKeyNone");
    // Ctrl alone keeps the capture; Ctrl+F1 binds with the modifier.
    m_host.m_nLastKey = KEY_CTRL;
    // The return value 1 marks the message as handled. The virtual code 0x11 only says which key
    // came up, while the key to bind is read from the host.
    EXPECT_EQ(pDialog->WindowProc(IMSG_KEYUP, 0, 0x11), 1);
    EXPECT_TRUE(pDialog->GetKeyBindings().IsCapturing());
    m_host.m_nLastKey = KEY_F2;
    m_host.m_nModifier = KEY_CTRL;
    pDialog->WindowProc(IMSG_KEYUP, 0, 0x71);
    EXPECT_FALSE(pDialog->GetKeyBindings().IsCapturing());
    // The text is the scan code, then a plus and the modifier: 60 is F2 and 29 is Ctrl.
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 2), u"key60+29");
    // Action 1 keeps its plain F2, because a key with a modifier is a different binding from the
    // same key without one.
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 1), u"key60");

    // F1 on action 2's alternate key: action 0's primary and action 1's alternate lose it.
    m_host.m_nModifier = 0;
    // The list that is double-clicked decides which of the two bindings is captured; the line is
    // still the selected action 2. The host's modifier is back at 0, or F1 would be bound together
    // with Ctrl.
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_OPT_ALTERNATE_KEYS, 0);
    m_host.m_nLastKey = KEY_F1;
    pDialog->WindowProc(IMSG_KEYUP, 0, 0x70);
    EXPECT_EQ(LineText(pDialog, ID_OPT_ALTERNATE_KEYS, 2), u"key59");
    EXPECT_EQ(LineText(pDialog, ID_OPT_ALTERNATE_KEYS, 1), u"");
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 0), u"");

    // Backspace clears the captured binding.
    pNames->SetCurSel(1, 1);
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_OPT_ACTIONS, 0);
    // 8 is Backspace. The host still reports F1 as its last key, so an empty line shows that the
    // virtual code is tested before anything is bound.
    pDialog->WindowProc(IMSG_KEYUP, 0, 8);
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 1), u"");

    // Another line chosen during a capture ends it and the old text comes back.
    pNames->SetCurSel(3, 1);
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_OPT_ACTIONS, 0);
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 3), u"translateKeyNone");
    pNames->SetCurSel(0, 1);
    // Setting the selection in the list is not enough; the dialog learns of the new line through
    // this message, which ends the capture and moves the other lists along.
    pDialog->WindowProc(DMSG_LIST_SELECT, ID_OPT_ACTIONS, 0);
    EXPECT_FALSE(pDialog->GetKeyBindings().IsCapturing());
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 3), u"key31");
    EXPECT_EQ(Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_PRIMARY_KEYS)->GetCurSel(), 0);

    // A left click in the key list during a capture binds the left mouse button.
    pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_OPT_ACTIONS, 0);
    // The click needs coordinates inside the primary key list, so they are taken from its
    // rectangle, two units in from the corner.
    const SInterfaceRect rect = Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_PRIMARY_KEYS)->GetRect();
    EXPECT_EQ(pDialog->OnLButtonDown(rect.left + 2, rect.top + 2, 0), 1);
    // The left mouse button is bound as code 512, which shares the number range with the keyboard
    // codes.
    EXPECT_EQ(LineText(pDialog, ID_OPT_PRIMARY_KEYS, 0), u"key512");

    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
    // The bindings are read from the settings record after OK, so this checks what was applied and
    // not just the list texts. Action 3 still has S because its capture was abandoned.
    const std::vector<SOptionsBindingLine> arrLines = m_host.CurrentBindingLines();
    EXPECT_EQ(arrLines[0].primary, (SOptionsBinding{512, 0}));
    EXPECT_EQ(arrLines[1].primary, SOptionsBinding{});
    EXPECT_EQ(arrLines[1].alternate, SOptionsBinding{});
    EXPECT_EQ(arrLines[2].primary, (SOptionsBinding{KEY_F2, KEY_CTRL}));
    EXPECT_EQ(arrLines[2].alternate, (SOptionsBinding{KEY_F1, 0}));
    EXPECT_EQ(arrLines[3].primary, (SOptionsBinding{KEY_S, 0}));
}

TEST_F(OptionsDialogTest, KeysWithoutACaptureFindTheirActionsAndEnterStartsOrConfirms)
{
    // S is now the primary key of action 0, the alternate key of action 2 and, from the host's own
    // setup, the primary key of action 3.
    m_host.SetBinding(0, false, {KEY_S, 0});
    m_host.SetBinding(2, true, {KEY_S, 0});
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    ShowPage(pDialog, OPTIONS_PAGE_KEYBOARD);
    auto* pNames = Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS);
    // With no line selected the search begins at the top.
    pNames->SetCurSel(-1, 0);
    m_host.m_nLastKey = KEY_S;
    // Each press moves on to the next action that uses the key, in either of its two bindings.
    // Action 1 is skipped, and after action 3 the search wraps round to action 0.
    for (const int nExpected : {0, 2, 3, 0}) {
        pDialog->WindowProc(IMSG_KEYUP, 0, 'S');
        EXPECT_EQ(pNames->GetCurSel(), nExpected);
        EXPECT_EQ(Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_ALTERNATE_KEYS)->GetCurSel(), nExpected);
    }
    // Escape never cancels on this page during a capture; Enter with a line starts one.
    pDialog->WindowProc(IMSG_KEYUP, 0, 13);
    EXPECT_TRUE(pDialog->GetKeyBindings().IsCapturing());
    pDialog->WindowProc(IMSG_KEYUP, 0, 27);
    EXPECT_TRUE(pDialog->IsCreated());
    // With no line selected Enter confirms the dialog.
    pNames->SetCurSel(-1, 0);
    pDialog->WindowProc(IMSG_KEYUP, 0, 13);
    EXPECT_EQ(m_host.m_nApplied, 1);
    EXPECT_TRUE(IsMainScreenCurrent());
}

TEST_F(OptionsDialogTest, TheNetworkPageKeepsItsStoreValuesAndChecksTheVoiceTest)
{
    SOptionsVoiceCodec opus;
    opus.guid.nData1 = 7;
    opus.strName = u"Opus";
    opus.nMaxBitRate = 16000;
    SOptionsVoiceCodec wide = opus;
    wide.guid.nData1 = 8;
    wide.strName = u"Wide";
    wide.nMaxBitRate = 64000;
    // The higher bit rate comes first in the list on purpose, so that the preselected codec can be
    // told apart from the first line.
    m_host.m_arrCodecs = {wide, opus};
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    ShowPage(pDialog, OPTIONS_PAGE_NETWORK);
    EXPECT_EQ(Get<CSComboBox>(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_CODEC)->GetCurSel(), 1);
    EXPECT_EQ(std::u16string(Get<CSDialogItem>(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_PORT)->GetControlText().GetText()), u"17771");
    // The port is shown but cannot be edited until the player's own port is switched on.
    EXPECT_FALSE(IsEnabled(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_PORT));

    // Voice chat before the voice test ever ran is unchecked again with the message.
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_VOICE);
    // The click did check the box; the dialog takes the check back because the host reports that
    // no voice test was run.
    EXPECT_FALSE(IsChecked(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_VOICE));
    EXPECT_TRUE(WasTranslated("translateOptionsMessageFirstTestNetVoice"));
    // The test asks first; without a capture device the page says so.
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_VOICE_TEST);
    EXPECT_TRUE(WasTranslated("translateOptionsMessageStartTestNetVoiceInfo"));
    pDialog->GetVoiceTestAnswer()->Set(IDYES);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // The host counts the run and returns false, as m_bCaptureWorks is 0, and that result leads to
    // the message about the missing capture device.
    EXPECT_EQ(m_host.m_nVoiceTests, 1);
    EXPECT_TRUE(WasTranslated("translateOptionsMessageNoVoiceCapture"));
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_DELETE_CHAT_LOGS);
    EXPECT_EQ(m_host.m_nChatLogsDeleted, 1);

    // A port that is not a number is stored as the default; a resolver address is stored with it on.
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_OWN_PORT);
    EXPECT_TRUE(IsEnabled(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_PORT));
    Get<CSDialogItem>(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_PORT)->SetControlText(CSStringW(u"port"));
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_NAT);
    Get<CSDialogItem>(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_NAT_ADDRESS)->SetControlText(CSStringW(u"nat.example"));
    Get<CSComboBox>(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_CODEC)->SetCurSel(0, 1);
    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
    SNetworkOptions stored = ReadNetworkOptions();
    // Choosing an own port is kept even though the text was unusable; only the number is replaced
    // by the default.
    EXPECT_EQ(stored.bOwnGamePort, 1);
    EXPECT_EQ(stored.nGamePort, DEFAULT_GAME_PORT);
    EXPECT_EQ(stored.bUseNatResolver, 1);
    EXPECT_EQ(stored.strNatResolverAddress, "nat.example");
    EXPECT_EQ(m_host.Current().m_voiceDevice.nData1, 8u);

    // Turning the resolver off stores 0 and keeps the address.
    pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    // The new dialog reads the network options again, so the check box reflects what the first OK
    // stored.
    EXPECT_TRUE(IsChecked(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_NAT));
    Click(pDialog, OPTIONS_PAGE_NETWORK, ID_OPT_NAT);
    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);
    stored = ReadNetworkOptions();
    EXPECT_EQ(stored.bUseNatResolver, 0);
    EXPECT_EQ(stored.strNatResolverAddress, "nat.example");
}

TEST_F(OptionsDialogTest, TheCreditsRestartFromTheTopWithoutBeingBuiltAgain)
{
    CLanguageFileWriter language;
    for (const char* szKey : {"translateOptionsTabGraphics", "translateOptionsTabCredits"})
        language.AddText(szKey, u"Tab");
    language.AddText("translateCredits", u"Made by us");
    // Key number 2 is left out, so this also covers a gap in the numbered credits texts: the third
    // must still follow the first.
    language.AddText("translateCredits3", u"Thanks");
    LoadLanguage(language);
    COptionsDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    auto* pCredits = Get<CCreditsEdit>(pDialog, OPTIONS_PAGE_CREDITS, ID_OPT_CREDITS);
    ASSERT_NE(pCredits, nullptr);
    EXPECT_TRUE(pCredits->GetStateWord() & CTRL_DISABLED);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // The text is filled in by a timer message only while the credits page is showing, so with
    // another page in front it stays empty.
    EXPECT_TRUE(pCredits->GetControlText().IsEmpty());

    ShowPage(pDialog, OPTIONS_PAGE_CREDITS);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    const std::u16string strText = pCredits->GetControlText().GetText();
    EXPECT_NE(strText.find(u"Made by us"), std::u16string::npos);
    EXPECT_LT(strText.find(u"Made by us"), strText.find(u"Thanks"));
    // The text starts and ends with line breaks, so the credits begin and finish with blank space.
    EXPECT_EQ(strText.front(), u'\n');
    EXPECT_EQ(strText.back(), u'\n');

    ShowPage(pDialog, OPTIONS_PAGE_GRAPHICS);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // This marker stands in for the built text. If coming back built the credits again, it would
    // be overwritten.
    pCredits->SetControlText(CSStringW(u"kept"));
    ShowPage(pDialog, OPTIONS_PAGE_CREDITS);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(std::u16string(pCredits->GetControlText().GetText()), u"kept");
    // Only the scroll position starts over, so the credits run from the top with the text they
    // already have.
    EXPECT_EQ(pCredits->GetScrollPosition(), 0);
}

TEST_F(OptionsDialogTest, WithoutAHostTheDialogDoesNotOpen)
{
    // This removes the host that SetUp installed. TearDown then puts the earlier one back, so
    // other tests are not affected.
    SetOptionsHost(nullptr);
    EXPECT_EQ(Open(), nullptr);
}

} // namespace
