/*
 * Checks the windows around joining a running game: the host's question about a new player, the
 * host's window for players being sent the game, and the joiner's own window. CTestJoinHost takes
 * the place of the network side, giving the progress figures and recording answers, cancels and
 * session ends. The windows are opened, updated and closed through free functions that keep one
 * window of each kind. Tests send DMSG_TIMER themselves to make a window read its progress. The
 * last test joins through a real network layer instead of calling the window functions.
 */
#include "gamecore/Interface/Online/JoinProgressDialogs.h"

#include "OnlineDialogFixture.h"
#include "gamecore/App/Hosts/GameCallbacks.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/Interface/Online/IngameDialogs.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <map>
#include <tuple>

namespace {

// Installs itself for its lifetime and clears the host when destroyed, so the dialogs are not left
// with a dead pointer. The destructor sets null, not the host before it, so two of these must not
// be nested.
class CTestJoinHost final : public IJoinSessionHost {
public:
    CTestJoinHost() { SetJoinSessionHost(this); }
    ~CTestJoinHost() override { SetJoinSessionHost(nullptr); }
    void AnswerJoinRequest(uint32_t nPlayerId, bool bAccept) override { answers.emplace_back(nPlayerId, bAccept); }
    void CancelJoin(uint32_t nPlayerId) override { cancelled.push_back(nPlayerId); }
    void EndSession() override { ++nEnded; }
    float GetReceivedFraction() override { return fReceived; }
    // Returns false and leaves the figures alone for a player without an entry. The first test
    // depends on that: its map is empty, so progress reported through OnSendingProgress is still
    // there after a timer message.
    bool GetSentProgress(uint32_t nPlayerId, uint64_t& nSent, uint64_t& nTotal) override
    {
        auto it = sent.find(nPlayerId);
        if (it == sent.end())
            return false;
        std::tie(nSent, nTotal) = it->second;
        return true;
    }

    // Sent and total amounts by player number.
    std::map<uint32_t, std::pair<uint64_t, uint64_t>> sent;
    std::vector<std::pair<uint32_t, bool>> answers;
    std::vector<uint32_t> cancelled;
    int nEnded = 0;
    float fReceived = 0.0f;
};

class JoinProgressDialogsTest : public COnlineDialogTest {
protected:
    // Both templates use the same two control numbers, so Status and Bar can read either window.
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDC_STATUS", ID_JOIN_STATUS);
        writer.Define("IDC_BAR", ID_JOIN_PROGRESS);
        for (const auto& [strName, nTemplate] : {std::pair<std::string, int>{"IDD_SENDING", JOIN_SENDING_TEMPLATE}, {"IDD_CLIENT", JOIN_CLIENT_TEMPLATE}}) {
            writer.Define(strName, nTemplate);
            writer.BeginDialog(strName, 0, 0, 300, 100, "WS_VISIBLE");
            writer.Control("LTEXT", true, "", "IDC_STATUS", 10, 10, 280, 20);
            // Bar relies on this control being created as a CSProgressCtrl.
            writer.GenericControl("", "IDC_BAR", "msctls_progress32", "", 10, 40, 280, 10);
            writer.EndDialog();
        }
        LoadTemplates(writer);
    }
    static std::u16string Status(CSDialog& dialog) { return GetFormFieldText(dialog, ID_JOIN_STATUS); }
    static int Bar(CSDialog& dialog) { return dynamic_cast<CSProgressCtrl*>(dialog.GetDlgItem(ID_JOIN_PROGRESS))->GetPos(); }

    CTestTranslations m_translations;
    CTestJoinHost m_host;
};

