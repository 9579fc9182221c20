/*
 * Checks which hint lines ShowPadContextMessage puts on the pad panel and when it reports that
 * nothing was shown. The outcome depends on the keys passed in, the info flag, the global
 * g_bPadInfoSwitch and an optional first-time flag that the call may clear. Each test sets the
 * switch before a call that depends on it, then reads the text back from the panel.
 */
#include "gamecore/Interface/Widgets/PadContextMessage.h"

#include "../Game/PadHintPanel.h"

#include <vector>

namespace {

class PadContextMessageTest : public CItemEngineTest {
protected:
    void SetUp() override
    {
        CItemEngineTest::SetUp();
        SetInterfaceScreenSize(640, 480, 0);
    }

    // Members are built in this order and destroyed in reverse, so the host exists for the panel's
    // whole life.
    CTestInterfaceHost m_game;
    CPadHintPanel m_panel;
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
        // The call writes through this pointer, so each case works on a copy and the table stays
        // constant.
        int bFirstTime = c.bFirstTime;
        EXPECT_TRUE(ShowPadContextMessage(arrKeys, 2, c.bInfoEnabled, &bFirstTime));
        EXPECT_EQ(m_panel.Text(), CPadHintPanel::Lines(c.arrShown));
        EXPECT_EQ(m_panel.IsHighlighted(), c.bHighlighted);
        EXPECT_EQ(bFirstTime, c.bFirstTimeAfter);
    }
}

TEST_F(PadContextMessageTest, AFullLineHasNoRoomForTheHideKey)
{
    g_bPadInfoSwitch = 1;
    // Two keys more than fit, with BACK last: the panel must show exactly PAD_CONTEXT_MAX_KEYS
    // times ACCEPT, with both BACK and the added hide line left out.
    std::vector<const char*> arrKeys(PAD_CONTEXT_MAX_KEYS + 2, ACCEPT);
    arrKeys.back() = BACK;
    EXPECT_TRUE(ShowPadContextMessage(arrKeys.data(), int(arrKeys.size()), 1, nullptr));
    EXPECT_EQ(m_panel.Text(), CPadHintPanel::Lines(std::vector<const char*>(PAD_CONTEXT_MAX_KEYS, ACCEPT)));

    g_bPadInfoSwitch = 0;
    EXPECT_TRUE(ShowPadContextMessage(arrKeys.data(), 2, 1, nullptr)) << "no first-time flag: plain";
    EXPECT_EQ(m_panel.Text(), CPadHintPanel::Lines({SHOWS}));
}

TEST_F(PadContextMessageTest, NothingShowsWithoutThePanelOrKeys)
{
    // A null key list gives false even with a count of 3. The second call has a valid key and the
    // switch on, so there the absent panel is the reason.
    EXPECT_FALSE(ShowPadContextMessage(nullptr, 3, 0, nullptr));
    m_panel.SetPresent(false);
    g_bPadInfoSwitch = 1;
    const char* arrKeys[] = {ACCEPT};
    EXPECT_FALSE(ShowPadContextMessage(arrKeys, 1, 1, nullptr));
}

} // namespace
