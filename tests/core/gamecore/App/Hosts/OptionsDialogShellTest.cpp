// The options dialog over the shell's own host: what the pages edit reaches the settings record, the key
// table and the settings target only when the player confirms, what they leave alone stays as it was, and
// Cancel gives the engine its values back.
#include "core/gamecore/Interface/Menu/OptionsMenuFixture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "gamecore/App/Startup/MainWindow.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/App/Hosts/OptionsShellHost.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Interface/Controls/ListBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The key code the host reports for the new binding. The key-up message carries the character 'A'
// instead, so finding 30 in the settings shows that the binding came from the host's code and not
// from the message.
constexpr int KEY_A = 30;

// Logs each call as a line of text in order of arrival, so a test can compare both content and
// sequence. Only the first argument of the gamma and view calls is kept, and the distance is cut
// to a whole number, which lets "view 1000" match without decimals.
class COptionsShellTarget : public CSettingsTarget {
public:
    void SetGamma(float fRed, float, float) override { m_arrCalls.push_back("gamma " + std::to_string(fRed)); }
    void SetViewDistance(float fFar, float, float) override { m_arrCalls.push_back("view " + std::to_string(int(fFar))); }
    void SetSoundVolume(int nCategory, int nVolume) override
    {
        m_arrCalls.push_back("volume " + std::to_string(nCategory) + " " + std::to_string(nVolume));
    }
    std::vector<std::string> m_arrCalls;
};

// Runs the options menu over the shell's host and a logging target. The settings, key state,
// window size and host are global, so SetUp gives each test a known start and TearDown puts them
// back or clears them.
class OptionsDialogShellTest : public COptionsMenuTest {
protected:
    void SetUp() override
    {
        COptionsMenuTest::SetUp();
        CMouseKbd::ResetState();
        GetCurrentSettings() = CSettings();
        // The device runs the first offered full-screen mode with the record's antialiasing.
        s_nWindowWidth = 1024;
        s_nWindowHeight = 768;
        s_bWindowFullScreen = 1;
        // Has to be read before the next line overwrites it, since TearDown restores the engine
        // from this copy.
        m_nSavedMultisample = EngineSettings().m_nMultisampleType;
        EngineSettings().m_nMultisampleType = GetCurrentSettings().m_nDetailWord;
        m_pPreviousOptions = SetOptionsHost(&OptionsShellHost());
        SetSettingsTarget(&m_target);
    }
    void TearDown() override
    {
        // The menu closes first, while the host and target it worked with are still installed.
        CloseMainMenu(1);
        // The target is a member of the fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        SetSettingsTarget(nullptr);
        SetOptionsHost(m_pPreviousOptions);
        EngineSettings().m_nMultisampleType = m_nSavedMultisample;
        s_nWindowWidth = s_nWindowHeight = s_bWindowFullScreen = 0;
        GetCurrentSettings() = CSettings();
        CMouseKbd::ResetState();
        COptionsMenuTest::TearDown();
    }

    COptionsShellTarget m_target;
    IOptionsHost* m_pPreviousOptions = nullptr;
    int m_nSavedMultisample = 0;
};

TEST_F(OptionsDialogShellTest, EditsReachTheSettingsAndTheEngineOnlyWhenConfirmed)
{
    // Both passes make the same edits from default settings and differ only in the closing button,
    // so any difference in the outcome comes from that button.
    for (const bool bConfirm : {false, true}) {
        SCOPED_TRACE(bConfirm ? "OK" : "Cancel");
        GetCurrentSettings() = CSettings();
        m_target.m_arrCalls.clear();
        const int nKeyBefore = GetCurrentSettings().m_arrKeyBinding[0].m_nKey;
        auto* pDialog = dynamic_cast<COptionsDialog*>(ShowMainMenuDialog(MAIN_MENU_OPTIONS_DIALOG, 0));
        ASSERT_NE(pDialog, nullptr);
        // The list has one row per action, which is why selecting row 0 below edits
        // m_arrKeyBinding[0].
        ASSERT_EQ(Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS)->GetCount(), SHORTCUT_ACTION_COUNT);

        // Slider position 50 stands for a stored distance of 0.5, which reaches the target as
        // 1000; the default 1.0 reaches it as 1300.
        Slide(pDialog, OPTIONS_PAGE_GRAPHICS, ID_OPT_VIEW_DISTANCE, 50);
        EXPECT_EQ(m_target.m_arrCalls.back(), "view 1000") << "the view distance previews at once";
        Slide(pDialog, OPTIONS_PAGE_SOUND, ID_OPT_VOLUME_EFFECTS, 50);
        pDialog->GetTabs()->SetCurSel(pDialog->GetPageIndex(OPTIONS_PAGE_KEYBOARD));
        Get<CSListBox>(pDialog, OPTIONS_PAGE_KEYBOARD, ID_OPT_ACTIONS)->SetCurSel(0, 1);
        // The double-click starts the capture for the selected row and the key-up ends it. The
        // host must hold the key code before the key-up arrives, because the dialog takes it from
        // there.
        pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_OPT_ACTIONS, 0);
        OptionsShellHost().SetLastKeyCode(KEY_A);
        pDialog->WindowProc(IMSG_KEYUP, 0, 'A');
        // Drops the previews logged while editing, so the checks below see only what closing the
        // dialog sends.
        m_target.m_arrCalls.clear();

        pDialog->WindowProc(DMSG_COMMAND, bConfirm ? IDOK : IDCANCEL, 0);
        const CSettings& current = GetCurrentSettings();
        if (bConfirm) {
            EXPECT_FLOAT_EQ(current.m_fViewDistance, 0.5f);
            EXPECT_EQ(current.m_arrVolumes[SOUND_VOLUME_FX], 50);
            EXPECT_EQ(current.m_arrVolumes[SOUND_VOLUME_GENERIC], SOUND_VOLUME_MAX) << "an untouched full volume stays";
            EXPECT_EQ(current.m_arrKeyBinding[0].m_nKey, KEY_A);
            // The whole log is compared: OK sends the two edited values in this order, the view
            // distance again despite its preview, and nothing for the gamma or the untouched
            // volumes.
            EXPECT_EQ(m_target.m_arrCalls, (std::vector<std::string>{"view 1000", "volume 2 50"}));
            EXPECT_TRUE(IsMainScreenCurrent());
        } else {
            EXPECT_FLOAT_EQ(current.m_fViewDistance, 1.0f);
            EXPECT_EQ(current.m_arrVolumes[SOUND_VOLUME_FX], SOUND_VOLUME_MAX);
            EXPECT_EQ(current.m_arrKeyBinding[0].m_nKey, nKeyBefore);
            // Searches the log instead of comparing all of it, so Cancel may send other values
            // back as well; 1300 is the distance for the restored 1.0.
            EXPECT_NE(std::find(m_target.m_arrCalls.begin(), m_target.m_arrCalls.end(), "view 1300"), m_target.m_arrCalls.end())
                << "Cancel takes the preview back";
        }
    }
}

