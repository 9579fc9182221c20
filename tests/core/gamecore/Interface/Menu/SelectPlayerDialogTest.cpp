/*
 * Exercises the player selection dialog against three profiles held by the fixture's hosts. The
 * opening parameter decides the behaviour: 0 stands for start-up, where the last player may be
 * loaded without showing the dialog, and 1 for coming from the main screen. Choosing a player
 * loads a profile or creates one and then shows the main screen, while a refusal keeps the dialog
 * open. Deletion is split in two: the button raises a question, and a later DMSG_TIMER carries out
 * the answer.
 */
#include "gamecore/Interface/Menu/SelectPlayerDialog.h"

#include "MenuFixture.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include <gtest/gtest.h>

namespace {

class SelectPlayerDialogTest : public CMenuTest {
protected:
    void SetUp() override
    {
        CMenuTest::SetUp();
        CDialogTemplateWriter writer;
        WriteMainScreen(writer);
        writer.Define("IDD_SELECT_PLAYER", MAIN_MENU_SELECT_PLAYER);
        writer.Define("IDC_PLAYERS", ID_PLAYER_LIST);
        writer.Define("IDC_NAME", ID_PLAYER_NAME_EDIT);
        writer.Define("IDC_SELECT", ID_PLAYER_SELECT_BUTTON);
        writer.Define("IDC_DELETE", ID_PLAYER_DELETE_BUTTON);
        writer.Define("IDC_BACK", ID_PLAYER_BACK_BUTTON);
        writer.BeginDialog("IDD_SELECT_PLAYER", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Control("LISTBOX", false, "", "IDC_PLAYERS", 10, 10, 200, 150, "WS_VISIBLE");
        writer.Control("EDITTEXT", false, "", "IDC_NAME", 10, 170, 200, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateSelect", "IDC_SELECT", 10, 200, 80, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateDelete", "IDC_DELETE", 100, 200, 80, 20, "WS_VISIBLE");
        writer.Control("PUSHBUTTON", true, "translateBack", "IDC_BACK", 190, 200, 80, 20, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
        // Two names differ only in case, and the folder anna1 differs from its player name anna.
        // Tests can thus tell an exact comparison from a loose one, and a name from a path.
        m_profileHost.AddProfile("Anna", u"Anna");
        m_profileHost.AddProfile("anna1", u"anna");
        m_profileHost.AddProfile("Bert", u"Bert");
    }

    CSelectPlayerDialog* Open(int nParameter)
    {
        // Null when the last player was loaded at once, because the main screen is then current
        // instead of this dialog.
        return dynamic_cast<CSelectPlayerDialog*>(ShowMainMenuDialog(MAIN_MENU_SELECT_PLAYER, nParameter));
    }
    static CSListBox* List(CSelectPlayerDialog* pDialog)
    {
        return dynamic_cast<CSListBox*>(pDialog->GetDlgItem(ID_PLAYER_LIST));
    }
    static void Type(CSelectPlayerDialog* pDialog, const char16_t* szText)
    {
        dynamic_cast<CSEdit*>(pDialog->GetDlgItem(ID_PLAYER_NAME_EDIT))->SetControlText(CSStringW(szText));
    }
    static void Press(CSelectPlayerDialog* pDialog, int nButton) { pDialog->WindowProc(DMSG_COMMAND, nButton, 0); }
    // A key pressed and released as the input layer hands it to the interface root.
    static void PressKey(int nScanCode, int nKeyCode)
    {
        // The key word holds the virtual key in the low byte and the character above it; for
        // Escape both are 27. The same parameters serve for press and release.
        const int32_t arrParams[2] = {nScanCode, nKeyCode | nKeyCode << 8};
        RouteInterfaceMessage(arrParams, IMSG_KEYDOWN, 0);
        RouteInterfaceMessage(arrParams, IMSG_KEYUP, 0);
    }
};

// Loading at once needs parameter 0 and either a setting that is not 0 or user-folder mode, which
// overrides a 0. From the main screen it does not happen even with the setting at 1.
TEST_F(SelectPlayerDialogTest, AtStartUpTheLastPlayerLoadsAtOnceWhenAllowed)
{
    struct Case {
        const char* szName;
        bool bWriteSetting;
        uint32_t nSelectLast;
        int bUserFolderMode;
        int nParameter;
        bool bLoadsAtOnce;
    } const arrCases[] = {
        {"setting missing: written as 1", false, 0, 0, 0, true},
        {"setting 0", true, 0, 0, 0, false},
        {"setting 0 in user-folder mode", true, 0, 1, 0, true},
        {"opened from the main screen", true, 1, 0, 1, false},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        CRegistryKeyPair key = OpenSettingsKey("Interface");
        // The setting outlives a round, so it is removed before each case; otherwise the case with
        // a missing setting would depend on what ran before.
        key.DeleteValue("SelectLastPlayer");
        if (c.bWriteSetting)
            key.WriteDword("SelectLastPlayer", c.nSelectLast);
        m_profileHost.m_bUserFolderMode = c.bUserFolderMode;
        m_menuHost.m_bLastPlayerLoads = 1;
        m_menuHost.m_nLastPlayerLoads = 0;

        CSelectPlayerDialog* pDialog = Open(c.nParameter);
        EXPECT_EQ(IsMainScreenCurrent(), c.bLoadsAtOnce);
        EXPECT_EQ(pDialog != nullptr, !c.bLoadsAtOnce);
        EXPECT_EQ(m_menuHost.m_nLastPlayerLoads > 0, c.bLoadsAtOnce);
        // A value no case writes, so a read that stores nothing cannot pass for a stored 0 or 1.
        uint32_t nStored = 99;
        EXPECT_TRUE(OpenSettingsKey("Interface").User().ReadDword("SelectLastPlayer", nStored));
        // Only a missing setting is filled in, with 1. An existing 0 stays, even where user-folder
        // mode ignores it.
        EXPECT_EQ(nStored, c.bWriteSetting ? c.nSelectLast : 1u);
        ShowMainMenuDialog(-1, 0);
    }
}

TEST_F(SelectPlayerDialogTest, TheListShowsTheProfilesWithTheLastPlayerSelectedByExactName)
{
    struct Case {
        const char16_t* szLast;
        int nSelected;
    } const arrCases[] = {{u"anna", 1}, {u"Bert", 2}, {u"ANNA", 0}, {u"Nobody", 0}};
    for (const Case& c : arrCases) {
        m_profileHost.m_strLast = c.szLast;
        CSelectPlayerDialog* pDialog = Open(1);
        ASSERT_NE(pDialog, nullptr);
        CSListBox* pList = List(pDialog);
        ASSERT_EQ(pList->GetCount(), 3);
        EXPECT_EQ(std::u16string(pList->GetLineText(1).GetText()), u"anna");
        EXPECT_EQ(pList->GetCurSel(), c.nSelected) << std::string(CSStringA::FromWide(c.szLast).GetText());
        EXPECT_EQ(dynamic_cast<CSEdit*>(pDialog->GetDlgItem(ID_PLAYER_NAME_EDIT))->GetMaxLength(), PLAYER_NAME_MAX_LENGTH);
    }
}

// The typed name is compared with the player names including case, and the path of the matching
// profile is loaded: anna leads to the folder anna1. ANNA matches none, so it becomes a new
// profile.
TEST_F(SelectPlayerDialogTest, ATypedNameLoadsItsProfileByExactNameElseCreatesOne)
{
    struct Case {
        const char16_t* szTyped;
        const char* szLoaded;   // null: a profile is created instead
    } const arrCases[] = {
        {u"anna", "Players\\anna1\\UserInfo.usr"},
        {u"Anna", "Players\\Anna\\UserInfo.usr"},
        {u"ANNA", nullptr},
        {u"Anna>", nullptr},
    };
    for (const Case& c : arrCases) {
        m_profileHost.m_arrLoaded.clear();
        m_profileHost.m_arrCreated.clear();
        CSelectPlayerDialog* pDialog = Open(1);
        ASSERT_NE(pDialog, nullptr);
        Type(pDialog, c.szTyped);
        Press(pDialog, ID_PLAYER_SELECT_BUTTON);
        // Loading and creating both end on the main screen, so only the host's records tell them
        // apart.
        EXPECT_TRUE(IsMainScreenCurrent());
        if (c.szLoaded) {
            ASSERT_EQ(m_profileHost.m_arrLoaded.size(), 1u);
            EXPECT_EQ(m_profileHost.m_arrLoaded[0], c.szLoaded);
            EXPECT_TRUE(m_profileHost.m_arrCreated.empty());
        } else {
            ASSERT_EQ(m_profileHost.m_arrCreated.size(), 1u);
            EXPECT_EQ(m_profileHost.m_arrCreated[0], c.szTyped);
        }
    }
}

// The checks run in a fixed order: first the name, then the free disk space, and only then is the
// host asked to create the profile. If that fails, the user sees the same message as for a bad
// name.
TEST_F(SelectPlayerDialogTest, RefusedNamesAndFailuresKeepTheDialogWithTheirMessage)
{
    struct Case {
        const char16_t* szTyped;
        int nFreeMegabytes;
        int bCreateSucceeds;
        const char* szMessage;
        bool bCreateAsked;
    } const arrCases[] = {
        {u"\t", 1000, 1, "translateInvalidCharactersInName", false},
        {u"   ", 1000, 1, "translateInvalidCharactersInName", false},
        {u"An<na", 1000, 1, "translateInvalidCharactersInName", false},
        {u"Carl", 0, 1, "translateMessageNotEnoughDiskSpaceInfo", false},
        {u"Carl", 1000, 0, "translateInvalidCharactersInName", true},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(CSStringA::FromWide(c.szTyped).GetText());
        m_profileHost.m_nFreeMegabytes = c.nFreeMegabytes;
        m_profileHost.m_bCreateSucceeds = c.bCreateSucceeds;
        m_profileHost.m_arrCreated.clear();
        Keys().clear();
        CSelectPlayerDialog* pDialog = Open(1);
        ASSERT_NE(pDialog, nullptr);
        // Boxes of earlier rounds may still be open, so only the increase counts.
        const int nBoxesBefore = CountMessageBoxes();
        Type(pDialog, c.szTyped);
        // Enter in the name field takes the same path as the select button.
        pDialog->WindowProc(DMSG_EDIT_ENTER, ID_PLAYER_NAME_EDIT, 1);
        EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
        EXPECT_EQ(CountMessageBoxes(), nBoxesBefore + 1);
        EXPECT_TRUE(WasTranslated(c.szMessage));
        // Shows where the attempt stopped: refused names and a full disk never reach the host, a
        // failed creation does.
        EXPECT_EQ(!m_profileHost.m_arrCreated.empty(), c.bCreateAsked);
    }
}

TEST_F(SelectPlayerDialogTest, AnEmptyNameTakesTheListSelectionOnlyWhenThereIsOne)
{
    CSelectPlayerDialog* pDialog = Open(1);
    ASSERT_NE(pDialog, nullptr);
    // The name field is empty as well, so there is nothing to load and the button has no effect.
    List(pDialog)->SetCurSel(-1, 0);
    Press(pDialog, ID_PLAYER_SELECT_BUTTON);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    EXPECT_TRUE(m_profileHost.m_arrLoaded.empty());

    // A profile that does not load leaves the dialog without a message.
    List(pDialog)->SetCurSel(2, 0);
    m_profileHost.m_bLoadSucceeds = 0;
    // A double click on a list line, sent as the plain Windows message number with the list's id.
    pDialog->WindowProc(0x203, ID_PLAYER_LIST, 0);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    EXPECT_EQ(CountMessageBoxes(), 0);

    m_profileHost.m_bLoadSucceeds = 1;
    pDialog->WindowProc(0x203, ID_PLAYER_LIST, 0);
    // The host also records attempts that fail, so the refused load is entry 0 and the successful
    // one entry 1.
    ASSERT_EQ(m_profileHost.m_arrLoaded.size(), 2u);
    EXPECT_EQ(m_profileHost.m_arrLoaded[1], "Players\\Bert\\UserInfo.usr");
    EXPECT_TRUE(IsMainScreenCurrent());
}

TEST_F(SelectPlayerDialogTest, DeletionAsksAndOnlyYesRemovesTheProfileFromListAndArray)
{
    CSelectPlayerDialog* pDialog = Open(1);
    ASSERT_NE(pDialog, nullptr);
    List(pDialog)->SetCurSel(1, 0);
    Press(pDialog, ID_PLAYER_DELETE_BUTTON);
    EXPECT_EQ(CountMessageBoxes(), 1);
    EXPECT_TRUE(WasTranslated("translatePlayerDeletionQuestion"));

    // No keeps everything.
    pDialog->GetDeleteAnswer()->Set(IDNO);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // The timer resets the answer after using it; otherwise the next timer would act on the same
    // answer again.
    EXPECT_EQ(pDialog->GetDeleteAnswer()->Get(), MESSAGE_BOX_NO_ANSWER);
    EXPECT_TRUE(m_profileHost.m_arrDeleted.empty());
    EXPECT_EQ(List(pDialog)->GetCount(), 3);

    // A failed deletion keeps list and array.
    m_profileHost.m_bDeleteSucceeds = 0;
    // The answer is set directly, without pressing the button again: the timer acts on any answer
    // it finds and on the current selection.
    pDialog->GetDeleteAnswer()->Set(IDYES);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(List(pDialog)->GetCount(), 3);
    EXPECT_EQ(pDialog->GetPlayers().GetSize(), 3);

    m_profileHost.m_bDeleteSucceeds = 1;
    pDialog->GetDeleteAnswer()->Set(IDYES);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    // The refused attempt and the successful one. The answer No left no entry.
    ASSERT_EQ(m_profileHost.m_arrDeleted.size(), 2u);
    EXPECT_EQ(m_profileHost.m_arrDeleted[1], "Players\\anna1\\UserInfo.usr");
    ASSERT_EQ(List(pDialog)->GetCount(), 2);
    ASSERT_EQ(pDialog->GetPlayers().GetSize(), 2);
    EXPECT_EQ(std::u16string(List(pDialog)->GetLineText(1).GetText()), u"Bert");
    EXPECT_EQ(std::u16string(pDialog->GetPlayers()[1].m_strName.GetText()), u"Bert");
    EXPECT_EQ(pDialog->GetDeleteAnswer()->Get(), MESSAGE_BOX_NO_ANSWER);
}

TEST_F(SelectPlayerDialogTest, ADisabledListIsNeitherSelectedFromNorDeletedFrom)
{
    CSelectPlayerDialog* pDialog = Open(1);
    ASSERT_NE(pDialog, nullptr);
    // The line stays selected, so it is the disabled state alone that makes both buttons do
    // nothing, without even a message.
    List(pDialog)->EnableWindow(0);
    Press(pDialog, ID_PLAYER_DELETE_BUTTON);
    Press(pDialog, ID_PLAYER_SELECT_BUTTON);
    EXPECT_EQ(CountMessageBoxes(), 0);
    EXPECT_TRUE(m_profileHost.m_arrLoaded.empty());
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
}

} // namespace

// The opening parameter also decides what Escape and the back button mean: return to the main
// screen, or leave the game after a question.
TEST_F(SelectPlayerDialogTest, EscapeGoesBackToTheMainScreenOrAtStartUpAsksToLeaveTheGame)
{
    // With the setting at 0 the start-up case below shows the dialog instead of loading the last
    // player at once.
    OpenSettingsKey("Interface").WriteDword("SelectLastPlayer", 0);
    constexpr int SCAN_ESCAPE = 1, KEY_ESCAPE = 27;
    ASSERT_NE(Open(1), nullptr);
    PressKey(SCAN_ESCAPE, KEY_ESCAPE);
    EXPECT_TRUE(IsMainScreenCurrent()) << "opened from the main screen, it goes back there";

    CSelectPlayerDialog* pDialog = Open(0);
    ASSERT_NE(pDialog, nullptr);
    CSStringW strBack;
    pDialog->GetDlgItemText(ID_PLAYER_BACK_BUTTON, strBack);
    EXPECT_EQ(std::u16string(strBack.GetText()), u"translateSelectPlayerExit") << "at start-up there is no screen to go back to";
    PressKey(SCAN_ESCAPE, KEY_ESCAPE);
    // Escape only raises the question; the dialog stays current until it has been answered.
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    EXPECT_EQ(CountMessageBoxes(), 1) << "the exit question";
    EXPECT_TRUE(WasTranslated("translateExitQuestion"));
}
