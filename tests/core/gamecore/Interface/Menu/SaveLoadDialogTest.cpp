/*
 * Drives the save/load dialog through the main menu and checks its effects on the list, on the
 * pending question and on what the fixture's profile host recorded. SetUp builds a dialog template
 * and seven saves; a test then opens one of three modes and sends button commands, list messages,
 * keys or pad codes. Actions that need consent take two steps: the command only raises a question,
 * and the answer is carried out by the next DMSG_TIMER. The host's records grow until a test
 * clears them, so loops either clear them first or count entries over several rounds.
 */
#include "gamecore/Interface/Menu/SaveLoadDialog.h"

#include "MenuFixture.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceScale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int MODE_SAVE = SAVE_LOAD_MODE_SAVE;
// Lists the same saves as MODE_LOAD, but Escape is ignored here and the cancel button ends the
// game.
constexpr int MODE_QUIT = SAVE_LOAD_MODE_LOAD_OR_QUIT;
constexpr int MODE_LOAD = SAVE_LOAD_MODE_LOAD;
// The value of WM_LBUTTONDBLCLK in Windows. Sent with the list's id, it acts like the mode's main
// button: it starts a save in save mode and a load in load mode.
constexpr int DOUBLE_CLICK_MESSAGE = 0x203;

class SaveLoadDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        // Define ties a symbolic name to the numeric id that the dialog and the helpers below look
        // controls up by. The strings only have to match between Define, BeginDialog and Control.
        writer.Define("IDD_SAVE_LOAD", MAIN_MENU_SAVE_LOAD);
        writer.Define("IDC_SAVES", ID_SAVE_LIST);
        writer.Define("IDC_TITLE", ID_SAVE_TITLE_EDIT);
        writer.Define("IDC_SAVE", ID_SAVE_BUTTON);
        writer.Define("IDC_LOAD", ID_LOAD_BUTTON);
        writer.Define("IDC_DELETE", ID_DELETE_SAVE_BUTTON);
        writer.Define("IDC_CANCEL", ID_SAVE_LOAD_CANCEL);
        writer.Define("IDC_PREVIEW_FRAME", ID_SAVE_PREVIEW_FRAME);
        writer.BeginDialog("IDD_SAVE_LOAD", 0, 0, 400, 300, "WS_VISIBLE");
        // The preview picture is fitted into the rectangle of this control, so the preview test
        // reads its size back instead of repeating these numbers.
        writer.Control("LTEXT", true, "", "IDC_PREVIEW_FRAME", 220, 10, 160, 160, "WS_VISIBLE");
        writer.Control("LISTBOX", false, "", "IDC_SAVES", 10, 10, 200, 150, "WS_VISIBLE");
        writer.Control("EDITTEXT", false, "", "IDC_TITLE", 10, 170, 200, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateSave", "IDC_SAVE", 10, 200, 80, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateLoad", "IDC_LOAD", 100, 200, 80, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateDelete", "IDC_DELETE", 190, 200, 80, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateBack", "IDC_CANCEL", 280, 200, 80, 20, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
        // Three numbered saves (the middle one newest), a quick save and three autosaves with slot 2 free.
        m_profileHost.AddSave(1, 100, u"One");
        // The first number gives the kind and slot: 90000 and up are autosaves, 20000 is the quick
        // save, small numbers are ordinary saves. The second is the age order, higher being newer.
        // The saves are added unsorted, so no test can pass merely because the order of adding was
        // kept.
        m_profileHost.AddSave(90000, 400, u"Auto 0");
        m_profileHost.AddSave(3, 200, u"Three");
        m_profileHost.AddSave(2, 900, u"Two");
        m_profileHost.AddSave(20000, 300, u"Quick 0");
        m_profileHost.AddSave(90001, 500, u"Auto 1");
        m_profileHost.AddSave(90003, 350, u"Auto 3");
    }

    // A key released as the input layer hands it to the interface root, which gives it to the dialog's
    // focus control or the dialog (the key word: virtual key, character above it).
    static int ReleaseKey(int nKeyWord)
    {
        // The first parameter is the scan code, left at 0 here. The result is what the routing
        // returned, which the Escape test compares with 1 for a key that was handled.
        const int32_t arrParams[2] = {0, nKeyWord};
        return RouteInterfaceMessage(arrParams, IMSG_KEYUP, 0);
    }
    // The answered question's box goes, as the player's answer closes it; the dialog gets the keys again.
    static void CloseMessageBoxes()
    {
        // Runs from the top of the stack down, so a box that leaves the stack when destroyed does
        // not shift the entries still to be visited.
        for (int i = InterfaceRoot().arrStack.GetSize() - 1; i >= 0; --i)
            if (auto* pBox = dynamic_cast<CMessageBoxDialog*>(InterfaceRoot().arrStack[i].Get()))
                pBox->DestroyWindow();
    }
    // Delete has no character, so the byte above the virtual key stays 0. Escape carries 0x1B in
    // both bytes, which gives 0x1B1B.
    static constexpr int KEY_DELETE = 0x2E;
    static constexpr int KEY_ESCAPE = 0x1B | 0x1B << 8;
    CSaveLoadDialog* Open(int nMode)
    {
        // The parameter packs two values: the mode in the low 16 bits and the screen to go back to
        // in the high ones. The cast gives null if no dialog opened or another type did, hence the
        // ASSERT_NE after the calls.
        return dynamic_cast<CSaveLoadDialog*>(ShowMainMenuDialog(MAIN_MENU_SAVE_LOAD, (MAIN_MENU_SCREEN << 16) | nMode));
    }
    static CSListBox* List(CSaveLoadDialog* pDialog)
    {
        // Needs a dialog that is not null. The other helpers use the result unchecked, so the
        // template must contain the list.
        return dynamic_cast<CSListBox*>(pDialog->GetDlgItem(ID_SAVE_LIST));
    }
    static CSEdit* Edit(CSaveLoadDialog* pDialog)
    {
        return dynamic_cast<CSEdit*>(pDialog->GetDlgItem(ID_SAVE_TITLE_EDIT));
    }
    static std::vector<std::u16string> Lines(CSaveLoadDialog* pDialog)
    {
        // The texts are copied, so the result stays usable after lines have been deleted or the
        // dialog has closed.
        std::vector<std::u16string> arrLines;
        for (int i = 0; i < List(pDialog)->GetCount(); ++i)
            arrLines.emplace_back(List(pDialog)->GetLineText(i).GetText());
        return arrLines;
    }
    static std::u16string SelectedTitle(CSaveLoadDialog* pDialog)
    {
        // GetCurSel gives -1 when no line is selected; the placeholder text then makes a failed
        // comparison readable.
        const int nLine = List(pDialog)->GetCurSel();
        return nLine < 0 ? u"(none)" : std::u16string(List(pDialog)->GetLineText(nLine).GetText());
    }
    // Holds a dialog that closes itself during the test.
    static CRef<CSDialog> Keep(CSaveLoadDialog* pDialog)
    {
        CRef<CSDialog> pKeep;
        // Adds a reference next to the menu's own, so that IsCreated() can still be called once
        // the dialog has closed. The returned CRef must stay in a named local; as a discarded
        // temporary it would release the dialog at once.
        pKeep.Share(pDialog);
        return pKeep;
    }
    // The one save handed to the shell (null file: none).
    void ExpectSavedAs(const char* szFile, const char16_t* szTitle)
    {
        // Without a file the title is ignored, so callers may pass any title when they expect no
        // save.
        if (!szFile) {
            EXPECT_TRUE(m_profileHost.m_arrSavedAs.empty());
            return;
        }
        // Protects the index 0 below. A failing ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_EQ(m_profileHost.m_arrSavedAs.size(), 1u);
        EXPECT_EQ(m_profileHost.m_arrSavedAs[0].first, szFile);
        EXPECT_EQ(m_profileHost.m_arrSavedAs[0].second, szTitle);
    }
    // Sends the command straight to the dialog, bypassing the button control, so the state of the
    // button plays no part.
    static void Press(CSaveLoadDialog* pDialog, int nButton) { pDialog->WindowProc(DMSG_COMMAND, nButton, 0); }
    static void Answer(CSaveLoadDialog* pDialog, int nAnswer)
    {
        // Writes the answer where the message box would put it, then lets the timer act on it. The
        // box itself is not closed here; a test that sends keys afterwards has to call
        // CloseMessageBoxes first.
        pDialog->GetQuestionAnswer()->Set(nAnswer);
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
    }
    static void Select(CSaveLoadDialog* pDialog, const char16_t* szTitle)
    {
        // A title that is not in the list leaves the selection unchanged. If several lines have
        // the same title, the last one ends up selected.
        const std::vector<std::u16string> arrLines = Lines(pDialog);
        for (size_t i = 0; i < arrLines.size(); ++i)
            if (arrLines[i] == szTitle)
                List(pDialog)->SetCurSel(int(i), 1);
    }
};

