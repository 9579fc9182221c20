/*
 * Checks how conversation text is cut into timed pieces and how the screen display dialog lays it
 * out and lets the player choose. SplitDialogTextParts turns break markers into pieces with end
 * times, and AdvanceDialogTextParts later picks the piece for a given time. Shown lines become
 * items with consecutive ids, stacked upwards from a bottom limit that the command bar can raise.
 * Pointer and pad then select among these items, but only when the lines are a choice.
 */
#include "gamecore/Interface/Game/ConversationLines.h"

#include "../Controls/ControlsFixture.h"
#include "../Controls/ToolkitFixture.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Game/ScreenDisplayDialog.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace {

TEST(DialogTextPartsTest, MarkersDivideALineIntoTimedPieces)
{
    const struct {
        const char* szLine;
        // In milliseconds, while the markers count seconds. The largest case needs wide
        // arithmetic: a share of 4 in 8 characters multiplies 0x3FFFFFFF by 4, which no longer
        // fits a signed 32-bit number.
        int32_t nDuration;
        // When set, a marker at the very end replaces the duration: "Hello<break=2.5>" with 9000
        // then lasts 2500. When not set, the marker is still cut off but the 9000 stay.
        bool bHasDuration;
        // The pieces with their end times, counted from the start of the line and not from the
        // piece before. An empty list means that the split must report false.
        std::vector<std::pair<const char*, int>> arrParts;
        const char* szTextAfter;
        int32_t nDurationAfter;
    } CASES[] = {
        // Untimed A shares B's 3000 ms by weight (5 and 5 characters that are not blanks).
        {"A text<break>B text<break=3>C", 6000, false, {{"A text", 1500}, {"B text", 3000}, {"C", 6000}},
         "A text<break>B text<break=3>C", 6000},
        {"Hello<break=2.5>", 9000, true, {}, "Hello", 2500},
        {"Hello<break=2.5>", 9000, false, {}, "Hello", 9000},
        {"One<break=1>Two<break=2>", 5000, true, {{"One", 1000}, {"Two", 2000}}, "One<break=1>Two<break=2>", 2000},
        {"no markers", 100, true, {}, "no markers", 100},
        {"bad<break=soon>time", 100, true, {}, "bad<break=soon>time", 100},
        {"open<break=1", 100, true, {}, "open<break=1", 100},
        // An unreadable marker ends the search: the rest is one piece.
        {"A<break=1>B<break=x>C", 4000, false, {{"A", 1000}, {"B<break=x>C", 4000}}, "A<break=1>B<break=x>C", 4000},
        // A line waiting to be skipped lasts nearly forever: the shares must not overflow.
        {"AAAA<break>BBBB", 0x3FFFFFFF, false, {{"AAAA", 0x3FFFFFFF / 2}, {"BBBB", 0x3FFFFFFF}}, "AAAA<break>BBBB",
         0x3FFFFFFF},
    };
    for (const auto& c : CASES) {
        CSStringW strText = W(c.szLine);
        // The split may rewrite both the text and the duration, so it works on copies and the
        // table keeps the input.
        int32_t nDuration = c.nDuration;
        std::vector<CDialogTextPart> arrParts;
        EXPECT_EQ(SplitDialogTextParts(strText, arrParts, &nDuration, c.bHasDuration), !c.arrParts.empty()) << c.szLine;
        ASSERT_EQ(arrParts.size(), c.arrParts.size()) << c.szLine;
        for (size_t i = 0; i < arrParts.size(); ++i) {
            EXPECT_EQ(arrParts[i].m_strText, W(c.arrParts[i].first)) << c.szLine;
            EXPECT_EQ(arrParts[i].m_nEndTime, c.arrParts[i].second) << c.szLine << " piece " << i;
        }
        EXPECT_EQ(strText, W(c.szTextAfter)) << c.szLine;
        EXPECT_EQ(nDuration, c.nDurationAfter) << c.szLine;
    }
}

// The line formats of the language put the text between brackets, so a test sees they were used.
int ConversationLanguage(CSStringW& strText, const char* szKey)
{
    if (std::strcmp(szKey, "translateSingleDialogTextFormat") == 0 || std::strcmp(szKey, "translateMultiDialogTextFormat") == 0) {
        strText = std::strcmp(szKey, "translateSingleDialogTextFormat") == 0 ? u"[%s]" : u"{%s}";
        return 1;
    }
    return TranslateKeyUnchanged(strText, szKey);
}

class ConversationLinesTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        // The hook is global, so the previous one is kept for TearDown to put back.
        m_pfnTranslate = std::exchange(TranslateHook, ConversationLanguage);
        m_pDialog.Attach(new CScreenDisplayDialog);
        ASSERT_TRUE(m_pDialog->Create({0, 0, 1024, 768}, WS_VISIBLE, GetInterfaceTemplate(0)));
        m_pDialog->CreateTextItems();
    }
    void TearDown() override
    {
        m_pDialog->Destroy();
        // Members outlive TearDown, so the reference is dropped here, while the base fixture's
        // interface still stands.
        m_pDialog.Release();
        TranslateHook = m_pfnTranslate;
        CControlsTest::TearDown();
    }
    // Gives null when no item has that id, which the tests use to see that an answer is gone.
    CStaticEx* Answer(int nIndex) { return dynamic_cast<CStaticEx*>(m_pDialog->GetDlgItem(SCREEN_FIRST_ANSWER_ID + nIndex)); }
    void ShowChoices(std::initializer_list<const char*> texts)
    {
        CSArray<CSStringW> arrLines;
        for (const char* szText : texts)
            arrLines.Add(W(szText));
        m_pDialog->ShowConversationLines(arrLines, true, nullptr, false, -1, false);
    }
    // Moves only the host's cursor to the middle of the item; the dialog learns of it when it is
    // next asked.
    void PointAt(const CInterfaceItem& item)
    {
        const SInterfaceRect& rc = item.GetRect();
        m_host.m_nCursorX = (rc.left + rc.right) / 2;
        m_host.m_nCursorY = (rc.top + rc.bottom) / 2;
    }

    CRef<CScreenDisplayDialog> m_pDialog;
    decltype(TranslateHook) m_pfnTranslate = nullptr;
};

TEST_F(ConversationLinesTest, AnswersStackUpFromTheTextBottomLimitAndTheLayoutKeepsThemThere)
{
    ShowChoices({"first", "second", "third"});
    const int nLimit = m_pDialog->GetTextBottomLimit();
    // The first pass sees the places given when the lines were shown, the second those after a
    // tick has run the layout again.
    for (int nPass = 0; nPass < 2; ++nPass) {
        ASSERT_NE(Answer(2), nullptr);
        EXPECT_EQ(Answer(2)->GetRect().bottom, nLimit) << "pass " << nPass;
        // The last answer sits on the limit and each earlier one ends 5 scaled units above the
        // next, so further answers grow the stack upwards.
        EXPECT_EQ(Answer(1)->GetRect().bottom, Answer(2)->GetRect().top - ScaleToScreenY(5));
        EXPECT_EQ(Answer(0)->GetRect().bottom, Answer(1)->GetRect().top - ScaleToScreenY(5));
        m_pDialog->Tick(1);
    }
    EXPECT_NE(Answer(0)->GetControlText().Find(u"{first}"), -1) << "answers use the format of several lines";
    EXPECT_EQ(m_pDialog->GetDlgItem(SCREEN_FIRST_ANSWER_ID + 3), nullptr);
    m_pDialog->ClearConversationLines();
    EXPECT_EQ(Answer(0), nullptr);
}

