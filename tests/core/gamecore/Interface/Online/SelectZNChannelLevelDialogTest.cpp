/*
 * Drives the town selection dialog with a template written at run time, a town list owned by the
 * test and a fed service stream. One plain test works out the map picture's fit and the button
 * positions; the others open the dialog through the main menu and send it window messages. The
 * town list is a single static object, so a test fills it before opening the dialog and the
 * teardown empties it. Channels arrive as service lines before or after the opening, and the join
 * request is read back from the same stream.
 */
#include "gamecore/Interface/Online/SelectZNChannelLevelDialog.h"

#include "OnlineDialogFixture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Widgets/GameToolTip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Packs a map position with y in the upper 16 bits and x in the lower: Position(10, 20) is 20 *
// 65536 + 10 = 1310730. Both are percentages of the picture's size, and x must stay below 65536 or
// it would run into y.
constexpr uint32_t Position(uint32_t x, uint32_t y) { return (y << 16) | x; }

// The towns the dialog reads in these tests.
SNetworkTowns& TestTowns()
{
    // One list shared by the tests and the loader, which is installed as a plain function and so
    // has no fixture object to read from.
    static SNetworkTowns s_towns;
    return s_towns;
}

SNetworkTowns LoadTestTowns()
{
    return TestTowns();
}

SNetworkTown Town(const char* szName, int nTemplate, uint32_t nPosition, int bAvailable)
{
    SNetworkTown town;
    town.strName = szName;
    town.strAddress = std::string(szName) + ".lnd";
    town.strData = "start";
    town.displayName = u"Town";
    town.nTemplateIndex = nTemplate;
    town.nMapPosition = nPosition;
    town.bAvailable = bAvailable;
    return town;
}

// The town selection from a template with the map area, the channel list and both buttons, reading its
// towns from the test's list.
class SelectZNChannelLevelDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        for (int i = 0; i < 4; ++i)
            AddTemplate(TEMPLATE_TIP_BALLOON + i, 0, {Look(0, 8, 8)});
        SetNetworkTownsLoader(LoadTestTowns);
        CDialogTemplateWriter writer;
        writer.Define("IDD_TOWNS", ZN_DIALOG_SELECT_TOWN);
        writer.BeginDialog("IDD_TOWNS", 0, 0, 400, 300, "WS_VISIBLE");
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDC_MAP", ID_ZN_TOWN_MAP},
                 {"IDC_CHANNELS", ID_ZN_CHANNEL_LIST}, {"IDC_JOIN", ID_ZN_JOIN_CHANNEL}, {"IDC_BACK", ID_ZN_BACK}})
            writer.Define(strName, nId);
        writer.Control("LTEXT", true, "", "IDC_MAP", 10, 10, 200, 100);
        writer.Control("LISTBOX", false, "", "IDC_CHANNELS", 220, 10, 150, 100);
        writer.Control("PUSHBUTTON", true, "Join", "IDC_JOIN", 220, 200, 60, 20);
        writer.Control("PUSHBUTTON", true, "Back", "IDC_BACK", 300, 200, 60, 20);
        writer.EndDialog();
        // Back leads to the character dialog, so the main menu needs a template for it besides the
        // town dialog's own.
        WritePlainDialogs(writer, {{"IDD_CHARACTERS", ZN_DIALOG_SELECT_CHARACTER}, {"IDD_SERVERS", ZN_DIALOG_SELECT_SERVER}});
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        // The menu closes while the loader is still installed. The loader, the given channel and
        // the town list outlive the fixture object, so they are cleared here or the next test
        // would start with them.
        CloseMainMenu(1);
        SetNetworkTownsLoader(nullptr);
        SetZNTownDialogChannel(u"");
        TestTowns() = SNetworkTowns();
        COnlineDialogTest::TearDown();
    }
    // A failed expectation in here doesn't end the test, so a null still reaches the caller, which
    // has to assert before it goes on with the dialog.
    CSelectZNChannelLevelDialog* Open()
    {
        auto* pDialog = dynamic_cast<CSelectZNChannelLevelDialog*>(ShowMainMenuDialog(ZN_DIALOG_SELECT_TOWN, 0));
        EXPECT_NE(pDialog, nullptr);
        return pDialog;
    }
    static CSListBox& Channels(CSDialog& dialog) { return *dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_ZN_CHANNEL_LIST)); }
    // The service announces a game channel.
    void AddChannel(const std::string& strName) { m_pStream->DeliverLine("$gamechannel \"" + strName + "\" \"1\" \"2\" \"3\" \"4\""); }
    static CSDialogItem* Item(CSDialog& dialog, int nId) { return dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)); }
};

} // namespace