// Order and selection follow different rules. Ordinary saves stand by falling number (3, 2, 1),
// while the selected one is the newest by time: Two with 900, although Three stands above it.
TEST_F(SaveLoadDialogTest, TheLoadListShowsEverySaveInRingOrderWithTheNewestSelected)
{
    for (const int nMode : {MODE_QUIT, MODE_LOAD}) {
        SCOPED_TRACE(nMode);
        CSaveLoadDialog* pDialog = Open(nMode);
        ASSERT_NE(pDialog, nullptr);
        const std::vector<std::u16string> arrLines = Lines(pDialog);
        // Three ordinary saves, one quick save and three autosaves; the load modes add no line for
        // a new save.
        ASSERT_EQ(arrLines.size(), 7u);
        // The autosave ring was written 3, 0, 1 (slot 2 is the next): most recent first.
        const auto Position = [&](const char16_t* szTitle) { return std::find(arrLines.begin(), arrLines.end(), szTitle) - arrLines.begin(); };
        EXPECT_LT(Position(u"Auto 1"), Position(u"Auto 0"));
        EXPECT_LT(Position(u"Auto 0"), Position(u"Auto 3"));
        EXPECT_LT(Position(u"Three"), Position(u"Two"));
        EXPECT_LT(Position(u"Two"), Position(u"One"));
        EXPECT_EQ(SelectedTitle(pDialog), u"Two");
        // The tests that release the Delete key rely on this: the key reaches the list only while
        // it has the focus.
        EXPECT_EQ(pDialog->GetFocus(nullptr), List(pDialog));
    }
    // The translated keys pile up over both rounds, so this shows that at least one of the two
    // modes asked for the text.
    EXPECT_TRUE(WasTranslated("translateSaveLoadQuitGame"));
}

