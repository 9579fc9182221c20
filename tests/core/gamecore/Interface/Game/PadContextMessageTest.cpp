/*
 * Checks which lines ShowPadContextMessage puts on the hint panel and whether it reports that it
 * showed something. The fixture stands a test dialog and panel in for the interface's own, and
 * CTestDialogs records the panel's text and its highlighted state. Each test sets the global
 * g_bPadInfoSwitch, makes the call and compares the recorded text with what Lines builds from the
 * expected keys.
 */
#include "gamecore/Interface/Game/PadContextMessage.h"

#include "../Items/InterfaceFixtures.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"

#include <string>
#include <vector>

namespace {

class PadContextMessageTest : public CItemEngineTest {
protected:
    void SetUp() override
    {
        CItemEngineTest::SetUp();
        CRef<CTestDialog> pHint(new CTestDialog(&m_arrLog, "hint"));
        PushDialog(pHint.Get());
        InterfaceRoot().pHintDialog.Share(pHint.Get());
        m_pPanel.Share(new CTestControl(pHint.Get()));
        m_dialogs.m_pPanel = m_pPanel.Get();
        SetInterfaceScreenSize(640, 480, 0);
        // The switch is a global that the tests overwrite, so its value is kept here and put back
        // in TearDown; otherwise one test's setting would reach the next.
        m_bSavedSwitch = g_bPadInfoSwitch;
    }
    void TearDown() override
    {
        g_bPadInfoSwitch = m_bSavedSwitch;
        m_dialogs.m_pPanel = nullptr;
        InterfaceRoot().pHintDialog.Release();
        CloseAllDialogs(1);
        CItemEngineTest::TearDown();
    }
    static CSStringW Lines(const std::vector<const char*>& arrKeys)
    {
        CSStringW strText;
        for (const char* szKey : arrKeys) {
            // A break goes in only once there is text, so two keys give "first\nsecond" with none
            // at either end.
            if (!strText.IsEmpty())
                strText += u"\n";
            CSStringW strLine;
            TranslateHook(strLine, szKey);
            strText += strLine.GetText();
        }
        return strText;
    }

    CTestDialogs m_dialogs;
    CTestInterfaceHost m_game;
    std::vector<std::string> m_arrLog;
    CRef<CTestControl> m_pPanel;
    int m_bSavedSwitch = 0;
};

constexpr const char* ACCEPT = "translateXPadContextMsgAccept";
constexpr const char* BACK = "translateXPadContextMsgBack";
constexpr const char* HIDES = "translateXPadContextMsgBackHidesInfo";
constexpr const char* SHOWS = "translateXPadContextMsgBackShowsInfo";

TEST_F(PadContextMessageTest, InfoSwitchAndFirstTimeChooseTheLine)
{
    struct SCase {
        const char* szName;
        int bInfoEnabled, bSwitch, bFirstTime;
        std::vector<const char*> arrShown;
        int bHighlighted, bFirstTimeAfter;
    };
    const SCase arrCases[] = {
        {"without info the keys show as given", 0, 0, 1, {ACCEPT, BACK}, 0, 1},
        {"switch on adds how to hide them", 1, 1, 1, {ACCEPT, BACK, HIDES}, 0, 1},
        {"switch off the first time highlights how to show them", 1, 0, 1, {SHOWS}, 1, 0},
        {"switch off afterwards shows it plainly", 1, 0, 0, {SHOWS}, 0, 0},
    };
    const char* arrKeys[] = {ACCEPT, BACK};
    for (const SCase& c : arrCases) {
        SCOPED_TRACE(c.szName);
        g_bPadInfoSwitch = c.bSwitch;
        // The call writes through the pointer, so it gets a copy: the third case goes in as 1 and
        // must come back 0, while the table stays constant.
        int bFirstTime = c.bFirstTime;
        EXPECT_TRUE(ShowPadContextMessage(arrKeys, 2, c.bInfoEnabled, &bFirstTime));
        EXPECT_EQ(m_dialogs.m_strPanelText, Lines(c.arrShown));
        EXPECT_EQ(m_dialogs.m_bShown, c.bHighlighted);
        EXPECT_EQ(bFirstTime, c.bFirstTimeAfter);
    }
}

TEST_F(PadContextMessageTest, AFullLineHasNoRoomForTheHideKey)
{
    g_bPadInfoSwitch = 1;
    // Two keys more than fit, with a different one last: if the expected text holds only ACCEPT,
    // the surplus was cut from the end and the hide key was not squeezed in.
    std::vector<const char*> arrKeys(PAD_CONTEXT_MAX_KEYS + 2, ACCEPT);
    arrKeys.back() = BACK;
    EXPECT_TRUE(ShowPadContextMessage(arrKeys.data(), int(arrKeys.size()), 1, nullptr));
    EXPECT_EQ(m_dialogs.m_strPanelText, Lines(std::vector<const char*>(PAD_CONTEXT_MAX_KEYS, ACCEPT)));

    // With the switch off the given keys are replaced by the single SHOWS line, so the length of
    // the list no longer matters.
    g_bPadInfoSwitch = 0;
    EXPECT_TRUE(ShowPadContextMessage(arrKeys.data(), 2, 1, nullptr)) << "no first-time flag: plain";
    EXPECT_EQ(m_dialogs.m_strPanelText, Lines({SHOWS}));
}

TEST_F(PadContextMessageTest, NothingShowsWithoutThePanelOrKeys)
{
    // The panel is still there for this call, so the null key list alone makes it fail, whatever
    // the count says. The second call has a valid key and lacks only the panel.
    EXPECT_FALSE(ShowPadContextMessage(nullptr, 3, 0, nullptr));
    m_dialogs.m_pPanel = nullptr;
    g_bPadInfoSwitch = 1;
    const char* arrKeys[] = {ACCEPT};
    EXPECT_FALSE(ShowPadContextMessage(arrKeys, 1, 1, nullptr));
}

} // namespace
