// The update check's three dialogs: the outcome texts polled from the worker's word, the turning bar,
// the cancel that waits for the worker, the download button that quits with the announced address, and
// the connection-settings page (its radio modes, the Tab ring) against a local HTTPS server.
#include "gamecore/Interface/Menu/CheckUpdatesDialogs.h"

#include "../Controls/ToolkitFixture.h"
#include "TestMenuHost.h"
#include "common/HttpTestServer.h"
#include "common/ScopedEnv.h"
#include "common/WaitUntil.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Menu/MainMenuHost.h"
#include "gamecore/Interface/Menu/UpdateCheck.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

namespace {

// An announced path holding an icon tag and an ampersand.
constexpr const char* MARKUP_PATH = "/get/<ico0t0l,0,0,1,1,'x.dds'>&more";

// The narrow conversion is a temporary; building the std::string copies its characters before it
// goes away, so callers may keep the result.
std::string Narrow(const CSStringW& strText)
{
    return CSStringA::FromWide(strText.GetText()).GetText();
}

// Fixture for checks that run on a worker while the test thread stands in for the message loop by
// calling WindowProc itself. The server and the environment guard are members, so they are
// destroyed after TearDown has waited for the worker that depends on them.
class CheckUpdatesDialogsTest : public CToolkitTest {
protected:
    void SetUp() override
    {
        CToolkitTest::SetUp();
        // The registry is reopened on a file in the test's own folder, so the settings written
        // here stay out of any other store. This has to precede the first dialog: the check takes
        // its address from there, and the "no address" row relies on none being set.
        GetRegistryStore().Close();
        GetRegistryStore().Open("", m_dir.File("registry"));
        // The previous host is kept for TearDown. Until then the dialogs' requests to open an
        // address or restore the window land in m_menuHost, where the tests read them back.
        m_pPreviousHost = SetMainMenuHost(&m_menuHost);
        MountData();
        CDialogTemplateWriter writer;
        // Binds the symbolic names used in the templates below to the numeric ids the tests and
        // dialogs look up.
        writer.Define("IDD_CHECK", MAIN_MENU_CHECK_UPDATES);
        writer.Define("IDD_SETTINGS", MAIN_MENU_CHECK_UPDATES_SETTINGS);
        writer.Define("IDD_INFO", MAIN_MENU_CHECK_UPDATES_INFO);
        writer.Define("IDD_MAIN", MAIN_MENU_SCREEN);
        writer.Define("IDC_STATUS", ID_UPDATE_STATUS_TEXT);
        writer.Define("IDC_BACK", ID_MENU_BACK);
        writer.Define("IDC_SECOND", ID_MENU_SECOND);
        writer.Define("IDC_CONFIG", ID_UPDATE_CONNECTION_SETTINGS);
        writer.Define("IDC_DIRECT", ID_UPDATE_RADIO_DIRECT);
        writer.Define("IDC_PRECONFIGURED", ID_UPDATE_RADIO_PRECONFIGURED);
        writer.Define("IDC_PROXY", ID_UPDATE_RADIO_PROXY);
        writer.Define("IDC_PROXY_EDIT", ID_UPDATE_PROXY_EDIT);
        writer.Define("IDC_USER", ID_UPDATE_USER_EDIT);
        writer.Define("IDC_PASSWORD", ID_UPDATE_PASSWORD_EDIT);

        writer.BeginDialog("IDD_CHECK", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Control("LTEXT", true, "", "IDC_STATUS", 10, 10, 380, 40);
        writer.Control("PUSHBUTTON", true, "Cancel", "IDC_BACK", 10, 250, 100, 20);
        // Starts hidden, so a test that finds it visible knows that the dialog revealed it for the
        // outcome.
        writer.Control("PUSHBUTTON", true, "Download", "IDC_SECOND", 200, 250, 100, 20, "NOT WS_VISIBLE");
        writer.EndDialog();
        writer.BeginDialog("IDD_SETTINGS", 0, 0, 400, 300, "WS_VISIBLE");
        writer.GenericControl("Direct", "IDC_DIRECT", "Button", "BS_AUTORADIOBUTTON | WS_GROUP", 10, 10, 100, 16);
        writer.GenericControl("System", "IDC_PRECONFIGURED", "Button", "BS_AUTORADIOBUTTON", 10, 30, 100, 16);
        writer.GenericControl("Proxy", "IDC_PROXY", "Button", "BS_AUTORADIOBUTTON", 10, 50, 100, 16);
        writer.Control("EDITTEXT", false, "", "IDC_PROXY_EDIT", 10, 80, 200, 20);
        writer.Control("EDITTEXT", false, "", "IDC_USER", 10, 110, 200, 20);
        writer.Control("EDITTEXT", false, "", "IDC_PASSWORD", 10, 140, 200, 20);
        writer.Control("PUSHBUTTON", true, "Back", "IDC_BACK", 10, 250, 100, 20);
        writer.Control("PUSHBUTTON", true, "Apply", "IDC_SECOND", 200, 250, 100, 20);
        writer.EndDialog();
        // These two screens need no controls: the tests look at which dialog is current and send
        // commands straight to WindowProc.
        for (const char* szName : {"IDD_INFO", "IDD_MAIN"}) {
            writer.BeginDialog(szName, 0, 0, 400, 300, "WS_VISIBLE");
            writer.EndDialog();
        }
        LoadTemplates(writer);
    }
    void TearDown() override
    {
        // The order matters: the worker is cancelled and waited for while the registry and the
        // test host are still in place, then the menu closes against the test host, and after that
        // the previous host returns.
        CancelUpdateCheck();
        WaitForUpdateCheck();
        CloseMainMenu(1);
        SetMainMenuHost(m_pPreviousHost);
        GetRegistryStore().Close();
        CToolkitTest::TearDown();
    }
    // Points the check at m_server and names that server's certificate as the trusted one for the
    // HTTPS connection. The tests call it after StartServer and before they open the dialog,
    // because opening the dialog starts the check.
    void UseServer()
    {
        OpenSettingsKey("Update").WriteString("UpdateCheckAddress", m_server.Origin() + "/update/check");
        OpenSettingsKey("Update").WriteString("UpdateTrustedCertificate", m_server.CertificatePath());
    }
    // The words "new" and "markup" select replies that quote an address on this server; any other
    // text is sent as the body unchanged. StartServer("new") thus answers "Get it: ", the origin,
    // "/get/qm-2.tar.gz" and a newline, while "QM_UPDATE_NONE" goes out as it stands.
    bool StartServer(const std::string& strBody)
    {
        std::filesystem::create_directories(m_dir.File("server"));
        // The reply is put together when a request comes in, so Origin is asked of a server that
        // is already running. strBody is captured by value because the handler outlives this call.
        return m_server.Start(true, m_dir.File("server"), [this, strBody](const SHttpTestRequest&) {
            if (strBody == "markup")
                return SHttpTestReply{200, "Get it: " + m_server.Origin() + MARKUP_PATH + "\n"};
            return SHttpTestReply{200, strBody == "new" ? "Get it: " + m_server.Origin() + "/get/qm-2.tar.gz\n" : strBody};
        });
    }
    // Waits for the worker's final outcome, then gives the dialog one timer message.
    void WaitAndTick(CSDialog* pDialog)
    {
        // Both -1 and UPDATE_CHECK_CONNECTING mean that there is no outcome yet, so the wait goes
        // on through either.
        EXPECT_TRUE(WaitUntil([] {
            const int nStatus = GetUpdateDialogStatus();
            return nStatus != -1 && nStatus != UPDATE_CHECK_CONNECTING;
        }));
        // The status can be published before the worker has ended. Waiting here lets the timer
        // message meet a finished worker, which a cancelled dialog needs before it closes.
        WaitForUpdateCheck();
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
    }
    // An id without a dialog item gives "(none)", so a missing control fails the comparison with a
    // readable text instead of a null access.
    static std::string ItemText(CSDialog* pDialog, int nId)
    {
        auto* pItem = dynamic_cast<CSDialogItem*>(pDialog->GetDlgItem(nId));
        return pItem ? Narrow(pItem->GetControlText()) : "(none)";
    }
    static CSDialogItem* Item(CSDialog* pDialog, int nId) { return dynamic_cast<CSDialogItem*>(pDialog->GetDlgItem(nId)); }

    CTestMenuHost m_menuHost;
    IMainMenuHost* m_pPreviousHost = nullptr;
    CHttpTestServer m_server;
    // Clears https_proxy for the life of the fixture, so that a proxy set in the environment of
    // the test run does not come between the check and the local server.
    CScopedEnv m_noProxy{"https_proxy", nullptr};
};

} // namespace

// dynamic_cast gives null for a dialog of another class as well as for no dialog, so one check
// covers both. The last dialog also starts a check, which TearDown ends.
TEST_F(CheckUpdatesDialogsTest, TheThreeDialogsOpenAsTheirClasses)
{
    EXPECT_NE(dynamic_cast<CCheckUpdatesConnectionInfoDialog*>(ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_INFO, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CCheckUpdatesConnectionSettingsDialog*>(ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_SETTINGS, 0)),
              nullptr);
    EXPECT_NE(dynamic_cast<CCheckUpdatesDialog*>(ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0)), nullptr);
}

