/*
 * Drives the screen display dialog through its public calls and checks the rectangles, texts and
 * alpha values its items end up with. Texts reach the items either directly through SetItemText
 * and SetHudText, or from the records CScreenMessages and CScreenDisplayLines through ShowMessages
 * and ShowLines; Tick then moves the fades on to the given time and places the items anew. Screen
 * size, scale, session kind, console variables, loaded templates and the camera are global, so a
 * test that changes them sets them back at its end.
 */
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"

#include "../Controls/ToolkitFixture.h"
#include "common/TempDir.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Widgets/GameScreenIds.h"
#include "gamecore/Interface/Game/MapDialog.h"
#include "gamecore/Interface/Game/ScreenMessages.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/DemoInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The first HUD button, whose bottom the message list starts below.
constexpr int HUD_BUTTON = 1051;
constexpr int BUTTON_BOTTOM = 40;

// Each test starts with a dialog that has one HUD button and its text items. The status items are
// not made here; tests that need them call CreateStatusItems first.
class ScreenDisplayDialogTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        // The text lines keep clear of the map and the command bar that loaded templates place.
        UnloadDialogTemplates();
        m_pDialog.Attach(new CScreenDisplayDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, WS_VISIBLE, GetInterfaceTemplate(0)));
        (new CSDialogItem)->Create({0, 10, 32, BUTTON_BOTTOM}, HUD_BUTTON, 0, GetInterfaceTemplate(TEMPLATE_STATIC_INDEX),
                                   m_pDialog.Get(), PLACE_ABSOLUTE);
        m_pDialog->CreateTextItems();
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture is torn down, in the reverse of the order in
        // SetUp.
        m_pDialog->Destroy();
        m_pDialog.Release();
        CControlsTest::TearDown();
    }
    // Gives null for an id the dialog lacks or an item of another type. The tests use the result
    // unchecked, so it suits only the ids that CreateTextItems makes.
    CStaticEx* Item(int nId) { return dynamic_cast<CStaticEx*>(m_pDialog->GetDlgItem(nId)); }
    // The demo's dialog templates, written by its tool into the folder.
    static void LoadDemoTemplates(const CTempDir& dir)
    {
        // A failing ASSERT leaves only this helper, not the calling test, which is why callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        std::string strError;
        ASSERT_TRUE(WriteDemoInterface(dir.Path().string(), strError)) << strError;
        CSFile script, header;
        ASSERT_TRUE(script.OpenFile(dir.File("Interface/Dialogs.rc").c_str(), STREAM_READ | STREAM_TEXT));
        ASSERT_TRUE(header.OpenFile(dir.File("Interface/DialogsResource.h").c_str(), STREAM_READ | STREAM_TEXT));
        LoadDialogTemplatesFrom(script, "Dialogs.rc", header);
    }
    // A screen of that size with the interface's scale for it; back to the fixture's screen.
    static void UseScreen(int nWidth, int nHeight)
    {
        // Size and scale both outlast the test, so whoever calls this ends with UseFixtureScreen.
        SetInterfaceScreenSize(nWidth, nHeight, 0);
        float sx = 1.0f, sy = 1.0f;
        ComputeInterfaceScale(nWidth, nHeight, SInterfaceScaleSettings(), sx, sy);
        SetInterfaceScale(sx, sy);
    }
    static void UseFixtureScreen()
    {
        SetInterfaceScale(1.0f, 1.0f);
        SetInterfaceScreenSize(1024, 768, 0);
    }
    // The texts come in the order of the dialog's items, oldest message first. The cast relies on
    // message items being CSStatic.
    std::vector<CSStringW> MessageTexts()
    {
        std::vector<CSStringW> arrTexts;
        for (CInterfaceItem* pItem : m_pDialog->GetMessageItems())
            arrTexts.push_back(static_cast<CSStatic*>(pItem)->GetControlText());
        return arrTexts;
    }

    CRef<CScreenDisplayDialog> m_pDialog;
};

