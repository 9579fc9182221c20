// The lobby on the simulated medium: players are admitted and placed, every hero record reaches every
// player and the game starts on every peer with the host's seed; the host relays a client's message only
// when it speaks for the client itself, and damaged messages are refused.
#include "LockstepHarness.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"
#include "gamecore/Session/SettingsKey.h"
#include "gamecore/network/NetworkLobby.h"
#include "platform/clock/FakeClock.h"
#include "platform/io/LittleEndian.h"
#include "platform/peer/EnetPeerTransport.h"
#include "platform/peer/LoopbackPeerNetwork.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Stands in for the game behind the lobby: it supplies a hero record made of the letters of
// m_strHero and notes each callback, so a test can compare what the peers were told.
struct CFakeLobbyGame final : ILobbyGame {
    std::string m_strHero;
    // A count and not a flag, so that a game started twice fails the checks for exactly 1.
    int m_nStarts = 0;
    int m_nRefusal = 0;
    bool m_bEnded = false;
    // Filled by the status hook that AddPeer installs, not by a call of the lobby.
    std::vector<int> m_arrStatus;
    std::vector<SLobbyPlayer> m_arrPlayers;

    std::vector<uint8_t> StoreLocalHeroRecord() override { return {m_strHero.begin(), m_strHero.end()}; }
    // Stays 0 unless a test sets it, which is how the relay test can tell that a forged 999 was
    // not taken.
    int32_t m_nValue = 0;
    int m_nSessionNotices = 0;
    int32_t GetLocalPlayerValue() override { return m_nValue; }
    void OnLobbySessionNoticeDue() override { ++m_nSessionNotices; }
    // The host clock's tick count when the game started.
    uint32_t m_nStartClock = 0;
    bool StartLobbyGame(const SLobbySession&, const std::vector<SLobbyPlayer>& arrPlayers) override
    {
        ++m_nStarts;
        // Reads whichever clock is installed at that moment: the fake one inside a CLobbySession,
        // the process's own in the ENet test.
        m_nStartClock = GetHostClock().ReadTickCount();
        m_arrPlayers = arrPlayers;
        return true;
    }
    void OnLobbyRefused(int nReason) override { m_nRefusal = nReason; }
    void OnLobbyEnded() override { m_bEnded = true; }
};

// The lobby holds references to the layer and the fake game, so both are declared before it and
// destroyed after it. The transport comes first because the layer runs on it.
struct SLobbyPeer {
    std::unique_ptr<IPeerTransport> m_pTransport;
    CFakeGame m_game;
    CPeerNetworkLayer m_layer;
    CFakeLobbyGame m_lobbyGame;
    CNetworkLobby m_lobby{m_layer, m_lobbyGame};
};

std::string RecordText(const std::vector<uint8_t>& arr)
{
    return {arr.begin(), arr.end()};
}

struct CLobbySession {
    // The host's wait after sending the start passes on this clock, which keeps pace with the medium.
    CFakeClock m_clock;
    // Declared after the clock it installs and before the network and peers, so the fake clock is
    // in force from before the first peer is built until after the last one is gone.
    CScopedHostClock m_useClock{m_clock};
    CLoopbackPeerNetwork m_network{SLoopbackConditions()};
    std::vector<std::unique_ptr<SLobbyPeer>> m_arrPeers;