TEST_F(SaveLoadDialogTest, TheSaveListLeavesOutRingSavesAndOffersANewSaveFirst)
{
    CSaveLoadDialog* pDialog = Open(MODE_SAVE);
    ASSERT_NE(pDialog, nullptr);
    // Of the seven saves only the numbers 3, 2 and 1 remain, below an extra first line. List lines
    // are therefore shifted by one against the saves in this mode.
    EXPECT_EQ(Lines(pDialog), (std::vector<std::u16string>{u"translateXSavesDialogNewSaveListItem", u"Three", u"Two", u"One"}));
    EXPECT_EQ(List(pDialog)->GetCurSel(), 0);
    // The proposed title for a new save. The pad test saves without typing and expects exactly
    // this text.
    EXPECT_EQ(std::u16string(Edit(pDialog)->GetControlText().GetText()), u"Village 0:10");
    EXPECT_EQ(Edit(pDialog)->GetMaxLength(), SAVE_TITLE_MAX_LENGTH);
    EXPECT_FALSE(WasTranslated("translateSaveLoadQuitGame"));
}

// The next number comes from the ordinary saves alone: the highest is 3, so the file gets 4.
// Counting the ring saves would give a number above 90003.
TEST_F(SaveLoadDialogTest, ANewSaveTakesTheNextNumberAndIsWrittenWhenTheDialogCloses)
{
    struct Case {
        const char* szName;
        const char16_t* szTitle;
        int nLine;
        bool bSaves;
    } const arrCases[] = {
        {"new-save line", u"My save", 0, true},
        {"no line selected", u"My save", -1, true},
        {"empty title", u"", 0, false},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        m_profileHost.m_arrSavedAs.clear();
        CSaveLoadDialog* pDialog = Open(MODE_SAVE);
        ASSERT_NE(pDialog, nullptr);
        const CRef<CSDialog> pKeep = Keep(pDialog);
        Edit(pDialog)->SetControlText(CSStringW(c.szTitle));
        // Set after the text, so the case with -1 also shows that deselecting keeps the typed
        // title and still counts as a new save.
        List(pDialog)->SetCurSel(c.nLine, 1);
        Press(pDialog, ID_SAVE_BUTTON);
        // The dialog closes exactly when it saves; an empty title leaves it open with nothing
        // handed to the host.
        EXPECT_EQ(pDialog->IsCreated() != 0, !c.bSaves);
        ExpectSavedAs(c.bSaves ? "Single\\000004.QuellmoorSave" : nullptr, c.szTitle);
        // Leaves the menu before the next round, since the refused case still has its dialog open.
        ShowMainMenuDialog(-1, 0);
    }
}

