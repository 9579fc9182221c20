#pragma once
// The network game lobby: eight lobby slots that the players of a session hold before the game starts,
// the session's description, and the lobby messages (registered message ids 0x10010..0xb0010) through
// which the host admits players, places them in slots, gathers every player's hero record and value
// and starts the game on every peer with one shared seed.
//
// The host is the authority. A client sends its messages to the host; the host relays a client's
// message to every player (itself included) only when the player it names is the sender itself, and a
// peer applies a lobby message only when it arrives from the host. Every message is read within its
// length. One lobby per network layer, so several peers can meet in one process.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/network/PeerNetworkLayer.h"

#include <cstdint>
#include <vector>

// Lobby message ids (registered payload class 16, sub-ids 1..11).
constexpr uint32_t LOBBY_HEARTBEAT = 0x10010;
constexpr uint32_t LOBBY_ADMISSION_REQUEST = 0x20010;
constexpr uint32_t LOBBY_STATE = 0x30010;
constexpr uint32_t LOBBY_SLOT_CHANGE = 0x40010;
constexpr uint32_t LOBBY_REFUSED = 0x50010;
constexpr uint32_t LOBBY_GAME_STARTING = 0x60010;
constexpr uint32_t LOBBY_RECORDS_COMPLETE = 0x70010;
constexpr uint32_t LOBBY_PLAYER_VALUE = 0x80010;
constexpr uint32_t LOBBY_COUNTDOWN = 0x90010;
constexpr uint32_t LOBBY_HERO_RECORD = 0xa0010;
constexpr uint32_t LOBBY_START_GAME = 0xb0010;

// Admission refusals.
constexpr int LOBBY_REFUSED_LOCKED = 2;
constexpr int LOBBY_REFUSED_FULL = 3;

constexpr int LOBBY_SLOTS = 8;
// A stored hero record larger than this is refused (records are a few kilobytes).
constexpr uint32_t MAX_LOBBY_HERO_RECORD = 1u << 20;
// Texts of the session description longer than this are refused.
constexpr uint32_t MAX_LOBBY_TEXT = 4096;

// What the host's online game says of the session; every other player receives it with the lobby state.
struct SLobbySession {
    CSStringA m_strLevel;
    CSStringA m_strDescription;
    CSStringA m_strTitleKey;
    int32_t m_nDynamic = 0;
    int32_t m_nMinPlayers = 2;
    int32_t m_nPointsFlag = 0;
    int32_t m_nGuildGame = 0;
};

struct SLobbySlot {
    bool m_bOccupied = false;
    bool m_bRecordsComplete = false;
    // 0 no value yet; 1 it arrived before the start was signalled; 2 after.
    int m_nValueState = 0;
    int32_t m_nValue = 0;
    // The holder's transport id, 0 when none. The host's messages name players by id, so a slot holds
    // its player even before this peer has met it (on a lossy network peers meet one another late).
    PeerId m_nPlayerId = 0;
    // The layer slot of the holder, -1 when none or not met yet.
    int m_nNetworkSlot = -1;
    // The holder's stored character record; empty until it arrived.
    std::vector<uint8_t> m_arrHeroRecord;
};

// One player of the started game, in lobby slot order.
struct SLobbyPlayer {
    int m_nLobbySlot = 0;
    PeerId m_nId = 0;
    bool m_bLocal = false;
    int32_t m_nValue = 0;
    std::vector<uint8_t> m_arrHeroRecord;
};

// The game's side of the lobby. Called on the main thread with the network lock held.
class ILobbyGame {
public:
    virtual ~ILobbyGame() = default;
    // The local player's character record in its stored form.
    virtual std::vector<uint8_t> StoreLocalHeroRecord() = 0;
    // The local player's points for this game (0 without an online service).
    virtual int32_t GetLocalPlayerValue() = 0;
    // Starts the game of the session with the players; the shared seed is already drawn. False when
    // it did not start (the session then ends).
    virtual bool StartLobbyGame(const SLobbySession& session, const std::vector<SLobbyPlayer>& arrPlayers) = 0;
    // The slots or the description changed; a refusal (reason) or the countdown arrived.
    virtual void OnLobbyChanged() {}
    virtual void OnLobbyRefused(int /*nReason*/) {}
    virtual void OnLobbyCountdown(int /*nValue*/) {}
    // The lobby gave up: the game did not start, or the host refused this player.
    virtual void OnLobbyEnded() {}
    // On the host: its own player took the first slot (the session is open to others), and the
    // countdown to the start began.
    virtual void OnLobbyHostSeated() {}
    virtual void OnLobbyStarting() {}
    // Every player tells the online service of the session (which answers with its value): a client
    // once the host's lobby state arrived, and every player when the start is signalled.
    virtual void OnLobbySessionNoticeDue() {}
};