    explicit CLobbySession(int nPeers)
    {
        // The first peer added is the host; Host() and the slot checks rely on this order.
        for (int i = 0; i < nPeers; ++i)
            AddPeer();
    }
    // A peer on a transport of its own, else on a new endpoint of the medium.
    SLobbyPeer& AddPeer(std::unique_ptr<IPeerTransport> pTransport = nullptr)
    {
        auto pPeer = std::make_unique<SLobbyPeer>();
        // The hooks capture this reference. It stays valid when the pointer moves into m_arrPeers
        // and when that vector grows, because the peer itself stays where it is on the heap.
        SLobbyPeer& peer = *pPeer;
        peer.m_pTransport = pTransport ? std::move(pTransport) : m_network.CreateEndpoint();
        // Numbered before the peer is appended, so peer p brings the record "hero" followed by p,
        // and the host brings "hero0".
        peer.m_lobbyGame.m_strHero = "hero" + std::to_string(m_arrPeers.size());
        SNetworkSessionHooks hooks;
        hooks.m_fnPlayerJoined = [&peer](int nSlot) { peer.m_lobby.OnPlayerJoined(nSlot); };
        hooks.m_fnPlayerLeft = [&peer](int nSlot) { peer.m_lobby.OnPlayerLeft(nSlot); };
        hooks.m_fnStatus = [&peer](int nStatus) {
            peer.m_lobbyGame.m_arrStatus.push_back(nStatus);
            // Status 0 is the point at which a peer asks the host for admission. Other values are
            // merely recorded, such as the -4 that a refused latecomer gets.
            if (nStatus == 0)
                peer.m_lobby.SendAdmissionRequest();
        };
        // Hooks first, then the lobby, then Init: a player or status reported from Init onwards
        // already finds its receiver.
        peer.m_layer.SetSessionHooks(hooks);
        peer.m_lobby.Open();
        peer.m_layer.Init(*peer.m_pTransport, peer.m_game, false);
        m_arrPeers.push_back(std::move(pPeer));
        return peer;
    }
    SLobbyPeer& Host() { return *m_arrPeers[0]; }
    // With bStart the host starts the game as soon as every player is ready.
    void Run(int nSteps, bool bStart = true)
    {
        for (int i = 0; i < nSteps; ++i) {
            // The host clock and the medium move by the same 10 ms, so Run(20) is 200 ms on both.
            // Moving one alone would let waits and deliveries drift apart.
            m_clock.AdvanceMs(10);
            m_network.AdvanceMs(10);
            m_network.Pump();
            for (auto& pPeer : m_arrPeers) {
                pPeer->m_layer.Update();
                // Called on every peer, clients included. Before BeginGameStart it starts nothing,
                // which is why tests can settle a lobby with the default bStart.
                if (bStart)
                    pPeer->m_lobby.TryStartGame();
            }
        }
    }
    // The lobby slot of peer nPeer as peer nViewer sees it, -1 when none.
    int SlotSeenBy(size_t nViewer, size_t nPeer)
    {
        // Goes through two numberings: the transport id gives the viewer's layer slot, and that
        // gives the lobby slot. Layer slots belong to the viewer, so one peer's must not be looked
        // up in another's lobby.
        SLobbyPeer& viewer = *m_arrPeers[nViewer];
        return viewer.m_lobby.FindSlotOfPlayer(viewer.m_layer.SlotOf(m_arrPeers[nPeer]->m_pTransport->GetLocalId()));
    }
};

class LobbyOfPeers : public ::testing::TestWithParam<int> {};