// A pause is requested on opening in both rounds, but a resume follows only if a game was running.
// It has to come before the save, which is why the whole event sequence is compared and not just
// its contents.
TEST_F(SaveLoadDialogTest, ADialogThatPausedTheGameResumesItBeforeTheSaveIsWritten)
{
    for (const int bGameRunning : {0, 1}) {
        SCOPED_TRACE(bGameRunning);
        m_profileHost.m_bGameRunning = bGameRunning;
        m_profileHost.m_arrEvents.clear();
        CSaveLoadDialog* pDialog = Open(MODE_SAVE);
        ASSERT_NE(pDialog, nullptr);
        // The title is the proposed one and the new-save line is selected, so this saves at once.
        // The pointer is not used afterwards, so no extra reference is held.
        Press(pDialog, ID_SAVE_BUTTON);
        const std::vector<std::string> arrExpected =
            bGameRunning ? std::vector<std::string>{"pause", "resume", "save"} : std::vector<std::string>{"pause", "save"};
        EXPECT_EQ(m_profileHost.m_arrEvents, arrExpected);
    }
}

// A Yes counts only for the line the question was about. If the selection has moved meanwhile, the
// answer is used up without saving, so the wrong file cannot be overwritten.
TEST_F(SaveLoadDialogTest, OverwritingAsksFirstAndOnlyYesOnTheSameLineSaves)
{
    struct Case {
        const char* szName;
        int nAnswer;
        bool bMoveSelection;
        bool bSaves;
    } const arrCases[] = {
        {"yes", IDYES, false, true},
        {"no", IDNO, false, false},
        {"yes after the selection moved", IDYES, true, false},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        m_profileHost.m_arrSavedAs.clear();
        CSaveLoadDialog* pDialog = Open(MODE_SAVE);
        ASSERT_NE(pDialog, nullptr);
        const CRef<CSDialog> pKeep = Keep(pDialog);
        Select(pDialog, u"Two");
        Edit(pDialog)->SetControlText(CSStringW(u"Renamed"));
        // Boxes are counted relative to this value, because Answer does not close the box and one
        // from an earlier round could still be there.
        const int nBoxes = CountMessageBoxes();
        pDialog->WindowProc(DOUBLE_CLICK_MESSAGE, ID_SAVE_LIST, 0);
        EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_ASK_OVERWRITE);
        EXPECT_EQ(CountMessageBoxes(), nBoxes + 1);
        ExpectSavedAs(nullptr, u"");
        // An open question holds the timer.
        EXPECT_EQ(pDialog->WindowProc(DMSG_TIMER, 0, 0), 1);
        // Two was selected when the question was raised; moving to One makes the following Yes
        // void.
        if (c.bMoveSelection)
            Select(pDialog, u"One");
        Answer(pDialog, c.nAnswer);
        EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_NO_QUESTION);
        EXPECT_EQ(pDialog->IsCreated() != 0, !c.bSaves);
        // Overwriting keeps the number of the selected save, 2, and takes the title from the edit
        // field.
        ExpectSavedAs(c.bSaves ? "Single\\000002.QuellmoorSave" : nullptr, u"Renamed");
        // When the dialog stays, it must be the active one again, otherwise it would get no
        // further keys.
        if (!c.bSaves) {
            EXPECT_EQ(InterfaceRoot().pActive.Get(), pDialog);
        }
        ShowMainMenuDialog(-1, 0);
    }
}

