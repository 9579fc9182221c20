/*
 * Types, pastes, clicks and scrolls in text fields placed in a recording dialog, then checks text,
 * caret, selection, scroll offset and the messages sent. A key word holds the virtual key in its
 * low byte and the character in the next one, so an "h" is 'H' | 'h' << 8. Typed characters go in
 * only if the dialog agrees, which is why the fixture lets it answer 1 and some tests change that.
 * A selection whose start is not below its end counts as empty. The last test installs the text
 * engine and looks at where the caret is drawn.
 */
#include "gamecore/Interface/Controls/Edit.h"

#include "ControlsFixture.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "platform/window/Clipboard.h"

#include <gtest/gtest.h>

namespace {

using SMessage = CRecordingDialog::SMessage;

constexpr uint32_t SHIFT = KEYS_SHIFT;
constexpr uint32_t CONTROL = KEYS_CONTROL;

class EditTest : public CControlsTest {
protected:
    void SetUp() override
    {
        CControlsTest::SetUp();
        m_pDialog = OpenDialog();
        // The dialog allows every character and key.
        m_pDialog->m_nAnswer = 1;
    }
    CSEdit* MakeEdit(uint32_t nStyle = 0, const SInterfaceRect& rect = {0, 0, 300, 100})
    {
        // Each new field takes the focus from the one before, so a test with several fields
        // finishes with one before making the next. They all share id 6, the id in the expected
        // messages.
        auto* pEdit = new CSEdit;
        EXPECT_TRUE(pEdit->Create(nullptr, m_pDialog.Get(), WS_VISIBLE | WS_POPUP | nStyle, rect, 6));
        pEdit->TakeFocus(0);
        return pEdit;
    }
    // A typed character as the input layer builds the key word.
    static int Char(char c) { return (uint8_t(c) << 8) | (c >= 'a' && c <= 'z' ? c - 32 : c); }
    static std::u16string Text(CSEdit& edit) { return std::u16string(edit.GetControlText().GetText()); }

    CRef<CRecordingDialog> m_pDialog;
};

TEST_F(EditTest, TypingAsksTheDialogAndReportsChanges)
{
    CSEdit* pEdit = MakeEdit();
    for (char c : std::string("hi"))
        EXPECT_EQ(m_pDialog->OnKeyDown(Char(c), 0), 1);
    EXPECT_EQ(Text(*pEdit), u"hi");
    EXPECT_EQ(pEdit->GetCaret(), 2);
    // The question carries the character itself, not the whole key word.
    EXPECT_EQ(m_pDialog->Of(DMSG_EDIT_CHAR).front(), (SMessage{DMSG_EDIT_CHAR, 6, 'h'}));
    // Each inserted character sends one changing and one changed message, so two letters give two
    // of each.
    EXPECT_EQ(m_pDialog->Of(DMSG_EDIT_CHANGING).size(), 2u);
    EXPECT_EQ(m_pDialog->Of(DMSG_EDIT_CHANGED).size(), 2u);
    // Enter in a one-line edit: 0x501 and no change messages.
    m_pDialog->m_arrMessages.clear();
    EXPECT_EQ(m_pDialog->OnKeyDown(Char(13), 0), 1);
    EXPECT_EQ(m_pDialog->Of(DMSG_EDIT_ENTER), (std::vector<SMessage>{{DMSG_EDIT_ENTER, 6, 1}}));
    EXPECT_TRUE(m_pDialog->Of(DMSG_EDIT_CHANGING).empty());
    // A refused character is not inserted.
    m_pDialog->m_nAnswer = 0;
    m_pDialog->OnKeyDown(Char('x'), 0);
    EXPECT_EQ(Text(*pEdit), u"hi");
}

// A dialog opened with the toolkit's procedure for dialogs that handle their messages themselves (the
// alchemy formula's name, the chat line) takes the characters typed into its fields, while keys go on.
TEST_F(EditTest, TheOpeningAndTypingProcedureTakesTypedTextAndPassesKeysOn)
{
    // A plain CSDialog instead of the recording one: the answers have to come from
    // AcceptOpeningAndTyping alone.
    CRef<CSDialog> pDialog(new CSDialog);
    ASSERT_TRUE(pDialog->Create({0, 0, 300, 100}, DS_ABSALIGN | WS_VISIBLE, nullptr));
    auto* pEdit = new CSEdit;
    ASSERT_TRUE(pEdit->Create(nullptr, pDialog.Get(), WS_VISIBLE | WS_POPUP, {0, 0, 300, 100}, 6));
    ASSERT_TRUE(pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0));
    pEdit->TakeFocus(0);
    for (char c : std::string("ab"))
        pEdit->OnKeyDown(Char(c), 0);
    EXPECT_EQ(Text(*pEdit), u"ab");
    // The procedure answers 0 to editing keys, so the caret stays at 2; the fixture's dialog
    // answers 1, and there the same key moves it.
    pEdit->OnKeyDown(VK_LEFT, 0);
    EXPECT_EQ(pEdit->GetCaret(), 2) << "editing keys go on unless the dialog takes them";
    EXPECT_EQ(pDialog->WindowProc(IMSG_KEYDOWN, 0, 0), 0) << "keys go on";
    EXPECT_EQ(pDialog->WindowProc(IMSG_PAD_DOWN, 0, 0), 0) << "pad buttons go on";
    pDialog->DestroyWindow();
}

