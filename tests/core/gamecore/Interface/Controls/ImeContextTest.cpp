/*
 * Feeds hand-made SDL text events to the input-method code and checks what the composition text,
 * the candidate list and the edit make of them. The fixture opens one dialog with a focused edit
 * and clears the shared input-method state before and after each test. An editing event with text
 * starts a composition; finished text or an empty editing event ends it. Keys that arrive in
 * between are held back, and several tests check when they are let through. The events name no
 * dialog, so the focus decides which context shows the composition.
 */
#include "gamecore/Interface/Controls/ImeContext.h"

#include "ToolkitFixture.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/TextLayout.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int ID_DIALOG = 500;
constexpr int ID_EDIT = 8;

// Builds the event of a composition in progress. The event starts zeroed and the copy stops one
// byte short of the buffer, so the text stays terminated even when it is cut. The start and length
// mark the clause inside the text.
SDL_Event Editing(const char* szUtf8, int nStart, int nLength)
{
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    std::strncpy(event.edit.text, szUtf8, sizeof(event.edit.text) - 1);
    event.edit.start = nStart;
    event.edit.length = nLength;
    return event;
}

// Builds the event of text that is ready to be typed. The same event serves for the end of a
// composition and for plain typing; what came before it decides which one it is.
SDL_Event Finished(const char* szUtf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, szUtf8, sizeof(event.text.text) - 1);
    return event;
}

class ImeContextTest : public CToolkitTest {
protected:
    // The template has to be loaded before a dialog can be made from it, and the edit needs the
    // focus because the events go to the focused field. The input-method state is cleared last, so
    // that a test starts without a composition.
    void SetUp() override
    {
        CToolkitTest::SetUp();
        LoadOneEditDialog(ID_DIALOG, ID_EDIT);
        m_pDialog = OpenEditDialog();
        m_pEdit = dynamic_cast<CSEdit*>(m_pDialog->GetDlgItem(ID_EDIT));
        ASSERT_NE(m_pEdit, nullptr);
        m_pDialog->SetFocus(m_pEdit, 1);
        ImeState() = SImeState();
    }
    // The dialog goes while the toolkit is still up, so the base class comes last. Clearing the
    // state keeps a composition or candidates left by one test out of the next.
    void TearDown() override
    {
        m_pDialog->DestroyWindow();
        m_pDialog.Release();
        ImeState() = SImeState();
        CToolkitTest::TearDown();
    }
    // Makes another dialog from the same template on each call, so two can be open at once with
    // the same edit id. A caller that opens a second one destroys it itself; TearDown knows the
    // first alone.
    CRef<CRecordingDialog> OpenEditDialog()
    {
        CRef<CRecordingDialog> pDialog(new CRecordingDialog);
        EXPECT_NE(CreateDialogFromResource(*pDialog, ID_DIALOG, nullptr, 0, nullptr), 0u);
        EXPECT_TRUE(pDialog->OpenDialog(nullptr, 1, 0, 0));
        return pDialog;
    }
    CImeContext& Context() { return *GetImeContext(*m_pDialog); }
    static std::u16string Shown(CSStatic& item) { return std::u16string(item.GetControlText().GetText()); }
    // Measures with the font of the edit's own template, so the expected caret position follows
    // the font and not a fixed number.
    int TextWidth(const char16_t* szText)
    {
        return MeasureText(0, szText, 0, GetItemFont(m_pEdit->GetTemplate(), 0)).nWidth;
    }

    CRef<CRecordingDialog> m_pDialog;
    // Points into m_pDialog, which holds the reference; it is of no use once the dialog is
    // destroyed.
    CSEdit* m_pEdit = nullptr;
};

TEST_F(ImeContextTest, TheCompositionShowsAtTheCaretWithItsClauseInYellow)
{
    // Leaves the caret behind two letters, so the composition has to start the width of "ab" to
    // the right of the client's left side.
    m_pEdit->InsertText(u"ab");
    // A clause from 1 of length 2 covers "bc": "a" stays white, "bc" turns yellow, and white comes
    // back after it.
    const SDL_Event event = Editing("abc", 1, 2);
    ASSERT_EQ(ImeHandleRawEvent(&event), 1);
    CSStatic& composition = *Context().GetCompositionStatic();
    EXPECT_TRUE(composition.IsVisible());
    EXPECT_EQ(Shown(composition), u"<0xFFFFFFFF>a<0xFFFFFF00>bc<0xFFFFFFFF>");
    EXPECT_EQ(composition.GetRect().left, m_pEdit->GetClientRect().left + TextWidth(u"ab"));
    EXPECT_EQ(composition.GetRect().top, m_pEdit->GetClientRect().top);

    // A length of zero means no clause, so the whole text has one colour and the closing tag
    // differs from the case above.
    const SDL_Event plain = Editing("abc", 3, 0);
    ImeHandleRawEvent(&plain);
    EXPECT_EQ(Shown(composition), u"<0xFFFFFFFF>abc<*>");
}

