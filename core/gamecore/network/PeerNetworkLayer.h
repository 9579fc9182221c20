#pragma once
// The multiplayer layer: one peer of a lockstep session of up to eight players over an IPeerTransport.
// Each peer's orders travel in its command stream to the session host; the host's collector merges
// them into numbered turns that its turn broadcast sends to everybody; every peer's turn stream puts
// the turn back in order, repairs losses and delivers one turn to the game (IGameNetwork) when the
// turn gate opens. The layer keeps the player slot table, the turn clock and the statistics, adapts the
// turn length on the host and explains waits (the waiting text).
//
// When the host leaves a running game, the transport names a new host: every other peer reports how far
// its turn stream got, the new host fetches the turns it lacks from the most advanced peer, takes the
// merged history into its own broadcast and resends each peer what it is missing (the
// resynchronisation, PeerNetworkMigration.cpp); turns then go on from the same numbers.
//
// Threads: the transport reports on its own thread (OnReceive and the other IPeerHandler calls), the
// send thread pushes the host's broadcast every few milliseconds, and everything else runs on the main
// thread. One re-entrant lock guards all state; the pending-command list is the main thread's own.
// Instances are independent, so several peers can run in one process (tests, benchmarks).
#include "enginecore/StdLib/StringW.h"
#include "gamecore/network/CommandBuffer.h"
#include "gamecore/network/NetworkDataStream.h"
#include "gamecore/network/NetworkLayer.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/TurnClock.h"
#include "platform/peer/PeerTransport.h"
#include "platform/thread/CriticalSection.h"
#include "platform/thread/Event.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class COutBufferedStream;
class CInBufferedStream;
struct SPacketHeader;

// State word bits.
constexpr uint32_t NET_CONNECTING = 0x00000001;
constexpr uint32_t NET_CONNECTED = 0x00000002;
constexpr uint32_t NET_HOST = 0x00000004;
constexpr uint32_t NET_HOST_CHANGED = 0x00000020;
constexpr uint32_t NET_LATE_JOINING_ALLOWED = 0x00000100;
constexpr uint32_t NET_MESSAGES_PENDING = 0x00000200;
constexpr uint32_t NET_LATE_JOINER = 0x00000400;
constexpr uint32_t NET_HOST_LOST_JOINING = 0x00400000; // the host left while this peer joined its game
constexpr uint32_t NET_JOIN_RESTORE_FAILED = 0x00800000; // the host's snapshot could not be restored here
constexpr uint32_t NET_SESSION_TERMINATED = 0x01000000;
constexpr uint32_t NET_GAME_RUNNING = 0x40000000;
constexpr uint32_t NET_INITIALISED = 0x80000000;

// Slot flags.
constexpr uint32_t SLOT_NEW = 0x00000001;
constexpr uint32_t SLOT_LEFT = 0x00000002;
constexpr uint32_t SLOT_HOST = 0x00000004;
constexpr uint32_t SLOT_LOCAL = 0x00000008;
constexpr uint32_t SLOT_CHANGED = 0x00000040;
constexpr uint32_t SLOT_ACTIVE = 0x00000080;
// A player joining the running game, not yet taking part in the turns, and the steps of its join.
constexpr uint32_t SLOT_JOINING = 0x00000100;
constexpr uint32_t SLOT_JOIN_SHOWN = 0x00000200;
constexpr uint32_t SLOT_JOIN_ACCEPTED = 0x00000400;
constexpr uint32_t SLOT_JOIN_REFUSED = 0x00000800;
constexpr uint32_t SLOT_JOIN_REQUESTED = 0x00001000;
constexpr uint32_t SLOT_SNAPSHOT_SENT = 0x00002000;
constexpr uint32_t SLOT_JOIN_READY = 0x00004000;
constexpr uint32_t SLOT_JOIN_ANNOUNCED = 0x00008000; // this peer's players were told who asks to join
constexpr uint32_t SLOT_JOIN_CANCELLED = 0x00010000; // the host's user called the join off
constexpr uint32_t SLOT_JOIN_FELLOW = 0x00020000;    // a joiner: another player joining with it
constexpr uint32_t SLOT_JOIN_FLAGS = 0x0003FF00;