TEST_F(SaveLoadDialogTest, LoadingChecksTheSaveAndReportsThoseThatCannotLoad)
{
    struct Case {
        const char* szName;
        // The host's verdict on the file: 0 loads and 2 reports a missing file. A value the dialog
        // does not know, such as 7, is reported like 1, so it never leads to a load.
        int nCheck;
        const char* szMessage; // null: the save loads
    } const arrCases[] = {
        {"loadable", 0, nullptr},
        {"unreadable or another version", 1, "translateSaveLoadErrorVersionMessage"},
        {"a needed file is missing", 2, "translateSaveLoadErrorMissingFileMessage"},
        {"unknown answer", 7, "translateSaveLoadErrorVersionMessage"},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        m_profileHost.m_nSaveCheck = c.nCheck;
        m_profileHost.m_arrLoadedSaves.clear();
        // WasTranslated looks through these keys. Two cases expect the same message, so a key left
        // from an earlier round would hide a missing one.
        Keys().clear();
        CSaveLoadDialog* pDialog = Open(MODE_LOAD);
        ASSERT_NE(pDialog, nullptr);
        const CRef<CSDialog> pKeep = Keep(pDialog);
        const int nBoxes = CountMessageBoxes();
        Press(pDialog, ID_LOAD_BUTTON);
        // Nothing is selected by the test, so the newest save, number 2, is checked. The list of
        // checks is not cleared between rounds; its last entry belongs to this one.
        ASSERT_EQ(m_profileHost.m_arrChecked.back(), "Single\\000002.QuellmoorSave");
        if (c.szMessage) {
            EXPECT_TRUE(WasTranslated(c.szMessage));
            EXPECT_EQ(CountMessageBoxes(), nBoxes + 1);
            EXPECT_TRUE(pDialog->IsCreated());
            EXPECT_TRUE(m_profileHost.m_arrLoadedSaves.empty());
        } else {
            EXPECT_FALSE(pDialog->IsCreated());
            // A successful load closes the dialog and leaves the main menu without a current
            // dialog, instead of going back to the main screen.
            EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr);
            EXPECT_EQ(m_profileHost.m_arrLoadedSaves, std::vector<std::string>{"Single\\000002.QuellmoorSave"});
        }
        ShowMainMenuDialog(-1, 0);
    }
}

// The running game makes the difference: the same action without one loads directly, as the test
// above shows.
TEST_F(SaveLoadDialogTest, LoadingDuringAGameAsksFirst)
{
    m_profileHost.m_bGameRunning = 1;
    for (const int nAnswer : {IDNO, IDYES}) {
        CSaveLoadDialog* pDialog = Open(MODE_LOAD);
        ASSERT_NE(pDialog, nullptr);
        const CRef<CSDialog> pKeep = Keep(pDialog);
        Select(pDialog, u"Three");
        pDialog->WindowProc(DOUBLE_CLICK_MESSAGE, ID_SAVE_LIST, 0);
        EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_ASK_LOAD_IN_GAME);
        EXPECT_TRUE(m_profileHost.m_arrLoadedSaves.empty());
        Answer(pDialog, nAnswer);
        EXPECT_EQ(pDialog->IsCreated() != 0, nAnswer == IDNO);
        ShowMainMenuDialog(-1, 0);
    }
    // The record is not cleared between the rounds, so a single entry proves that No loaded
    // nothing and Yes loaded once.
    EXPECT_EQ(m_profileHost.m_arrLoadedSaves, std::vector<std::string>{"Single\\000003.QuellmoorSave"});
}

TEST_F(SaveLoadDialogTest, DeletingAskedAndConfirmedRemovesTheLineAndKeepsASelection)
{
    CSaveLoadDialog* pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    // In load mode list lines and GetSaves() share their indexes, so nLast (6 of 7 lines)
    // addresses the same save in both.
    const int nLast = List(pDialog)->GetCount() - 1;
    const std::u16string strLast = Lines(pDialog)[size_t(nLast)];
    // Copied now, because the entry is gone once the deletion has succeeded.
    const std::string strFile = pDialog->GetSaves()[nLast].m_strFile.GetText();
    List(pDialog)->SetCurSel(nLast, 1);

    // A failing deletion leaves list and file alone.
    m_profileHost.m_bDeleteSucceeds = 0;
    Press(pDialog, ID_DELETE_SAVE_BUTTON);
    EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_ASK_DELETE);
    Answer(pDialog, IDYES);
    // The host refused, so all seven lines are still there even though the answer was Yes.
    EXPECT_EQ(List(pDialog)->GetCount(), nLast + 1);

    // The Delete key asks too, since the list has the focus; the new last line is selected.
    m_profileHost.m_bDeleteSucceeds = 1;
    // The box of the first question is still on the stack and would receive the key in place of
    // the dialog.
    CloseMessageBoxes();
    ReleaseKey(KEY_DELETE);
    EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_ASK_DELETE);
    Answer(pDialog, IDYES);
    // The host records attempts, not successes: the refused deletion and the successful one each
    // left an entry.
    EXPECT_EQ(m_profileHost.m_arrDeletedSaves, (std::vector<std::string>{strFile, strFile}));
    EXPECT_EQ(List(pDialog)->GetCount(), nLast);
    EXPECT_EQ(pDialog->GetSaves().GetSize(), nLast);
    EXPECT_EQ(List(pDialog)->GetCurSel(), nLast - 1);
    const std::vector<std::u16string> arrLines = Lines(pDialog);
    EXPECT_EQ(std::find(arrLines.begin(), arrLines.end(), strLast), arrLines.end());
    EXPECT_EQ(InterfaceRoot().pActive.Get(), pDialog);
}

