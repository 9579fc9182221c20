/*
 * Opens message boxes, answers them by key, pad or button, and checks the answer handle, the
 * dialog stack and the calls made to the host. A box reports through a shared handle that reads
 * MESSAGE_BOX_NO_ANSWER until something is chosen; choosing writes the id and closes the box. A
 * recording host replaces the game's own, so pause requests and resumes can be counted. Other
 * tests look at the layout: the default button, the backdrop, wrapped text and the room for the
 * buttons.
 */
#include "gamecore/Interface/Controls/MessageBox.h"

#include "ToolkitFixture.h"
#include "gamecore/Interface/Controls/Button.h"

#include <gtest/gtest.h>

namespace {

constexpr int KEY_ESCAPE_WORD = 0x1B;

// Counts what a box asks of the game and does nothing else. A test sets m_bPauseGranted to 0 to
// play a game that refuses to pause; the request is counted either way.
class CRecordingHost final : public IMessageBoxHost {
public:
    bool RequestPause() override
    {
        ++m_nPauses;
        return m_bPauseGranted;
    }
    void ResumeGame() override { ++m_nResumes; }
    void SetMousePosition(int x, int y) override { m_arrMouse.emplace_back(x, y); }

    int m_bPauseGranted = 1;
    int m_nPauses = 0;
    int m_nResumes = 0;
    std::vector<std::pair<int, int>> m_arrMouse;
};

class MessageBoxTest : public CToolkitTest {
protected:
    // The base class comes first because the template is added to the toolkit it sets up. The host
    // is changed last, and the old one is kept for TearDown.
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // Push buttons 20 high: the unit of the box's spacing.
        AddTemplate(3, TEMPLATE_FIXED_HEIGHT, {Look(0, 8, 20), Look(4, 8, 20), Look(0x10, 8, 20)});
        m_pPreviousHost = SetMessageBoxHost(&m_boxHost);
    }
    // The recording host is a member of this fixture, so the old host has to be back before the
    // fixture goes, or a dangling pointer would stay behind.
    void TearDown() override
    {
        SetMessageBoxHost(m_pPreviousHost);
        CToolkitTest::TearDown();
    }
    // The search gives a position on the stack, where 0 is valid, and a negative number when the
    // dialog is not there.
    static bool IsOpen(CMessageBoxDialog* pBox) { return FindDialogOnStack(pBox) >= 0; }
    static int KeyUp(CSDialog& dialog, int nKeyWord) { return dialog.OnKeyUp(nKeyWord, 0); }

    CRecordingHost m_boxHost;
    IMessageBoxHost* m_pPreviousHost = nullptr;
};

TEST_F(MessageBoxTest, EscapeOnReleaseAnswersCancelOrNoAndNeverClosesAnOkBox)
{
    // Escape takes Cancel where the set has one and No where it has just Yes and No. With neither,
    // the box stays open and the handle stays unanswered.
    const struct {
        int nFlags;
        int nExpected;
    } cases[] = {{MB_SET_OK, MESSAGE_BOX_NO_ANSWER},
                 {MB_SET_YES_NO, IDNO},
                 {MB_SET_YES_NO_CANCEL, IDCANCEL},
                 {MB_SET_OK_CANCEL, IDCANCEL},
                 {5, MESSAGE_BOX_NO_ANSWER}};
    for (const auto& c : cases) {
        MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
        CMessageBoxDialog* pBox = ShowMessageBox(u"Question?", c.nFlags, pAnswer.Get(), 0);
        ASSERT_NE(pBox, nullptr);
        // Answering closes the box, and pBox is still used after that, so a reference is held to
        // keep the object alive.
        const DialogRef pHeld = HoldDialog(pBox);
        // The press must do nothing, as the answer belongs to the release.
        pBox->OnKeyDown(KEY_ESCAPE_WORD, 0);
        EXPECT_EQ(pAnswer->Get(), MESSAGE_BOX_NO_ANSWER) << "pressing answers nothing, set " << c.nFlags;
        KeyUp(*pBox, KEY_ESCAPE_WORD);
        EXPECT_EQ(pAnswer->Get(), c.nExpected) << c.nFlags;
        // Open and unanswered go together: the box is still on the stack exactly when Escape had
        // nothing to choose.
        EXPECT_EQ(IsOpen(pBox), c.nExpected == MESSAGE_BOX_NO_ANSWER) << c.nFlags;
        pBox->DestroyWindow();
    }
}