TEST_F(JoinProgressDialogsTest, APlayerDoneSendingMovesBehindTheOneStillReceiving)
{
    // The flag separates a player who is being sent the game (true, Bob) from one who is still
    // choosing a slot (false, Cy), as their status texts below show.
    UpdateDynamicConnectionSending(true, u"Bob", 7);
    CDynamicConnectionSendingDialog* pDialog = GetDynamicConnectionSendingDialog();
    ASSERT_NE(pDialog, nullptr);
    UpdateDynamicConnectionSending(false, u"Cy", 8);
    // Adding a second player does not change which one is shown.
    EXPECT_EQ(pDialog->GetShownPlayer(), 7u);
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusSendingGameToClient");

    // The result says whether the player is listed, not whether the figures were used: player 8
    // gives true although a total of 0 allows no percentage.
    EXPECT_TRUE(pDialog->OnSendingProgress(7, 50, 100));
    EXPECT_FALSE(pDialog->OnSendingProgress(99, 1, 2)) << "a player not listed";
    EXPECT_TRUE(pDialog->OnSendingProgress(8, 5, 0)) << "no total leaves the progress";
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(Bar(*pDialog), 50);

    // At 100 of 100 Bob needs no more sending, so the next timer message moves him behind Cy. Cy's
    // bar stands at 0 because the report with no total left nothing to show.
    pDialog->OnSendingProgress(7, 100, 100);
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(pDialog->GetShownPlayer(), 8u) << "the next player still receiving is shown";
    EXPECT_EQ(Bar(*pDialog), 0);
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusWaitingForClientSelectSlot");

    // Cancel drops the shown player; the last one gone closes the window.
    pDialog->WindowProc(DMSG_COMMAND, IDCANCEL, 0);
    // Only the shown player is cancelled. Bob comes back into view, now with the loading text
    // because his game has been sent in full.
    EXPECT_EQ(m_host.cancelled, std::vector<uint32_t>{8});
    EXPECT_EQ(pDialog->GetShownPlayer(), 7u);
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusClientLoadingGame");
    RemoveDynamicConnectionClient(7, false);
    EXPECT_EQ(GetDynamicConnectionSendingDialog(), nullptr);
    EXPECT_EQ(GetFrontDialog(), nullptr);
}

// The host's window follows what the layer has sent of the game, without being told; the joiner's window
// closes when its join is over.
TEST_F(JoinProgressDialogsTest, TheSendingBarFollowsTheLayerAndTheJoinersWindowClosesWhenTheJoinIsOver)
{
    UpdateDynamicConnectionSending(true, u"Bob", 7);
    CDynamicConnectionSendingDialog* pDialog = GetDynamicConnectionSendingDialog();
    ASSERT_NE(pDialog, nullptr);
    // 3000 of 12000 is 25 percent. The figures come from the host at the timer message, with no
    // call to OnSendingProgress.
    m_host.sent[7] = {3000, 12000};
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(Bar(*pDialog), 25);
    m_host.sent[7] = {12000, 12000};
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(Bar(*pDialog), 100);
    // A finished player with nobody behind him stays shown while he loads, and the window goes
    // only when he is removed.
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusClientLoadingGame");
    RemoveDynamicConnectionClient(7, false);
    EXPECT_EQ(GetDynamicConnectionSendingDialog(), nullptr);

    ASSERT_NE(ShowDynamicConnectionClientDialog(), nullptr);
    ASSERT_NE(GetFrontDialog(), nullptr);
    CloseDynamicConnectionClientDialog();
    EXPECT_EQ(GetFrontDialog(), nullptr);
    // With no window open, closing again does nothing.
    CloseDynamicConnectionClientDialog();
    EXPECT_EQ(m_host.nEnded, 0) << "closing is no cancel";
}

TEST_F(JoinProgressDialogsTest, TheQuestionIsAskedOnceAndItsAnswerGoesToTheLayer)
{
    // The result tells the layer whether its request is the one being asked. Player 8 gets false
    // while 7's question is open, but repeating 7 gives true without a second box.
    EXPECT_TRUE(ShowDynamicConnectionRequest(7, u"Bob"));
    EXPECT_FALSE(ShowDynamicConnectionRequest(8, u"Cy")) << "the layer must ask again later";
    EXPECT_TRUE(ShowDynamicConnectionRequest(7, u"Bob")) << "the open question is this player's";
    EXPECT_EQ(GetDynamicConnectionRequestPlayer(), 7u) << "a second request is not shown";
    CSDialog* pBox = GetFrontDialog();
    ASSERT_NE(pBox, nullptr);
    pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
    EXPECT_EQ(m_host.answers, (std::vector<std::pair<uint32_t, bool>>{{7, true}}));
    EXPECT_EQ(GetDynamicConnectionRequestPlayer(), 0u);
    // The question has been answered already, so removing the player sends no second answer.
    RemoveDynamicConnectionClient(7, false);
    EXPECT_EQ(m_host.answers.size(), 1u);

    ShowDynamicConnectionRequest(8, u"Cy");
    ASSERT_NE(GetFrontDialog(), nullptr);
    RemoveDynamicConnectionClient(8, false);
    EXPECT_EQ(GetFrontDialog(), nullptr) << "the layer takes back the question about a player who left";
}