TEST_F(SaveLoadDialogTest, DeletingTheOnlySaveLeavesAnEmptyListAndTheNewSaveLineCannotBeDeleted)
{
    m_profileHost.m_arrSaves.RemoveAll();
    m_profileHost.AddSave(5, 10, u"Only");
    CSaveLoadDialog* pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, ID_DELETE_SAVE_BUTTON);
    Answer(pDialog, IDYES);
    EXPECT_EQ(List(pDialog)->GetCount(), 0);
    // There is no neighbour left to select, so the selection becomes -1, which the next two
    // commands must cope with.
    EXPECT_EQ(List(pDialog)->GetCurSel(), -1);
    // With nothing selected neither loading nor deleting asks anything.
    Press(pDialog, ID_LOAD_BUTTON);
    Press(pDialog, ID_DELETE_SAVE_BUTTON);
    EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_NO_QUESTION);
    EXPECT_TRUE(m_profileHost.m_arrChecked.empty());

    // In save mode the list still holds its new-save line, and that line is selected. It stands
    // for no file, so Delete raises no question.
    pDialog = Open(MODE_SAVE);
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, ID_DELETE_SAVE_BUTTON);
    EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_NO_QUESTION);
}

TEST_F(SaveLoadDialogTest, EscapeInSaveModeFirstDeselectsThenGoesBack)
{
    CSaveLoadDialog* pDialog = Open(MODE_SAVE);
    ASSERT_NE(pDialog, nullptr);
    // The dialog opens with the new-save line selected, so the first Escape has a selection to
    // clear and is used up by that. Only the second one leaves.
    EXPECT_EQ(ReleaseKey(KEY_ESCAPE), 1);
    EXPECT_TRUE(pDialog->IsCreated());
    EXPECT_EQ(List(pDialog)->GetCurSel(), -1);
    ReleaseKey(KEY_ESCAPE);
    EXPECT_TRUE(IsMainScreenCurrent());

    // In the quit mode Escape does nothing; in a running game going back only closes the dialog.
    pDialog = Open(MODE_QUIT);
    ASSERT_NE(pDialog, nullptr);
    ReleaseKey(KEY_ESCAPE);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    EXPECT_TRUE(pDialog->IsCreated());
    // There the cancel button quits the game; back only goes back.
    Press(pDialog, ID_SAVE_LOAD_CANCEL);
    EXPECT_FALSE(pDialog->IsCreated());
    // Counts the one press of cancel above; the Escape before it must not have ended the game.
    EXPECT_EQ(m_profileHost.m_nGamesEnded, 1);
    m_profileHost.m_bGameRunning = 1;
    pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    Press(pDialog, ID_MENU_BACK);
    EXPECT_FALSE(pDialog->IsCreated());
    // With a game running, going back must not bring up the main screen over it, although the same
    // screen was passed as the one to return to.
    EXPECT_FALSE(IsMainScreenCurrent());
}