TEST_F(ImeContextTest, FinishedTextGoesIntoTheEditAndItsEnterDoesNot)
{
    const SDL_Event editing = Editing("ni", 2, 0);
    ImeHandleRawEvent(&editing);
    // The character sits in the second byte of the key word, hence the shift. The answer 1 means
    // the key was taken.
    EXPECT_EQ(Context().FilterKey('x' << 8, 0), 1) << "keys wait while composing";
    // Three UTF-8 bytes that make one character, U+4F60, so the edit must end up with a single
    // UTF-16 unit.
    const SDL_Event finished = Finished("\xE4\xBD\xA0");
    EXPECT_EQ(ImeHandleRawEvent(&finished), 1);
    EXPECT_EQ(std::u16string(m_pEdit->GetControlText().GetText()), u"\u4F60");
    EXPECT_FALSE(Context().GetCompositionStatic()->IsVisible());
    // The Enter that confirmed the composition can still arrive after the finished text. It is
    // swallowed once (1), and the next Enter passes (0).
    const int nEnter = KEY_CHAR_ENTER << 8;
    EXPECT_EQ(Context().FilterKey(nEnter, 0), 1);
    EXPECT_EQ(Context().FilterKey(nEnter, 0), 0);
    // Typed text outside a composition is the edit's own business.
    const SDL_Event typed = Finished("q");
    EXPECT_EQ(ImeHandleRawEvent(&typed), 0);
}

TEST_F(ImeContextTest, AKeyPressedWhileComposingReachesTheEditAfterTheComposition)
{
    m_pDialog->m_nAnswer = 1;  // the dialog lets the edit take its keys
    // Key messages carry their key code in the second element of the pair.
    const int32_t arrLeft[2] = {0, VK_LEFT};
    const int32_t arrEnter[2] = {0, 0x0D};
    const int32_t arrLetter[2] = {0, 'N'};
    const SDL_Event editing = Editing("ni", 2, 0);
    ImeHandleRawEvent(&editing);
    // The arrow is taken during the composition but not lost; it is kept for later.
    EXPECT_EQ(RouteInterfaceMessage(arrLeft, IMSG_KEYDOWN, 0), 1);
    const SDL_Event finished = Finished("\xE4\xBD\xA0");
    ImeHandleRawEvent(&finished);
    // The finished character moved the caret from 0 to 1. The held arrow would have brought it
    // back to 0 had it been replayed already.
    ASSERT_EQ(m_pEdit->GetCaret(), 1) << "the held key waits";
    RouteInterfaceMessage(arrLetter, IMSG_KEYUP, 0);
    EXPECT_EQ(m_pEdit->GetCaret(), 1) << "the release of a letter the method took does not replay it";
    RouteInterfaceMessage(arrEnter, IMSG_KEYUP, 0);
    EXPECT_EQ(m_pEdit->GetCaret(), 0) << "the release of the confirming key replays the arrow";
    RouteInterfaceMessage(arrEnter, IMSG_KEYUP, 0);
    EXPECT_EQ(m_pEdit->GetCaret(), 0) << "once";
}

TEST_F(ImeContextTest, AKeyHeldBackIsReplayedBeforeTheNextTypedCharacter)
{
    m_pDialog->m_nAnswer = 1;
    m_pEdit->InsertText(u"ab");
    // Here no release follows, so the next typed character has to trigger the replay.
    const int32_t arrLeft[2] = {0, VK_LEFT};
    const SDL_Event editing = Editing("n", 1, 0);
    ImeHandleRawEvent(&editing);
    RouteInterfaceMessage(arrLeft, IMSG_KEYDOWN, 0);
    // An empty text ends the composition without typing anything; the held arrow outlives it.
    const SDL_Event cancelled = Editing("", 0, 0);
    ImeHandleRawEvent(&cancelled);
    const SDL_Event typed = Finished("q");
    // The caret goes from 2 to 1 before the character is typed, so it would land between "a" and
    // "b". Replaying later would put it in the wrong place.
    EXPECT_EQ(ImeHandleRawEvent(&typed), 0) << "the character itself is typed by the input layer";
    EXPECT_EQ(m_pEdit->GetCaret(), 1) << "the arrow went first";
}