TEST(TownMapLayout, ThePictureKeepsItsProportionsCentredAndButtonsFollowThePicture)
{
    struct SCase {
        SInterfaceRect area;
        int w, h;
        SInterfaceRect fitted;
    };
    // First case: the 100 by 300 area takes the picture at 100 by 50, which leaves 250 rows, so
    // the top is 10 + 125 = 135 and the bottom 185. Last case: 8 by 0 counts as 8 by 1, which
    // gives a height of 13, and the half margin of 43.5 is cut to 43.
    const SCase cases[] = {
        {{10, 10, 110, 310}, 200, 100, {10, 135, 110, 185}}, // wide picture in a tall area: fitted to the width
        {{0, 0, 300, 100}, 100, 200, {125, 0, 175, 100}},    // tall picture in a wide area: fitted to the height
        {{0, 0, 100, 100}, 8, 0, {0, 43, 100, 56}},           // a size below 1 counts as 1; 12.5 rounds to 13
    };
    for (const SCase& c : cases) {
        const SInterfaceRect fitted = FitMapPicture(c.area, c.w, c.h);
        EXPECT_EQ(fitted.left, c.fitted.left) << c.w;
        EXPECT_EQ(fitted.top, c.fitted.top) << c.w;
        EXPECT_EQ(fitted.right, c.fitted.right) << c.w;
        EXPECT_EQ(fitted.bottom, c.fitted.bottom) << c.w;
    }
    const SInterfaceRect map = FitMapPicture({10, 10, 110, 310}, 200, 100);
    // The fitted map is 100 by 50 at 10, 135, so 50 percent each way is the point 60, 160; a 16 by
    // 10 button centred there spans 52 to 68 and 155 to 165.
    const SInterfaceRect button = PlaceTownButton(map, Position(50, 50), 16, 10);
    EXPECT_EQ((button.left + button.right) / 2, (map.left + map.right) / 2);
    EXPECT_EQ((button.top + button.bottom) / 2, (map.top + map.bottom) / 2);
    EXPECT_EQ(button.Width(), 16);
    // At 100 percent across and 0 down the centre is the map's top right corner, 110, 135. The
    // button isn't pushed back inside: its left is 102 and its top 130.
    const SInterfaceRect corner = PlaceTownButton(map, Position(100, 0), 16, 10);
    EXPECT_EQ(corner.left, map.right - 8);
    EXPECT_EQ(corner.top, map.top - 5);
}

