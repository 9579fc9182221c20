// Memory blocks on the data stream: they arrive whole and once under loss, across windows; what a
// sender claims (window, chunk index, sizes, name, kind) is checked and a block nobody asked for is
// refused.
#include "LoopbackSession.h"

#include "common/ErrorCapture.h"
#include "platform/io/LittleEndian.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <random>

namespace {

// Records what a layer's data handlers are told. The handlers capture this object, so it must stay
// at its address as long as the layer can call them.
struct SReceivedBlocks {
    std::vector<std::pair<PeerId, std::vector<uint8_t>>> m_arrBlocks;
    std::vector<std::string> m_arrJudged;

    // bAccept is the answer given for every block; calling this again with another value changes
    // the answer, as the last test does.
    void Install(CPeerNetworkLayer& layer, bool bAccept)
    {
        layer.SetDataHandlers(
            [this, bAccept](PeerId, const SDataBlockHeader& header) {
                // Noted before the answer is returned, so a refused block leaves its name and size
                // here too.
                m_arrJudged.push_back(header.m_strName + ":" + std::to_string(header.m_nSize));
                return bAccept;
            },
            [this](PeerId nFrom, std::vector<uint8_t>&& arrData) { m_arrBlocks.emplace_back(nFrom, std::move(arrData)); });
    }
};

// The same size and seed give the same bytes on each run, so a failing case can be repeated.
std::vector<uint8_t> RandomBytes(size_t nSize, uint32_t nSeed)
{
    std::mt19937 random(nSeed);
    std::vector<uint8_t> arr(nSize);
    for (uint8_t& n : arr)
        n = uint8_t(random() % 7); // compressible a little, never all alike
    return arr;
}

struct SBlockCase {
    size_t m_nSize;
    // Also used as the duplication and reordering percentage: 10 means ten percent of each, 0 a
    // link that merely delays.
    int m_nLossPercent;
};

class DataStream : public ::testing::TestWithParam<SBlockCase> {};

TEST_P(DataStream, AMemoryBlockArrivesWholeAndOnce)
{
    CLoopbackSession session(2, LossyConditions(7, GetParam().m_nLossPercent, GetParam().m_nLossPercent));
    SReceivedBlocks received;
    // Installed before the send, so the handlers are in place when the block's header arrives.
    received.Install(session.m_arrPeers[1]->m_layer, true);
    const std::vector<uint8_t> arrBlock = RandomBytes(GetParam().m_nSize, 3);
    const PeerId nHost = session.m_arrPeers[0]->m_pTransport->GetLocalId();
    ASSERT_TRUE(session.m_arrPeers[0]->m_layer.SendMemoryBlock(session.m_arrPeers[1]->m_pTransport->GetLocalId(), arrBlock));
    // One block at a time per player.
    EXPECT_FALSE(session.m_arrPeers[0]->m_layer.SendMemoryBlock(session.m_arrPeers[1]->m_pTransport->GetLocalId(), arrBlock));
    // 1500 ticks of 33 ms are about 50 simulated seconds. With nEvery at 0 the peers issue no
    // commands of their own.
    session.Run(1500, 0);
    // Exactly one: neither the second send, which was turned down, nor duplicated packets may
    // deliver the block again.
    ASSERT_EQ(received.m_arrBlocks.size(), 1u);
    EXPECT_EQ(received.m_arrBlocks[0].first, nHost);
    EXPECT_TRUE(received.m_arrBlocks[0].second == arrBlock);
    EXPECT_EQ(received.m_arrJudged, std::vector<std::string>{"#MemFile#:" + std::to_string(arrBlock.size())});
}

// One chunk; several in one window; more than a window (the window moves on with a next-window packet).
INSTANTIATE_TEST_SUITE_P(PeerNetworkLayer, DataStream,
                         ::testing::Values(SBlockCase{20000, 0}, SBlockCase{5000, 10}, SBlockCase{300000, 10},
                                           SBlockCase{1300000, 0}, SBlockCase{1300000, 10}));

// The sender lets the link's send queue hold more while it empties between updates and less while it
// only grows, never less than 4096 bytes.
TEST(PeerNetworkLayer, TheDataStreamFollowsTheLinksSendQueue)
{
    // A link that delivers at once: what was sent is out of the queue after the medium ran.
    SLoopbackConditions instant;
    // With no latency, one Pump is enough to deliver what was queued, without advancing the
    // medium's time.
    instant.m_nMinLatencyMs = instant.m_nMaxLatencyMs = 0;
    CLoopbackSession session(2, instant);
    CPeerNetworkLayer& sender = session.m_arrPeers[0]->m_layer;
    const PeerId nTarget = session.m_arrPeers[1]->m_pTransport->GetLocalId();
    // The streams below are driven directly instead of through SendMemoryBlock, so the block's
    // header has to be built here.
    const std::vector<uint8_t> arrBlock = BuildDataBlock(DATA_KIND_MEMORY, MEMORY_BLOCK_NAME, RandomBytes(1300000, 5));
    // Held to the end of the test, because the streams use the layer without going through its own
    // update.
    CCriticalSectionLock lock(sender.GetLock());
    session.m_network.Pump();
    CDataOutStream delivered(sender, nTarget);
    ASSERT_TRUE(delivered.Send(arrBlock));
    for (int i = 0; i < 2; ++i) {
        // Pumping before each OnTimer empties the link's queue, so the update finds everything
        // sent already gone. The window expected afterwards is 16384 + 6144 = 22528 bytes.
        session.m_network.Pump();
        delivered.OnTimer();
    }
    EXPECT_EQ(delivered.GetFlowWindow(), 16384u + 3 * 2048u) << "raised on every update of an empty queue";

    // Delivers what the first stream still had queued to the same target, so that the second one
    // does not start behind it.
    session.m_network.Pump();
    CDataOutStream stuck(sender, nTarget);
    ASSERT_TRUE(stuck.Send(arrBlock));
    std::vector<uint32_t> arrWindows;
    // No Pump in this loop: nothing leaves the queue, which is what pushes the window down.
    for (int i = 0; i < 20; ++i) {
        stuck.OnTimer();
        arrWindows.push_back(stuck.GetFlowWindow());
    }
    // Sorted when read backwards means that the window never rises from one update to the next.
    // Equal neighbours pass as well, so the next check makes sure that it really fell to the
    // floor.
    EXPECT_TRUE(std::is_sorted(arrWindows.rbegin(), arrWindows.rend())) << "lowered while the queue grows";
    EXPECT_EQ(arrWindows.back(), 4096u);
}

// A raw player beside one layer, sending hand-made stream packets.
struct SRawSender {
    CLoopbackPeerNetwork m_network{{}};
    std::vector<std::unique_ptr<SLockstepPeer>> m_arrPeers;
    std::unique_ptr<IPeerTransport> m_pRaw;
    // Start takes a handler, but the raw player has no use for events, so all of them are dropped.
    struct CSilent final : IPeerHandler {
        void OnPlayerCreated(PeerId, bool, bool) override {}
        void OnPlayerDestroyed(PeerId) override {}
        void OnReceive(PeerId, std::vector<uint8_t>&&) override {}
        void OnSendComplete(uint64_t, bool) override {}
        void OnSessionTerminated() override {}
    } m_silent;
    SReceivedBlocks m_received;