TEST(ScreenItemTextTest, PlainTextsGetAParagraphOfTheWidthAndMarkupKeepsItsOwn)
{
    // The width shows up only where the text brings no markup of its own. Line breaks become <br>
    // inside the text's own <p>, but stay as they are in plain text and after <t=3>. An empty text
    // stays empty and gets no paragraph.
    const struct {
        const char* szText;
        const char* szExpected;
    } CASES[] = {
        {"Hello", "<d=600><pl,f=0,r=0,i=0>Hello"},
        {"one\ntwo", "<d=600><pl,f=0,r=0,i=0>one\ntwo"},
        {"<p>one\ntwo<p/>", "<p>one<br>two<p/>"},
        {"<t=3>one\ntwo", "<t=3>one\ntwo"},
        {"", ""},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(ScreenItemText(W(c.szText), 600), W(c.szExpected)) << c.szText;
}

TEST_F(ScreenDisplayDialogTest, AMessageWiderThanTwoThirdsOfTheScreenBecomesSeveralLinesInOrder)
{
    // Letters are 10 pixels, a blank 4: 62 letters and a blank fit in 682 pixels, 70 do not.
    const std::string strWord(30, 'a'), strLong(70, 'b');
    CScreenMessages messages;
    // Three words of 30 letters need over 900 pixels and two need just over 600, so the break
    // falls after the second word, whose blank stays at the end of the line. The breaks already in
    // the text split it further, giving four lines in all.
    messages.Add(WrapScreenMessage(W((strWord + " " + strWord + " " + strWord + "\nshort\n" + strLong).c_str())), 0);
    EXPECT_EQ(messages.GetLines(), (std::vector<CSStringW>{W((strWord + " " + strWord + " ").c_str()), W(strWord.c_str()),
                                                           W("short"), W(strLong.c_str())}))
        << "a word wider than the limit keeps a line of its own";
    // A text within the limit comes back unchanged.
    EXPECT_EQ(WrapScreenMessage(W("fits")), W("fits"));
}

TEST_F(ScreenDisplayDialogTest, AWrappedMessageHangsUnderItsLabelAndKeepsItsColour)
{
    // "Sage: " is 58 pixels measured (14 blanks of indent, 60) against two fifths of the 682-pixel limit.
    const std::string strWords(30, 'a');
    const std::string strText = "Sage: <0xFF00FF00>" + strWords + " " + strWords + " " + strWords;
    CScreenMessages messages;
    messages.Add(WrapScreenMessage(W(strText.c_str())), 0);
    ASSERT_EQ(messages.GetLines().size(), 2u);
    // The label and two words take about 660 of the 682 pixels, so the third word moves on alone.
    // The colour tag is repeated after the indent because each line is shown by an item of its
    // own, which would not know the colour set in the line before.
    EXPECT_EQ(messages.GetLines()[1], W((std::string(14, ' ') + "<0xFF00FF00>" + strWords).c_str()));
    // The input holds a backslash followed by the letter n, not a real line break.
    EXPECT_EQ(WrapScreenMessage(W("one\\ntwo")), W("one\ntwo")) << "the written line break ends a line";
}

TEST_F(ScreenDisplayDialogTest, EleventhMessagePushesTheFirstOutAndOlderLinesClimbOneLineEach)
{
    CScreenMessages messages;
    const int nLine = m_pDialog->GetLineHeight();
    // The newest line has a fixed place and the older ones are counted up from it. With ten lines
    // at most, the newest starts at 40 plus eleven line heights and the oldest of a full list at
    // 40 plus two.
    const int nNewestTop = BUTTON_BOTTOM + nLine * (CScreenMessages::MAX_LINES + 1);
    for (int i = 0; i < 11; ++i) {
        messages.Add(W(("message " + std::to_string(i)).c_str()), 0);
        // Showing the list after every message is what lets the ids climb: the eleven messages
        // take the first id plus 0 to plus 10, although no more than ten items exist at once.
        m_pDialog->ShowMessages(messages.GetLines());
        const std::vector<CInterfaceItem*>& arrItems = m_pDialog->GetMessageItems();
        ASSERT_EQ(int(arrItems.size()), std::min(i + 1, CScreenMessages::MAX_LINES));
        for (size_t k = 0; k < arrItems.size(); ++k) {
            // Items run from oldest to newest, so the last index is 0 lines from the newest. In a
            // full list, index 0 is 9 lines above it.
            const int nFromNewest = int(arrItems.size() - 1 - k);
            EXPECT_EQ(arrItems[k]->GetRect().top, nNewestTop - nFromNewest * nLine) << i << " " << k;
            EXPECT_EQ(arrItems[k]->GetRect().left, ComputeSafeArea().left) << "on the safe left edge";
        }
    }
    const std::vector<CSStringW> arrTexts = MessageTexts();
    EXPECT_EQ(arrTexts.front(), W("message 1")) << "the first line left when the eleventh came";
    EXPECT_EQ(arrTexts.back(), W("message 10"));
    // Ids rise from the first message id; a new line takes the highest in use plus one.
    EXPECT_EQ(static_cast<CSDialogItem*>(m_pDialog->GetMessageItems().back())->GetId(), SCREEN_FIRST_MESSAGE_ID + 10);
    EXPECT_EQ(m_pDialog->GetDlgItem(SCREEN_FIRST_MESSAGE_ID), nullptr) << "the removed line's item is gone";
}

// A line of the screen's font is as high as its glyph cells: the font's height and its shadow's drop,
// above or below, so that shadowed lines never overlap.
TEST_F(ScreenDisplayDialogTest, MessageLinesStepByTheFontsHeightAndItsShadowsDrop)
{
    // A shadow above the glyphs (a negative drop) takes its room as one below would.
    std::vector<uint8_t> arrWidths(FONT_CHARS, 10);
    m_pFont->CreateMetricsOnly(10, 4, arrWidths.data(), 0, -3);
    // The drop of -3 counts with its size, 3, which makes a cell of 18 pixels. The newer line then
    // starts at 40 + 18 * 11 = 238 and the older one at 220.
    const int nCell = 10 + 4 + 1 + 3;
    CScreenMessages messages;
    messages.Add(W("older"), 0);
    m_pDialog->ShowMessages(messages.GetLines());
    messages.Add(W("newer"), 0);
    m_pDialog->ShowMessages(messages.GetLines());
    const std::vector<CInterfaceItem*>& arrItems = m_pDialog->GetMessageItems();
    ASSERT_EQ(arrItems.size(), 2u);
    EXPECT_EQ(arrItems[1]->GetRect().top - arrItems[0]->GetRect().top, nCell);
    EXPECT_EQ(arrItems[1]->GetRect().Height(), nCell);
    EXPECT_EQ(arrItems[1]->GetRect().top, BUTTON_BOTTOM + nCell * (CScreenMessages::MAX_LINES + 1));
}

// The console's maximum of message lines places the list (the newest line one line below the oldest
// place) and its conversation width sets the centred lines' width.
TEST_F(ScreenDisplayDialogTest, TheConsolesMaximumPlacesTheMessagesAndItsWidthTheCentredLines)
{
    // This is a reference to the shared variables, not a copy, so the changes below reach the
    // dialog. The last line of the test puts all of them back to their defaults.
    SPresentationVars& vars = PresentationVars();
    vars.ScreenDisplayLineLimit = 4;
    CScreenMessages messages;
    // The record is given the limit as an argument, while the dialog reads it from the console
    // variables to place the list. With a limit of 4, even a single line stands 4 + 1 line heights
    // below the button.
    messages.Add(W("only"), 0, false, vars.ScreenDisplayLineLimit);
    m_pDialog->ShowMessages(messages.GetLines());
    ASSERT_EQ(m_pDialog->GetMessageCount(), 1);
    EXPECT_EQ(m_pDialog->GetMessageItems()[0]->GetRect().top, BUTTON_BOTTOM + m_pDialog->GetLineHeight() * 5);

    const int nSavedKind = GetSession().m_nGameKind;
    GetSession().m_nGameKind = GAME_KIND_STILL;
    // The divisions drop their fractions, and the expected margins must do so in the same order:
    // 724 units give a width of 651 and a margin of 186, 362 units give 325 and 349.
    for (const auto& [nUnits, nMargin] : {std::pair{724, (1024 - 724 * 922 / 1024) / 2}, {362, (1024 - 362 * 922 / 1024) / 2}}) {
        vars.ScreenDisplayLayoutValue = nUnits;
        // The width is set before the text items are made, so each value gets a dialog of its own.
        // For a still world it is created without a template or a size.
        CRef<CScreenDisplayDialog> pStill(new CScreenDisplayDialog);
        ASSERT_TRUE(pStill->Create({}, WS_VISIBLE, nullptr));
        pStill->CreateTextItems();
        EXPECT_EQ(pStill->GetDlgItem(SCREEN_ITEM_LINE1)->GetRect().left, nMargin) << nUnits;
        pStill->Destroy();
    }
    GetSession().m_nGameKind = nSavedKind;
    vars = SPresentationVars();
}

TEST_F(ScreenDisplayDialogTest, MessageLinesTimeOutWithTheirRecordOneEveryInterval)
{
    CScreenMessages messages;
    // Both lines enter the record at time 100, yet they leave one interval apart, the older one
    // first.
    messages.Add(W("first\nsecond"), 100);
    m_pDialog->ShowMessages(messages.GetLines());
    ASSERT_EQ(m_pDialog->GetMessageCount(), 2);
    const int nSecondTop = m_pDialog->GetMessageItems()[1]->GetRect().top;

    // One unit short of the interval nothing may go yet; the next step, at exactly the interval,
    // removes the first line.
    messages.Tick(100 + CScreenMessages::SCROLL_INTERVAL - 1);
    m_pDialog->ShowMessages(messages.GetLines());
    EXPECT_EQ(m_pDialog->GetMessageCount(), 2);

    messages.Tick(100 + CScreenMessages::SCROLL_INTERVAL);
    m_pDialog->ShowMessages(messages.GetLines());
    ASSERT_EQ(MessageTexts(), std::vector<CSStringW>{W("second")});
    EXPECT_EQ(m_pDialog->GetMessageItems()[0]->GetRect().top, nSecondTop) << "the newest keeps its place";

    messages.Tick(100 + 2 * CScreenMessages::SCROLL_INTERVAL);
    m_pDialog->ShowMessages(messages.GetLines());
    EXPECT_EQ(m_pDialog->GetMessageCount(), 0);
}

TEST_F(ScreenDisplayDialogTest, TheSameTextAgainChangesNothingAndRestartsNoFade)
{
    // A positive result says that the text was taken and a fade begun. Repeating the same text
    // below returns 0.
    EXPECT_GT(m_pDialog->SetItemText(SCREEN_ITEM_LINE1, W("Hail"), true, 0), 0);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE1)->GetAlpha(), 0);
    m_pDialog->Tick(20);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE1)->GetAlpha(), 255);
    EXPECT_EQ(m_pDialog->SetItemText(SCREEN_ITEM_LINE1, W("Hail"), true, 25), 0);
    // Had the second call restarted the fade at 25, the alpha would be only 255 / 20 = 12 now.
    m_pDialog->Tick(26);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE1)->GetAlpha(), 255);
}