class CNetworkLobby {
public:
    CNetworkLobby(CPeerNetworkLayer& layer, ILobbyGame& game);
    ~CNetworkLobby();
    CNetworkLobby(const CNetworkLobby&) = delete;
    CNetworkLobby& operator=(const CNetworkLobby&) = delete;

    // Registers the lobby's message handlers with the layer (Close removes them); Open resets the lobby.
    void Open();
    void Close();
    // Empty slots, the default description, no flags.
    void Reset();
    void SetSession(const SLobbySession& session);
    const SLobbySession& GetSession() const { return m_session; }

    // Session events. The host places its own player when the layer reports it; a departed player's
    // slot is freed.
    void OnPlayerJoined(int nNetworkSlot);
    void OnPlayerLeft(int nNetworkSlot);
    // A client asks the host for a slot once its connection is complete (and the host's player is known).
    void SendAdmissionRequest();

    // The local player's value for the session, as it stands, to every player (through the host).
    void SendPlayerValue();
    // The host begins the start: the lobby locks and every player sends its hero record and value.
    void BeginGameStart();
    void SendCountdown(int nValue);
    // The host starts the game once every player holds every record; true when it started.
    bool TryStartGame();

    // Queries for the lobby's dialog.
    const SLobbySlot& GetSlot(int nLobbySlot) const { return m_arrSlots[nLobbySlot]; }
    int FindFreeSlot() const;
    int FindSlotOfPlayer(int nNetworkSlot) const;
    int CountOccupiedSlots() const;
    bool AreAllPlayersReady() const;
    bool IsLocked() const { return m_bLocked; }
    bool IsStartSignalled() const { return m_bStartSignalled; }
    bool HasStarted() const { return m_bStarted; }
    uint32_t GetSeed() const { return m_nSeed; }

private:
    using Handler = void (CNetworkLobby::*)(int nSenderSlot, const uint8_t* p, size_t nLength);
    // Registers one handler with the layer (a null one takes the message and does nothing).
    void Register(uint32_t nId, Handler pfnHandler);

    void OnAdmissionRequest(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnLobbyState(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnSlotChange(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnRefused(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnGameStarting(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnRecordsComplete(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnPlayerValue(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnCountdown(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnHeroRecord(int nSenderSlot, const uint8_t* p, size_t nLength);
    void OnStartGame(int nSenderSlot, const uint8_t* p, size_t nLength);

    bool IsFromHost(int nSenderSlot) const;
    // A message about the player named in its second word: the host relays a client's message when that
    // player is the sender. The lobby slot of the player when the message came from the host and may be
    // applied, else -1.
    int AcceptedSlot(int nSenderSlot, const uint8_t* p, size_t nLength);
    // Sends to every player from the host, to the host from a client.
    void SendFromPlayer(const std::vector<uint8_t>& arrMessage);
    void Send(const std::vector<uint8_t>& arrMessage, PeerId nTarget);
    void SendSlotChange(PeerId nPlayer, bool bOccupied, int nLobbySlot);
    void ApplySlotChange(PeerId nPlayer, bool bOccupied, int nLobbySlot);
    void SendLobbyState(PeerId nTarget);
    void SendLocalHeroRecord();
    void CheckRecordsComplete();
    int FindSlotOfId(PeerId nPlayer) const;
    // The slot's holder becomes nPlayer (0: none), with its layer slot once this peer has met it.
    void PlaceHolder(SLobbySlot& slot, PeerId nPlayer) const;
    bool StartGame(uint32_t nSeed);
    void ClearSlot(int nLobbySlot);

    CPeerNetworkLayer& m_layer;
    ILobbyGame& m_game;
    SLobbySession m_session;
    SLobbySlot m_arrSlots[LOBBY_SLOTS];
    bool m_bLocked = false;
    bool m_bStartSignalled = false;
    bool m_bRecordsSent = false;
    bool m_bStarted = false;
    bool m_bOpen = false;
    bool m_bAdmissionWanted = false;
    bool m_bAdmissionAsked = false;
    uint32_t m_nSeed = 0;
};