// Runs one whole check per row, the reply deciding the text: status 200 with QM_UPDATE_NONE ends
// in translateCheckUpdatesNotAvailable, a 500 with an empty body in
// translateCheckUpdatesStatusConnectionFailed. The expected texts are the translation keys
// themselves.
TEST_F(CheckUpdatesDialogsTest, EachFinalOutcomeShowsItsTextAndTheCloseCaption)
{
    struct Case {
        const char* szName;
        bool bServer; // false: no server address configured
        SHttpTestReply reply;
        const char* szText;
    } cases[] = {
        {"no address", false, {}, "translateCheckUpdatesStatusNoServerAddress"},
        {"none", true, {200, "QM_UPDATE_NONE"}, "translateCheckUpdatesNotAvailable"},
        {"server", true, {200, "QM_UPDATE_SERVER_ERROR"}, "translateCheckUpdatesStatusServerErrorConnection"},
        {"database", true, {200, "QM_UPDATE_DATABASE_ERROR"}, "translateCheckUpdatesStatusServerErrorDatabase"},
        {"failed", true, {500, ""}, "translateCheckUpdatesStatusConnectionFailed"},
    };
    for (const Case& c : cases) {
        // Each round has its own server, destroyed with the loop body. The worker is done by then,
        // because WaitAndTick has waited for it.
        CHttpTestServer server;
        if (c.bServer) {
            const std::string strFolder = m_dir.File(std::string("server-") + c.szName);
            std::filesystem::create_directories(strFolder);
            ASSERT_TRUE(server.Start(true, strFolder, [&c](const SHttpTestRequest&) { return c.reply; }));
            OpenSettingsKey("Update").WriteString("UpdateCheckAddress", server.Origin() + "/update/check");
            OpenSettingsKey("Update").WriteString("UpdateTrustedCertificate", server.CertificatePath());
        }
        auto* pDialog = dynamic_cast<CCheckUpdatesDialog*>(ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0));
        ASSERT_NE(pDialog, nullptr);
        // Keeps the dialog object alive after Close has taken it off the screen, so that IsCreated
        // can still be asked of it.
        const DialogRef pHeld = HoldDialog(pDialog);
        // rfind from position 0 can match at the start only, which makes this a prefix test. It
        // holds for the row without an address too, since the outcome appears with the timer
        // message and not on opening.
        EXPECT_EQ(ItemText(pDialog, ID_UPDATE_STATUS_TEXT).rfind("translateCheckUpdatesStatusConnecting |", 0), 0u) << c.szName;
        WaitAndTick(pDialog);
        EXPECT_EQ(ItemText(pDialog, ID_UPDATE_STATUS_TEXT), c.szText) << c.szName;
        EXPECT_EQ(ItemText(pDialog, ID_MENU_BACK), "translateDialogButtonClose") << c.szName;
        EXPECT_FALSE(Item(pDialog, ID_MENU_SECOND)->IsVisible()) << c.szName;
        EXPECT_TRUE(pDialog->IsFinished());
        // Finished: Close goes back to the main screen.
        pDialog->WindowProc(DMSG_COMMAND, ID_MENU_BACK, 0);
        EXPECT_FALSE(pDialog->IsCreated());
        ASSERT_NE(GetCurrentMainMenuDialog(), nullptr);
        EXPECT_EQ(dynamic_cast<CCheckUpdatesDialog*>(GetCurrentMainMenuDialog()), nullptr);
        // The server of this round is about to go, so its address must not be left for a later
        // row.
        OpenSettingsKey("Update").WriteString("UpdateCheckAddress", "");
    }
}

