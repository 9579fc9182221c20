/*
 * Drives the registry of main menu dialogs and the switch from one dialog to another, then checks
 * the dialog stack, the current dialog and what the test host recorded. SetUp adds three ids to
 * the registry, gives them templates of 200 by 100 and links a background picture; the tests open
 * them through ShowMainMenuDialog. CSwitchingDialog asks for a further switch while it is being
 * closed, steered by s_nSwitchOnDestroy, which a test sets after the dialog is open. The exit
 * question is answered either through its box or directly through the shared answer handle.
 */
#include "gamecore/Interface/Menu/MainMenuDialogs.h"

#include "../Controls/ToolkitFixture.h"
#include "TestMenuHost.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"

#include <gtest/gtest.h>

namespace {

// Test dialogs registered under ids of their own; a switch made while being closed is chosen per test.
constexpr int ID_SWITCHER = 9001;
constexpr int ID_PLAIN = 9002;
constexpr int ID_TARGET = 9003;
// A value below 0 means no switch. CSwitchingDialog resets it on use, so a test's setting works
// for one closing.
int s_nSwitchOnDestroy = -1;

class CSwitchingDialog : public CMainMenuDialog {
public:
    int WindowProc(int nMessage, int nWParam, int nLParam) override
    {
        if (nMessage == DMSG_DESTROY && s_nSwitchOnDestroy >= 0) {
            const int nId = s_nSwitchOnDestroy;
            // Cleared before the nested call, so a DMSG_DESTROY that arrives during that call
            // cannot start another switch.
            s_nSwitchOnDestroy = -1;
            ShowMainMenuDialog(nId, 0);
        }
        // The base class still gets DMSG_DESTROY after the nested switch, so the closing dialog
        // goes through its normal handling.
        return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
    }
};

class MainMenuDialogsTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // The previous host is kept so that TearDown can put it back; m_menuHost dies with the
        // test object.
        m_pPreviousHost = SetMainMenuHost(&m_menuHost);
        WritePicture("Main.bmp", 64, 48);
        MountData();
        // BkgTest is the link name that two of the registrations below pass, which is how their
        // dialogs come by Main.bmp.
        SetCustomData("BkgLinks", {"BkgTest Main.bmp"});
        LoadDialogBackgroundData();
        CDialogTemplateWriter writer;
        // The first pair spells out its type, and the remaining braced pairs are converted to it.
        for (const auto& [strName, nId] : {std::pair<std::string, int>{"IDD_SWITCHER", ID_SWITCHER},
                                           {"IDD_PLAIN", ID_PLAIN}, {"IDD_TARGET", ID_TARGET}}) {
            writer.Define(strName, nId);
            writer.BeginDialog(strName, 0, 0, 200, 100, "WS_VISIBLE");
            writer.EndDialog();
        }
        LoadTemplates(writer);
        // SetUp runs before each test but the registrations last for the whole process, so the
        // static flag keeps the ids from being registered twice.
        static bool s_bRegistered = false;
        if (!s_bRegistered) {
            s_bRegistered = true;
            RegisterMainMenuDialog("BkgTest", ID_SWITCHER, [] { return static_cast<CMainMenuDialog*>(new CSwitchingDialog); },
                                   0);
            // Registered without a factory; the tests still get a CMainMenuDialog for this id.
            RegisterMainMenuDialog("BkgTest", ID_PLAIN, nullptr, 0);
            // The last argument is 1 here and 0 for the other two: this dialog stays full screen
            // while a game runs.
            RegisterMainMenuDialog("", ID_TARGET, nullptr, 1);
        }
    }
    void TearDown() override
    {
        // The menu closes while m_menuHost is still installed, because closing reports to the
        // host, as m_nOnlineClosed shows further down.
        CloseMainMenu(1);
        SetMainMenuHost(m_pPreviousHost);
        CToolkitTest::TearDown();
    }

    CTestMenuHost m_menuHost;
    IMainMenuHost* m_pPreviousHost = nullptr;
};

TEST_F(MainMenuDialogsTest, TheRegistryHoldsTheFrontEndDialogsOnceEach)
{
    for (int nId : {MAIN_MENU_SCREEN, MAIN_MENU_SELECT_PLAYER, MAIN_MENU_SELECT_CONTROLLER, MAIN_MENU_SLIDE_SHOW})
        EXPECT_GE(FindMainMenuDialog(nId), 0) << nId;
    EXPECT_EQ(FindMainMenuDialog(4242), -1);
    // Lookups return positions, and the front end's own entries come before those SetUp adds.
    EXPECT_LT(FindMainMenuDialog(MAIN_MENU_SCREEN), FindMainMenuDialog(ID_PLAIN));
}

TEST_F(MainMenuDialogsTest, SwitchingClosesTheCurrentDialogAndUnknownIdsLeaveNone)
{
    CMainMenuDialog* pFirst = ShowMainMenuDialog(ID_PLAIN, 0);
    ASSERT_NE(pFirst, nullptr);
    // The reference keeps the object alive after the switch has closed it, so IsCreated can still
    // be asked.
    const DialogRef pHeld = HoldDialog(pFirst);
    EXPECT_EQ(GetCurrentMainMenuDialog(), pFirst);
    // Outside a game: the linked picture and the full-screen mark.
    EXPECT_NE(pFirst->GetDlgItem(ID_DIALOG_BACKGROUND), nullptr);
    EXPECT_TRUE(pFirst->GetStateWord() & DLG_FULL_SCREEN);

    // An id that is not registered still closes the current dialog; the call returns null and
    // nothing takes its place.
    EXPECT_EQ(ShowMainMenuDialog(4242, 0), nullptr);
    EXPECT_FALSE(pFirst->IsCreated());
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr);

    ASSERT_NE(ShowMainMenuDialog(ID_PLAIN, 0), nullptr);
    EXPECT_EQ(ShowMainMenuDialog(-1, 0), nullptr);
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr);
}

