#include "gamecore/App/Network/JoinSessionShellHost.h"

#include "core/gamecore/Interface/Online/OnlineDialogFixture.h"
#include "core/gamecore/network/LoopbackSession.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using JoinSessionShellHostTest = COnlineDialogTest;

// The host's user is asked whether a player may join; only a run that says nobody answers lets the
// player in unasked (no question stays open there for nobody).
TEST_F(JoinSessionShellHostTest, TheHostsUserIsAskedUnlessTheRunSaysNobodyAnswers)
{
    const struct {
        const char* szSetting;
        uint32_t nAsked;
    } CASES[] = {{"Network.AcceptJoinsUnasked 0", 7}, {"Network.AcceptJoinsUnasked 1", 0}};
    for (const auto& c : CASES) {
        GetConsole().Execute(c.szSetting, false, false);
        AskJoinRequest(7);
        EXPECT_EQ(GetDynamicConnectionRequestPlayer(), c.nAsked) << c.szSetting;
        RemoveDynamicConnectionClient(7, false);
    }
    GetConsole().Execute("Network.AcceptJoinsUnasked 0", false, false);
}

// The user's answers in the question box go to the host's own layer.
class CLayerAnswers final : public IJoinSessionHost {
public:
    explicit CLayerAnswers(CPeerNetworkLayer& layer) : m_layer(layer) { SetJoinSessionHost(this); }
    ~CLayerAnswers() override { SetJoinSessionHost(nullptr); }
    void AnswerJoinRequest(uint32_t nPlayerId, bool bAccept) override { m_layer.AnswerJoinRequest(nPlayerId, bAccept); }
    void CancelJoin(uint32_t nPlayerId) override { m_layer.CancelJoin(nPlayerId); }
    void EndSession() override {}
    float GetReceivedFraction() override { return 0.0f; }

private:
    CPeerNetworkLayer& m_layer;
};

// Two players ask to join the running game at once: the host's user is asked about one, and about the
// other once the first is answered (the second request must not wait for ever for a question nobody
// put); both take part.
TEST_F(JoinSessionShellHostTest, ASecondJoinerIsAskedOnceTheFirstQuestionIsAnswered)
{
    CLoopbackSession session(2, LossyConditions(9, 0, 0));
    SLockstepPeer& host = *session.m_arrPeers[0];
    const CLayerAnswers answers(host.m_layer);
    host.m_game.m_fnAsk = [](uint32_t nId) { return AskJoinRequest(nId); };
    host.m_layer.AllowLateJoining(true);
    session.Run(300, 3);
    std::vector<SLockstepPeer*> arrJoiners;
    for (const std::u16string name : {u"Ann", u"Bob"}) {
        auto pJoiner = std::make_unique<SLockstepPeer>();
        pJoiner->m_pTransport = session.m_network.CreateEndpoint();
        pJoiner->m_layer.Init(*pJoiner->m_pTransport, pJoiner->m_game, false);
        pJoiner->m_layer.SetLocalPlayerName(name);
        pJoiner->m_layer.JoinRunningGame();
        arrJoiners.push_back(pJoiner.get());
        session.m_arrPeers.push_back(std::move(pJoiner));
    }
    const auto runUntil = [&](const std::function<bool()>& fnDone) {
        for (int t = 0; t < 4000 && !fnDone(); ++t)
            session.Run(1, 3);
        return fnDone();
    };
    const auto answerYes = [] {
        CSDialog* pBox = GetFrontDialog();
        ASSERT_NE(pBox, nullptr);
        pBox->WindowProc(DMSG_COMMAND, IDYES, 0);
    };
    ASSERT_TRUE(runUntil([] { return GetDynamicConnectionRequestPlayer() != 0; }));
    const uint32_t nFirst = GetDynamicConnectionRequestPlayer();
    // Both requests have long arrived: the second waits behind the open question.
    session.Run(300, 3);
    EXPECT_EQ(GetDynamicConnectionRequestPlayer(), nFirst);
    answerYes();
    ASSERT_TRUE(runUntil([] { return GetDynamicConnectionRequestPlayer() != 0; })) << "the second joiner is asked about";
    EXPECT_NE(GetDynamicConnectionRequestPlayer(), nFirst);
    answerYes();
    EXPECT_TRUE(runUntil([&] { return !arrJoiners[0]->m_game.m_arrJoined.empty() && !arrJoiners[1]->m_game.m_arrJoined.empty(); }))
        << "both joiners take part";
}

} // namespace