TEST_P(LobbyOfPeers, AdmitsEveryPlayerAndStartsEveryPeerWithTheHostsSeedAndEveryRecord)
{
    const int nPeers = GetParam();
    CLobbySession session(nPeers);
    // Lets the joins, admissions and lobby state go round before anything is compared.
    session.Run(20);
    for (int v = 0; v < nPeers; ++v) {
        EXPECT_EQ(session.m_arrPeers[v]->m_lobby.CountOccupiedSlots(), nPeers) << "viewer " << v;
        for (int p = 0; p < nPeers; ++p)
            EXPECT_EQ(session.SlotSeenBy(v, p), session.SlotSeenBy(0, p)) << "viewer " << v << " peer " << p;
    }
    // The host's own player took the first slot.
    EXPECT_EQ(session.SlotSeenBy(0, 0), 0);

    // Works on a copy, so the change counts only once SetSession hands it back, and that must
    // happen before the start begins.
    SLobbySession dynamic = session.Host().m_lobby.GetSession();
    dynamic.m_nDynamic = 1;
    session.Host().m_lobby.SetSession(dynamic);
    CTempDir settings;
    // The store is closed and reopened on a temporary directory before the start, because the
    // start writes a setting.
    GetRegistryStore().Close();
    GetRegistryStore().Open("", settings.Path().string());
    session.Host().m_lobby.BeginGameStart();
    session.Run(20);
    // The fallback is 0, so a value that was never written fails here just as a wrong one does.
    EXPECT_EQ(OpenSettingsKey("Network").ReadDwordOrDefault("LastDynamicConnect", 0), 1u)
        << "the host keeps whether its last game took joiners";
    // Closed while the temporary directory behind it still exists; the directory goes when the
    // test ends.
    GetRegistryStore().Close();
    const uint32_t nSeed = session.Host().m_lobby.GetSeed();
    // The seed is the clock as the start went out; the host's own game began a second later.
    EXPECT_EQ(session.Host().m_lobbyGame.m_nStartClock, nSeed + 1000);
    // The host's list is the yardstick: every peer must hold the same players in the same order.
    const std::vector<SLobbyPlayer>& arrHostPlayers = session.Host().m_lobbyGame.m_arrPlayers;
    ASSERT_EQ(int(arrHostPlayers.size()), nPeers);
    for (int v = 0; v < nPeers; ++v) {
        SLobbyPeer& peer = *session.m_arrPeers[v];
        ASSERT_EQ(peer.m_lobbyGame.m_nStarts, 1) << "peer " << v;
        EXPECT_EQ(peer.m_lobby.GetSeed(), nSeed);
        EXPECT_TRUE(peer.m_layer.IsGameRunning());
        ASSERT_EQ(peer.m_lobbyGame.m_arrPlayers.size(), arrHostPlayers.size());
        for (size_t i = 0; i < arrHostPlayers.size(); ++i) {
            const SLobbyPlayer& player = peer.m_lobbyGame.m_arrPlayers[i];
            EXPECT_EQ(player.m_nId, arrHostPlayers[i].m_nId);
            // The one field that differs between peers: true just for the entry that carries the
            // peer's own transport id.
            EXPECT_EQ(player.m_bLocal, player.m_nId == peer.m_pTransport->GetLocalId());
            // The layer's player index must equal the position in the list, since it is what
            // delivered commands are attributed by.
            EXPECT_EQ(peer.m_layer.PlayerIndexOf(player.m_nId), int(i));
            EXPECT_EQ(RecordText(player.m_arrHeroRecord), RecordText(arrHostPlayers[i].m_arrHeroRecord));
        }
    }
    // Every player's own record is the one it stored.
    for (int p = 0; p < nPeers; ++p) {
        // The loop above only shows that the peers agree. Records swapped in the same way
        // everywhere would pass it, so each is now held against the name its owner was given.
        const int nIndex = session.Host().m_layer.PlayerIndexOf(session.m_arrPeers[p]->m_pTransport->GetLocalId());
        ASSERT_GE(nIndex, 0);
        EXPECT_EQ(RecordText(arrHostPlayers[nIndex].m_arrHeroRecord), "hero" + std::to_string(p));
    }
}

INSTANTIATE_TEST_SUITE_P(NetworkLobby, LobbyOfPeers, ::testing::Values(2, 4, 8));

TEST(NetworkLobby, APlayerArrivingAfterTheStartBeganIsRefusedAndALeaverFreesItsSlot)
{
    CLobbySession session(3);
    session.Run(20);
    // Looked up before the leaver goes, while its transport id still leads to a slot.
    const int nLeaverSlot = session.SlotSeenBy(0, 2);
    ASSERT_GE(nLeaverSlot, 0);
    // The peer stays in m_arrPeers, so Run goes on calling its Update after the shutdown.
    session.m_arrPeers[2]->m_layer.Shutdown();
    session.Run(20);
    EXPECT_FALSE(session.Host().m_lobby.GetSlot(nLeaverSlot).m_bOccupied);
    EXPECT_FALSE(session.m_arrPeers[1]->m_lobby.GetSlot(nLeaverSlot).m_bOccupied);
    EXPECT_EQ(session.m_arrPeers[1]->m_lobby.CountOccupiedSlots(), 2);

    // No step runs between this and AddPeer, so the lobby is already locked when the newcomer's
    // request arrives.
    session.Host().m_lobby.BeginGameStart();
    SLobbyPeer& late = session.AddPeer();
    session.Run(20);
    EXPECT_EQ(late.m_lobbyGame.m_nRefusal, LOBBY_REFUSED_LOCKED);
    EXPECT_TRUE(late.m_lobbyGame.m_bEnded);
    EXPECT_EQ(late.m_lobbyGame.m_nStarts, 0);
    // Two of the four peers ever created: neither the leaver nor the latecomer is in the game.
    EXPECT_EQ(session.Host().m_lobbyGame.m_arrPlayers.size(), 2u);
}