TEST_F(SelectZNChannelLevelDialogTest, EachTownGetsAButtonOnTheMapAndTheFirstAvailableTownIsSelected)
{
    // The closed town stands first, so that taking the first entry and taking the first available
    // one give different results. 999 is the template index that is out of range.
    TestTowns().towns = {Town("Closed", 4, Position(10, 20), 0), Town("Harbour", 999, Position(50, 50), 1),
                         Town("Hill", 5, Position(90, 90), 1)};
    CSelectZNChannelLevelDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetDialogType(), DIALOG_KIND_SELECT_ZN_CHANNEL_LEVEL);
    CSDialogItem* pMap = Item(*pDialog, ID_ZN_TOWN_MAP);
    ASSERT_NE(pMap, nullptr);
    EXPECT_TRUE(pMap->IsVisible()) << "the map picture shows under the towns' buttons";
    for (int n = 0; n < 3; ++n) {
        CSDialogItem* pButton = Item(*pDialog, ID_ZN_TOWN_BUTTON_FIRST + n);
        ASSERT_NE(pButton, nullptr) << n;
        const SNetworkTown& town = TestTowns().towns[size_t(n)];
        CItemTemplate* pTemplate = GetInterfaceTemplate(n == 1 ? TOWN_BUTTON_DEFAULT_TEMPLATE : town.nTemplateIndex);
        EXPECT_EQ(pButton->GetTemplate(), pTemplate) << "an index out of range takes template 3";
        // Only the magnitude of the template's fixed size counts, whatever its sign, and the map
        // area is read from the open control, not from the numbers in SetUp.
        const SInterfaceRect expected = PlaceTownButton(pMap->GetRect(), town.nMapPosition,
                                                        std::abs(pTemplate->m_nFixedWidth), std::abs(pTemplate->m_nFixedHeight));
        EXPECT_EQ(pButton->GetRect().left, expected.left) << n;
        EXPECT_EQ(pButton->GetRect().top, expected.top) << n;
        EXPECT_EQ((pButton->GetStateWord() & CTRL_TOWN_UNAVAILABLE) != 0, n == 0) << n;
        EXPECT_NE(pButton->GetToolTip(), nullptr);
    }
    EXPECT_EQ(pDialog->GetSelectedTown(), 1) << "the closed town comes first but cannot be joined";

    // A town button selects its town; an unavailable one too.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_TOWN_BUTTON_FIRST, 0);
    EXPECT_EQ(pDialog->GetSelectedTown(), 0);
    pDialog->SelectTown(7);
    EXPECT_EQ(pDialog->GetSelectedTown(), 0) << "no such town";
}

// A town's tip laid out as rich text ("<p/>") shows its line breaks as "<br>".
TEST_F(SelectZNChannelLevelDialogTest, ATownsRichTextTipBreaksItsLines)
{
    const TranslateFn pfnTranslate = TranslateHook;
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        strText = std::strcmp(szKey, "translateNetworkChannelLevelTooltipFormat") == 0 ? CSStringW(u"<p/>%s\nopen")
                                                                                        : CSStringW::FromAnsi(szKey);
        return 1;
    };
    TestTowns().towns = {Town("Harbour", 4, Position(50, 50), 1)};
    CSelectZNChannelLevelDialog* pDialog = Open();
    // Put back before the first assertion, because a failed ASSERT leaves the test at once and
    // would keep the replacement hook for later tests.
    TranslateHook = pfnTranslate;
    ASSERT_NE(pDialog, nullptr);
    CSDialogItem* pButton = Item(*pDialog, ID_ZN_TOWN_BUTTON_FIRST);
    ASSERT_NE(pButton, nullptr);
    auto* pTip = dynamic_cast<CToolTipCtrlEx*>(pButton->GetToolTip());
    ASSERT_NE(pTip, nullptr);
    // The format's %s takes the town's display name, and the line break after it becomes the <br>.
    EXPECT_NE(std::u16string(pTip->GetText().GetText()).find(u"Town<br>open"), std::u16string::npos);
}

TEST_F(SelectZNChannelLevelDialogTest, AGivenChannelSelectsItsTownWhateverItsCase)
{
    TestTowns().towns = {Town("Harbour", 4, 0, 1), Town("Hill", 4, 0, 1)};
    // The part before the # names the town and matches Hill despite the capitals.
    SetZNTownDialogChannel(u"HILL#translateSecond");
    CSelectZNChannelLevelDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetSelectedTown(), 1);
    // The name was taken by that opening; a channel of no town selects none.
    EXPECT_EQ(Open()->GetSelectedTown(), 0);
    SetZNTownDialogChannel(u"Desert#x");
    // A name that fits no town gives -1 and not the first available town, so an unknown channel
    // differs from none given.
    EXPECT_EQ(Open()->GetSelectedTown(), -1);
}