TEST_F(SaveLoadDialogTest, APadUserConfirmsADeleteWithXThenAAndCancelsWithB)
{
    CSaveLoadDialog* pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    const int nCount = List(pDialog)->GetCount();
    constexpr int PAD_A = 10, PAD_B = 11, PAD_X = 12;

    // X then B: nothing is deleted, and while the confirmation was pending other codes were swallowed.
    pDialog->OnXPadButtonDown(PAD_X);
    // 17 is none of the three codes above; a result of 1 means the dialog took it without acting
    // on it.
    EXPECT_EQ(pDialog->OnXPadButtonDown(17), 1);
    pDialog->OnXPadButtonDown(PAD_B);
    EXPECT_TRUE(pDialog->IsCreated());
    // Shows that B really dropped the request: a confirmation still pending would be carried out
    // by this timer.
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(List(pDialog)->GetCount(), nCount);

    // X then A: the timer carries the delete out on the selected line.
    const std::string strFile = pDialog->GetSaves()[List(pDialog)->GetCurSel()].m_strFile.GetText();
    pDialog->OnXPadButtonDown(PAD_X);
    pDialog->OnXPadButtonDown(PAD_A);
    // On the pad, A fills in both the question and its answer, so no message box appears. The
    // deletion still goes through the timer, the same way as with the mouse.
    EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_ASK_DELETE);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(List(pDialog)->GetCount(), nCount - 1);
    EXPECT_EQ(m_profileHost.m_arrDeletedSaves, std::vector<std::string>{strFile});
    EXPECT_EQ(CountMessageBoxes(), 0);
}

TEST_F(SaveLoadDialogTest, APadUserOverwritesWithAThenAAndSavesNewWithA)
{
    constexpr int PAD_A = 10;
    CSaveLoadDialog* pDialog = Open(MODE_SAVE);
    ASSERT_NE(pDialog, nullptr);
    const CRef<CSDialog> pKeep = Keep(pDialog);
    Select(pDialog, u"Three");
    pDialog->OnXPadButtonDown(PAD_A);
    ExpectSavedAs(nullptr, u"");
    // The first A on an existing save only arms the confirmation; no question is registered until
    // the second A, and the timer then writes the save.
    EXPECT_EQ(pDialog->GetQuestion(), SAVE_LOAD_NO_QUESTION);
    pDialog->OnXPadButtonDown(PAD_A);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    ExpectSavedAs("Single\\000003.QuellmoorSave", u"Village 0:10");
    EXPECT_FALSE(pDialog->IsCreated());

    m_profileHost.m_arrSavedAs.clear();
    pDialog = Open(MODE_SAVE);
    ASSERT_NE(pDialog, nullptr);
    const CRef<CSDialog> pKeepNew = Keep(pDialog);
    // On the new-save line nothing gets overwritten, so a single A saves without a confirmation or
    // a timer.
    pDialog->OnXPadButtonDown(PAD_A);
    // Still number 4: the host only records what was handed to it, and saves 1 to 3 stay as SetUp
    // added them.
    ExpectSavedAs("Single\\000004.QuellmoorSave", u"Village 0:10");
}

// The picture is enlarged or reduced until it touches the frame in one direction and is centred in
// the other. For 100 x 200 in 400 x 300 the height fits, the width becomes 150, and (400 - 150) /
// 2 gives a left edge of 125.
TEST(SaveLoadPreview, APictureFillsTheFramesHeightOrWidthCentredWithTheAspectFactor)
{
    struct Case {
        int w, h;
        // Stretches the height relative to the width: 400 x 100 with factor 2 is treated like 400
        // x 200, so it runs from 50 to 250.
        float a;
        // Left, top, right and bottom, not a width and a height.
        SInterfaceRect expected;
    } const arrCases[] = {
        {384, 288, 1.0f, {0, 0, 400, 300}},
        {100, 200, 1.0f, {125, 0, 275, 300}},
        {400, 100, 1.0f, {0, 100, 400, 200}},
        {400, 100, 2.0f, {0, 50, 400, 250}},
    };
    for (const Case& c : arrCases)
        EXPECT_EQ(FitSavePreview({0, 0, 400, 300}, c.w, c.h, c.a), c.expected) << c.w << " x " << c.h;
}