// Every player tells the online service of the session, a client as soon as it holds the lobby's state
// and everyone again at the start; a value the service gives a player reaches every lobby before the
// start.
TEST(NetworkLobby, EveryPlayerTellsTheServiceOfTheSessionAndItsValueReachesEveryLobby)
{
    CLobbySession session(3);
    // Without start attempts, so the game cannot begin before the value is sent.
    session.Run(20, false);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(session.m_arrPeers[i]->m_lobbyGame.m_nSessionNotices, 1) << i;
    SLobbyPeer& client = *session.m_arrPeers[2];
    // Set after the lobby has settled, so the 1234 can reach the others only through
    // SendPlayerValue.
    client.m_lobbyGame.m_nValue = 1234;
    client.m_lobby.SendPlayerValue();
    session.Run(20, false);
    for (size_t v = 0; v < 3; ++v) {
        // Each viewer finds the client's slot through its own layer, so the check does not assume
        // equal layer slots.
        const SLobbySlot& slot = session.m_arrPeers[v]->m_lobby.GetSlot(session.SlotSeenBy(v, 2));
        EXPECT_EQ(slot.m_nValueState, 1) << "viewer " << v;
        EXPECT_EQ(slot.m_nValue, 1234) << "viewer " << v;
    }
    // Clients have had notices already. Comparing with these counts shows that the start brought
    // at least one more to each peer.
    std::vector<int> arrBefore;
    for (auto& pPeer : session.m_arrPeers)
        arrBefore.push_back(pPeer->m_lobbyGame.m_nSessionNotices);
    session.Host().m_lobby.BeginGameStart();
    session.Run(20);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(session.m_arrPeers[i]->m_lobbyGame.m_nSessionNotices, arrBefore[i]) << i;
}

// Players the host cannot take are told so and leave: a ninth while eight hold the lobby, and one that
// arrives at a running game taking no joiners (or, taking them, finding every slot held).
TEST(NetworkLobby, APlayerTheHostCannotTakeIsToldWhy)
{
    {
        CLobbySession session(8);
        session.Run(20, false);
        // The case means nothing unless the lobby is really full, so the test stops here
        // otherwise.
        ASSERT_EQ(session.Host().m_lobby.CountOccupiedSlots(), 8);
        SLobbyPeer& ninth = session.AddPeer();
        session.Run(20, false);
        EXPECT_EQ(ninth.m_lobbyGame.m_nRefusal, LOBBY_REFUSED_FULL);
        EXPECT_TRUE(ninth.m_lobbyGame.m_bEnded);
        EXPECT_EQ(session.Host().m_lobby.CountOccupiedSlots(), 8);
    }
    // Two different reasons with the same outcome: two players and no late joining, then late
    // joining allowed but all eight slots held. The latecomer is told -4 in both.
    for (const bool bLateJoining : {false, true}) {
        SCOPED_TRACE(bLateJoining ? "a full running game that takes joiners" : "a running game taking no joiners");
        const int nPlayers = bLateJoining ? 8 : 2;
        CLobbySession session(nPlayers);
        session.Run(20, false);
        session.Host().m_lobby.BeginGameStart();
        session.Run(20);
        ASSERT_TRUE(session.Host().m_layer.IsGameRunning());
        // Set once the game is running, and before the newcomer exists, so its arrival is judged
        // by this setting.
        session.Host().m_layer.AllowLateJoining(bLateJoining);
        SLobbyPeer& late = session.AddPeer();
        session.Run(20);
        const std::vector<int>& arrStatus = late.m_lobbyGame.m_arrStatus;
        // Searched for anywhere in the list, because other statuses may come before or after it.
        EXPECT_NE(std::find(arrStatus.begin(), arrStatus.end(), -4), arrStatus.end());
        EXPECT_EQ(late.m_lobbyGame.m_nStarts, 0);
        // Being told is not enough: the host's layer must not keep a slot for the player it turned
        // away.
        EXPECT_EQ(session.Host().m_layer.SlotOf(late.m_pTransport->GetLocalId()), -1);
    }
}