TEST_F(MessageBoxTest, PadButtonsAnswerByTheSetInPadMode)
{
    // Set before the boxes are shown, since a box made in pad mode has captions instead of buttons
    // with ids.
    m_host.m_bPad = 1;
    // The meaning of a button depends on the set: B is No in a Yes/No box but Cancel once there is
    // a Cancel, and then X becomes No. Buttons without a meaning in the set leave the handle
    // unanswered.
    const struct {
        int nSet, nCode, nExpected;
    } cases[] = {
        {MB_SET_OK, PAD_ANSWER_A, IDOK},          {MB_SET_OK, PAD_ANSWER_B, MESSAGE_BOX_NO_ANSWER},
        {MB_SET_OK_CANCEL, PAD_ANSWER_B, IDCANCEL}, {MB_SET_YES_NO_CANCEL, PAD_ANSWER_X, IDNO},
        {MB_SET_YES_NO_CANCEL, PAD_ANSWER_A, IDYES}, {MB_SET_YES_NO, PAD_ANSWER_B, IDNO},
        {MB_SET_CANCEL, PAD_ANSWER_B, IDCANCEL},  {MB_SET_YES_NO, PAD_ANSWER_X, MESSAGE_BOX_NO_ANSWER},
    };
    for (const auto& c : cases) {
        MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
        CMessageBoxDialog* pBox = ShowMessageBox(u"Pad?", c.nSet, pAnswer.Get(), 0);
        ASSERT_NE(pBox, nullptr);
        const DialogRef pHeld = HoldDialog(pBox);
        EXPECT_EQ(pBox->ShowsCursor(), 0);
        // Pad captions carry no answer ids, so Escape finds nothing to answer.
        KeyUp(*pBox, KEY_ESCAPE_WORD);
        EXPECT_EQ(pAnswer->Get(), MESSAGE_BOX_NO_ANSWER);
        // The code counts as taken even when it answers nothing, such as B on an OK box, so it
        // does not travel on.
        EXPECT_EQ(pBox->OnXPadButtonDown(c.nCode), 1);
        EXPECT_EQ(pAnswer->Get(), c.nExpected) << c.nSet << " " << c.nCode;
        pBox->DestroyWindow();
    }
}

TEST_F(MessageBoxTest, ButtonsAnswerWithTheirIdsAndTheDefaultIndexPicksTheDefaultButton)
{
    MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
    // The default index counts from 0 and is shifted above the set, so 1 makes the second button,
    // Cancel, the default one.
    CMessageBoxDialog* pBox = ShowMessageBox(u"Sure?", MB_SET_OK_CANCEL | (1 << MB_DEFAULT_SHIFT), pAnswer.Get(), 0);
    ASSERT_NE(pBox, nullptr);
    const DialogRef pHeld = HoldDialog(pBox);
    auto* pOk = dynamic_cast<CSButton*>(pBox->GetDlgItem(IDOK));
    auto* pCancel = dynamic_cast<CSButton*>(pBox->GetDlgItem(IDCANCEL));
    ASSERT_TRUE(pOk && pCancel);
    EXPECT_EQ(pOk->GetKind(), BUTTON_PUSH);
    EXPECT_EQ(pCancel->GetKind(), BUTTON_DEFAULT_PUSH);
    EXPECT_LT(pOk->GetRect().right, pCancel->GetRect().left);
    EXPECT_NE(pBox->GetDlgItem(ID_MESSAGE_BOX_TEXT), nullptr);
    // The box is centred on the screen.
    EXPECT_NEAR((pBox->GetRect().left + pBox->GetRect().right) / 2, 512, 1);
    // Sends the command a click would cause. The box writes the button's id to the handle and
    // leaves the stack.
    pCancel->Notify(DMSG_COMMAND, 0);
    EXPECT_EQ(pAnswer->Get(), IDCANCEL);
    EXPECT_FALSE(IsOpen(pBox));
}