// Payload classes (low 16 bits of the first word of every payload).
constexpr uint32_t PAYLOAD_TEXT = 0;
constexpr uint32_t PAYLOAD_COMMANDS = 11;
constexpr uint32_t PAYLOAD_TURNS = 12;
constexpr uint32_t PAYLOAD_RESEND_REQUEST = 13;
constexpr uint32_t PAYLOAD_TURN_REPORT = 14;  // u32 class, u32 newest sequence of the turn stream
constexpr uint32_t PAYLOAD_TURN_HISTORY = 15; // u32 class, u32 length L, u32 count N, L bytes zlib, u8 0
constexpr uint32_t PAYLOAD_REGISTERED = 16;
constexpr uint32_t PAYLOAD_JOIN = 17;       // join messages, the sub-id in the high half (PeerNetworkJoin.cpp)
constexpr uint32_t PAYLOAD_FAREWELL = 18;
constexpr uint32_t PAYLOAD_VOICE = 19;
constexpr uint32_t PAYLOAD_PLAYER_NAME = 20; // u32 class, u32 N, N UTF-16 units (PeerNetworkNames.cpp)

constexpr int NET_SLOTS = 8;
// The longest player name a join request carries, in UTF-16 units.
constexpr size_t NET_JOIN_NAME_MAX = 32;

// The session's hooks into the game side, called by the update on the main thread with the lock held
// (so a hook may send through the layer; a Shutdown from a hook takes effect when the update returns).
// Any may be empty.
struct SNetworkSessionHooks {
    // After a change of the players: first with -1, then once per active slot.
    std::function<void(int nSlot)> m_fnPlayerList;
    std::function<void(int nSlot)> m_fnPlayerJoined;
    // After the slot of a player that left was cleaned up.
    std::function<void(int nSlot)> m_fnPlayerLeft;
    // Status codes: 0 connected; for a player joining a running game -1 its snapshot could not be
    // restored, -4 refused by the host (its user, or a join step that took too long), -6 the host left.
    std::function<void(int nStatus)> m_fnStatus;
    std::function<void()> m_fnSessionEnded;
};

// What the console shows of the layer.
struct SNetworkStatus {
    uint32_t m_nState = 0;
    uint32_t m_nTurnNumber = 0;
    int m_nTurnLength = 0;
    int m_nIOFrequency = 0;
    int m_nMaxClientsDiff = 0;
    bool m_bPaused = false;
    int m_nActiveSlots = 0;
    uint32_t m_arrRoundTripMs[NET_SLOTS] = {};
    uint32_t m_arrQueuedBytes[NET_SLOTS] = {};
    CSStringW m_strWaitingText;
};

class CPeerNetworkLayer final : public INetworkLayer, private IPeerHandler {
public:
    CPeerNetworkLayer();
    ~CPeerNetworkLayer() override;

    // Brings the layer up on a transport (started here) for a game; with bSendThread the host's
    // broadcast is also pushed by a thread of its own. False when the transport refuses to start.
    bool Init(IPeerTransport& transport, IGameNetwork& game, bool bSendThread);
    // Brings the layer down from any state: stops and joins the send thread, then frees the streams.
    // Called from a hook or handler during Update, it is done when that Update returns.
    void Shutdown();
    // Starts the game's turns: fresh streams (the host's collector and broadcast too), counters at 0.
    void StartGameTurns();
    // Every player counts as ready (a lobby start, where every peer starts together).
    void MarkAllPlayersReady();
    // Joining a running game. The host lets players join (its game then pauses while one joins); a
    // joiner asks for it once connected, receives the host's snapshot and takes part in the turns,
    // restarted together on every peer, once every joiner has loaded it.
    void AllowLateJoining(bool bAllowed);
    void JoinRunningGame();
    // The name this peer gives the others (in its name message and its join request), cut to
    // NET_JOIN_NAME_MAX characters; the players met already are sent it at once.
    void SetLocalPlayerName(std::u16string_view name);
    // The name a player gave (control characters dropped), this peer's own for the local player; empty
    // while none arrived. A host asks the game to show a join request only once it carried the name.
    std::u16string GetPlayerName(PeerId nId) const;
    // Host: the user's answer to a join request the game showed (IGameNetwork::ShowJoinRequest).
    void AnswerJoinRequest(PeerId nId, bool bAccept);
    // Host: the host's user calls off the join of nId, answered or not, until the join is committed.
    void CancelJoin(PeerId nId);
    // Joiner: its load of the host's game goes on (a step of the restore done). The host refuses a joiner
    // whose load shows no progress for Network.JoinLoadWaitMs; the snapshot's arrival is reported by the
    // layer itself. Any thread; sent at most four times a second.
    void ReportJoinLoadProgress();
    bool IsGameRunning() const;
    // True on the thread that runs Update's locked part (a hook or a handler calling back).
    bool IsUpdatingHere() const { return m_nUpdatingThread == std::this_thread::get_id(); }
    // The network lock, re-entrant; the game side holds it around sequences of calls.
    CCriticalSection& GetLock() const { return m_lock; }

