/*
 * Asks the installed online game side for a screen and then looks for the result in the interface:
 * the login in the current main menu dialog, the version notice at the top of the interface stack.
 * The fixture builds both dialog templates and loads them before it installs the side and the menu
 * registrar that the tests rely on.
 */
#include "gamecore/App/Network/GameOnlineSide.h"

#include "core/gamecore/Interface/Controls/ToolkitFixture.h"
#include "gamecore/Interface/Online/OnlineDialogKinds.h"
#include "gamecore/Interface/Online/OnlineFrontEndDialogs.h"
#include "gamecore/Interface/Online/ZNLoginDialog.h"
#include "gamecore/network/Online/OnlineGameSide.h"

#include <gtest/gtest.h>

namespace {

// The screens the online connection asks the game for: the login dialog with the service's name and
// the invalid-version notice, from small templates.
class GameOnlineSideScreens : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_LOGIN", ZN_DIALOG_LOGIN);
        writer.Define("IDC_NAME", ID_ZN_LOGIN_NAME);
        writer.BeginDialog("IDD_LOGIN", 0, 0, 300, 100, "WS_VISIBLE");
        writer.Control("EDITTEXT", false, "", "IDC_NAME", 10, 10, 200, 20);
        writer.EndDialog();
        writer.Define("IDD_INVALID", ZN_TEMPLATE_INVALID_VERSION);
        writer.BeginDialog("IDD_INVALID", 0, 0, 200, 100, "WS_VISIBLE");
        writer.EndDialog();
        LoadTemplates(writer);
        InstallGameOnlineSide(true);
        SetMainMenuRowsRegistrar(RegisterOnlineMainMenuDialogs);
    }
    void TearDown() override
    {
        // The side, the menu and the registrar are undone while the toolkit is still up; the base
        // teardown comes last.
        InstallGameOnlineSide(false);
        CloseMainMenu(1);
        SetMainMenuRowsRegistrar(nullptr);
        CToolkitTest::TearDown();
    }
};

} // namespace

TEST_F(GameOnlineSideScreens, TheRefusedLoginsNameReachesTheLoginDialog)
{
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_LOGIN, u"fromServer");
    // The interface may have opened the dialog already; else it opens here, as the menu would.
    CMainMenuDialog* pDialog = GetCurrentMainMenuDialog();
    // Either way the dialog is looked at only after ShowScreen has received the name, so a dialog
    // opened late must still show it.
    if (!pDialog)
        pDialog = ShowMainMenuDialog(ZN_DIALOG_LOGIN, 0);
    ASSERT_NE(pDialog, nullptr);
    auto* pName = dynamic_cast<CSDialogItem*>(pDialog->GetDlgItem(ID_ZN_LOGIN_NAME));
    // The cast gives null for a missing control as well as for one of another type, and the
    // assertion stops the test before the pointer is used.
    ASSERT_NE(pName, nullptr);
    EXPECT_EQ(std::u16string(pName->GetControlText().GetText()), u"fromServer");
}

TEST_F(GameOnlineSideScreens, AnotherGameVersionShowsTheNoticeOnTop)
{
    GetOnlineGameSide().ShowScreen(ONLINE_SCREEN_INVALID_VERSION, {});
    // The last entry is the topmost item. The index assumes a stack that isn't empty, since a size
    // of 0 would give -1.
    const CRef<CInterfaceItem>& pTop = InterfaceRoot().arrStack[InterfaceRoot().arrStack.GetSize() - 1];
    auto* pNotice = dynamic_cast<CSDialog*>(pTop.Get());
    ASSERT_NE(pNotice, nullptr);
    EXPECT_EQ(pNotice->GetDialogType(), DIALOG_KIND_INVALID_GAME_VERSION);
}