TEST_F(OptionsDialogShellTest, OkKeepsWhatThePagesLeftAloneAndTheKeyListsTheirActions)
{
    // A record of particular values that the dialog only opens and confirms. A page that wrote
    // back a default, or a value rounded to its control's steps, would show as a difference
    // afterwards.
    CSettings settings;
    settings.m_fGammaTotal = 2.5f;
    settings.m_nDetailWord = 4;
    settings.m_nRenderLevelWord = 7;
    settings.m_nRenderSwitchC = 1;
    settings.m_fMouseScroll = 3.25f;
    settings.m_fKbdScroll = 2.75f;
    settings.m_nSafeFrame = 1;
    settings.m_nAutoSaveMin = 17;
    settings.m_nConsoleScrollSpeed = 42;
    settings.m_nAutoAimMagic = 0;
    settings.m_arrVolumes[SOUND_VOLUME_ENVIRONMENT] = 99;
    settings.m_nEAXEnvironment = 0;
    settings.m_nShowNetPlayersNames = 0;
    settings.m_arrAltKeyBinding[3].m_nKey = 70;
    settings.m_arrAltKeyBinding[3].m_nModifier = 29;
    GetCurrentSettings() = settings;
    // SetUp matched the engine to the default record; this record's detail word is 4, so the two
    // have to be matched again before the dialog opens.
    EngineSettings().m_nMultisampleType = settings.m_nDetailWord;

    auto* pDialog = dynamic_cast<COptionsDialog*>(ShowMainMenuDialog(MAIN_MENU_OPTIONS_DIALOG, 0));
    ASSERT_NE(pDialog, nullptr);
    const std::vector<SOptionsBindingLine>& arrLines = pDialog->GetKeyBindings().GetLines();
    // Stops the test on a wrong count, because the checks below index the lines by action number.
    ASSERT_EQ(arrLines.size(), size_t(SHORTCUT_ACTION_COUNT));
    // Key and modifier of the alternate binding must arrive together on the line with the same
    // index, 3.
    EXPECT_EQ(arrLines[3].alternate, (SOptionsBinding{70, 29}));
    for (int nRow = 0; nRow < SHORTCUT_ACTION_COUNT; ++nRow)
        EXPECT_EQ(arrLines[size_t(nRow)].bUnique, IsActionListed(nRow) ? 1 : 0) << nRow;
    pDialog->WindowProc(DMSG_COMMAND, IDOK, 0);

    const CSettings& current = GetCurrentSettings();
    // Both records are written out as graphics blocks and compared byte by byte, which covers
    // whatever WriteGraphics stores without naming the fields. The vectors make the comparison
    // look at contents, where plain arrays would compare addresses.
    uint8_t arrExpected[CSettings::GRAPHICS_BYTES], arrKept[CSettings::GRAPHICS_BYTES];
    settings.WriteGraphics(arrExpected);
    current.WriteGraphics(arrKept);
    EXPECT_EQ(std::vector<uint8_t>(arrExpected, arrExpected + sizeof(arrExpected)),
              std::vector<uint8_t>(arrKept, arrKept + sizeof(arrKept)));
    EXPECT_FLOAT_EQ(current.m_fMouseScroll, 3.25f);
    EXPECT_FLOAT_EQ(current.m_fKbdScroll, 2.75f) << "a field no page shows";
    EXPECT_EQ(current.m_nSafeFrame, 1) << "a field no page shows";
    EXPECT_EQ(current.m_nAutoSaveMin, 17);
    EXPECT_EQ(current.m_nConsoleScrollSpeed, 42);
    EXPECT_EQ(current.m_nAutoAimMagic, 0);
    EXPECT_EQ(current.m_arrVolumes[SOUND_VOLUME_ENVIRONMENT], 99);
    EXPECT_EQ(current.m_nEAXEnvironment, 0);
    EXPECT_EQ(current.m_nShowNetPlayersNames, 0);
    // The primary bindings were never edited here, yet both lists pass through the dialog on OK
    // and must still be valid as a whole.
    EXPECT_TRUE(IsKeyBindingListValid(current.m_arrKeyBinding));
    EXPECT_TRUE(IsKeyBindingListValid(current.m_arrAltKeyBinding));
    EXPECT_EQ(current.m_arrAltKeyBinding[3].m_nKey, 70);
    EXPECT_EQ(current.m_arrAltKeyBinding[3].m_nModifier, 29);
}

} // namespace