    // ---- INetworkLayer ----
    void Update() override;
    void FlushQueuedCommands() override;
    bool IsTurnBacklogged() override;
    int GetTurnStartTick() const override;
    int GetTurnLength() const override;
    int GetIOFrequency() const override;
    int GetMaxClientsDiff() const override;
    bool IsPaused() const override;
    void* GetLocalHero() override { return nullptr; }
    void* GetLocalHeroController(void*) override { return nullptr; }
    void UpdateLocalHeroController(void*) override {}
    void RefreshLocalCommandInfo() override {}

    // ---- the game's gate into the network ----
    // Parks one encoded game packet until the tick's flush. Main thread only.
    bool QueueCommandBuffer(const void* pData, uint32_t nLength, uint8_t nFlags) override;
    // Adds one of the layer's own commands to the command stream at once; 0 without a command stream.
    bool SendShortCommand(const void* pData, uint32_t nLength) override;
    // Chat: sends text to every player (mask -1) or to the active slots whose game player index has its
    // bit in the mask (an index above 31 counts as bit 31); true when something was sent.
    bool SendNetworkText(const char16_t* szText, int32_t nPlayerMask);
    // Sends text to one slot (to all players for -1 or a number above 7).
    bool SendNetworkTextToSlot(int nSlot, const char16_t* szText);
    // Receives chat text with the sender's slot (-1 when unknown). Main thread.
    using TextHandler = std::function<void(int nSlot, const char16_t* szText)>;
    void SetTextHandler(TextHandler fnHandler);
    // Receives voice payloads (class 19) with the sender's slot, on the main thread; empty: dropped.
    using VoiceHandler = std::function<void(int nSlot, const uint8_t* pPayload, size_t nLength)>;
    void SetVoiceHandler(VoiceHandler fnHandler);
    // A handler of one registered message id (class 16 and a sub-id); it gets the sender's slot and the
    // whole payload. False when the id has one already (the first stays), or when unregistering an id
    // that has none.
    using MessageHandler = std::function<int(int nSlot, const uint8_t* pPayload, size_t nLength)>;
    bool RegisterMessageHandler(uint32_t nId, MessageHandler fnHandler);
    bool UnregisterMessageHandler(uint32_t nId);
    // Within a handler: the player who sent the message, also one without a slot (a player the host
    // could not seat, which hears why only through its handler's answer).
    PeerId GetHandlerSender() const { return m_nHandlerSender; }
    // Sends a payload guaranteed and at high priority to one player (or to all with PEER_ALL_PLAYERS).
    bool SendToPlayer(const void* pData, size_t nLength, PeerId nTarget);
    // The same to every active player but this peer; true when every send was accepted.
    bool SendToOtherPlayers(const void* pData, size_t nLength);
    void SetSessionHooks(SNetworkSessionHooks hooks);
    // Sends a memory block to one player on the data stream (one block at a time per player); false
    // while one is on its way or for an unknown player.
    bool SendMemoryBlock(PeerId nTarget, const std::vector<uint8_t>& arrData);
    // Receives memory blocks, with the sender's slot; the judge decides from the sender and the header
    // whether the block is taken at all (empty: every block is refused). Files (kind 1) are never taken:
    // nothing in the game asks a peer for one. Main thread, under the lock.
    using DataJudge = std::function<bool(PeerId nFrom, const SDataBlockHeader& header)>;
    using DataHandler = std::function<void(PeerId nFrom, std::vector<uint8_t>&& arrData)>;
    void SetDataHandlers(DataJudge fnJudge, DataHandler fnHandler);
    // The memory block on its way to player nId (or, when none goes there, from it): bytes so far and
    // its size; false when no block was exchanged with that player.
    bool GetDataProgress(PeerId nId, uint64_t& nDone, uint64_t& nTotal) const;
    // The game's player index of a transport id (filled by the game side when players are assigned).
    void SetPlayerIndex(PeerId nId, int nPlayer);
    SNetworkStatus GetStatus();
    // Round trip in milliseconds to an active slot other than this peer's own; else 0.
    uint32_t GetPlayerLatency(int nSlot);
    // Sets the session's turn values on this peer until the host sends its own (console).
    void SetTurnValues(int nTurnLength, int nIOFrequency, int nMaxClientsDiff);