// The address is cut out of the reply: of "Get it: ", the origin, "/get/qm-2.tar.gz" and the
// newline, just the part from the origin to "gz" may reach the host, and it must arrive once.
TEST_F(CheckUpdatesDialogsTest, ANewVersionShowsTheDownloadButtonWhichQuitsWithExactlyThatAddress)
{
    ASSERT_TRUE(StartServer("new"));
    UseServer();
    auto* pDialog = ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0);
    ASSERT_NE(pDialog, nullptr);
    const DialogRef pHeld = HoldDialog(pDialog);
    WaitAndTick(pDialog);
    const std::string strAddress = m_server.Origin() + "/get/qm-2.tar.gz";
    // The key itself is the format without a language, so the address text follows it unformatted.
    EXPECT_NE(ItemText(pDialog, ID_UPDATE_STATUS_TEXT).find("translateCheckUpdateNewAvailable"), std::string::npos);
    EXPECT_TRUE(Item(pDialog, ID_MENU_SECOND)->IsVisible());
    EXPECT_EQ(ItemText(pDialog, ID_MENU_BACK), "translateDialogButtonClose");
    pDialog->WindowProc(DMSG_COMMAND, ID_MENU_SECOND, 0);
    EXPECT_EQ(m_menuHost.m_arrOpened, std::vector<std::string>{strAddress});
}