// A transport that meets one player late, as on a lossy network where the link between two clients
// comes up after the host has placed both: until Meet, that player is unknown here and whatever it sends
// directly waits.
class CLateMeetingTransport final : public IPeerTransport, private IPeerHandler {
public:
    CLateMeetingTransport(std::unique_ptr<IPeerTransport> pInner, PeerId nLate) : m_pInner(std::move(pInner)), m_nLate(nLate) {}
    void Meet()
    {
        // Set before the handler is told, so that anything it sends to the player from within that
        // call goes out. The player is announced before its held data, which then follows in order
        // of arrival.
        m_bMet = true;
        m_pHandler->OnPlayerCreated(m_nLate, false, false);
        for (std::vector<uint8_t>& arrData : m_arrWaiting)
            m_pHandler->OnReceive(m_nLate, std::move(arrData));
        m_arrWaiting.clear();
    }

    bool Start(IPeerHandler* pHandler) override
    {
        m_pHandler = pHandler;
        // Registers itself and not the given handler, so the inner transport's events all pass
        // through the filters below.
        return m_pInner->Start(this);
    }
    void Close() override { m_pInner->Close(); }
    PeerId GetLocalId() const override { return m_pInner->GetLocalId(); }
    bool SendTo(PeerId nTarget, const void* pData, size_t nLength, uint32_t nFlags, uint32_t nTimeoutMs,
                uint64_t nContext) override
    {
        // Until Meet, a send to the late player fails at once and is not kept for later. What is
        // held back is incoming data alone.
        return (m_bMet || nTarget != m_nLate) && m_pInner->SendTo(nTarget, pData, nLength, nFlags, nTimeoutMs, nContext);
    }
    bool GetStats(PeerId nId, SPeerStats& stats) const override { return m_pInner->GetStats(nId, stats); }
    uint32_t NowMs() const override { return m_pInner->NowMs(); }

private:
    void OnPlayerCreated(PeerId nId, bool bLocal, bool bHost) override
    {
        // The late player's creation is swallowed here; Meet reports it instead, as neither local
        // nor host.
        if (m_bMet || nId != m_nLate)
            m_pHandler->OnPlayerCreated(nId, bLocal, bHost);
    }
    void OnPlayerDestroyed(PeerId nId) override { m_pHandler->OnPlayerDestroyed(nId); }
    void OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData) override
    {
        if (m_bMet || nFrom != m_nLate)
            m_pHandler->OnReceive(nFrom, std::move(arrData));
        else
            m_arrWaiting.push_back(std::move(arrData));
    }
    void OnSendComplete(uint64_t nContext, bool bDelivered) override { m_pHandler->OnSendComplete(nContext, bDelivered); }
    void OnSessionTerminated() override { m_pHandler->OnSessionTerminated(); }

    std::unique_ptr<IPeerTransport> m_pInner;
    PeerId m_nLate;
    bool m_bMet = false;
    IPeerHandler* m_pHandler = nullptr;
    // Packets of the late player in order of arrival, held until Meet passes them on.
    std::vector<std::vector<uint8_t>> m_arrWaiting;
};

TEST(NetworkLobby, APlayerThatAPeerMeetsLateHoldsItsSlotAndRecordThereAndTheGameStartsEverywhere)
{
    CLobbySession session(2);
    const PeerId nLate = session.m_arrPeers[1]->m_pTransport->GetLocalId();
    auto pTransport = std::make_unique<CLateMeetingTransport>(session.m_network.CreateEndpoint(), nLate);
    // Taken before the pointer is given away. The transport stays at its address, so the reference
    // remains usable while the peer owns it.
    CLateMeetingTransport& transport = *pTransport;
    SLobbyPeer& peer = session.AddPeer(std::move(pTransport));
    session.Run(20);
    // Shows the delay works: this peer's layer does not know the player, yet the next line counts
    // three occupied slots, because the lobby's state comes from the host.
    ASSERT_LT(peer.m_layer.SlotOf(nLate), 0);
    EXPECT_EQ(peer.m_lobby.CountOccupiedSlots(), 3);

    // The late player's record comes through the host before the two have met; it still counts.
    session.Host().m_lobby.BeginGameStart();
    // No start attempts, so the peers stay in the waiting state while one of them has still not
    // met the late player.
    session.Run(20, false);
    EXPECT_TRUE(session.Host().m_lobby.AreAllPlayersReady());
    transport.Meet();
    session.Run(20);
    // Once the two have met, the slot that the host's state gave the player must be tied to its
    // new layer slot, and it must be the slot the host sees.
    EXPECT_EQ(peer.m_lobby.FindSlotOfPlayer(peer.m_layer.SlotOf(nLate)), session.SlotSeenBy(0, 1));
    for (auto& pPeer : session.m_arrPeers) {
        ASSERT_EQ(pPeer->m_lobbyGame.m_nStarts, 1);
        const int nIndex = pPeer->m_layer.PlayerIndexOf(nLate);
        ASSERT_GE(nIndex, 0);
        EXPECT_EQ(RecordText(pPeer->m_lobbyGame.m_arrPlayers[nIndex].m_arrHeroRecord), "hero1");
    }
}