TEST_F(ScreenDisplayDialogTest, LinesFadeInAndOutOverTheirDurations)
{
    const struct {
        int nId, nDuration;
    } CASES[] = {{SCREEN_ITEM_LINE1, 20}, {SCREEN_ITEM_LINE2, 30}, {SCREEN_ITEM_LINE3, 30}};
    for (const auto& c : CASES) {
        CStaticEx& item = *Item(c.nId);
        // The fade-in starts at 1000 and the fade-out at 2000, far enough apart for the first to
        // be complete before the second begins.
        m_pDialog->SetItemText(c.nId, W("Words"), true, 1000);
        m_pDialog->Tick(1000 + c.nDuration / 2);
        EXPECT_EQ(item.GetAlpha(), 127) << c.nId;
        m_pDialog->Tick(1000 + c.nDuration);
        EXPECT_EQ(item.GetAlpha(), 255) << c.nId;

        m_pDialog->SetItemText(c.nId, CSStringW(), true, 2000);
        m_pDialog->Tick(2000 + c.nDuration / 2);
        // Halfway through, the faded share is 255 / 2 = 127 with the fraction dropped, and it is
        // taken from 255. So the alpha is 128 here, not the 127 of the fade-in.
        EXPECT_EQ(item.GetAlpha(), 255 - 127) << c.nId;
        EXPECT_FALSE(item.GetControlText().IsEmpty()) << c.nId << ": the old text stays while it fades out";
        m_pDialog->Tick(2000 + c.nDuration);
        EXPECT_TRUE(item.GetControlText().IsEmpty()) << c.nId;
        EXPECT_EQ(item.GetAlpha(), 0) << c.nId;
    }
}

