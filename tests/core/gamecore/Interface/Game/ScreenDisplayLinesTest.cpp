/*
 * Drives CScreenDisplayLines directly, with no dialog around it: the tests write texts through its
 * setters, pass time with TickTimers and read back what an item shows. Several texts compete for
 * line one, and m_nSlotIndex tells which slot currently wins, -1 when none does. How a new text
 * joins an old one is checked apart from the lines, on the free function AppendScreenText.
 */
#include "gamecore/Interface/Game/ScreenDisplayLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Shown(const CScreenDisplayLines& lines, int nItem)
{
    return lines.GetShown(nItem).GetText();
}

TEST(ScreenDisplayLinesTest, AHigherLineOneTextHidesALowerOneUntilItClears)
{
    CScreenDisplayLines lines;
    lines.SetTitle(u"Title", -1);
    lines.SetNotice(false, u"Notice", -1, false);
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE1), u"Title");
    // An empty text gives up the title's slot, so the notice set beneath it must have been kept
    // while hidden.
    lines.SetTitle(u"", -1);
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE1), u"Notice");
    EXPECT_EQ(lines.m_nSlotIndex, 0);

    // The conversation text comes back when the notice over it is taken down.
    CScreenDisplayLines spoken;
    spoken.SetConversationText(u"Spoken");
    spoken.SetTitle(u"Title", -1);
    // No notice was set here: the call takes down whichever text line one shows, first the title,
    // then the spoken text.
    spoken.ClearNotice();
    EXPECT_EQ(Shown(spoken, SCREEN_ITEM_LINE1), u"Spoken");
    spoken.ClearNotice();
    EXPECT_EQ(Shown(spoken, SCREEN_ITEM_LINE1), u"");
    EXPECT_EQ(spoken.m_nSlotIndex, -1);
}

TEST(ScreenDisplayLinesTest, TimedTextsClearThemselvesAfterTheirTicks)
{
    CScreenDisplayLines lines;
    lines.SetNotice(false, u"Notice", 2, false);
    lines.SetLine(2, false, u"Two", 1, false, true);
    lines.SetLine(3, false, u"Three", -1, false, true);
    lines.TickTimers();
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE1), u"Notice");
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE2), u"");
    // -1 is also the value that means no limit, so later ticks pass over an expired timer.
    EXPECT_EQ(lines.m_nLine2Timer, -1);
    lines.TickTimers();
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE1), u"");
    EXPECT_EQ(lines.m_anSlotTimers[0], -1);
    // A text without a limit stays.
    for (int i = 0; i < 100; ++i)
        lines.TickTimers();
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE3), u"Three");
}

TEST(ScreenDisplayLinesTest, AppendingMergesPlainTextsAndParagraphs)
{
    // A paragraph tag on the old line wins over the new text's; a plain old line takes the new
    // one's. Inside a paragraph, line feeds become <br>.
    const struct {
        const char16_t* szNew;
        const char16_t* szLine;
        bool bAccumulate;
        const char16_t* szResult;
    } CASES[] = {
        {u"b", u"", false, u"b"},
        {u"", u"a", false, u""},
        {u"b", u"a", false, u"a\nb"},
        // Accumulating: a text already at the end changes nothing; an earlier copy moves to the end.
        {u"b", u"a\nb", true, u"a\nb"},
        {u"a", u"a\nb", true, u"b\na"},
        {u"b\nc", u"<pl>a<p/>", false, u"<pl>a<br>b<br>c<p/>"},
        {u"<pc>b<p/>", u"<pl>a<p/>", false, u"<pl>a<br>b<p/>"},
        {u"<pc>b<p/>", u"a\nx", false, u"<pc>a<br>x<br>b<p/>"},
        {u"<pc>b<p/>", u"<pc>a<br>b<p/>", true, u"<pc>a<br>b<p/>"},
    };
    for (const auto& c : CASES) {
        const CSStringW strResult = AppendScreenText(c.szNew, c.szLine, c.bAccumulate);
        EXPECT_EQ(std::u16string(strResult.GetText()), c.szResult)
            << std::string(c.szNew, c.szNew + std::char_traits<char16_t>::length(c.szNew));
    }
}

TEST(ScreenDisplayLinesTest, AnEmptyNoticeTakesTheNoticeDown)
{
    CScreenDisplayLines lines;
    lines.SetNotice(false, u"a", -1, false);
    // With no other text waiting, the slot index must fall back to -1 and not stay on the emptied
    // slot.
    lines.SetNotice(false, u"", -1, false);
    EXPECT_EQ(Shown(lines, SCREEN_ITEM_LINE1), u"");
    EXPECT_EQ(lines.m_nSlotIndex, -1);
}

} // namespace