// The outcome text of a new version with its address in it, every other key as itself.
int TranslateNewVersion(CSStringW& strText, const char* szKey)
{
    const bool bKnown = std::string(szKey) == "translateCheckUpdateNewAvailable";
    // The dialog puts the announced address where %s stands, which is how the escaped path gets
    // into the status text checked below.
    strText = bKnown ? CSStringW(u"New: %s") : CSStringW::FromAnsi(szKey);
    return bKnown ? 1 : 0;
}

TEST_F(CheckUpdatesDialogsTest, AnAnnouncedAddressHoldingMarkupShowsAsTypedAndOpensUnchanged)
{
    // The destructor puts the hook back even when a failed ASSERT leaves the test body early;
    // otherwise later tests would translate through the replacement.
    struct SHook {
        TranslateFn pfnPrevious = std::exchange(TranslateHook, TranslateNewVersion);
        ~SHook() { TranslateHook = pfnPrevious; }
    } hook;
    ASSERT_TRUE(StartServer("markup"));
    UseServer();
    auto* pDialog = ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0);
    ASSERT_NE(pDialog, nullptr);
    const DialogRef pHeld = HoldDialog(pDialog);
    WaitAndTick(pDialog);
    const std::string strStatus = ItemText(pDialog, ID_UPDATE_STATUS_TEXT);
    // In the shown text "<" becomes "<<>" and "&" becomes "&&", so the icon tag appears as
    // characters and not as a picture. The ">" and the rest of the path stay as they are.
    EXPECT_NE(strStatus.find("/get/<<>ico0t0l,0,0,1,1,'x.dds'>&&more"), std::string::npos) << strStatus;
    pDialog->WindowProc(DMSG_COMMAND, ID_MENU_SECOND, 0);
    // The host receives the path without the doubled characters: escaping belongs to the display
    // and must not get into the address.
    EXPECT_EQ(m_menuHost.m_arrOpened, std::vector<std::string>{m_server.Origin() + MARKUP_PATH});
}

TEST_F(CheckUpdatesDialogsTest, CancelWaitsForTheWorkerThenShowsTheMainScreenWithoutAnOutcome)
{
    ASSERT_TRUE(StartServer("QM_UPDATE_NONE"));
    UseServer();
    // A held reply keeps the worker in the middle of its request, which gives the test a steady
    // moment to press Cancel. It is set before the dialog opens, as that sends the request.
    m_server.HoldReplies(true);
    auto* pDialog = dynamic_cast<CCheckUpdatesDialog*>(ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0));
    ASSERT_NE(pDialog, nullptr);
    const DialogRef pHeld = HoldDialog(pDialog);
    ASSERT_TRUE(WaitUntil([&] { return m_server.WaitingCount() == 1; }));
    // "Connecting" came from the worker; the window is restored on this thread, in the timer message.
    ASSERT_TRUE(WaitUntil([] { return GetUpdateDialogStatus() == UPDATE_CHECK_CONNECTING; }));
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(m_menuHost.m_nRestored, 1);

    const std::string strBefore = ItemText(pDialog, ID_UPDATE_STATUS_TEXT);
    // With the worker still busy, Cancel does not close anything yet: the dialog stays created and
    // current until a timer message comes after the worker has finished.
    pDialog->WindowProc(DMSG_COMMAND, ID_MENU_BACK, 0);
    EXPECT_TRUE(pDialog->IsCreated());
    EXPECT_EQ(GetCurrentMainMenuDialog(), pDialog);
    m_server.HoldReplies(false);
    WaitAndTick(pDialog);
    EXPECT_FALSE(pDialog->IsCreated());
    // The text is still the one from before the cancel, so the outcome of an abandoned check is
    // not written to the dialog on its way out.
    EXPECT_EQ(ItemText(pDialog, ID_UPDATE_STATUS_TEXT), strBefore);
    ASSERT_NE(GetCurrentMainMenuDialog(), nullptr);
    EXPECT_EQ(dynamic_cast<CCheckUpdatesDialog*>(GetCurrentMainMenuDialog()), nullptr);
}