TEST_F(EditTest, TheFocusedEditTakesTheTextInputThroughTheRoot)
{
    CSEdit* pEdit = MakeEdit();
    EXPECT_TRUE(IsTextInputActive());
    // The input layer sends a typed character as a key-down with no virtual key.
    const int32_t arrKey[2] = {0, 0xE9 << 8};
    EXPECT_EQ(RouteInterfaceMessage(arrKey, IMSG_KEYDOWN, 0), 1);
    EXPECT_EQ(Text(*pEdit), u"\u00E9");
    // Dropping the focus ends text input, just as taking it started it.
    m_pDialog->SetFocus(nullptr, 0);
    EXPECT_FALSE(IsTextInputActive());
}

TEST_F(EditTest, DigitsOnlyAndReadOnlyEdits)
{
    CSEdit* pDigits = MakeEdit(ES_NUMBER);
    m_pDialog->m_arrMessages.clear();
    // The letter is swallowed: the call returns 1 although nothing is inserted, and the dialog is
    // not even asked.
    EXPECT_EQ(pDigits->OnKeyDown(Char('x'), 0), 1);
    EXPECT_TRUE(m_pDialog->Of(DMSG_EDIT_CHAR).empty());
    pDigits->OnKeyDown(Char('7'), 0);
    EXPECT_EQ(Text(*pDigits), u"7");

    CSEdit* pReadOnly = MakeEdit(ES_READONLY, {0, 200, 300, 300});
    // A read-only field returns 0 and so leaves the key to others. It shows no caret even though
    // MakeEdit gave it the focus.
    EXPECT_EQ(pReadOnly->OnKeyDown(Char('a'), 0), 0);
    EXPECT_EQ(pReadOnly->GetCaret(), -1);
    EXPECT_EQ(pReadOnly->GetCaretState() & 0x3FF, CARET_NONE);
    EXPECT_EQ(pReadOnly->IsSelectable(), 0);
}

TEST_F(EditTest, CaretMovesAndShiftSelects)
{
    CSEdit* pEdit = MakeEdit(ES_MULTILINE);
    // Positions count the line feeds: the second line starts at 4, the third at 13, and the text
    // ends at 15.
    pEdit->SetControlText(CSStringW(u"abc\nabcdefgh\nxy"));
    pEdit->SetCaret(2);
    pEdit->OnKeyDown(VK_RIGHT, SHIFT);
    EXPECT_EQ(pEdit->GetSelectionStart(), 2);
    EXPECT_EQ(pEdit->GetSelectionEnd(), 3);
    pEdit->OnKeyDown(VK_LEFT, SHIFT);
    EXPECT_GE(pEdit->GetSelectionStart(), pEdit->GetSelectionEnd()) << "the selection is cleared";
    // Up from column 7 to a line of 3 characters lands at its end; down keeps the column.
    pEdit->SetCaret(4 + 7);
    pEdit->OnKeyDown(VK_UP, 0);
    EXPECT_EQ(pEdit->GetCaret(), 3);
    // The column is taken from where the caret stands now, not from where it was before moving up:
    // 4 + 3 = 7, not 11.
    pEdit->OnKeyDown(VK_DOWN, 0);
    EXPECT_EQ(pEdit->GetCaret(), 7);
    // End stops in front of the line feed at 12, while Page Down goes to the end of the whole text
    // at 15.
    pEdit->OnKeyDown(VK_END, 0);
    EXPECT_EQ(pEdit->GetCaret(), 12);
    pEdit->OnKeyDown(VK_NEXT, 0);
    EXPECT_EQ(pEdit->GetCaret(), 15);
    pEdit->OnKeyDown(VK_BACK, 0);
    EXPECT_EQ(Text(*pEdit), u"abc\nabcdefgh\nx");
}