    // ---- for the streams (called under the lock) ----
    STurnClock& GetTurnClock() { return m_clock; }
    uint32_t GetTickCounter() const;
    uint32_t GetGameTick() const;
    uint32_t NowMs() const;
    PeerId GetLocalId() const { return m_nLocalId; }
    PeerId GetHostId() const { return m_nHostId; }
    bool IsHost() const { return (m_nState & NET_HOST) != 0; }
    // Slot of a transport id, -1 when unknown; the id of a slot, 0 for numbers outside 0..7.
    int SlotOf(PeerId nId) const;
    PeerId SlotId(int nSlot) const;
    bool IsSlotActive(int nSlot) const;
    bool IsPresentPlayer(PeerId nId) const;
    uint32_t ActiveSlotMask() const;
    int PlayerIndexOf(PeerId nId) const;
    void RefreshConnectionStatistics(int nSlot);
    const SPeerStats& GetSlotStats(int nSlot) const;
    bool SendPayload(PeerId nTarget, const std::vector<uint8_t>& arrPayload, uint32_t nFlags, uint32_t nTimeoutMs);
    COutBufferedStream* GetCommandStream() { return m_pCommandStream.get(); }
    COutBufferedStream* GetTurnBroadcast() { return m_pTurnBroadcast.get(); }
    CInBufferedStream* GetTurnStream() { return m_pTurnStream.get(); }
    const CInBufferedStream* GetCollector() const { return m_pCollector.get(); }
    // The collector met a pause byte; the host answers a raised pause count to every peer.
    void OnPauseByte(int nSlot, uint8_t nByte);
    // The turn stream delivered one command, or closed a turn with a control.
    void DeliverToGame(const SCommandBuffer& buffer);
    void ApplyTurnEnd(const SCommandBuffer& turnEnd);
    // The host adds the one-byte turn end of a closed turn.
    void WakeSendThread() { m_wake.Set(); }
    // The host holds its turns while every peer catches up for a join's commit.
    bool AreTurnsHeldForJoin() const { return m_bJoinCommitPending || m_bJoinCommitSent; }

private:
    struct SSlot {
        PeerId m_nId = 0;
        uint32_t m_nFlags = 0;
        bool m_bGoodbye = false;
        // The game player index a joiner will take, and when its current join step began (it connected,
        // or its load went on: the game was sent, or the joiner said it still loads).
        int m_nJoinGameSlot = -1;
        uint32_t m_nJoinStepSince = 0;
        // The name the player gave.
        std::u16string m_strName;
        // Host: the game packet of the character a joiner brings, sent with its ready message.
        std::vector<uint8_t> m_arrCharacter;
    };
    struct SReceived {
        PeerId m_nFrom;
        std::vector<uint8_t> m_arrData;
    };
    struct SPending {
        std::vector<uint8_t> m_arrData;
        uint8_t m_nFlags;
    };