TEST_F(ScreenDisplayDialogTest, FeedingTheLineRecordEveryTickLetsItsFadesRun)
{
    CScreenDisplayLines lines;
    lines.SetLine(2, false, W("Words"), -1, false, true);
    // The same record is shown again before every tick, as a running game would do. The last tick
    // is at 114, 14 units after the start, so the alpha is 14 * 255 / 30 = 119; if each showing
    // began the fade anew, it would stay at 0.
    for (uint32_t t = 100; t < 115; ++t) {
        m_pDialog->ShowLines(lines, t);
        m_pDialog->Tick(t);
    }
    EXPECT_EQ(Item(SCREEN_ITEM_LINE2)->GetAlpha(), 14 * 255 / 30) << "the fade-in went on";
    EXPECT_TRUE(Item(SCREEN_ITEM_LINE1)->GetControlText().IsEmpty());

    lines.SetLine(2, false, CSStringW(), -1, false, true);
    // The loop runs up to and including 230, the moment the 30 units of the fade-out are over. The
    // text must be there on every tick before that and gone on that one.
    for (uint32_t t = 200; t <= 230; ++t) {
        m_pDialog->ShowLines(lines, t);
        m_pDialog->Tick(t);
        EXPECT_EQ(Item(SCREEN_ITEM_LINE2)->GetControlText().IsEmpty(), t == 230) << t;
    }
}

// A line given without fade shows whole at once and goes at once when emptied; the other line keeps its own
// form.
TEST_F(ScreenDisplayDialogTest, ALineRecordWithoutFadeShowsAndGoesAtOnce)
{
    CScreenDisplayLines lines;
    lines.SetLine(3, false, W("Kept"), -1, false, false);
    lines.SetLine(2, false, W("Faded"), -1, false, true);
    m_pDialog->ShowLines(lines, 100);
    // One unit after the start, the line without fade is already at 255, while the fading one has
    // reached 255 / 30 = 8.
    m_pDialog->Tick(101);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE3)->GetAlpha(), 255);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE2)->GetAlpha(), 255 / 30);
    lines.SetLine(3, false, CSStringW(), -1, false, false);
    m_pDialog->ShowLines(lines, 102);
    m_pDialog->Tick(102);
    EXPECT_TRUE(Item(SCREEN_ITEM_LINE3)->GetControlText().IsEmpty());
}

TEST_F(ScreenDisplayDialogTest, AnEmptyTextWithoutFadeClearsAtOnce)
{
    m_pDialog->SetItemText(SCREEN_ITEM_LINE2, W("Words"), false, 0);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE2)->GetAlpha(), 255) << "no fade-in without fade";
    // No Tick follows, so the call itself has to remove the text.
    m_pDialog->SetItemText(SCREEN_ITEM_LINE2, CSStringW(), false, 1);
    EXPECT_TRUE(Item(SCREEN_ITEM_LINE2)->GetControlText().IsEmpty());
}