TEST_F(EditTest, ClipboardCopyCutAndPaste)
{
    CSEdit* pEdit = MakeEdit();
    pEdit->SetControlText(CSStringW(u"hello world"));
    pEdit->SetSelection(0, 5);
    // Emptied first so that text left in the clipboard cannot make the copy look successful.
    SetClipboardText("");
    pEdit->OnKeyDown('C', CONTROL);
    std::string strClip;
    ASSERT_TRUE(GetClipboardText(strClip));
    EXPECT_EQ(strClip, "hello");
    // Shift+Delete cuts; Control+V pastes at the caret.
    pEdit->OnKeyDown(VK_DELETE, SHIFT);
    EXPECT_EQ(Text(*pEdit), u" world");
    // Position 6 is the end of " world", so the paste is appended.
    pEdit->SetCaret(6);
    pEdit->OnKeyDown('V', CONTROL);
    EXPECT_EQ(Text(*pEdit), u" worldhello");

    // Line breaks: carriage returns go, a line feed becomes a blank in a one-line edit.
    SetClipboardText("a\r\nb");
    CSEdit* pLine = MakeEdit(0, {0, 200, 300, 230});
    pLine->OnKeyDown('V', CONTROL);
    EXPECT_EQ(Text(*pLine), u"a b");
    CSEdit* pMulti = MakeEdit(ES_MULTILINE, {0, 300, 300, 400});
    pMulti->OnKeyDown('V', CONTROL);
    EXPECT_EQ(Text(*pMulti), u"a\nb");

    // A password edit copies nothing.
    CSEdit* pPassword = MakeEdit(ES_PASSWORD, {0, 500, 300, 530});
    pPassword->SetControlText(CSStringW(u"secret"));
    // GetText gives what is displayed, one asterisk per character, while the control text stays
    // "secret".
    EXPECT_EQ(std::u16string(pPassword->GetText().GetText()), u"******");
    pPassword->SetSelection(0, 6);
    pPassword->OnKeyDown('C', CONTROL);
    ASSERT_TRUE(GetClipboardText(strClip));
    // The clipboard still holds the text set for the paste checks above, so the copy did not even
    // clear it.
    EXPECT_EQ(strClip, "a\r\nb");
}

TEST_F(EditTest, LengthLimitsTabsAndTheCaretWord)
{
    CSEdit* pEdit = MakeEdit();
    pEdit->SetMaxLength(5);
    pEdit->SetControlText(CSStringW(u"ab"));
    pEdit->SetCaret(2);
    pEdit->OnKeyDown(Char('\t'), 0);
    // The tab becomes blanks; three of them bring the two letters to the limit of 5.
    EXPECT_EQ(Text(*pEdit), u"ab   ");
    pEdit->SetMaxLength(5000);
    // Larger limits are cut to CARET_POSITION_LIMIT, because the caret word has just 10 bits for a
    // position. The 3000 characters set next are cut to the same length.
    EXPECT_EQ(pEdit->GetMaxLength(), CARET_POSITION_LIMIT);
    pEdit->SetControlText(CSStringW(std::u16string(3000, u'x').c_str()));
    EXPECT_EQ(pEdit->GetControlText().GetLength(), CARET_POSITION_LIMIT);

    // Focused: caret in bits 0-9; no selection: the two markers.
    pEdit->SetCaret(1020);
    // An end below the start clears the selection.
    pEdit->SetSelection(0, -1);
    EXPECT_EQ(pEdit->GetCaretState(), 1020u | (SELECTION_NONE_START << 10) | (SELECTION_NONE_END << 20));
    pEdit->SetSelection(3, 9);
    // The selection start is in bits 10 to 19 and the end in bits 20 to 29: 1020 + 3072 + 9437184
    // = 9441276.
    EXPECT_EQ(pEdit->GetCaretState(), 1020u | (3u << 10) | (9u << 20));
    m_pDialog->SetFocus(nullptr, 0);
    EXPECT_EQ(pEdit->GetCaretState() & 0x3FF, CARET_NONE);
}