TEST_F(SelectZNChannelLevelDialogTest, WithoutTownsOrMapTheDialogStillGoesBack)
{
    CSelectZNChannelLevelDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetSelectedTown(), -1);
    EXPECT_EQ(Item(*pDialog, ID_ZN_TOWN_BUTTON_FIRST), nullptr);
    // Join without a channel line does nothing.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_JOIN_CHANNEL, 0);
    ASSERT_EQ(GetCurrentMainMenuDialog()->GetDialogType(), DIALOG_KIND_SELECT_ZN_CHANNEL_LEVEL);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_BACK, 0);
    EXPECT_EQ(FindMainMenuDialog(ZN_DIALOG_SELECT_CHARACTER) >= 0, true);
    EXPECT_EQ(GetCurrentMainMenuDialog()->GetDialogType(), DIALOG_KIND_SELECT_CHARACTER);
}

TEST_F(SelectZNChannelLevelDialogTest, ChannelsOfTheSelectedTownAreListedAsTheyArriveAndTheGivenOneIsSelectedOnce)
{
    TestTowns().towns = {Town("Harbour", 4, 0, 1), Town("Closed", 4, 0, 0)};
    // The connection must exist before AddChannel feeds its stream, and before the dialog opens
    // and starts listening to it.
    ConnectFake();
    AddChannel("harbour#translateFirst");
    AddChannel("Closed#translateOnly");
    SetZNTownDialogChannel(u"Harbour#translateSecond");
    CSelectZNChannelLevelDialog* pDialog = Open();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(GetOnlineConnection()->GetListenerCount(), 1u);
    ASSERT_EQ(pDialog->GetSelectedTown(), 0);
    ASSERT_EQ(Channels(*pDialog).GetCount(), 1);
    EXPECT_EQ(GetSelectedListLine(&Channels(*pDialog)), -1);

    // A channel of another town is not listed; the given one is selected when it arrives, a second line of
    // that name is not selected again.
    AddChannel("Closed#translateLater");
    AddChannel("Harbour#translateSecond");
    ASSERT_EQ(Channels(*pDialog).GetCount(), 2);
    EXPECT_EQ(GetSelectedListLine(&Channels(*pDialog)), 1);
    // Moves the selection off the given channel, so that selecting it a second time would show.
    Channels(*pDialog).SetCurSel(0, 1);
    AddChannel("Harbour#translateSecond");
    EXPECT_EQ(GetSelectedListLine(&Channels(*pDialog)), 0);

    // The unavailable town lists its channels but cannot be joined.
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_TOWN_BUTTON_FIRST + 1, 0);
    // One of these arrived before the dialog opened and one while Harbour was selected, so
    // channels of a town not on show must still be there after a switch.
    ASSERT_EQ(Channels(*pDialog).GetCount(), 2);
    Channels(*pDialog).SetCurSel(0, 1);
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_JOIN_CHANNEL, 0);
    ASSERT_EQ(GetCurrentMainMenuDialog(), pDialog);

    // Joining an available town's channel closes the menu, and the dialog ends with the last reference
    // to it (a click's handler still holds it then).
    pDialog->WindowProc(DMSG_COMMAND, ID_ZN_TOWN_BUTTON_FIRST, 0);
    Channels(*pDialog).SetCurSel(0, 1);
    // Without this reference the dialog would end inside its own WindowProc call, and the count
    // below couldn't be read.
    DialogRef pHeld = HoldDialog(pDialog);
    EXPECT_EQ(pDialog->WindowProc(IMSG_LBUTTONDBLCLK, ID_ZN_CHANNEL_LIST, 0), 1);
    EXPECT_EQ(pHeld->GetRefCount(), 1) << "only this test still holds the closed dialog";
    // The last reference goes before the listener count is read, since the dialog leaves the
    // connection at its end.
    pHeld.Release();
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr);
    EXPECT_EQ(GetOnlineConnection()->GetListenerCount(), 0u) << "the dialog left the connection";
    // The request repeats the service's spelling, harbour in lower case, not the town's own name.
    EXPECT_EQ(m_pStream->SentLines(0).back(), "/requestjoingamechannel \"harbour#translateFirst\"");
    EXPECT_EQ(m_side.screens.back(), ZN_DIALOG_JOINING_CHANNEL);
}
