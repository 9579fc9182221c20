/*
 * Carries the answers of the join dialogs to the peer network layer and reads the snapshot's
 * progress back from it. A request enters through AskJoinRequest, which accepts at once when the
 * console variable says so and otherwise shows the question; the dialogs then answer through the
 * single host object. The layer is looked up anew at each call, and with a layer of another kind
 * answers go nowhere and no progress is reported.
 */
#include "gamecore/App/Network/JoinSessionShellHost.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Network/NetworkSessionControl.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/PeerNetworkLayer.h"

namespace {

int s_bAcceptJoinsUnasked = 0;

bool RegisterJoinConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Network.AcceptJoinsUnasked", s_bAcceptJoinsUnasked, 0, 0, 1,
                   "1: a player asking to join the running game is let in without asking (for runs nobody watches)"),
    };
    return RegisterConsoleDecls(decls);
}

// Nothing reads this constant; its initialisation is what makes the registration run at program
// start.
[[maybe_unused]] const bool s_bJoinConsoleRegistered = RegisterJoinConsoleEntries();

// Null when the current layer is not a peer layer, so callers must test the result.
CPeerNetworkLayer* PeerLayer()
{
    return dynamic_cast<CPeerNetworkLayer*>(&GetNetworkLayer());
}

class CJoinSessionShellHost final : public IJoinSessionHost {
public:
    void AnswerJoinRequest(uint32_t nPlayerId, bool bAccept) override
    {
        if (CPeerNetworkLayer* pLayer = PeerLayer())
            pLayer->AnswerJoinRequest(nPlayerId, bAccept);
    }
    void CancelJoin(uint32_t nPlayerId) override
    {
        if (CPeerNetworkLayer* pLayer = PeerLayer())
            pLayer->CancelJoin(nPlayerId);
    }
    // The joiner gave up: the online service hears it left the game.
    void EndSession() override { EndNetworkSession(1); }
    // The host's snapshot as it arrives, and as it leaves the host for each joiner.
    float GetReceivedFraction() override
    {
        const CPeerNetworkLayer* pLayer = PeerLayer();
        uint64_t nReceived = 0, nTotal = 0;
        // No progress known for the host counts as nothing received, not as an error.
        if (!pLayer || !pLayer->GetDataProgress(pLayer->GetHostId(), nReceived, nTotal))
            return 0.0f;
        return float(double(nReceived) / double(nTotal));
    }
    bool GetSentProgress(uint32_t nPlayerId, uint64_t& nSent, uint64_t& nTotal) override
    {
        const CPeerNetworkLayer* pLayer = PeerLayer();
        return pLayer && pLayer->GetDataProgress(nPlayerId, nSent, nTotal);
    }
};

} // namespace

IJoinSessionHost& JoinSessionShellHost()
{
    static CJoinSessionShellHost s_host;
    return s_host;
}

bool AskJoinRequest(uint32_t nPlayerId)
{
    // The answer takes the same path as a user's yes, and true tells the caller the request was
    // taken.
    if (s_bAcceptJoinsUnasked) {
        JoinSessionShellHost().AnswerJoinRequest(nPlayerId, true);
        return true;
    }
    const CPeerNetworkLayer* pLayer = PeerLayer();
    return ShowDynamicConnectionRequest(nPlayerId, pLayer ? pLayer->GetPlayerName(nPlayerId) : std::u16string());
}