TEST_F(MainMenuDialogsTest, InAGameDialogsOpenBareUnlessRegisteredFullScreen)
{
    m_menuHost.m_bGameRunning = 1;
    CMainMenuDialog* pPlain = ShowMainMenuDialog(ID_PLAIN, 0);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetDlgItem(ID_DIALOG_BACKGROUND), nullptr);
    EXPECT_FALSE(pPlain->GetStateWord() & DLG_FULL_SCREEN);
    CMainMenuDialog* pTarget = ShowMainMenuDialog(ID_TARGET, 0);
    ASSERT_NE(pTarget, nullptr);
    EXPECT_TRUE(pTarget->GetStateWord() & DLG_FULL_SCREEN);
}

TEST_F(MainMenuDialogsTest, ADialogThatSwitchesWhileClosedWinsTheSwitch)
{
    ASSERT_NE(ShowMainMenuDialog(ID_SWITCHER, 0), nullptr);
    // Set once the switcher is open. Asking for ID_PLAIN then closes it, its DMSG_DESTROY opens
    // ID_TARGET, and the outer call returns that dialog instead of making the plain one.
    s_nSwitchOnDestroy = ID_TARGET;
    CMainMenuDialog* pResult = ShowMainMenuDialog(ID_PLAIN, 0);
    ASSERT_NE(pResult, nullptr);
    EXPECT_EQ(pResult, GetCurrentMainMenuDialog());
    EXPECT_EQ(FindDialogOnStack(pResult), InterfaceRoot().arrStack.GetSize() - 1);
    EXPECT_EQ(pResult->GetTemplateRect().Width(), 200);
    // The requested dialog was never made: only the target stands on the stack.
    int nMenuDialogs = 0;
    for (const CRef<CInterfaceItem>& pItem : InterfaceRoot().arrStack)
        nMenuDialogs += dynamic_cast<CMainMenuDialog*>(pItem.Get()) ? 1 : 0;
    EXPECT_EQ(nMenuDialogs, 1);
}

TEST_F(MainMenuDialogsTest, BoxesOfThePreviousScreenGoAndTheExitQuestionSurvivesItsDialog)
{
    CMainMenuDialog* pScreen = ShowMainMenuDialog(ID_PLAIN, 0);
    ASSERT_NE(pScreen, nullptr);
    ASSERT_NE(ShowMessageBox(u"Stale", MB_SET_OK, nullptr, 0), nullptr);
    ASSERT_NE(ShowMainMenuDialog(ID_TARGET, 0), nullptr);
    for (const CRef<CInterfaceItem>& pItem : InterfaceRoot().arrStack)
        EXPECT_EQ(dynamic_cast<CMessageBoxDialog*>(pItem.Get()), nullptr);

    // The exit question stays open while the menu closes under it; its answer goes to the shared handle.
    CMainMenuDialog* pCurrent = GetCurrentMainMenuDialog();
    MessageBoxAnswer pAnswer;
    // After Share both handles refer to one answer, so it can be read here once the dialog that
    // asked is gone.
    pAnswer.Share(pCurrent->GetExitAnswer());
    pCurrent->WindowProc(DMSG_COMMAND, ID_EXIT_BUTTON, 0);
    // The question is the newest dialog, so it is the last entry of the stack.
    auto* pBox = dynamic_cast<CMessageBoxDialog*>(InterfaceRoot().arrStack[InterfaceRoot().arrStack.GetSize() - 1].Get());
    ASSERT_NE(pBox, nullptr);
    const DialogRef pHeldBox = HoldDialog(pBox);
    CloseMainMenu(1);
    EXPECT_EQ(GetCurrentMainMenuDialog(), nullptr);
    EXPECT_EQ(m_menuHost.m_nOnlineClosed, 1);
    pBox->OnXPadButtonDown(PAD_ANSWER_B);
    EXPECT_EQ(pAnswer->Get(), IDNO);
}

TEST_F(MainMenuDialogsTest, YesToTheExitQuestionEndsTheProgramUnlessTheSlideShowOpens)
{
    for (int bSlideShow : {0, 1}) {
        m_menuHost.m_bSlideShow = bSlideShow;
        // Reset per round, because the host object serves both rounds and a code from one would
        // show in the next.
        m_menuHost.m_nQuitCode = 0;
        CMainMenuDialog* pDialog = ShowMainMenuDialog(ID_PLAIN, 0);
        ASSERT_NE(pDialog, nullptr);
        pDialog->WindowProc(DMSG_COMMAND, ID_EXIT_BUTTON, 0);
        // The dialog looks for the answer on its timer message, so a tick without an answer must
        // leave the quit code at 0.
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
        EXPECT_EQ(m_menuHost.m_nQuitCode, 0) << "no answer yet";
        pDialog->GetExitAnswer()->Set(IDYES);
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
        EXPECT_EQ(m_menuHost.m_nQuitCode, bSlideShow ? 0 : QUIT_CODE);
        // The answer was set directly and not through the box, so whatever is still open is
        // cleared before the next round.
        CloseAllDialogs(1);
    }
}

} // namespace