TEST_F(EditTest, ALengthLimitedFieldHoldsWhatItsWidthShows)
{
    // "W" is 10 pixels wide and lines are 15 high in the font of the edit's text part.
    const struct {
        uint32_t nStyle;
        SInterfaceRect rect;
        // Whole lines that count toward the limit. A one-line field counts 1 even at 40 high, 45 /
        // 15 gives 3, and 20 / 15 gives 1 because part of a line does not count.
        int nLines;
    } arrCases[] = {{ES_OEMCONVERT, {0, 0, 300, 40}, 1},
                    {ES_OEMCONVERT | ES_MULTILINE, {0, 0, 300, 45}, 3},
                    {ES_OEMCONVERT | ES_MULTILINE, {0, 0, 300, 20}, 1}};
    for (const auto& c : arrCases) {
        CSEdit* pEdit = MakeEdit(c.nStyle, c.rect);
        ASSERT_EQ(pEdit->GetClientRect().Height(), c.rect.Height());
        // With a client 300 wide a line holds 300 / 10 = 30 characters, so three lines allow 90.
        EXPECT_EQ(pEdit->GetMaxLength(), pEdit->GetClientRect().Width() / 10 * c.nLines) << c.rect.bottom;
        // 200 characters are more than any of the cases allows, so the text must be cut to the
        // limit.
        pEdit->SetControlText(CSStringW(std::u16string(200, u'W').c_str()));
        EXPECT_EQ(pEdit->GetControlText().GetLength(), pEdit->GetMaxLength());
    }
    EXPECT_EQ(MakeEdit()->GetMaxLength(), CARET_POSITION_LIMIT) << "without the style the length is free";
}

TEST_F(EditTest, TheTextFollowsItsBarOrLeavesALineFreeBelowIt)
{
    CSEdit* pBarred = MakeEdit(ES_MULTILINE | WS_VSCROLL, {0, 0, 300, 45});
    pBarred->SetControlText(CSStringW(u"1\n2\n3\n4\n5\n6"));
    // The bar counts lines and the text scrolls in pixels, so value 2 becomes 30 once
    // UpdateScrollBar has run.
    pBarred->GetVBar()->SetValue(2, 0);
    pBarred->UpdateScrollBar();
    EXPECT_EQ(pBarred->GetTextScrollY(), 2 * 15);
    // Without a vertical bar, and with vertical bars barred, lines 15 high in a client 60 high.
    const struct {
        const char16_t* szText;
        int nScrollY;
    } arrCases[] = {{u"a", -30}, {u"a\nb", -15}, {u"a\nb\nc", -15}, {u"a\nb\nc\nd\ne", -15}};
    for (const auto& c : arrCases) {
        CSEdit* pEdit = MakeEdit(ES_MULTILINE, {0, 0, 300, 60});
        // Tells the field it will never grow a vertical bar, which is the condition for shifting
        // its text.
        pEdit->SetStateBits(SCROLL_NEVER_V, 1);
        pEdit->SetControlText(CSStringW(c.szText));
        pEdit->UpdateScrollBar();
        // A negative offset pushes the text down. At -30 the single line occupies 30 to 45 and
        // leaves 45 to 60 free; at -15 two lines leave the same gap, and three fill 15 to 60.
        EXPECT_EQ(pEdit->GetTextScrollY(), c.nScrollY) << std::u16string(c.szText).size();
    }
    CSEdit* pFree = MakeEdit(ES_MULTILINE, {0, 0, 300, 60});
    pFree->SetControlText(CSStringW(u"a"));
    pFree->UpdateScrollBar();
    EXPECT_EQ(pFree->GetTextScrollY(), 0) << "a field that may grow a bar keeps its text where it is";
}

TEST_F(EditTest, ThePadScrollsTheSelectedTextByLinesWithinItsRange)
{
    CSEdit* pEdit = MakeEdit(ES_MULTILINE | WS_VSCROLL, {0, 0, 300, 45});
    pEdit->SetControlText(CSStringW(u"1\n2\n3\n4\n5\n6"));
    // The pad scrolls the item it has selected, so having the focus is not enough.
    m_pDialog->SelectItem(pEdit, 0);
    const struct {
        int nCode;
        int nScrollY;
    } steps[] = {{PAD_LIST_DOWN, 15}, {PAD_LIST_DOWN, 30}, {PAD_LIST_UP, 15}, {PAD_LIST_UP, 0}, {PAD_LIST_UP, 0}};
    for (const auto& step : steps) {
        const int32_t arrCode[1] = {step.nCode};
        RouteInterfaceMessage(arrCode, IMSG_PAD_DOWN, 0);
        EXPECT_EQ(pEdit->GetTextScrollY(), step.nScrollY) << step.nCode;
    }
    const int32_t arrDown[1] = {PAD_LIST_DOWN};
    for (int i = 0; i < 10; ++i)
        RouteInterfaceMessage(arrDown, IMSG_PAD_REPEAT, 0);
    // Ten repeats are more than the six lines need, so the offset must stop at the bar's maximum.
    EXPECT_EQ(pEdit->GetTextScrollY(), pEdit->GetVBar()->GetMaximum() * 15) << "a held pad stops at the last line";
}