TEST_F(ScreenDisplayDialogTest, TextItemsStackBelowTheHudTextAndLineThreeStaysAtTheBottom)
{
    const int nLine = m_pDialog->GetLineHeight();
    EXPECT_FALSE(Item(SCREEN_ITEM_HUD_TEXT)->IsVisible()) << "hidden while empty";
    // Nothing in this test calls Tick: SetHudText and SetItemText must move the items themselves,
    // and each rectangle is read right after the call that should have changed it.
    const int nLine1Top = Item(SCREEN_ITEM_LINE1)->GetRect().top;
    EXPECT_EQ(Item(SCREEN_ITEM_LINE2)->GetRect().top, nLine1Top) << "an empty line 1 takes no room";

    m_pDialog->SetHudText(W("Quest updated"), 0);
    EXPECT_TRUE(Item(SCREEN_ITEM_HUD_TEXT)->IsVisible());
    const SInterfaceRect rcHud = Item(SCREEN_ITEM_HUD_TEXT)->GetRect();
    EXPECT_EQ(Item(SCREEN_ITEM_LINE1)->GetRect().top, rcHud.bottom + nLine / 2);

    m_pDialog->SetItemText(SCREEN_ITEM_LINE1, W("Hail"), false, 0);
    const SInterfaceRect rcLine1 = Item(SCREEN_ITEM_LINE1)->GetRect();
    EXPECT_EQ(Item(SCREEN_ITEM_LINE2)->GetRect().top, rcLine1.bottom + nLine / 2);

    m_pDialog->SetItemText(SCREEN_ITEM_LINE3, W("Below"), false, 0);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE3)->GetRect().bottom, ComputeSafeArea().bottom - 2 * nLine);
    m_pDialog->SetHudText(CSStringW(), 0);
    EXPECT_FALSE(Item(SCREEN_ITEM_HUD_TEXT)->IsVisible());
}

TEST_F(ScreenDisplayDialogTest, TheLinesKeepClearOfTheRoundMapAndLineThreeOfTheCommandBar)
{
    // The templates stand for a map 200 wide in the top right corner and a command bar 60 high
    // along the bottom. Only their sizes enter the expected values below.
    CDialogTemplateWriter writer;
    writer.Define("IDD_MAP", MAP_DIALOG_TEMPLATE);
    writer.BeginDialog("IDD_MAP", 824, 0, 200, 200, "WS_VISIBLE");
    writer.EndDialog();
    writer.Define("IDD_BAR", COMMAND_BAR_TEMPLATE);
    writer.BeginDialog("IDD_BAR", 0, 708, 600, 60, "WS_VISIBLE");
    writer.EndDialog();
    const CTempDir dir;
    LoadWrittenTemplates(writer, dir);
    // The fixture's dialog was made while no templates were loaded, so a new one is created now
    // that the map and the bar are known.
    CRef<CScreenDisplayDialog> pDialog(new CScreenDisplayDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, 1024, 768}, WS_VISIBLE, GetInterfaceTemplate(0)));
    pDialog->CreateTextItems();
    // The map lies only on the right, but the lines keep the same margin on both sides and so stay
    // centred on the screen.
    const int nMargin = ComputeSafeArea().left + int(std::lround(20 * GetInterfaceScaleX())) + ScaleToScreenX(200);
    for (const int nId : {SCREEN_ITEM_LINE1, SCREEN_ITEM_LINE2, SCREEN_ITEM_LINE3}) {
        const SInterfaceRect rect = dynamic_cast<CStaticEx*>(pDialog->GetDlgItem(nId))->GetRect();
        EXPECT_EQ(rect.left, nMargin) << nId;
        EXPECT_EQ(rect.right, 1024 - nMargin) << nId;
    }
    pDialog->SetItemText(SCREEN_ITEM_LINE3, W("Below"), false, 0);
    EXPECT_EQ(pDialog->GetDlgItem(SCREEN_ITEM_LINE3)->GetRect().bottom,
              ComputeSafeArea().bottom - ScaleToScreenY(60) - pDialog->GetLineHeight());
    pDialog->Destroy();
    UnloadDialogTemplates();
}