// Builds a message from 32-bit words in little-endian order, whatever the machine: {1} becomes the
// bytes 1, 0, 0, 0.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> arrWords)
{
    std::vector<uint8_t> arr(arrWords.size() * 4);
    size_t nOffset = 0;
    for (uint32_t nWord : arrWords) {
        StoreLE32(arr.data() + nOffset, nWord);
        nOffset += 4;
    }
    return arr;
}

TEST(NetworkLobby, TheHostRelaysAClientsMessageOnlyWhenItSpeaksForItself)
{
    CLobbySession session(3);
    session.Run(20);
    SLobbyPeer& hostile = *session.m_arrPeers[1];
    SLobbyPeer& victim = *session.m_arrPeers[2];
    const PeerId nVictim = victim.m_pTransport->GetLocalId();
    const PeerId nHost = session.Host().m_pTransport->GetLocalId();
    const int nVictimSlot = session.SlotSeenBy(0, 2);
    // Every real record and value is in; the forgeries come last, where they would win.
    session.Host().m_lobby.BeginGameStart();
    // Delivers the real records without letting the game start, so the forgeries meet a lobby that
    // is complete but still waiting.
    session.Run(20, false);
    ASSERT_TRUE(session.Host().m_lobby.AreAllPlayersReady());

    CErrorCapture errors;
    // As the victim: a forged record, value and readiness; to a peer directly: a start and a slot change.
    std::vector<uint8_t> arrRecord = Words({LOBBY_HERO_RECORD, nVictim, 4, 0x656B6166});
    arrRecord.insert(arrRecord.end(), 3, 0);
    // The victim's real value is 0, so a 999 in any lobby would give the forgery away.
    std::vector<uint8_t> arrValue = Words({LOBBY_PLAYER_VALUE, nVictim, 999, 1});
    std::vector<uint8_t> arrComplete = Words({LOBBY_RECORDS_COMPLETE, nVictim});
    std::vector<uint8_t> arrSlot = Words({LOBBY_SLOT_CHANGE, nVictim, uint32_t(nVictimSlot)});
    // Nothing but the message kind is set; the other 44 bytes stay zero.
    std::vector<uint8_t> arrStart(48, 0);
    StoreLE32(arrStart.data(), LOBBY_START_GAME);
    // These four go to the host, which would pass them on to everyone if it took them as the
    // victim's own.
    for (const std::vector<uint8_t>* pMessage : {&arrRecord, &arrValue, &arrComplete, &arrSlot})
        hostile.m_layer.SendToPlayer(pMessage->data(), pMessage->size(), nHost);
    // These two skip the host: the victim must refuse a start and a slot change that do not come
    // from the host itself.
    hostile.m_layer.SendToPlayer(arrStart.data(), arrStart.size(), nVictim);
    hostile.m_layer.SendToPlayer(arrSlot.data(), arrSlot.size(), nVictim);
    session.Run(20, false);
    EXPECT_TRUE(errors.Contains("names player"));
    // Looks at all three lobbies, since a forgery could have been relayed on or have taken hold at
    // one peer alone.
    for (auto& pPeer : session.m_arrPeers) {
        const SLobbySlot& slot = pPeer->m_lobby.GetSlot(nVictimSlot);
        EXPECT_TRUE(slot.m_bOccupied);
        EXPECT_EQ(RecordText(slot.m_arrHeroRecord), "hero2");
        EXPECT_EQ(slot.m_nValue, 0);
        EXPECT_EQ(pPeer->m_lobbyGame.m_nStarts, 0);
    }

    // The start attempts resume now, so the real start must still work after the refused messages,
    // and just once on each peer.
    session.Run(20);
    for (auto& pPeer : session.m_arrPeers) {
        ASSERT_EQ(pPeer->m_lobbyGame.m_nStarts, 1);
        // The victim's own record and value won.
        const int nIndex = pPeer->m_layer.PlayerIndexOf(nVictim);
        ASSERT_GE(nIndex, 0);
        EXPECT_EQ(RecordText(pPeer->m_lobbyGame.m_arrPlayers[nIndex].m_arrHeroRecord), "hero2");
        EXPECT_EQ(pPeer->m_lobbyGame.m_arrPlayers[nIndex].m_nValue, 0);
    }
    // Had the victim taken its seed from the forged start, the two would differ here.
    EXPECT_EQ(session.Host().m_lobby.GetSeed(), victim.m_lobby.GetSeed());
}