TEST_F(MessageBoxTest, AnAnswerAfterItsAskerIsGoneLandsInTheSharedHandle)
{
    // The asker keeps the answer handle in itself, as a main-menu dialog does with its exit question.
    struct CAsker : CRecordingDialog {
        MessageBoxAnswer m_pAnswer = NewMessageBoxAnswer();
    };
    // The dialog reports its own end through this flag, which proves that the asker is really gone
    // before the box is answered.
    bool bDeleted = false;
    MessageBoxAnswer pKept;
    CMessageBoxDialog* pBox = nullptr;
    {
        // The inner block limits the life of this reference. The asker goes at its end, while the
        // box and the handle copy live on.
        CRef<CAsker> pAsker(new CAsker);
        pAsker->m_pbDeleted = &bDeleted;
        ASSERT_TRUE(pAsker->Create({0, 0, 1024, 768}, DS_ABSALIGN | WS_VISIBLE, nullptr));
        ASSERT_TRUE(pAsker->OpenDialog(nullptr, 1, 0, 0));
        pBox = ShowMessageBox(u"Leave?", MB_SET_YES_NO, pAsker->m_pAnswer.Get(), 0);
        ASSERT_NE(pBox, nullptr);
        // A second reference to the handle, taken while the asker still exists; afterwards it is
        // the test's way to read the answer.
        pKept = pAsker->m_pAnswer;
        pAsker->DestroyWindow();
    }
    ASSERT_TRUE(bDeleted);
    // The box does not close together with its asker, so a late answer is possible and needs
    // somewhere to go.
    ASSERT_TRUE(IsOpen(pBox));
    pBox->OnXPadButtonDown(PAD_ANSWER_A);
    // Take hands out the answer and clears it, so the same answer cannot be acted on twice.
    EXPECT_EQ(pKept->Take(), IDYES);
    EXPECT_EQ(pKept->Get(), MESSAGE_BOX_NO_ANSWER);
}

TEST_F(MessageBoxTest, PauseIsTakenOnlyWhenGrantedAndResumedByTheAnswer)
{
    // Runs with the pause granted and then refused. One resume must follow a granted pause and
    // none a refused one, or the game would be resumed from a pause the box never took.
    for (int bGranted : {1, 0}) {
        m_boxHost.m_bPauseGranted = bGranted;
        m_boxHost.m_nResumes = 0;
        // The handle may be null when nobody wants the answer; the box can still be answered and
        // closed.
        CMessageBoxDialog* pBox = ShowMessageBox(u"Paused", MB_SET_OK | MB_PAUSE_GAME, nullptr, 0);
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->IsPauseTaken(), bGranted);
        pBox->OnXPadButtonDown(PAD_ANSWER_A);
        EXPECT_EQ(m_boxHost.m_nResumes, bGranted);
    }
    // A box without the pause flag asks for none.
    m_boxHost.m_nPauses = 0;
    CMessageBoxDialog* pBox = ShowMessageBox(u"Plain", MB_SET_OK, nullptr, 0);
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(m_boxHost.m_nPauses, 0);
    pBox->DestroyWindow();
}