// With the mouse the target's bars lie at the top and the lines begin below them; with a pad the bars
// sit in the bottom-left corner, the line about the target just above them, and the lines begin below the
// top status text.
TEST_F(ScreenDisplayDialogTest, WithAPadTheHudTextSitsOverTheTargetsBarsAndTheLinesStayAtTheTop)
{
    m_pDialog->CreateStatusItems();
    // The frame is made a child of the dialog under the id by which the display finds the target's
    // bars. Its rectangle spans 40 to 240 across and 600 to 640 down.
    auto* pTarget = new CSDialogItem;
    pTarget->Create({40, 600, 240, 640}, HUD_TARGET_FRAME, 0, GetInterfaceTemplate(TEMPLATE_STATIC_INDEX),
                    m_pDialog.Get(), PLACE_ABSOLUTE);
    m_pDialog->SetHudText(W("Training dummy"), 0);
    const int nHalfLine = m_pDialog->GetLineHeight() / 2;
    const int nStatusBottom = m_pDialog->GetPauseDialog()->GetDlgItem(SCREEN_ITEM_STATUS)->GetRect().bottom;

    m_host.m_bPad = 1;
    // Changing the pad flag moves nothing by itself; the next Tick places the items for it.
    m_pDialog->Tick(1);
    const SInterfaceRect rcHud = Item(SCREEN_ITEM_HUD_TEXT)->GetRect();
    EXPECT_EQ(rcHud.bottom, 600 - ScaleToScreenY(5) - nHalfLine);
    // The text is centred on the frame's middle, (40 + 240) / 2 = 140, but a long one stops half a
    // line inside the safe area's left edge and does not run off the screen.
    EXPECT_EQ(rcHud.left, std::max(140 - rcHud.Width() / 2, ComputeSafeArea().left + nHalfLine));
    EXPECT_EQ(Item(SCREEN_ITEM_LINE1)->GetRect().top, nStatusBottom + nHalfLine + m_pDialog->GetLineHeight())
        << "one line kept for the target's line, none for the bars at the bottom";

    m_host.m_bPad = 0;
    m_pDialog->Tick(2);
    // The frame has not moved, so with the mouse the text goes below its bottom at 640, where the
    // pad put it above the top at 600.
    EXPECT_EQ(Item(SCREEN_ITEM_HUD_TEXT)->GetRect().top, 640 + ScaleToScreenY(5) + nHalfLine);
}

// While the camera shows letterbox bars the lines keep off them: line 1 below the top bar, line 3 above
// the bottom one.
TEST_F(ScreenDisplayDialogTest, TheLinesKeepOffTheCamerasLetterboxBars)
{
    CreateGameCamera(1024, 768);
    GetGameCamera()->m_bLetterbox = 1;
    GetGameCamera()->m_fLetterboxSize = 2.0f;
    m_pDialog->SetItemText(SCREEN_ITEM_LINE1, W("Hail"), false, 0);
    m_pDialog->SetItemText(SCREEN_ITEM_LINE3, W("Below"), false, 0);
    m_pDialog->Tick(1);
    const int nBar = int(768 * 2.0f * 0.1f);
    EXPECT_GE(Item(SCREEN_ITEM_LINE1)->GetRect().top, nBar);
    EXPECT_EQ(Item(SCREEN_ITEM_LINE3)->GetRect().bottom, 768 - nBar);
    GetGameCamera()->m_bLetterbox = 0;
    // Switching the bars off takes effect with the next Tick, as switching them on did.
    m_pDialog->Tick(2);
    EXPECT_LT(Item(SCREEN_ITEM_LINE1)->GetRect().top, nBar) << "without the bars the lines go back";
    DeleteGameCamera();
}

// A still world's display has the texts alone, made without the HUD's template.
TEST_F(ScreenDisplayDialogTest, AStillWorldsDisplayHasOnlyItsTexts)
{
    CDialogTemplateWriter writer;
    writer.Define("IDD_DISPLAY", SCREEN_DISPLAY_TEMPLATE);
    // The hero frame is in the template and nowhere else, so finding it in the display tells that
    // the template was used.
    writer.Define("IDC_HERO", HUD_HERO_FRAME);
    writer.BeginDialog("IDD_DISPLAY", 0, 0, 1024, 768, "WS_VISIBLE");
    writer.Control("LTEXT", true, "", "IDC_HERO", 10, 700, 200, 20, "WS_VISIBLE");
    writer.EndDialog();
    const CTempDir dir;
    LoadWrittenTemplates(writer, dir);
    const int nSavedKind = GetSession().m_nGameKind;
    // GAME_KIND_STILL has to come last: the check after the loop opens a display without templates
    // and relies on the kind left by the final pass.
    for (const int nKind : {0, int(GAME_KIND_STILL)}) {
        GetSession().m_nGameKind = nKind;
        CRef<CScreenDisplayDialog> pDisplay = OpenScreenDisplay();
        ASSERT_TRUE(pDisplay) << nKind;
        EXPECT_NE(pDisplay->GetDlgItem(SCREEN_ITEM_LINE1), nullptr) << nKind;
        EXPECT_EQ(pDisplay->GetDlgItem(HUD_HERO_FRAME) != nullptr, nKind != GAME_KIND_STILL) << nKind;
        pDisplay->DestroyWindow();
    }
    // Nor does a still world need the template at all.
    UnloadDialogTemplates();
    CRef<CScreenDisplayDialog> pBare = OpenScreenDisplay();
    ASSERT_TRUE(pBare);
    EXPECT_NE(pBare->GetDlgItem(SCREEN_ITEM_LINE3), nullptr);
    pBare->DestroyWindow();
    GetSession().m_nGameKind = nSavedKind;
}