TEST_F(CheckUpdatesDialogsTest, TheBarTurnsAtMostEveryFiveCounts)
{
    // While the reply is held the status stays at connecting, so no outcome text can replace the
    // bar during the steps below.
    m_server.HoldReplies(true);
    ASSERT_TRUE(StartServer("QM_UPDATE_NONE"));
    UseServer();
    m_host.m_nTime = 100;
    CSDialog* pDialog = ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES, 0);
    ASSERT_NE(pDialog, nullptr);
    const DialogRef pHeld = HoldDialog(pDialog);
    std::string strShown;
    // The bar expected after each turn, beginning with the one drawn on opening. The fifth entry
    // repeats the first to cover the wrap after four pictures.
    const char* const BAR[] = {"|", "/", "-", "\\", "|"};
    strShown = ItemText(pDialog, ID_UPDATE_STATUS_TEXT);
    EXPECT_EQ(strShown, "translateCheckUpdatesStatusConnecting |");
    for (int nStep = 1; nStep < 5; ++nStep) {
        // Time starts at 100: at 104 the bar is still "|", at 105 it becomes "/", at 109 it stays
        // and at 110 it becomes "-". The five counts run from the last turn.
        m_host.m_nTime += 4;
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
        EXPECT_EQ(ItemText(pDialog, ID_UPDATE_STATUS_TEXT), strShown) << nStep;
        m_host.m_nTime += 1;
        pDialog->WindowProc(DMSG_TIMER, 0, 0);
        strShown = ItemText(pDialog, ID_UPDATE_STATUS_TEXT);
        EXPECT_EQ(strShown, std::string("translateCheckUpdatesStatusConnecting ") + BAR[nStep]) << nStep;
    }
    // Lets the pending request finish before TearDown waits for the worker.
    m_server.HoldReplies(false);
}

TEST_F(CheckUpdatesDialogsTest, SettingsPageStartsDirectAndAppliesTheCheckedMode)
{
    struct Case {
        int nRadio; // 0: all cleared
        int nMode;
    } cases[] = {{ID_UPDATE_RADIO_DIRECT, 0}, {ID_UPDATE_RADIO_PRECONFIGURED, 1}, {ID_UPDATE_RADIO_PROXY, 2}, {0, 0}};
    for (const Case& c : cases) {
        CSDialog* pPage = ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_SETTINGS, 0);
        ASSERT_NE(pPage, nullptr);
        const DialogRef pHeld = HoldDialog(pPage);
        // Direct is checked on every opening, also in the third round, which follows one that
        // applied mode 1: the page does not start from the applied mode.
        EXPECT_TRUE(Item(pPage, ID_UPDATE_RADIO_DIRECT)->GetStateWord() & CTRL_CHECKED);
        // Each button is set by itself, so nRadio 0 matches none and leaves all three cleared.
        // Applying in that state gives mode 0, the same as Direct.
        for (int nRadio : {ID_UPDATE_RADIO_DIRECT, ID_UPDATE_RADIO_PRECONFIGURED, ID_UPDATE_RADIO_PROXY})
            static_cast<CSButton*>(Item(pPage, nRadio))->SetCheck(nRadio == c.nRadio);
        Item(pPage, ID_UPDATE_PROXY_EDIT)->SetControlText(u"proxy.example:3128");
        Item(pPage, ID_UPDATE_USER_EDIT)->SetControlText(u"anna");
        Item(pPage, ID_UPDATE_PASSWORD_EDIT)->SetControlText(u"s3cret");
        pPage->WindowProc(DMSG_COMMAND, ID_MENU_SECOND, 0);
        const SInternetConnectionSettings& applied = GetInternetConnectionSettings();
        EXPECT_EQ(applied.m_nMode, c.nMode) << c.nRadio;
        EXPECT_EQ(applied.m_strProxy, "proxy.example:3128");
        EXPECT_EQ(applied.m_strUserName, "anna");
        EXPECT_EQ(applied.m_strPassword, "s3cret");
        EXPECT_NE(dynamic_cast<CCheckUpdatesDialog*>(GetCurrentMainMenuDialog()), nullptr);
        // Applying has opened the check dialog and started a worker; it has to end before the next
        // round changes the settings again.
        CancelUpdateCheck();
        WaitForUpdateCheck();
    }
}