// The mouse's command bar along the bottom lifts the text bottom limit to above its top; the pad's ring
// does not.
TEST_F(ConversationLinesTest, TheCommandBarsTopBoundsTheTextBottomLimit)
{
    const int nFree = m_pDialog->GetTextBottomLimit();
    CDialogTemplateWriter writer;
    writer.Define("IDD_BAR", COMMAND_BAR_TEMPLATE);
    writer.BeginDialog("IDD_BAR", 0, 500, 200, 60, "WS_VISIBLE");
    writer.EndDialog();
    CTempDir dir;
    LoadWrittenTemplates(writer, dir);
    OpenCommandBar(false);
    ASSERT_NE(GetCommandBar(), nullptr);
    const int nBarTop = GetCommandBar()->GetRect().top;
    // The bar has to reach above the free limit, otherwise the next check could not show that it
    // lifts the text.
    ASSERT_LT(nBarTop, nFree);
    // The gap is 40 units at the vertical interface scale, rounded to the nearest pixel: at a
    // scale of 1 the text ends 40 pixels above the bar.
    EXPECT_EQ(m_pDialog->GetTextBottomLimit(), nBarTop - int(std::lround(GetInterfaceScaleY() * 40)));
    // Nothing is laid out again between the switch and the check, so the limit must be worked out
    // afresh at each call.
    m_host.m_bPad = 1;
    EXPECT_EQ(m_pDialog->GetTextBottomLimit(), nFree) << "with the pad the bar is no row along the bottom";
    m_host.m_bPad = 0;
    CloseCommandBar();
    EXPECT_EQ(m_pDialog->GetTextBottomLimit(), nFree);
}

TEST_F(ConversationLinesTest, OneSpokenLineThatFitsIsCentredAndItsPiecesReplaceEachOther)
{
    m_pDialog->ShowConversationText(W("Hello<break=1>there"), 700);
    ASSERT_NE(Answer(0), nullptr);
    EXPECT_NE(Answer(0)->GetControlText().Find(u"<pc,"), -1) << "a single laid-out line is centred";
    EXPECT_NE(Answer(0)->GetControlText().Find(u"[Hello]"), -1);
    // A piece's end time already belongs to the next piece: "Hello" ends at 1000, so 999 still
    // gives piece 0 and 1000 gives piece 1.
    EXPECT_EQ(m_pDialog->AdvanceDialogTextParts(999), 0);
    EXPECT_EQ(m_pDialog->AdvanceDialogTextParts(1000), 1);
    // The item is looked up again because changing the piece may have replaced it.
    ASSERT_NE(Answer(0), nullptr);
    EXPECT_NE(Answer(0)->GetControlText().Find(u"[there]"), -1);
    EXPECT_EQ(Answer(0)->GetRect().bottom, 700 - 5) << "the piece keeps the line's bottom";
    EXPECT_EQ(m_pDialog->AdvanceDialogTextParts(5000), 1) << "the last piece stays";
}

TEST_F(ConversationLinesTest, OnlyAChoiceTakesThePointerAndThePadWalksItsAnswers)
{
    m_pDialog->ShowConversationText(W("Just words"), 700);
    PointAt(*Answer(0));
    // A hit test of 0 hands the pointer on to what lies behind the dialog, and 1 keeps it.
    EXPECT_EQ(m_pDialog->HitTest(m_host.m_nCursorX, m_host.m_nCursorY, 0), 0) << "a spoken line lets the pointer through";
    EXPECT_EQ(m_pDialog->GetAnswerUnderPointer(), -1);

    ShowChoices({"yes", "no", "maybe"});
    PointAt(*Answer(1));
    EXPECT_EQ(m_pDialog->HitTest(m_host.m_nCursorX, m_host.m_nCursorY, 0), 1);
    EXPECT_EQ(m_pDialog->GetAnswerUnderPointer(), 1);
    m_pDialog->SelectAnswerWithPad(false, true);
    EXPECT_EQ(m_pDialog->GetPadItem(), Answer(2));
    // The pad steps from the answer under the pointer, so the pointer is put on the last one to
    // make the next step wrap.
    PointAt(*Answer(2));
    m_pDialog->SelectAnswerWithPad(false, true);
    EXPECT_EQ(m_pDialog->GetPadItem(), Answer(0)) << "forward wraps round";

    m_host.m_nCursorX = m_host.m_nCursorY = 0;
    EXPECT_EQ(m_pDialog->HitTest(0, 0, 0), 0) << "away from the answers the pointer goes through to the world";
    m_pDialog->SelectAnswerWithPad(false, false);
    EXPECT_EQ(m_pDialog->GetPadItem(), Answer(2)) << "backward with no answer under the pointer takes the last";
    // The pointer has not moved, yet with the first argument set the same backward call lands on
    // the first answer and not on the last.
    m_pDialog->SelectAnswerWithPad(true, false);
    EXPECT_EQ(m_pDialog->GetPadItem(), Answer(0));
}

} // namespace