// The demo's display opens at the safe area's corner and keeps its HUD inside the safe area at every
// resolution the options offer, with the mouse and with a pad, as it keeps the command bar that stands
// along the bottom or, with a pad, hangs below the hero's bars; the status texts stand at the safe top.
TEST_F(ScreenDisplayDialogTest, TheDemosHudStaysInTheSafeAreaAtEveryResolutionWithAndWithoutAPad)
{
    const CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(LoadDemoTemplates(dir));
    // The pointer leads into the loaded templates and is used in every pass below, so they are
    // unloaded only after the loops.
    const CDialogResource* pBarTemplate = FindDialogTemplate(COMMAND_BAR_TEMPLATE);
    ASSERT_NE(pBarTemplate, nullptr);
    const int HUD_ITEMS[] = {HUD_HERO_FRAME,   HUD_HERO_FRAME2,      HUD_HERO_LOWER,       HUD_HERO_MAGIC,
                             HUD_TARGET_FRAME, HUD_TARGET_LOWER,     HUD_RIGHT_BUTTONS[0], HUD_RIGHT_BUTTONS[1],
                             HUD_RIGHT_BUTTONS[2], HUD_RIGHT_BUTTONS[3]};
    // The edges count as inside: an item whose right or bottom equals that of the safe area
    // passes.
    const auto ExpectInside = [](const SInterfaceRect& rc, const SInterfaceRect& rcSafe, const char* szWhat, int nId) {
        EXPECT_TRUE(rc.left >= rcSafe.left && rc.right <= rcSafe.right && rc.top >= rcSafe.top && rc.bottom <= rcSafe.bottom)
            << szWhat << " " << nId << " at " << rc.left << "," << rc.top << "-" << rc.right << "," << rc.bottom;
    };
    for (const auto& [nWidth, nHeight] : {std::pair{800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}}) {
        for (const int bPad : {0, 1}) {
            SCOPED_TRACE(std::to_string(nWidth) + "x" + std::to_string(nHeight) + (bPad ? " with a pad" : ""));
            // Screen size, scale and pad flag are set before the display is opened, because its
            // first placement is what gets checked; no Tick follows.
            UseScreen(nWidth, nHeight);
            m_host.m_bPad = bPad;
            CRef<CScreenDisplayDialog> pDisplay = OpenScreenDisplay();
            ASSERT_TRUE(pDisplay);
            const SInterfaceRect rcSafe = ComputeSafeArea();
            EXPECT_EQ(pDisplay->GetRect().left, rcSafe.left);
            EXPECT_EQ(pDisplay->GetRect().top, rcSafe.top);
            for (const int nId : HUD_ITEMS) {
                CInterfaceItem* pItem = pDisplay->GetDlgItem(nId);
                ASSERT_NE(pItem, nullptr) << nId;
                ExpectInside(pItem->GetRect(), rcSafe, "item", nId);
            }
            // The bar is not opened here. Its place is computed from the template's size, scaled
            // to the current screen.
            const SCommandBarPlacement bar = GetCommandBarPlacement(ScaleToScreenX(pBarTemplate->rect.Width()),
                                                                    ScaleToScreenY(pBarTemplate->rect.Height()));
            ExpectInside(bar.rect, rcSafe, "command bar", COMMAND_BAR_TEMPLATE);
            // The status text with index 0 belongs to the pause sub-dialog, so the first one found
            // in the display itself has index 1.
            const SInterfaceRect rcStatus = pDisplay->GetDlgItem(SCREEN_ITEM_STATUS + 1)->GetRect();
            EXPECT_EQ(rcStatus.left, rcSafe.left);
            EXPECT_EQ(rcStatus.top, rcSafe.top);
            pDisplay->DestroyWindow();
        }
    }
    m_host.m_bPad = 0;
    UseFixtureScreen();
    UnloadDialogTemplates();
}

// With a pad the command bar hangs from the hero's bars down the screen's left edge, where the message
// lines start: the demo's full list of lines runs below it, none over its slots, and stays above the
// line about the target and its bars in the bottom-left corner.
TEST_F(ScreenDisplayDialogTest, WithAPadTheDemosMessageLinesKeepOffTheCommandBar)
{
    const CTempDir dir;
    ASSERT_NO_FATAL_FAILURE(LoadDemoTemplates(dir));
    // One full record serves all three screen sizes; every pass shows it in a new display, which
    // makes its own items.
    CScreenMessages messages;
    for (int i = 0; i < CScreenMessages::MAX_LINES; ++i)
        messages.Add(W(("Line " + std::to_string(i)).c_str()), 0);
    m_host.m_bPad = 1;
    for (const auto& [nWidth, nHeight] : {std::pair{800, 600}, {1024, 768}, {1280, 1024}}) {
        SCOPED_TRACE(std::to_string(nWidth) + "x" + std::to_string(nHeight));
        UseScreen(nWidth, nHeight);
        CRef<CScreenDisplayDialog> pDisplay = OpenScreenDisplay();
        ASSERT_TRUE(pDisplay);
        ShowCommandBar(false);
        ASSERT_NE(GetCommandBar(), nullptr);
        const SInterfaceRect rcBar = GetCommandBar()->GetRect();
        pDisplay->SetHudText(W("Training dummy"), 0);
        pDisplay->ShowMessages(messages.GetLines());
        // The lines are measured only after a Tick, when the display has placed them with the bar
        // and the target's text both present.
        pDisplay->Tick(1);
        ASSERT_EQ(int(pDisplay->GetMessageItems().size()), CScreenMessages::MAX_LINES);
        const int nTargetLineTop = pDisplay->GetDlgItem(SCREEN_ITEM_HUD_TEXT)->GetRect().top;
        for (CInterfaceItem* pLine : pDisplay->GetMessageItems()) {
            const SInterfaceRect rc = pLine->GetRect();
            EXPECT_GE(rc.top, rcBar.bottom) << "a line at " << rc.top << " over the bar down to " << rcBar.bottom;
            EXPECT_LE(rc.bottom, nTargetLineTop) << "a line at " << rc.top << " over the line about the target";
        }
        // The command bar is global and would outlive the display, so it is closed in every pass
        // and the next one opens its own for the new size.
        CloseCommandBar();
        pDisplay->DestroyWindow();
    }
    m_host.m_bPad = 0;
    UseFixtureScreen();
    UnloadDialogTemplates();
}