TEST_F(EditTest, ARightDragScrollsAMultiLineFieldAndItsReleaseSendsNothing)
{
    CSEdit* pEdit = MakeEdit(ES_MULTILINE | WS_VSCROLL, {0, 0, 300, 45});
    pEdit->SetControlText(CSStringW(u"1\n2\n3\n4\n5\n6"));
    const int32_t arrAt[2] = {50, 20};
    RouteInterfaceMessage(arrAt, IMSG_RBUTTONDOWN, 0x2);
    // A move that stays on the press point scrolls nothing: the first step below still ends at 15.
    RouteMouseMove(50, 20, 0x2);
    for (int nStep = 1; nStep <= 2; ++nStep) {
        // The pointer is put back after each move, so the same coordinates are again 10 pixels
        // above the press point and scroll one more line.
        EXPECT_EQ(RouteMouseMove(50, 10, 0x2), 2);
        EXPECT_EQ(pEdit->GetTextScrollY(), nStep * 15) << "a line down for every move above the press point";
        EXPECT_EQ(m_host.m_nCursorY, 20) << "the pointer goes back to the press point";
    }
    RouteInterfaceMessage(arrAt, IMSG_RBUTTONUP, 0);
    EXPECT_TRUE(m_pDialog->Of(IMSG_RBUTTONUP).empty()) << "a drag's release sends nothing";
    // A press without a drag is reported on its release.
    RouteInterfaceMessage(arrAt, IMSG_RBUTTONDOWN, 0x2);
    RouteInterfaceMessage(arrAt, IMSG_RBUTTONUP, 0);
    EXPECT_EQ(m_pDialog->Of(IMSG_RBUTTONUP).size(), 1u);
}

TEST_F(EditTest, FirstClickSelectsAllAndTheNextMovesTheCaret)
{
    CSEdit* pEdit = MakeEdit(0, {0, 0, 300, 30});
    pEdit->SetControlText(CSStringW(u"abcdef"));
    // MakeEdit has already given the field the focus. It is taken away so that the next click is
    // the one that brings the focus and selects everything.
    m_pDialog->SetFocus(nullptr, 0);
    m_pDialog->OnLButtonDown(5, 10, 1);
    EXPECT_EQ(pEdit->GetSelectionStart(), 0);
    EXPECT_EQ(pEdit->GetSelectionEnd(), 6);
    m_pDialog->OnLButtonUp(5, 10, 0);
    // Clears the selection without touching the focus, so the next click meets a field that is
    // already in use.
    pEdit->SetSelection(0, -1);
    // At 10 pixels a character, x = 35 falls in the fourth one, and the caret goes in front of it.
    m_pDialog->OnLButtonDown(35, 10, 1);
    EXPECT_EQ(pEdit->GetCaret(), 3);
    EXPECT_GE(pEdit->GetSelectionStart(), pEdit->GetSelectionEnd());
}

} // namespace

// With the text engine laying the field out, what the player sees of the caret.
class EditCaretTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // The engine is in place before any field is made, so every field is laid out by it from
        // the start.
        InstallText();
    }
};

TEST_F(EditCaretTest, TheCaretFollowsTypedTextToItsEnd)
{
    CSEdit* pEdit = MakeEdit();
    for (char c : std::string("abc")) {
        const int32_t arrKey[2] = {0, Char(c)};
        ASSERT_EQ(RouteInterfaceMessage(arrKey, IMSG_KEYDOWN, 0), 1);
    }
    // Read straight after the keys with no UpdateInterface in between: the layout has to be
    // current when the key message returns.
    const CInterfaceState* pLook = pEdit->GetCurrentLook();
    ASSERT_NE(pLook, nullptr);
    ASSERT_GE(pLook->m_arrTextQuads.GetSize(), 3);
    ASSERT_NE(pLook->m_pCaretQuad, nullptr);
    EXPECT_EQ(pLook->m_pCaretQuad->m_rect.left, pLook->m_arrTextQuads[2]->m_rect.right) << "after the \"c\"";
    // Back one character: the caret stands before the "c".
    const int32_t arrLeft[2] = {0, VK_LEFT};
    ASSERT_EQ(RouteInterfaceMessage(arrLeft, IMSG_KEYDOWN, 0), 1);
    // Fetched again after the key instead of relying on the earlier pointer, since the caret quad
    // compared next must belong to the present layout.
    pLook = pEdit->GetCurrentLook();
    ASSERT_NE(pLook->m_pCaretQuad, nullptr);
    EXPECT_EQ(pLook->m_pCaretQuad->m_rect.left, pLook->m_arrTextQuads[2]->m_rect.left);
}