    // IPeerHandler (transport thread).
    void OnPlayerCreated(PeerId nId, bool bLocal, bool bHost) override;
    void OnPlayerDestroyed(PeerId nId) override;
    void OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData) override;
    void OnSendComplete(uint64_t, bool) override {}
    void OnHostMigrated(PeerId nNewHost) override;
    void OnSessionTerminated() override;

    void SendThreadMain();
    void UpdateLocked();
    void Dispatch(const SReceived& message);
    void DispatchText(const SReceived& message);
    void ReceiveBufferedPacket(const SReceived& message);
    // A player arriving that the host cannot take: told so (a peer that is not host only leaves it out).
    void RefuseArrival(PeerId nId, const char* szWhy);
    void SendJoinRemoved(PeerId nTarget, bool bCancelled);
    // A command or turn packet built before the turns last restarted for a join, still on its way.
    bool IsFromBeforeRestart(const SPacketHeader& header) const;
    void UpdateSlots();
    void DispatchLastMessagesOfLeavers();
    void ReportSessionEvents();
    void CleanUpSlot(int nSlot);
    // Host: the players who left go out of the game through an order in their name, once no join is
    // under way (a join's commit restarts the turns).
    void RemoveDepartedPlayers();
    void DispatchStream(const SReceived& message, uint32_t nClass);
    void UpdateDataStreams();
    void UpdateStreams();
    void ResetSlots();

    // Joining a running game (PeerNetworkJoin.cpp).
    void AddJoiningSlot(PeerId nId);
    int FindJoinGameSlot() const;
    void DispatchJoin(const SReceived& message);
    void ApplyJoinCommit(const std::vector<uint8_t>& arr);
    void UpdateJoins();
    // Every peer: the players learn once who asks to join (a joiner: who joins with it), as soon as the
    // joiner's name is known.
    void AnnounceJoiners();
    // Host: tells a joiner that is ready which other players are joining with it.
    void SendFellowJoiners(PeerId nTarget);
    // The slot flag that marks the players this peer waits for to join.
    uint32_t JoinerFlag() const { return (m_nState & NET_LATE_JOINER) ? SLOT_JOIN_FELLOW : SLOT_JOINING; }
    // Host: refuses a joiner whose current step has outlasted its deadline.
    void RefuseLateJoin(SSlot& slot);
    // Joiner: more of the host's snapshot arrived since the last report.
    void ReportSnapshotArriving();
    // Host: tells a refused or cancelled joiner it is out and forgets it.
    void RemoveJoiner(SSlot& slot);
    bool SendJoinSnapshot(int nSlot);
    bool AreAllPeersCaughtUp() const;
    bool IsPauseSettled() const;
    void SendJoinCommit();
    void SendJoinMessage(PeerId nTarget, uint32_t nId, int32_t nValue);
    void SendJoinRequest();
    // Joiner: the snapshot is restored; the message carries the character the joiner brings.
    void SendJoinReady();
    // Host, at the commit: the joiners' characters go into the restarted turns in their names.
    void AddJoinedCharacters(const std::vector<std::pair<PeerId, int>>& arrJoined);
    // A message of the class word and this peer's name; the name of one (false when it is damaged or the
    // name too long; a bare class word gives no name).
    std::vector<uint8_t> NameMessage(uint32_t nClassWord) const;
    static bool ReadNameMessage(const std::vector<uint8_t>& arr, std::u16string& name);
    void ReceivePlayerName(const SReceived& message);
    void LoadReceivedGameSnapshot();

    // Host migration and the turn resynchronisation (PeerNetworkMigration.cpp).
    bool IsPlayingSlot(int nSlot) const;
    void SendTurnReport(PeerId nTarget, int32_t nSequence);
    void HandleTurnReport(const SReceived& message);
    void CheckTurnReports();
    void TakeTurnStreamHistory(int32_t nNewest);
    void AdoptIntoBroadcast(std::vector<CCommandRef> arrBuffers, int32_t nFirst);
    void SendTurnHistory(int32_t nAbove);
    void LoadTurnHistory(const SReceived& message);
    void EndTurnResynchronisation();
    void ResetTurnReports();
    void OnResynchronisingSlotLeft(int nSlot);

    // Turn-length adaptation and the waiting text (PeerNetworkTurnLength.cpp).
    void ResetTurnLengthStatistics();
    void AdaptTurnLength();
    void SendTurnSettings(int nTurnLength);
    bool IsWaitingForTurn() const;
    void UpdateWaitingText();
    CSStringW BuildPauseText() const;

    mutable CCriticalSection m_lock;
    IPeerTransport* m_pTransport = nullptr;
    IGameNetwork* m_pGame = nullptr;
    uint32_t m_nState = 0;
    PeerId m_nLocalId = 0;
    PeerId m_nHostId = 0;
    bool m_bPlayerListChanged = false;
    SSlot m_arrSlots[NET_SLOTS];
    std::map<PeerId, int> m_mapSlots;
    std::map<PeerId, int> m_mapPlayerIndex;
    // Players of the running game whose slot was cleaned up: transport id and game player index.
    std::vector<std::pair<PeerId, int>> m_arrDepartedPlayers;
    SPeerStats m_arrStats[NET_SLOTS + 1];
    STurnClock m_clock;

    std::vector<SReceived> m_arrMainMessages;
    std::vector<SReceived> m_arrSendThreadMessages;
    std::vector<SPending> m_arrPending;
    TextHandler m_fnTextHandler;
    VoiceHandler m_fnVoiceHandler;
    SNetworkSessionHooks m_hooks;
    std::map<uint32_t, MessageHandler> m_mapHandlers;
    PeerId m_nHandlerSender = 0;
    DataJudge m_fnDataJudge;
    DataHandler m_fnDataHandler;
    std::map<PeerId, std::unique_ptr<CDataOutStream>> m_mapOutStreams;
    std::map<PeerId, std::unique_ptr<CDataInStream>> m_mapInStreams;

    std::unique_ptr<COutBufferedStream> m_pCommandStream;
    std::unique_ptr<COutBufferedStream> m_pTurnBroadcast;
    std::unique_ptr<CInBufferedStream> m_pTurnStream;
    std::unique_ptr<CInBufferedStream> m_pCollector;

    std::thread m_sendThread;
    CEvent m_wake{false, false};
    std::atomic<bool> m_bStopSendThread{false};
    // The thread running Update's locked part (none outside it), and a Shutdown asked for meanwhile.
    std::atomic<std::thread::id> m_nUpdatingThread;
    std::atomic<bool> m_bShutdownDeferred{false};

    // Turn reports of the resynchronisation: each slot's newest turn sequence, and whether it reported
    // (0 is a sequence like any other). The slot of the host that left, and the slot asked for history.
    int32_t m_arrReports[NET_SLOTS] = {};
    bool m_arrReported[NET_SLOTS] = {};
    int m_nFormerHostSlot = -1;
    int m_nHistorySlot = -1;

    // Joining: the host's snapshot and the delivered commands it holds, whether the host holds its turns
    // for a commit; the joiner's request, its game slot, the snapshot it received and its ready mark.
    std::vector<uint8_t> m_arrJoinSnapshot;
    uint64_t m_nDeliveredCommands = 0;
    uint64_t m_nSnapshotCommands = 0;
    bool m_bJoinCommitPending = false;
    bool m_bJoinCommitSent = false;
    // The host's turn when its game paused for the join; -1 when not paused for one.
    int64_t m_nJoinPauseTurn = -1;
    bool m_bJoinRequested = false;
    int m_nOwnJoinGameSlot = -1;
    std::u16string m_strLocalName;
    std::vector<uint8_t> m_arrReceivedSnapshot;
    bool m_bJoinReady = false;
    // Joiner: the snapshot's bytes and the time of the last progress report.
    uint64_t m_nJoinBytesReported = 0;
    bool m_bJoinProgressReported = false;
    uint32_t m_nJoinProgressReportedMs = 0;
    // The turns played when they last restarted for a join (0: never), and the most turns the host's
    // turn packets said it had played since.
    uint32_t m_nTurnsBeforeRestart = 0;
    uint32_t m_nHostTurnsSeen = 0;

    // Turn-length adaptation.
    int m_arrWaitHistory[100] = {};
    int m_nCoolDown = 0;
    int m_nQuietCounter = 0;
    int m_nPreviousTurnLength = 0;
    int m_arrBounce[MAX_TURN_LENGTH + 1] = {};
    uint32_t m_nBounceTime = 0;
    int m_nKnownGameRate = 0;
    // Waiting text.
    CSStringW m_strWaitingText;
    bool m_bWaiting = false;
    // A host change happened and the world has not run unpaused since: the turn length stays.
    bool m_bHostChangeUnsettled = false;
    uint32_t m_nWaitStart = 0;
    uint32_t m_nFreeRunningTime = 0;
    int m_nLastAwaitedPlayer = -1;
};