TEST_F(ScreenDisplayDialogTest, AMissingItemIsSkipped)
{
    // This dialog never gets its text items, so the calls find nothing to write to. SetItemText
    // answers 0, as it does for an unchanged text, and the others must simply return.
    CRef<CScreenDisplayDialog> pBare(new CScreenDisplayDialog);
    ASSERT_TRUE(pBare->Create({0, 0, 1024, 768}, WS_VISIBLE, GetInterfaceTemplate(0)));
    EXPECT_EQ(pBare->SetItemText(SCREEN_ITEM_LINE1, W("Hail"), true, 0), 0);
    pBare->SetHudText(W("Hud"), 0);
    pBare->Tick(100);
    pBare->Destroy();
}

// The pause text sits in a sub-dialog drawn above the others, the pointer passing through it; the other
// two status texts lie at the safe top's left. The sub-dialog closes with the screen display.
TEST_F(ScreenDisplayDialogTest, ThePauseTextHasASubDialogAboveTheOthersThatClosesWithTheDisplay)
{
    m_pDialog->CreateStatusItems();
    CScreenDisplayPauseDialog* pPause = m_pDialog->GetPauseDialog();
    ASSERT_NE(pPause, nullptr);
    EXPECT_GT(pPause->GetDrawLayer(), CSDialog().GetDrawLayer());
    // The point lies between the pause text's left and right edges at 256 and 768, yet the
    // sub-dialog reports no hit there.
    EXPECT_EQ(pPause->HitTest(512, 10, 0), 0);
    const int nWidth = GetInterfaceScreenRect().Width();
    // On a screen 1024 wide the pause text spans 256 to 768; the other two are 128 wide each and
    // stand side by side from the safe area's left edge.
    const struct {
        int nIndex;
        CSDialog* pParent;
        int nLeft, nRight;
    } cases[] = {
        {0, pPause, nWidth / 4, nWidth * 3 / 4},
        {1, m_pDialog.Get(), ComputeSafeArea().left, ComputeSafeArea().left + nWidth / 8},
        {2, m_pDialog.Get(), ComputeSafeArea().left + nWidth / 8, ComputeSafeArea().left + nWidth / 4},
    };
    for (const auto& c : cases) {
        auto* pItem = dynamic_cast<CSStatic*>(m_pDialog->GetStatusItem(c.nIndex));
        ASSERT_NE(pItem, nullptr) << c.nIndex;
        // GetStatusItem hides which dialog holds the text; looking it up by id in the expected
        // parent shows that it really sits there.
        EXPECT_EQ(pItem, c.pParent->GetDlgItem(SCREEN_ITEM_STATUS + c.nIndex)) << c.nIndex;
        EXPECT_EQ(pItem->GetRect().left, c.nLeft) << c.nIndex;
        EXPECT_EQ(pItem->GetRect().right, c.nRight) << c.nIndex;
        EXPECT_EQ(pItem->GetRect().top, ComputeSafeArea().top) << c.nIndex;
        m_pDialog->ShowStatusText(c.nIndex, W("Paused"));
        EXPECT_EQ(pItem->GetControlText(), W("Paused")) << c.nIndex;
        EXPECT_TRUE(pItem->IsVisible() && c.pParent->IsVisible()) << c.nIndex << " shows over the world";
    }
    // The indices end at 2, and one beyond them gives null.
    EXPECT_EQ(m_pDialog->GetStatusItem(3), nullptr);

    // The extra reference keeps the sub-dialog object alive past the closing of the display, so
    // that it can still be asked whether its window exists.
    CRef<CScreenDisplayPauseDialog> pHeld;
    pHeld.Share(pPause);
    m_pDialog->DestroyWindow();
    EXPECT_FALSE(pHeld->IsCreated());
    EXPECT_EQ(m_pDialog->GetPauseDialog(), nullptr);
}

} // namespace