TEST_F(CheckUpdatesDialogsTest, TabRingsThroughTheEditsAndShiftGoesBackUnlessThePadDrives)
{
    struct Case {
        int nFrom;
        int bShift;
        int bPad;
        int nTo;
    } cases[] = {
        {ID_UPDATE_PROXY_EDIT, 0, 0, ID_UPDATE_USER_EDIT},
        {ID_UPDATE_PASSWORD_EDIT, 0, 0, ID_UPDATE_PROXY_EDIT},
        {ID_UPDATE_PROXY_EDIT, 1, 0, ID_UPDATE_PASSWORD_EDIT},
        {ID_UPDATE_USER_EDIT, 1, 0, ID_UPDATE_PROXY_EDIT},
        {ID_UPDATE_PROXY_EDIT, 1, 1, ID_UPDATE_USER_EDIT},
    };
    CSDialog* pPage = ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_SETTINGS, 0);
    ASSERT_NE(pPage, nullptr);
    // No two neighbouring rows expect the same target, so focus left over from one row cannot
    // satisfy the next. The last row repeats the third with the pad on: Shift is then ignored and
    // Tab goes forward.
    for (const Case& c : cases) {
        m_menuHost.m_bShift = c.bShift;
        m_host.m_bPad = c.bPad;
        // The message itself names the edit that the key came from, so focus need not be put there
        // first. The 9 is the Tab key.
        pPage->WindowProc(IMSG_KEYUP, c.nFrom, 9);
        EXPECT_EQ(pPage->GetFocus(nullptr), pPage->GetDlgItem(c.nTo)) << c.nFrom << " shift " << c.bShift << " pad " << c.bPad;
    }
    m_host.m_bPad = 0;
    EXPECT_EQ(pPage->WindowProc(DMSG_EDIT_CHAR, ID_UPDATE_USER_EDIT, 9), 0);
}

TEST_F(CheckUpdatesDialogsTest, CheckNowRunsWithoutTheAppliedSettings)
{
    // A proxy that does not exist: used, the check would fail to connect.
    SInternetConnectionSettings& applied = GetInternetConnectionSettings();
    // Mode 2 is what the Proxy radio applies on the settings page.
    applied.m_nMode = 2;
    applied.m_strProxy = "127.0.0.1:1";
    ASSERT_TRUE(StartServer("QM_UPDATE_NONE"));
    UseServer();
    CSDialog* pInfo = ShowMainMenuDialog(MAIN_MENU_CHECK_UPDATES_INFO, 0);
    ASSERT_NE(pInfo, nullptr);
    pInfo->WindowProc(DMSG_COMMAND, ID_MENU_SECOND, 0);
    CSDialog* pCheck = GetCurrentMainMenuDialog();
    ASSERT_NE(dynamic_cast<CCheckUpdatesDialog*>(pCheck), nullptr);
    const DialogRef pHeld = HoldDialog(pCheck);
    WaitAndTick(pCheck);
    // This text requires a reply from the server; an attempt through the proxy above would have
    // ended in the connection-failed text.
    EXPECT_EQ(ItemText(pCheck, ID_UPDATE_STATUS_TEXT), "translateCheckUpdatesNotAvailable");
    // applied refers to the settings object shared by the whole program, so the dead proxy is
    // taken out again for the tests that follow.
    applied = SInternetConnectionSettings();
}