TEST(NetworkLobby, DamagedMessagesFromTheHostAreRefusedWithinTheirLength)
{
    CLobbySession session(2);
    session.Run(20);
    SLobbyPeer& client = *session.m_arrPeers[1];
    const PeerId nClient = client.m_pTransport->GetLocalId();
    std::vector<uint8_t> arrState(100, 0);
    StoreLE32(arrState.data(), LOBBY_STATE);
    // Far more than the 100 bytes the message has, so the length has to be checked before any text
    // is read.
    StoreLE32(arrState.data() + 88, 0x7FFFFFF0); // a level name far past the end
    // A length near the top of 32 bits: 0xFFFFFFF0 + 16 wraps to 0, so a check that adds before it
    // compares could be fooled.
    std::vector<uint8_t> arrRecord = Words({LOBBY_HERO_RECORD, nClient, 0xFFFFFFF0});
    // Claims 64 bytes of record but carries 4. The length itself is plausible, so just a
    // comparison with what really arrived can catch it.
    std::vector<uint8_t> arrShortRecord = Words({LOBBY_HERO_RECORD, nClient, 64, 0});
    std::vector<uint8_t> arrSlot = Words({LOBBY_SLOT_CHANGE, nClient, 0x0109}); // lobby slot 9
    struct SCase {
        const char* m_szName;
        const std::vector<uint8_t>* m_pMessage;
        const char* m_szReport;
    } arrCases[] = {
        {"state texts past the end", &arrState, "lobby state"},
        {"record length past the cap", &arrRecord, "hero record"},
        {"record shorter than its length", &arrShortRecord, "hero record"},
        {"slot outside the lobby", &arrSlot, "slot change"},
    };
    // Kept to show afterwards that a refused message left nothing behind, not even a partly
    // written record.
    const std::vector<uint8_t> arrRecordBefore = client.m_lobby.GetSlot(1).m_arrHeroRecord;
    for (const SCase& test : arrCases) {
        // A new capture for each case. Two cases expect the same text, and the report of the first
        // must not satisfy the second.
        CErrorCapture errors;
        // Sent by the real host, so the sender is in order and the contents are what must get the
        // message refused.
        session.Host().m_layer.SendToPlayer(test.m_pMessage->data(), test.m_pMessage->size(), nClient);
        session.Run(5);
        EXPECT_TRUE(errors.Contains(test.m_szReport)) << test.m_szName;
    }
    EXPECT_EQ(client.m_lobby.CountOccupiedSlots(), 2);
    EXPECT_EQ(client.m_lobby.GetSlot(1).m_arrHeroRecord, arrRecordBefore);
}

// One peer of a lobby over ENet in this process: runs until its game started or ten seconds passed.
struct SEnetLobbyPeer {
    // The same order as in SLobbyPeer, for the same reason: the lobby refers to the two objects
    // before it. The transport stays with the caller and must outlive the layer.
    CFakeGame m_game;
    CPeerNetworkLayer m_layer;
    CFakeLobbyGame m_lobbyGame;
    CNetworkLobby m_lobby{m_layer, m_lobbyGame};