    SRawSender()
    {
        m_arrPeers.push_back(std::make_unique<SLockstepPeer>());
        m_arrPeers.back()->m_pTransport = m_network.CreateEndpoint();
        m_pRaw = m_network.CreateEndpoint();
        // The raw player starts before StartLockstep pumps the medium, so the layer meets it
        // during setup and knows the sender of the packets that follow.
        m_pRaw->Start(&m_silent);
        StartLockstep(m_arrPeers, false, [this] { m_network.Pump(); });
        m_received.Install(m_arrPeers[0]->m_layer, true);
    }
    // A start packet (payload 2) holding one chunk with the given window, index and raw bytes.
    void SendStart(uint32_t nWindow, uint32_t nIndex, const std::vector<uint8_t>& arrRaw)
    {
        // compressBound gives the worst case for the buffer; compress2 then replaces nCompressed
        // with the real size, to which the buffer is cut.
        uLongf nCompressed = compressBound(uLong(arrRaw.size()));
        std::vector<uint8_t> arrCompressed(nCompressed);
        compress2(arrCompressed.data(), &nCompressed, arrRaw.data(), uLong(arrRaw.size()), 6);
        arrCompressed.resize(nCompressed);
        // Ten bytes of packet head (payload kind, two 0xF0 bytes, window) and twelve of chunk head
        // (stream id with chunk kind, compressed size, index). The compressed bytes and a single
        // zero byte follow.
        std::vector<uint8_t> arr(10 + 12);
        StoreLE32(&arr[0], PAYLOAD_STREAM_START);
        arr[4] = 0xF0;
        arr[5] = 0xF0;
        StoreLE32(&arr[6], nWindow);
        StoreLE32(&arr[10], uint32_t(DATA_STREAM_ID) << 16 | PAYLOAD_STREAM_CHUNK);
        // The compressed size, not counting the closing zero byte. The receiver learns the
        // inflated size only by inflating.
        StoreLE32(&arr[14], uint32_t(arrCompressed.size()));
        StoreLE32(&arr[18], nIndex);
        arr.insert(arr.end(), arrCompressed.begin(), arrCompressed.end());
        arr.push_back(0);
        m_pRaw->SendTo(m_arrPeers[0]->m_pTransport->GetLocalId(), arr.data(), arr.size(), PEER_SEND_GUARANTEED, 0, 0);
        // The packet waits in the medium until the first Pump, so the layer can handle it from the
        // second tick on.
        for (int t = 0; t < 3; ++t) {
            m_arrPeers[0]->Tick(0, 0);
            m_network.AdvanceMs(TICK_MS);
            m_network.Pump();
        }
    }
};

// Builds a whole block, not just its header: nSize bytes of 'x' follow. A size of 0 leaves the
// bare header.
std::vector<uint8_t> Header(uint32_t nKind, uint32_t nSize, const std::string& strName)
{
    return BuildDataBlock(nKind, strName, std::vector<uint8_t>(nSize, 'x'));
}

struct SHostileCase {
    const char* m_szWhat;
    uint32_t m_nWindow;
    uint32_t m_nIndex;
    std::vector<uint8_t> m_arrRaw;
    // Part of the expected error text, so each case must fail at its own check and not at some
    // other one.
    const char* m_szReport;
};

class HostileDataStream : public ::testing::TestWithParam<SHostileCase> {};

TEST_P(HostileDataStream, IsRefusedWithAReportAndDeliversNothing)
{
    // The handlers installed here accept every block they are asked about, so these refusals have
    // to come from the layer's own checks.
    SRawSender raw;
    // Created after the peers are up, so that reports from their setup do not count.
    CErrorCapture errors;
    const SHostileCase& c = GetParam();
    raw.SendStart(c.m_nWindow, c.m_nIndex, c.m_arrRaw);
    EXPECT_TRUE(errors.Contains(c.m_szReport)) << c.m_szWhat;
    EXPECT_TRUE(raw.m_received.m_arrBlocks.empty()) << c.m_szWhat;
}

INSTANTIATE_TEST_SUITE_P(
    PeerNetworkLayer, HostileDataStream,
    ::testing::Values(SHostileCase{"a window of its own", 5000, 0, Header(2, 10, "#MemFile#"), "asks for a window of 5000"},
                      SHostileCase{"a chunk past the window", 100, 100, Header(2, 10, "#MemFile#"), "lies past the window"},
                      SHostileCase{"a name over 260 characters", 100, 0, Header(2, 10, std::string(261, 'n')),
                                   "name too long"},
                      SHostileCase{"a block past the size limit", 100, 0,
                                   [] {
                                       std::vector<uint8_t> arr = Header(2, 0, "#MemFile#");
                                       // Overwrites the size field of an otherwise valid header
                                       // with one byte over the limit. No such data is sent; the
                                       // claim alone must be refused.
                                       StoreLE32(&arr[4], MAX_DATA_BLOCK + 1);
                                       return arr;
                                   }(),
                                   "size too large"},
                      SHostileCase{"a file pushed under a game data name", 100, 0, Header(1, 10, "..\\Scripts\\Game.zco"),
                                   "was not asked for"},
                      SHostileCase{"a chunk inflating past its limit", 100, 0, std::vector<uint8_t>(DATA_CHUNK_BYTES + 1, 0),
                                   "inflates past its limit"},
                      SHostileCase{"an unknown kind", 100, 0, Header(9, 10, "#MemFile#"), "header is damaged"}));

TEST(PeerNetworkLayer, ABlockTheGameDidNotAskForIsRefused)
{
    SRawSender raw;
    // Replaces the accepting handlers of the constructor. The packet below is well formed, so the
    // handler's answer is the one reason left to refuse it.
    raw.m_received.Install(raw.m_arrPeers[0]->m_layer, false);
    CErrorCapture errors;
    raw.SendStart(100, 0, Header(2, 10, "#MemFile#"));
    EXPECT_EQ(raw.m_received.m_arrJudged, std::vector<std::string>{"#MemFile#:10"});
    EXPECT_TRUE(raw.m_received.m_arrBlocks.empty());
    EXPECT_TRUE(errors.Contains("was not asked for"));
}

} // namespace
