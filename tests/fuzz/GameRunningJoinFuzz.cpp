// The host's side of a join into a running game, as a hostile joiner drives it: two peers play on the
// simulated medium with late joining allowed, a third joins, and then the input speaks for the joiner.
// Each step is a byte (op) and what it needs:
//   op % 4 == 0  a message from the joiner: the join word of (op / 4) % 8 (the request, slot, ready,
//                commit, fellows, removal, load report 0x70011, or none), then a length byte (at most 63
//                bytes) and that many bytes after the word
//             1  the host's player answers the question (accepts with bit 6)
//             2  the peers tick (1 to 64 ticks)
//             3  the joiner's own layer ticks once, as a joiner that plays along does
#include "FuzzSupport.h"
#include "../core/gamecore/network/LockstepHarness.h"
#include "platform/io/LittleEndian.h"
#include "platform/peer/LoopbackPeerNetwork.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int TICK_MS = 33;
constexpr uint32_t JOIN_WORDS[8] = {0x10011, 0x20011, 0x30011, 0x40011, 0x50011, 0x60011, 0x70011, 0};

struct SJoinFuzzSession {
    CLoopbackPeerNetwork network{SLoopbackConditions{}};
    std::vector<std::unique_ptr<SLockstepPeer>> arrPeers;
    SLockstepPeer joiner;

    SJoinFuzzSession()
    {
        for (int i = 0; i < 2; ++i) {
            arrPeers.push_back(std::make_unique<SLockstepPeer>());
            arrPeers.back()->m_pTransport = network.CreateEndpoint();
        }
        StartLockstep(arrPeers, false, [this] { network.Pump(); });
        Host().m_layer.AllowLateJoining(true);
        Run(30);
        joiner.m_pTransport = network.CreateEndpoint();
        joiner.m_layer.Init(*joiner.m_pTransport, joiner.m_game, false);
        joiner.m_layer.SetLocalPlayerName(u"Joiner");
        joiner.m_layer.JoinRunningGame();
        Run(10);
    }
    SLockstepPeer& Host() { return *arrPeers[0]; }
    void Run(int nTicks)
    {
        for (int t = 0; t < nTicks; ++t) {
            for (size_t i = 0; i < arrPeers.size(); ++i)
                arrPeers[i]->Tick(int(i), 3);
            network.AdvanceMs(TICK_MS);
            network.Pump();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    if (nSize > 512)
        return 0;
    SJoinFuzzSession session;
    const PeerId nHost = session.Host().m_pTransport->GetLocalId();
    const PeerId nJoiner = session.joiner.m_pTransport->GetLocalId();
    for (size_t i = 0; i < nSize;) {
        const uint8_t nOp = pData[i++];
        switch (nOp % 4) {
        case 0: {
            const size_t nLength = i < nSize ? std::min<size_t>(pData[i++] % 64, nSize - i) : 0;
            std::vector<uint8_t> arrMessage;
            if (const uint32_t nWord = JOIN_WORDS[(nOp / 4) % 8]) {
                arrMessage.resize(4);
                StoreLE32(arrMessage.data(), nWord);
            }
            arrMessage.insert(arrMessage.end(), pData + i, pData + i + nLength);
            i += nLength;
            session.joiner.m_pTransport->SendTo(nHost, arrMessage.data(), arrMessage.size(),
                                                PEER_SEND_GUARANTEED | PEER_SEND_PRIORITY_HIGH, 0, 0);
            break;
        }
        case 1:
            session.Host().m_layer.AnswerJoinRequest(nJoiner, (nOp & 0x40) != 0);
            break;
        case 2:
            session.Run(1 + nOp / 4);
            break;
        default:
            session.joiner.Tick(2, 0);
            break;
        }
        session.network.Pump();
    }
    session.Run(20);
    return 0;
}