TEST_F(ImeContextTest, ANarrowEditKeepsTheCompositionInsideAndTheFocusMovesIt)
{
    // With 28 letters before the caret, a composition placed at the caret could run past the right
    // side, so both sides are checked.
    m_pEdit->InsertText(u"abcdefghijklmnopqrstuvwxyzab");
    const SDL_Event event = Editing("xyz", 0, 0);
    ImeHandleRawEvent(&event);
    CSStatic& composition = *Context().GetCompositionStatic();
    EXPECT_LE(composition.GetRect().right, m_pEdit->GetClientRect().right);
    EXPECT_GE(composition.GetRect().left, m_pEdit->GetClientRect().left);

    CRef<CRecordingDialog> pOther = OpenEditDialog();
    auto* pOtherEdit = dynamic_cast<CSEdit*>(pOther->GetDlgItem(ID_EDIT));
    // Moved away from the first dialog, so the two edits have different positions and the check
    // below can tell them apart.
    pOther->Move(50, 60);
    pOther->SetFocus(pOtherEdit, 1);
    // The same event now goes to the second dialog. The first composition must hide, and the new
    // one starts at the left side because that edit is empty.
    ImeHandleRawEvent(&event);
    EXPECT_EQ(GetAttachedImeContext(), GetImeContext(*pOther));
    EXPECT_FALSE(composition.IsVisible());
    EXPECT_EQ(GetImeContext(*pOther)->GetCompositionStatic()->GetRect().left, pOtherEdit->GetClientRect().left);
    pOther->DestroyWindow();
}

// The page start is the selection rounded down to a multiple of the page size: 12 with pages of 9
// gives 9, and 8 gives 0. A size of zero must not be divided by; it puts all candidates on one
// page from 0.
TEST_F(ImeContextTest, CandidatePagesHoldTheSelectionAndAPageSizeOfZeroIsOnePage)
{
    const struct {
        int nPageSize, nSelection, nCount, nStart;
    } cases[] = {{9, 12, 20, 9}, {9, 8, 20, 0}, {0, 12, 20, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ImeCandidatePageStart(c.nPageSize, c.nSelection, c.nCount), c.nStart)
            << c.nPageSize << " " << c.nSelection;

    const SDL_Event event = Editing("ka", 2, 0);
    ImeHandleRawEvent(&event);
    std::vector<std::u16string> arrCandidates;
    for (int i = 0; i < 20; ++i)
        arrCandidates.push_back(u"c" + std::u16string(1, char16_t(u'a' + i)));
    SetImeCandidates(arrCandidates, 9, 12);
    CSListBox& list = *Context().GetCandidateList();
    EXPECT_TRUE(list.IsVisible());
    ASSERT_EQ(list.GetCount(), 9);
    EXPECT_EQ(std::u16string(list.GetLineText(0).GetText()), u"cj");
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(Context().SelectCandidate(&list, 0), 1);
    EXPECT_EQ(ImeState().nSelection, 9);

    SetImeCandidates(arrCandidates, 0, 12);
    EXPECT_EQ(list.GetCount(), 20);
    SetImeCandidates({u"only"}, 9, 0);
    EXPECT_FALSE(list.IsVisible()) << "a single candidate is not listed";
}

TEST_F(ImeContextTest, TheCandidateListFitsItsLinesAndAClickedCandidateGoesToTheInputMethod)
{
    // The player clicked into the field before typing.
    const SInterfaceRect& field = m_pEdit->GetRect();
    const int32_t arrField[2] = {field.left + 2, field.top + 2};
    RouteInterfaceMessage(arrField, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(arrField, IMSG_LBUTTONUP, 0);
    const SDL_Event event = Editing("ka", 2, 0);
    ImeHandleRawEvent(&event);
    SetImeCandidates({u"ca", u"cb", u"cc"}, 9, 0);
    CSListBox& list = *Context().GetCandidateList();
    ASSERT_TRUE(list.IsVisible());
    EXPECT_EQ(list.GetClientRect().Width(), list.GetWidestLine() + 5) << "the widest candidate and five pixels";
    EXPECT_GT(list.GetWidestLine(), 0);
    EXPECT_EQ(list.GetClientRect().Height(), 3 * 15);
    EXPECT_EQ(list.GetRect().top, Context().GetCompositionStatic()->GetRect().bottom);
    ASSERT_EQ(list.GetLineItemCount(), 3);
    // The rectangle is copied before the click, and its middle is used so that the point surely
    // lies on the third line.
    const SInterfaceRect line = list.GetLineItem(2)->GetRect();
    const int32_t arrAt[2] = {(line.left + line.right) / 2, (line.top + line.bottom) / 2};
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONDOWN, 1);
    RouteInterfaceMessage(arrAt, IMSG_LBUTTONUP, 0);
    // The press and release go through the root as real input does, so this also covers finding
    // the list under the pointer. Choosing hides the list and must not leave the focus on it.
    EXPECT_EQ(ImeState().nSelection, 2);
    EXPECT_FALSE(list.IsVisible());
    EXPECT_EQ(m_pDialog->GetFocus(nullptr), m_pEdit) << "the field has the focus again";
}

} // namespace