TEST_F(MessageBoxTest, ASecondBoxOverABackdropGetsNoneOfItsOwnAndWideTextIsWrapped)
{
    // The picture must exist and the data must be mounted before the layout that names it is
    // loaded, and the layout before the first box that uses it.
    WritePicture("Dark.bmp", 16, 16);
    MountData();
    SetCustomData("messageBox", {"background = Dark.bmp", FrameLine({"0,0,8,8", "0,0,1,1", "0,0,1,1", "0,0,1,1",
                                                                     "0,0,1,1", "0,0,8,1", "0,0,8,1", "0,0,1,8",
                                                                     "0,0,1,8", "1,1,1,1", "0,0,0,0"})});
    ASSERT_EQ(LoadMessageBoxLayout(), 1);
    // The last argument asks for a backdrop here; the other tests pass 0.
    CMessageBoxDialog* pFirst = ShowMessageBox(u"First", MB_SET_OK, nullptr, 1);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_NE(pFirst->GetDlgItem(ID_MESSAGE_BOX_BACKDROP), nullptr);
    EXPECT_NE(pFirst->GetDlgItem(ID_FRAME_FIRST), nullptr);

    // 100 words of 4 letters: 4,396 pixels on one line, more than three quarters of 1024.
    std::u16string strLong;
    for (int i = 0; i < 100; ++i)
        strLong += u"word ";
    CMessageBoxDialog* pSecond = ShowMessageBox(CSStringW(strLong.c_str()), MB_SET_OK, nullptr, 1);
    ASSERT_NE(pSecond, nullptr);
    // The first box is still open and its backdrop already covers the screen, so the second keeps
    // its frame but adds no backdrop.
    EXPECT_EQ(pSecond->GetDlgItem(ID_MESSAGE_BOX_BACKDROP), nullptr);
    EXPECT_NE(pSecond->GetDlgItem(ID_FRAME_FIRST), nullptr);
    EXPECT_LE(pSecond->GetRect().Width(), 1024);
    // One line is 15 pixels high, so a taller text item shows that the text was wrapped.
    EXPECT_GT(pSecond->GetDlgItem(ID_MESSAGE_BOX_TEXT)->GetRect().Height(), 15);
}

TEST_F(MessageBoxTest, AnAlreadyCreatedBoxIsRefusedWithoutPause)
{
    auto* pBox = new CMessageBoxDialog;
    ASSERT_TRUE(pBox->Create({0, 0, 10, 10}, DS_ABSALIGN, nullptr));
    MessageBoxAnswer pAnswer = NewMessageBoxAnswer();
    // The handle is filled beforehand, so that the check below proves the refused call cleared it
    // and did not merely leave it alone.
    pAnswer->Set(IDOK);
    // The refusal comes before the pause is requested, though the flag is set. A pause taken here
    // would have no box to end it.
    EXPECT_EQ(ShowMessageBox(u"Again", MB_SET_OK | MB_PAUSE_GAME, pAnswer.Get(), 0, pBox), nullptr);
    EXPECT_EQ(pAnswer->Get(), MESSAGE_BOX_NO_ANSWER);
    EXPECT_EQ(m_boxHost.m_nPauses, 0);
}

// A push-button template without a fixed height (the toolkit's own has none) still gets a box with room
// for its buttons: they are one line of the template's font high, below the text and inside the box.
class MessageBoxPlainButtonsTest : public CToolkitTest {};

TEST_F(MessageBoxPlainButtonsTest, AButtonTemplateWithoutAFixedHeightStillGetsItsButtonsInsideTheBox)
{
    CMessageBoxDialog* pBox = ShowMessageBox(u"Leave?", MB_SET_YES_NO, nullptr, 0);
    ASSERT_NE(pBox, nullptr);
    const DialogRef pHeld = HoldDialog(pBox);
    const SInterfaceRect box = pBox->GetRect();
    const SInterfaceRect text = pBox->GetDlgItem(ID_MESSAGE_BOX_TEXT)->GetRect();
    // Both buttons are checked against the text and the box on all sides, because a height of zero
    // would still pass the position checks alone.
    for (const int nId : {IDYES, IDNO}) {
        CInterfaceItem* pButton = pBox->GetDlgItem(nId);
        ASSERT_NE(pButton, nullptr) << nId;
        const SInterfaceRect rc = pButton->GetRect();
        EXPECT_GT(rc.Height(), 0) << nId;
        EXPECT_GE(rc.top, text.bottom) << nId;
        EXPECT_GE(rc.left, box.left) << nId;
        EXPECT_LE(rc.right, box.right) << nId;
        EXPECT_LE(rc.bottom, box.bottom) << nId;
    }
    pBox->DestroyWindow();
}

} // namespace