TEST_F(SaveLoadDialogTest, LoadingShowsTheSelectedSavesPictureOrTheDefaultOneAndSavingANewGameShowsNone)
{
    MountData();
    CSaveLoadDialog* pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetDlgItem(ID_SAVE_PREVIEW), nullptr) << "neither a picture nor the default one";
    CloseMainMenu(1);

    WritePicture("Interface/DefaultSave.bmp", 64, 32);
    // Mounted again so that the picture written after the first mount is found.
    CFileManager::Unmount();
    MountData();
    pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    CInterfaceItem* pPreview = pDialog->GetDlgItem(ID_SAVE_PREVIEW);
    ASSERT_NE(pPreview, nullptr);
    // The default picture counts as 4 : 3 whatever its own height.
    const SInterfaceRect frame = pDialog->GetDlgItem(ID_SAVE_PREVIEW_FRAME)->GetRect();
    // 64 wide at 4 : 3 makes 48 high, in place of the file's own 32. The ratio of the two
    // interface scales evens out a screen stretched differently in each direction.
    EXPECT_EQ(pPreview->GetRect(), FitSavePreview(frame, 64, 48, GetInterfaceScaleY() / GetInterfaceScaleX()));
    CloseMainMenu(1);

    pDialog = Open(MODE_SAVE);
    ASSERT_NE(pDialog, nullptr);
    // The default picture exists by now, so its absence comes from the selected new-save line.
    EXPECT_EQ(pDialog->GetDlgItem(ID_SAVE_PREVIEW), nullptr);
}

TEST_F(SaveLoadDialogTest, ADeletedSavesPictureGoesWithIt)
{
    WritePicture("Interface/DefaultSave.bmp", 64, 32);
    MountData();
    m_profileHost.m_arrSaves.RemoveAll();
    m_profileHost.AddSave(5, 10, u"Only");
    CSaveLoadDialog* pDialog = Open(MODE_LOAD);
    ASSERT_NE(pDialog, nullptr);
    // Makes sure there was a picture before the deletion; without this the last check could pass
    // for the wrong reason.
    ASSERT_NE(pDialog->GetDlgItem(ID_SAVE_PREVIEW), nullptr);
    ReleaseKey(KEY_DELETE);
    Answer(pDialog, IDYES);
    EXPECT_EQ(List(pDialog)->GetCount(), 0);
    EXPECT_EQ(pDialog->GetDlgItem(ID_SAVE_PREVIEW), nullptr) << "no save is selected: no picture";
}

TEST_F(SaveLoadDialogTest, OverARunningGameTheDialogIsBuiltFromTheInGameTemplateOfItsMode)
{
    CDialogTemplateWriter writer;
    for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDD_SAVE_GAME", SAVE_IN_GAME_TEMPLATE},
                                       {"IDD_LOAD_GAME", LOAD_IN_GAME_TEMPLATE},
                                       {"IDD_SAVE_GAME_PAD", SAVE_IN_GAME_PAD_TEMPLATE},
                                       {"IDD_LOAD_GAME_PAD", LOAD_IN_GAME_PAD_TEMPLATE}}) {
        writer.Define(strName, nId);
        // The width encodes the id, 100 plus its last two digits, so that the test can tell from
        // the dialog's rectangle which template it was built from. The ids must differ in those
        // digits.
        writer.BeginDialog(strName, 0, 0, 100 + nId % 100, 100, "WS_VISIBLE");
        writer.EndDialog();
    }
    LoadTemplates(writer);
    m_profileHost.m_bGameRunning = 1;
    struct Case {
        int bPad, nMode, nTemplate;
    } const arrCases[] = {{0, MODE_SAVE, SAVE_IN_GAME_TEMPLATE},
                          {0, MODE_QUIT, LOAD_IN_GAME_TEMPLATE},
                          {1, MODE_SAVE, SAVE_IN_GAME_PAD_TEMPLATE},
                          {1, MODE_LOAD, LOAD_IN_GAME_PAD_TEMPLATE}};
    for (const Case& c : arrCases) {
        m_host.m_bPad = c.bPad;
        OpenSaveLoadDialog(c.nMode);
        auto& stack = InterfaceRoot().arrStack;
        ASSERT_GT(stack.GetSize(), 0);
        // The dialog is not opened through the main menu, so it is found as the top entry of the
        // interface stack.
        auto* pDialog = dynamic_cast<CSaveLoadDialog*>(stack[stack.GetSize() - 1].Get());
        ASSERT_NE(pDialog, nullptr);
        EXPECT_EQ(pDialog->GetTemplateRect().Width(), 100 + c.nTemplate % 100) << c.nTemplate;
        EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr) << "not a switch of the main menu";
        // Takes the dialog away so that the next round finds its own one on top.
        pDialog->DestroyWindow();
    }
}

} // namespace