// However the question ends, the box outlives no reference to it and the next player's request is asked.
TEST_F(JoinProgressDialogsTest, EveryWayTheQuestionEndsFreesItOnceAndLetsTheNextOneBeAsked)
{
    // One way to end the question, with the answers the host should then have received. pEnd is a
    // plain function pointer, so its lambdas cannot capture anything.
    struct SEnding {
        const char* szName;
        void (*pEnd)(CSDialog& box);
        std::vector<std::pair<uint32_t, bool>> answers;
    };
    // Yes accepts player 7, and closing every dialog counts as a refusal. When the asker has left
    // there is nobody to answer, so the list stays empty.
    const SEnding arrEndings[] = {
        {"answered yes", [](CSDialog& box) { box.WindowProc(DMSG_COMMAND, IDYES, 0); }, {{7, true}}},
        {"the asker left", [](CSDialog&) { RemoveDynamicConnectionClient(7, false); }, {}},
        {"every dialog closed", [](CSDialog&) { CloseAllDialogs(1); }, {{7, false}}},
    };
    for (const SEnding& ending : arrEndings) {
        SCOPED_TRACE(ending.szName);
        m_host.answers.clear();
        ShowDynamicConnectionRequest(7, u"Bob");
        ASSERT_NE(GetFrontDialog(), nullptr);
        // This extra reference keeps the box alive after it closes, so its count can still be
        // read. A count of 1 then means that no other holder is left.
        const DialogRef pHeld = HoldDialog(GetFrontDialog());
        ending.pEnd(*pHeld);
        EXPECT_EQ(pHeld->GetRefCount(), 1) << "only this test still holds the ended box";
        EXPECT_EQ(m_host.answers, ending.answers);
        EXPECT_EQ(GetDynamicConnectionRequestPlayer(), 0u);

        ShowDynamicConnectionRequest(8, u"Cy");
        EXPECT_EQ(GetDynamicConnectionRequestPlayer(), 8u) << "the next request is asked";
        EXPECT_NE(GetFrontDialog(), nullptr);
        // Takes player 8's question back so that the next ending starts with no question open.
        RemoveDynamicConnectionClient(8, false);
        EXPECT_EQ(GetFrontDialog(), nullptr);
    }
}

TEST_F(JoinProgressDialogsTest, TheJoiningBarMovesInWholePercentsAndCancelEndsTheSession)
{
    CDynamicConnectionClientDialog* pDialog = ShowDynamicConnectionClientDialog();
    ASSERT_NE(pDialog, nullptr);
    pDialog->ShowWaitingForReply();
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusWaitingForReply");
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusWaitingForReply") << "nothing received yet";
    // 0.257 is 25.7 percent and shows as 25, so the fraction is cut off and not rounded up.
    m_host.fReceived = 0.257f;
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(Bar(*pDialog), 25);
    EXPECT_EQ(Status(*pDialog), u"translateDynamicConnectionStatusReceivingGame");
    // A marker text that the next timer message would overwrite if it set the receiving text
    // again.
    SetFormFieldText(*pDialog, ID_JOIN_STATUS, u"kept");
    m_host.fReceived = 1.0f;
    pDialog->WindowProc(DMSG_TIMER, 0, 0);
    EXPECT_EQ(Bar(*pDialog), 100);
    EXPECT_EQ(Status(*pDialog), u"kept") << "the receiving text is set once";
    pDialog->WindowProc(DMSG_COMMAND, ID_JOIN_CANCEL_CLIENT, 0);
    EXPECT_EQ(m_host.nEnded, 1);
    EXPECT_EQ(GetFrontDialog(), nullptr);
}

// The joiner of a running game sees its window from the join on, before any host has answered, and the
// session's end takes it down; a lobby join opens none.
TEST_F(JoinProgressDialogsTest, TheJoinersWindowOpensAtTheJoinOfARunningGameAndGoesWithTheSession)
{
    // The game and the layer are local objects, so the previous ones are kept and put back before
    // these go out of scope.
    CGameNetwork game;
    IGameNetwork* pPreviousGame = SetGameNetwork(&game);
    CPeerNetworkLayer layer;
    INetworkLayer* pPreviousLayer = SetNetworkLayer(&layer);
    // The lobby join (0) runs first, then the running game (1), both on the same layer, so each
    // round has to end its session before the next.
    for (const int bRunning : {0, 1}) {
        ASSERT_EQ(JoinNetworkSession(htonl(INADDR_LOOPBACK), 0, "", bRunning), 1);
        CDynamicConnectionClientDialog* pWindow = GetDynamicConnectionClientDialog();
        EXPECT_EQ(pWindow != nullptr, bRunning != 0);
        // In the lobby round pWindow is null, so this line also checks that no other dialog has
        // opened.
        EXPECT_EQ(GetFrontDialog(), pWindow);
        EndNetworkSession(0);
        EXPECT_EQ(GetDynamicConnectionClientDialog(), nullptr);
        EXPECT_EQ(GetFrontDialog(), nullptr);
    }
    // The session is freed while the game and layer it ran on are still installed.
    FreeNetworkSession();
    SetGameNetwork(pPreviousGame);
    SetNetworkLayer(pPreviousLayer);
}

} // namespace