    bool Run(IPeerTransport& transport, const char* szHero, int nPlayers)
    {
        // Set before the lobby opens, so the record is there whenever the lobby asks for it.
        m_lobbyGame.m_strHero = szHero;
        SNetworkSessionHooks hooks;
        hooks.m_fnPlayerJoined = [this](int nSlot) { m_lobby.OnPlayerJoined(nSlot); };
        hooks.m_fnStatus = [this](int nStatus) {
            if (nStatus == 0)
                m_lobby.SendAdmissionRequest();
        };
        m_layer.SetSessionHooks(hooks);
        m_lobby.Open();
        if (!m_layer.Init(transport, m_game, false))
            return false;
        // At most 1000 rounds of 10 ms sleep, about ten seconds, so a peer whose partner never
        // shows up returns false and does not hang the test.
        for (int nWait = 0; nWait < 1000 && !m_lobbyGame.m_nStarts; ++nWait) {
            m_layer.Update();
            // Waits for the full lobby, then begins the start; IsLocked keeps later rounds from
            // beginning it again.
            if (m_lobby.CountOccupiedSlots() == nPlayers && !m_lobby.IsLocked())
                m_lobby.BeginGameStart();
            m_lobby.TryStartGame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_lobbyGame.m_nStarts == 1;
    }
    // The seed and every player's record, as one line.
    std::string Describe() const
    {
        // Gives, for example, "500 host joiner". The records follow the list's order, so comparing
        // two lines also compares the order of the players.
        std::string str = std::to_string(m_lobby.GetSeed());
        for (const SLobbyPlayer& player : m_lobbyGame.m_arrPlayers)
            str += " " + RecordText(player.m_arrHeroRecord);
        return str;
    }
};

} // namespace

TEST(NetworkLobby, TwoProcessesOverEnetStartWithTheSameSeedAndRecords)
{
    // One pipe carries the port to the child, the other the child's result back. Both must exist
    // before the fork so that each process holds the ends it needs.
    int arrPort[2], arrResult[2];
    ASSERT_EQ(pipe(arrPort), 0);
    ASSERT_EQ(pipe(arrResult), 0);
    // Forked before either transport exists, so each process opens its own sockets and shares none
    // with the other.
    const pid_t nChild = fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0) {
        // The joiner: learns the host's port, plays its lobby and writes what it started with.
        uint16_t nPort = 0;
        // Blocks until the parent has its port open and has sent the number, so the child cannot
        // try to join too early.
        if (read(arrPort[0], &nPort, sizeof(nPort)) != sizeof(nPort))
            _exit(2);
        auto pTransport = CEnetPeerTransport::Join("127.0.0.1", "127.0.0.1", nPort);
        SEnetLobbyPeer peer;
        // A failed join leaves the pointer null; Run is then skipped and the child exits with 1.
        const bool bStarted = pTransport && peer.Run(*pTransport, "joiner", 2);
        const std::string str = peer.Describe();
        const bool bWritten = write(arrResult[1], str.data(), str.size()) == ssize_t(str.size());
        // Called explicitly, because _exit runs no destructors.
        peer.m_layer.Shutdown();
        // _exit and not return: the child must not carry on with the test runner copied from the
        // parent, nor run its exit handlers. Code 0 means started and written, 1 a failure of
        // either, 2 that no port came.
        _exit(bStarted && bWritten ? 0 : 1);
    }
    // The parent's copy of the write end has to go, or the read loop below would never see the end
    // of the data after the child has exited.
    close(arrResult[1]);
    // Port 0 lets the system pick a free one, so parallel test runs do not collide; GetPort then
    // tells which it was.
    auto pTransport = CEnetPeerTransport::Host("127.0.0.1", 0);
    ASSERT_TRUE(pTransport);
    const uint16_t nPort = pTransport->GetPort();
    ASSERT_EQ(write(arrPort[1], &nPort, sizeof(nPort)), ssize_t(sizeof(nPort)));
    SEnetLobbyPeer host;
    const bool bStarted = host.Run(*pTransport, "host", 2);
    std::string strJoiner;
    char arrBuffer[256];
    // Reads until the child closes its end, since the line may arrive in pieces.
    for (ssize_t n; (n = read(arrResult[0], arrBuffer, sizeof(arrBuffer))) > 0;)
        strJoiner.append(arrBuffer, size_t(n));
    int nStatus = -1;
    // Waits after the pipe is drained; the child's exit code is checked further down.
    waitpid(nChild, &nStatus, 0);
    host.m_layer.Shutdown();
    // Checked only now, because a failed ASSERT returns at once and would otherwise leave the
    // child unreaped and the layer running.
    ASSERT_TRUE(bStarted);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    EXPECT_EQ(strJoiner, host.Describe());
    // The seed changes from run to run, so the text is compared from the first space on. The host
    // comes first, as player 0.
    EXPECT_EQ(host.Describe().substr(host.Describe().find(' ')), " host joiner");
}
