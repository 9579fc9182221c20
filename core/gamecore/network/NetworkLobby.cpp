/*
 * Runs the lobby's seating and the handshake that leads to a network game. The host alone places
 * players; clients send their own data to the host, and its broadcast copy is what each peer, the
 * sender included, stores. The start goes in stages: BeginGameStart locks the lobby and signals
 * everyone, the peers exchange hero records and values and report their sets complete, then
 * TryStartGame sends out the seed and the final seats. StartGame ends the lobby on each peer and
 * launches the game. The slots and flags are shared with the message handlers, which run under the
 * layer's lock.
 */
#include "gamecore/network/NetworkLobby.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Session/SettingsKey.h"
#include "platform/clock/HostClock.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

namespace {

// Offset of the first text in a lobby state, and so the least size at which its fixed fields can
// be read.
constexpr size_t LOBBY_STATE_TEXTS = 100;
// Id 4, seed 4, occupancy 8 and player ids 32 bytes.
constexpr size_t START_GAME_SIZE = 48;
// How long the host waits after sending the start before its own game starts.
constexpr uint32_t START_SEND_WAIT_MS = 1000;

// Begins a message with its four-byte id; Send relies on that when it reads the id back for its
// error report.
std::vector<uint8_t> Message(uint32_t nId)
{
    std::vector<uint8_t> arr;
    AppendLE32(arr, nId);
    return arr;
}

void PutText(std::vector<uint8_t>& arr, const CSStringA& str)
{
    arr.insert(arr.end(), str.GetText(), str.GetText() + str.GetLength());
    arr.push_back(0);
}

// The text of nLength bytes at nOffset; false unless it ends with its zero byte inside the message.
bool ReadText(const uint8_t* p, size_t nSize, size_t nOffset, uint32_t nLength, CSStringA& str)
{
    // With nSize 110 and nOffset 100, nLength 9 passes because its zero sits at byte 109; nLength
    // 10 would need byte 110 and fails. A zero inside the text fails too, while nLength 0 gives an
    // empty text.
    if (nLength > MAX_LOBBY_TEXT || nOffset + nLength >= nSize || p[nOffset + nLength] != 0 ||
        std::memchr(p + nOffset, 0, nLength))
        return false;
    str = CSStringA(reinterpret_cast<const char*>(p + nOffset), int(nLength));
    return true;
}

} // namespace

CNetworkLobby::CNetworkLobby(CPeerNetworkLayer& layer, ILobbyGame& game) : m_layer(layer), m_game(game) {}

CNetworkLobby::~CNetworkLobby()
{
    // The registered handlers hold a pointer to this object, so the layer must drop them before it
    // dies.
    Close();
}

// Starts from a blank lobby. Reset also wipes the session, so SetSession has to come after Open.
void CNetworkLobby::Open()
{
    static const std::pair<uint32_t, Handler> s_arrHandlers[] = {
        {LOBBY_HEARTBEAT, nullptr},
        {LOBBY_ADMISSION_REQUEST, &CNetworkLobby::OnAdmissionRequest},
        {LOBBY_STATE, &CNetworkLobby::OnLobbyState},
        {LOBBY_SLOT_CHANGE, &CNetworkLobby::OnSlotChange},
        {LOBBY_REFUSED, &CNetworkLobby::OnRefused},
        {LOBBY_GAME_STARTING, &CNetworkLobby::OnGameStarting},
        {LOBBY_RECORDS_COMPLETE, &CNetworkLobby::OnRecordsComplete},
        {LOBBY_PLAYER_VALUE, &CNetworkLobby::OnPlayerValue},
        {LOBBY_COUNTDOWN, &CNetworkLobby::OnCountdown},
        {LOBBY_HERO_RECORD, &CNetworkLobby::OnHeroRecord},
        {LOBBY_START_GAME, &CNetworkLobby::OnStartGame},
    };
    Close();
    Reset();
    for (const auto& [nId, pfnHandler] : s_arrHandlers)
        Register(nId, pfnHandler);
    m_bOpen = true;
}

// The layer gets the answer 1 whatever the handler decided; a null handler, as the heartbeat has,
// just swallows the message.
void CNetworkLobby::Register(uint32_t nId, Handler pfnHandler)
{
    m_layer.RegisterMessageHandler(nId, [this, pfnHandler](int nSlot, const uint8_t* p, size_t nLength) {
        if (pfnHandler)
            (this->*pfnHandler)(nSlot, p, nLength);
        return 1;
    });
}

void CNetworkLobby::Close()
{
    if (!m_bOpen)
        return;
    // Walks the ids in steps of 0x10000, so each id registered in Open must lie on that grid
    // between these two ends, or its handler would stay behind.
    for (uint32_t nId = LOBBY_HEARTBEAT; nId <= LOBBY_START_GAME; nId += 0x10000)
        m_layer.UnregisterMessageHandler(nId);
    m_bOpen = false;
}

void CNetworkLobby::Reset()
{
    m_session = SLobbySession();
    for (int i = 0; i < LOBBY_SLOTS; ++i)
        ClearSlot(i);
    m_bLocked = m_bStartSignalled = m_bRecordsSent = m_bStarted = false;
    m_bAdmissionWanted = m_bAdmissionAsked = false;
    m_nSeed = 0;
}

void CNetworkLobby::SetSession(const SLobbySession& session)
{
    m_session = session;
}

void CNetworkLobby::ClearSlot(int nLobbySlot)
{
    m_arrSlots[nLobbySlot] = SLobbySlot();
}

// ---- sending ----

void CNetworkLobby::Send(const std::vector<uint8_t>& arrMessage, PeerId nTarget)
{
    if (!m_layer.SendToPlayer(arrMessage.data(), arrMessage.size(), nTarget))
        REPORT_ERROR("Network: lobby message %08X was not sent", LoadLE32(arrMessage.data()));
}

void CNetworkLobby::SendFromPlayer(const std::vector<uint8_t>& arrMessage)
{
    // A client's message goes to the host, where AcceptedSlot passes it on. The host's own goes
    // straight to everybody, and the copy it gets back fills its own slot.
    Send(arrMessage, m_layer.IsHost() ? PEER_ALL_PLAYERS : m_layer.GetHostId());
}

void CNetworkLobby::SendAdmissionRequest()
{
    CCriticalSectionLock lock(m_layer.GetLock());
    // Remembered before the checks, so OnPlayerJoined can repeat a request that had to wait;
    // m_bAdmissionAsked then keeps it to one message until the next Reset.
    m_bAdmissionWanted = true;
    // A connection may complete before the host's player is known here; the request then waits for it.
    if (m_layer.IsHost() || m_bAdmissionAsked || m_layer.SlotOf(m_layer.GetHostId()) < 0)
        return;
    m_bAdmissionAsked = true;
    Send(Message(LOBBY_ADMISSION_REQUEST), m_layer.GetHostId());
}

void CNetworkLobby::SendSlotChange(PeerId nPlayer, bool bOccupied, int nLobbySlot)
{
    // Twelve bytes: id, player id, lobby slot at 8, occupied flag at 9 and two zero bytes, as
    // OnSlotChange reads them.
    std::vector<uint8_t> arr = Message(LOBBY_SLOT_CHANGE);
    AppendLE32(arr, nPlayer);
    arr.insert(arr.end(), {uint8_t(nLobbySlot), uint8_t(bOccupied), 0, 0});
    // Only the host places players; it applies its change at once and ignores the copy that comes back.
    Send(arr, PEER_ALL_PLAYERS);
    ApplySlotChange(nPlayer, bOccupied, nLobbySlot);
}

// Snapshot for a newcomer at the fixed offsets OnLobbyState reads: occupancy at 4, value states at
// 12, values at 20, player ids at 52, session bytes at 84, text lengths at 88, texts from 100.
// Hero records are left out, as each player sends its own once the start is signalled.
void CNetworkLobby::SendLobbyState(PeerId nTarget)
{
    std::vector<uint8_t> arr = Message(LOBBY_STATE);
    for (const SLobbySlot& slot : m_arrSlots)
        arr.push_back(slot.m_bOccupied);
    for (const SLobbySlot& slot : m_arrSlots)
        arr.push_back(uint8_t(slot.m_nValueState));
    for (const SLobbySlot& slot : m_arrSlots)
        AppendLE32(arr, uint32_t(slot.m_nValue));
    // A vacated slot can still hold its old player id, so 0 is sent in its place.
    for (const SLobbySlot& slot : m_arrSlots)
        AppendLE32(arr, slot.m_bOccupied ? slot.m_nPlayerId : 0);
    // Each session number travels as one byte, so only values from 0 to 255 arrive unchanged.
    arr.insert(arr.end(), {uint8_t(m_session.m_nDynamic), uint8_t(m_session.m_nMinPlayers),
                           uint8_t(m_session.m_nPointsFlag), uint8_t(m_session.m_nGuildGame)});
    for (const CSStringA* pText : {&m_session.m_strLevel, &m_session.m_strDescription, &m_session.m_strTitleKey})
        AppendLE32(arr, uint32_t(pText->GetLength()));
    for (const CSStringA* pText : {&m_session.m_strLevel, &m_session.m_strDescription, &m_session.m_strTitleKey})
        PutText(arr, *pText);
    arr.insert(arr.end(), 3, 0);
    Send(arr, nTarget);
}

// The length goes ahead of the record and three zero bytes close the message: a 200-byte record
// makes 4 + 4 + 4 + 200 + 3 = 215 bytes, the least OnHeroRecord accepts for it.
void CNetworkLobby::SendLocalHeroRecord()
{
    const std::vector<uint8_t> arrRecord = m_game.StoreLocalHeroRecord();
    std::vector<uint8_t> arr = Message(LOBBY_HERO_RECORD);
    AppendLE32(arr, m_layer.GetLocalId());
    AppendLE32(arr, uint32_t(arrRecord.size()));
    arr.insert(arr.end(), arrRecord.begin(), arrRecord.end());
    arr.insert(arr.end(), 3, 0);
    SendFromPlayer(arr);
}

void CNetworkLobby::SendPlayerValue()
{
    std::vector<uint8_t> arr = Message(LOBBY_PLAYER_VALUE);
    AppendLE32(arr, m_layer.GetLocalId());
    AppendLE32(arr, uint32_t(m_game.GetLocalPlayerValue()));
    // Byte 12 tells whether the start was already signalled when the value was sent; OnPlayerValue
    // turns it into state 1 or 2.
    arr.insert(arr.end(), {uint8_t(m_bStartSignalled), 0, 0, 0});
    SendFromPlayer(arr);
}

void CNetworkLobby::SendCountdown(int nValue)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    std::vector<uint8_t> arr = Message(LOBBY_COUNTDOWN);
    AppendLE32(arr, uint32_t(nValue));
    Send(arr, PEER_ALL_PLAYERS);
}

// ---- session events ----

void CNetworkLobby::OnPlayerJoined(int nNetworkSlot)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    // The host may have placed the player before this peer met it.
    const int nPlaced = FindSlotOfId(m_layer.SlotId(nNetworkSlot));
    // PlaceHolder stored -1 while the player was unknown here. Without the real network slot
    // FindSlotOfPlayer would miss this seat when the player leaves.
    if (nPlaced >= 0 && m_arrSlots[nPlaced].m_nNetworkSlot != nNetworkSlot) {
        m_arrSlots[nPlaced].m_nNetworkSlot = nNetworkSlot;
        m_game.OnLobbyChanged();
    }
    // The call takes the layer's lock a second time on this thread, so that lock must allow nested
    // entry. If the player who appeared is not the host, the request may simply go on waiting.
    if (!m_layer.IsHost() && m_bAdmissionWanted) {
        SendAdmissionRequest();
        return;
    }
    // Other players ask for their slot; only the host's own player is placed when it appears.
    if (!m_layer.IsHost() || m_layer.IsGameRunning() || m_bLocked || m_layer.SlotId(nNetworkSlot) != m_layer.GetLocalId() ||
        FindSlotOfPlayer(nNetworkSlot) >= 0)
        return;
    const int nFree = FindFreeSlot();
    if (nFree < 0)
        return;
    SendSlotChange(m_layer.GetLocalId(), true, nFree);
    m_game.OnLobbyHostSeated();
}

// Only the host acts; clients learn of the free seat from its slot change. Once the game runs the
// seat stays occupied and just the hero record is dropped.
void CNetworkLobby::OnPlayerLeft(int nNetworkSlot)
{
    CCriticalSectionLock lock(m_layer.GetLock());
    if (!m_layer.IsHost())
        return;
    const int nLobbySlot = FindSlotOfPlayer(nNetworkSlot);
    if (nLobbySlot < 0)
        return;
    m_arrSlots[nLobbySlot].m_arrHeroRecord.clear();
    // The id is a filler: ApplySlotChange does not use it when it vacates a slot.
    if (!m_layer.IsGameRunning())
        SendSlotChange(PeerId(-1), false, nLobbySlot);
}

// ---- handlers (network lock held) ----

bool CNetworkLobby::IsFromHost(int nSenderSlot) const
{
    return nSenderSlot >= 0 && m_layer.SlotId(nSenderSlot) == m_layer.GetHostId();
}

// Returns the lobby slot in which to store a message about one player, or -1 when there is nothing
// to store. On the host a client's message is only broadcast at first; the copy that comes back
// has the host as its sender, passes the first test and is stored then. Callers must have checked
// that the message has at least 8 bytes.
int CNetworkLobby::AcceptedSlot(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    const PeerId nPlayer = LoadLE32(p + 4);
    if (IsFromHost(nSenderSlot))
        return FindSlotOfId(nPlayer);
    if (!m_layer.IsHost() || nSenderSlot < 0)
        return -1;
    // A client speaks only for itself: a message naming another player would overwrite that player's
    // record, value or readiness everywhere.
    if (m_layer.SlotId(nSenderSlot) != nPlayer) {
        REPORT_ERROR("Network: lobby message %08X from player %08X names player %08X and is dropped", LoadLE32(p),
                     m_layer.SlotId(nSenderSlot), nPlayer);
        return -1;
    }
    Send(std::vector<uint8_t>(p, p + nLength), PEER_ALL_PLAYERS);
    return -1;
}

// The host answers with a refusal and its reason, or with the lobby state followed by a slot
// change to everyone. The state is sent first because it does not show the new seat yet. A player
// already seated is moved: if it asks from slot 2 and slot 3 is the first free one, it lands in 3
// and slot 2 is cleared.
void CNetworkLobby::OnAdmissionRequest(int nSenderSlot, const uint8_t*, size_t)
{
    if (!m_layer.IsHost())
        return;
    // A player the layer found no slot for (a ninth) cannot be seated either.
    const PeerId nSender = nSenderSlot >= 0 ? m_layer.SlotId(nSenderSlot) : m_layer.GetHandlerSender();
    // With this value as the target, the reply would go to every player.
    if (nSender == PEER_ALL_PLAYERS)
        return;
    const int nFree = nSenderSlot >= 0 ? FindFreeSlot() : -1;
    // A running or locked game is reported ahead of a full lobby; 0 means the player gets the
    // seat.
    const int nReason = m_layer.IsGameRunning() || m_bLocked ? LOBBY_REFUSED_LOCKED : nFree < 0 ? LOBBY_REFUSED_FULL : 0;
    if (nReason) {
        std::vector<uint8_t> arr = Message(LOBBY_REFUSED);
        AppendLE32(arr, uint32_t(nReason));
        Send(arr, nSender);
        // A player asking the lobby of a running game is no late joiner: its join, which pauses the game
        // for everybody, ends here.
        if (m_layer.IsGameRunning())
            m_layer.AnswerJoinRequest(nSender, false);
        return;
    }
    if (nSender != m_layer.GetLocalId())
        SendLobbyState(nSender);
    SendSlotChange(nSender, true, nFree);
}

void CNetworkLobby::OnLobbyState(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    if (m_layer.IsHost() || !IsFromHost(nSenderSlot))
        return;
    // Filled apart from m_session, so a damaged message leaves the current session as it was.
    SLobbySession session;
    const size_t nSize = nLength;
    // A message too short for the fixed fields gives zero lengths instead of reads past its end,
    // and the size test below then rejects it.
    const uint32_t nL1 = nSize >= LOBBY_STATE_TEXTS ? LoadLE32(p + 88) : 0;
    const uint32_t nL2 = nSize >= LOBBY_STATE_TEXTS ? LoadLE32(p + 92) : 0;
    const uint32_t nL3 = nSize >= LOBBY_STATE_TEXTS ? LoadLE32(p + 96) : 0;
    // Each text starts one zero byte after the end of the one before: with lengths 5 and 3 they
    // start at 100, 106 and 110. The order of the tests matters, since each offset builds on
    // lengths that have just passed.
    if (nSize < LOBBY_STATE_TEXTS || !ReadText(p, nSize, 100, nL1, session.m_strLevel) ||
        !ReadText(p, nSize, 101 + nL1, nL2, session.m_strDescription) ||
        !ReadText(p, nSize, 102 + size_t(nL1) + nL2, nL3, session.m_strTitleKey)) {
        REPORT_ERROR("Network: a lobby state of %zu bytes is damaged", nLength);
        return;
    }
    session.m_nDynamic = p[84];
    session.m_nMinPlayers = p[85];
    session.m_nPointsFlag = p[86];
    session.m_nGuildGame = p[87];
    m_session = session;
    for (int i = 0; i < LOBBY_SLOTS; ++i) {
        SLobbySlot& slot = m_arrSlots[i];
        slot.m_bOccupied = p[4 + i] != 0;
        // An empty slot loses its value state, or its next occupant would seem to have reported a
        // value already.
        if (!slot.m_bOccupied) {
            slot.m_bRecordsComplete = false;
            slot.m_nValueState = 0;
            slot.m_nValue = 0;
        } else if (slot.m_nValueState == 0) {
            // A value that already arrived is newer than this state.
            slot.m_nValueState = p[12 + i];
            slot.m_nValue = int32_t(LoadLE32(p + 20 + 4 * i));
        }
        PlaceHolder(slot, slot.m_bOccupied ? LoadLE32(p + 52 + 4 * i) : 0);
    }
    m_game.OnLobbyChanged();
    m_game.OnLobbySessionNoticeDue();
}

void CNetworkLobby::OnSlotChange(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    // The host applied its own change when it sent it; nobody else places players.
    if (m_layer.IsHost() || !IsFromHost(nSenderSlot))
        return;
    // The slot byte becomes an index into m_arrSlots, so it is checked before anything uses it.
    if (nLength < 12 || p[8] >= LOBBY_SLOTS) {
        REPORT_ERROR("Network: a lobby slot change of %zu bytes is damaged", nLength);
        return;
    }
    ApplySlotChange(LoadLE32(p + 4), p[9] != 0, p[8]);
}

// Run by the host right after it sends a change and by clients when they receive it, so both
// arrive at the same seats. A vacated slot keeps its player id, which the lookups ignore because
// they test m_bOccupied first.
void CNetworkLobby::ApplySlotChange(PeerId nPlayer, bool bOccupied, int nLobbySlot)
{
    SLobbySlot& slot = m_arrSlots[nLobbySlot];
    slot.m_bOccupied = bOccupied;
    if (!bOccupied) {
        slot.m_bRecordsComplete = false;
        slot.m_nValueState = 0;
        slot.m_nValue = 0;
    } else {
        // A player holds one seat at a time; taking a new one clears the old one together with its
        // record and value.
        const int nPrevious = FindSlotOfId(nPlayer);
        if (nPrevious >= 0 && nPrevious != nLobbySlot)
            ClearSlot(nPrevious);
        PlaceHolder(slot, nPlayer);
    }
    m_game.OnLobbyChanged();
}

void CNetworkLobby::OnRefused(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    if (m_layer.IsHost() || !IsFromHost(nSenderSlot) || nLength < 8)
        return;
    m_game.OnLobbyRefused(int(LoadLE32(p + 4)));
    m_game.OnLobbyEnded();
}

// The host handles its own signal here too, and so sends its record and value just as a client
// does. A repeated signal is ignored.
void CNetworkLobby::OnGameStarting(int nSenderSlot, const uint8_t*, size_t)
{
    if (!IsFromHost(nSenderSlot) || m_bStartSignalled)
        return;
    // Must come before SendPlayerValue, which copies this flag into its message; otherwise the
    // value would be stored as state 1 and CheckRecordsComplete would never count it.
    m_bStartSignalled = true;
    m_game.OnLobbySessionNoticeDue();
    SendLocalHeroRecord();
    // Without an online service the value is 0, but every player still reports one: the start waits for
    // every player's value.
    SendPlayerValue();
}

void CNetworkLobby::OnHeroRecord(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    const uint32_t nRecord = nLength >= 12 ? LoadLE32(p + 8) : 0;
    // Tested ahead of AcceptedSlot, so the host passes on only records whose announced length fits
    // the message.
    if (nLength < 12 || nRecord > MAX_LOBBY_HERO_RECORD || 12 + size_t(nRecord) + 3 > nLength) {
        REPORT_ERROR("Network: a lobby hero record of %zu bytes is damaged", nLength);
        return;
    }
    const int nLobbySlot = AcceptedSlot(nSenderSlot, p, nLength);
    if (nLobbySlot < 0)
        return;
    // A record of length 0 gets this far, but CheckRecordsComplete still treats it as missing.
    m_arrSlots[nLobbySlot].m_arrHeroRecord.assign(p + 12, p + 12 + nRecord);
    CheckRecordsComplete();
}

void CNetworkLobby::OnPlayerValue(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    if (nLength < 16) {
        REPORT_ERROR("Network: a lobby player value of %zu bytes is damaged", nLength);
        return;
    }
    const int nLobbySlot = AcceptedSlot(nSenderSlot, p, nLength);
    if (nLobbySlot < 0)
        return;
    // State 2 marks a value sent after the start signal, state 1 an earlier one, and 0 stays for
    // none.
    m_arrSlots[nLobbySlot].m_nValueState = p[12] ? 2 : 1;
    m_arrSlots[nLobbySlot].m_nValue = int32_t(LoadLE32(p + 8));
    if (!p[12])
        m_game.OnLobbyChanged();
    CheckRecordsComplete();
}

// Runs after each stored record or value, since either can arrive last. Every peer makes this
// check for itself, and m_bRecordsSent limits it to one report. With slots 0 and 1 occupied, a
// slot 1 that has its record but value state 1 still holds the report back.
void CNetworkLobby::CheckRecordsComplete()
{
    if (m_bRecordsSent || !m_bStartSignalled)
        return;
    for (const SLobbySlot& slot : m_arrSlots)
        if (slot.m_bOccupied && (slot.m_arrHeroRecord.empty() || slot.m_nValueState != 2))
            return;
    m_bRecordsSent = true;
    std::vector<uint8_t> arr = Message(LOBBY_RECORDS_COMPLETE);
    AppendLE32(arr, m_layer.GetLocalId());
    SendFromPlayer(arr);
}

void CNetworkLobby::OnRecordsComplete(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    if (nLength < 8)
        return;
    const int nLobbySlot = AcceptedSlot(nSenderSlot, p, nLength);
    // The flag says that this slot's player holds the data of all occupied slots, not that its own
    // data has arrived.
    if (nLobbySlot >= 0)
        m_arrSlots[nLobbySlot].m_bRecordsComplete = true;
}

void CNetworkLobby::OnCountdown(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    if (IsFromHost(nSenderSlot) && nLength >= 8)
        m_game.OnLobbyCountdown(int32_t(LoadLE32(p + 4)));
}

// ---- the start ----

void CNetworkLobby::BeginGameStart()
{
    CCriticalSectionLock lock(m_layer.GetLock());
    if (!m_layer.IsHost() || m_bLocked)
        return;
    // From here on newcomers are refused, so the set of players whose data is awaited cannot grow.
    m_bLocked = true;
    // Values reported before the start no longer count: AreAllPlayersReady waits until each player
    // has sent one again.
    for (SLobbySlot& slot : m_arrSlots)
        slot.m_nValueState = 0;
    Send(Message(LOBBY_GAME_STARTING), PEER_ALL_PLAYERS);
    m_game.OnLobbyStarting();
}

// Returns false and changes nothing until every player is ready, so it can be called again and
// again. The call that succeeds blocks for the whole wait, and its result is then that of
// StartGame.
bool CNetworkLobby::TryStartGame()
{
    uint32_t nSeed = 0;
    {
        CCriticalSectionLock lock(m_layer.GetLock());
        if (!m_layer.IsHost() || !m_bLocked || m_bStarted || !AreAllPlayersReady())
            return false;
        // Set before the lock is released for the wait, so another call in the meantime cannot
        // send a second start with a different seed.
        m_bStarted = true;
        nSeed = GetHostClock().ReadTickCount();
        std::vector<uint8_t> arr = Message(LOBBY_START_GAME);
        AppendLE32(arr, nSeed);
        for (const SLobbySlot& slot : m_arrSlots)
            arr.push_back(slot.m_bOccupied);
        for (const SLobbySlot& slot : m_arrSlots)
            AppendLE32(arr, slot.m_bOccupied ? slot.m_nPlayerId : 0);
        // The host leaves itself out because it calls StartGame directly after the wait.
        for (const SLobbySlot& slot : m_arrSlots)
            if (slot.m_bOccupied && slot.m_nPlayerId && slot.m_nPlayerId != m_layer.GetLocalId())
                Send(arr, slot.m_nPlayerId);
    }
    // The start goes out to every player before the host's own game takes the main thread for its load;
    // the send thread needs the layer's lock meanwhile.
    GetHostClock().Sleep(START_SEND_WAIT_MS);
    // Whether the game the host last started takes joiners.
    OpenSettingsKey("Network").WriteDword("LastDynamicConnect", uint32_t(m_session.m_nDynamic));
    CCriticalSectionLock lock(m_layer.GetLock());
    return StartGame(nSeed);
}

void CNetworkLobby::OnStartGame(int nSenderSlot, const uint8_t* p, size_t nLength)
{
    if (m_layer.IsHost() || !IsFromHost(nSenderSlot) || m_bStarted)
        return;
    if (nLength < START_GAME_SIZE) {
        REPORT_ERROR("Network: a lobby start of %zu bytes is damaged", nLength);
        return;
    }
    // The host's seats replace the local ones: StartGame numbers the players by them, and the
    // numbers have to agree on all peers.
    for (int i = 0; i < LOBBY_SLOTS; ++i) {
        SLobbySlot& slot = m_arrSlots[i];
        slot.m_bOccupied = p[8 + i] != 0;
        if (!slot.m_bOccupied) {
            slot.m_bRecordsComplete = false;
            slot.m_nValueState = 0;
            slot.m_nValue = 0;
        }
        PlaceHolder(slot, slot.m_bOccupied ? LoadLE32(p + 16 + 4 * i) : 0);
    }
    StartGame(LoadLE32(p + 4));
}

// Common end of the host's and the clients' path, entered with the layer's lock held.
bool CNetworkLobby::StartGame(uint32_t nSeed)
{
    m_bStarted = true;
    m_nSeed = nSeed;
    // Every peer draws the game's seeds from the host's one.
    SeedSessionWords(nSeed);
    Close();
    // The host still answers players who ask its lobby for a place: the game runs, so they are refused.
    if (m_layer.IsHost()) {
        Register(LOBBY_ADMISSION_REQUEST, &CNetworkLobby::OnAdmissionRequest);
        // Close does nothing while this is false, so without it the admission handler would
        // outlive this object.
        m_bOpen = true;
    }
    std::vector<SLobbyPlayer> arrPlayers;
    bool bLocalHolds = false;
    for (int i = 0; i < LOBBY_SLOTS; ++i) {
        const SLobbySlot& slot = m_arrSlots[i];
        if (!slot.m_bOccupied)
            continue;
        SLobbyPlayer player;
        player.m_nLobbySlot = i;
        player.m_nId = slot.m_nPlayerId;
        player.m_bLocal = player.m_nId && player.m_nId == m_layer.GetLocalId();
        player.m_nValue = slot.m_nValue;
        player.m_arrHeroRecord = slot.m_arrHeroRecord;
        bLocalHolds = bLocalHolds || player.m_bLocal;
        // Players are numbered through the occupied slots in order: slots 0, 2 and 5 give indices
        // 0, 1 and 2.
        m_layer.SetPlayerIndex(player.m_nId, int(arrPlayers.size()));
        arrPlayers.push_back(std::move(player));
    }
    // A local player without a seat fails as well. m_bStarted stays set after a failure, so no
    // second start is tried before a Reset.
    if (!bLocalHolds || !m_game.StartLobbyGame(m_session, arrPlayers)) {
        REPORT_ERROR("Network: the lobby's game did not start");
        m_game.OnLobbyEnded();
        return false;
    }
    // The turns begin only after the game has accepted its players.
    m_layer.StartGameTurns();
    m_layer.MarkAllPlayersReady();
    return true;
}

// ---- queries ----

int CNetworkLobby::FindFreeSlot() const
{
    for (int i = 0; i < LOBBY_SLOTS; ++i)
        if (!m_arrSlots[i].m_bOccupied)
            return i;
    return -1;
}

int CNetworkLobby::FindSlotOfPlayer(int nNetworkSlot) const
{
    // Players not met yet have -1 as their network slot, so without this test a query for -1 would
    // find one of them.
    if (nNetworkSlot < 0)
        return -1;
    for (int i = 0; i < LOBBY_SLOTS; ++i)
        if (m_arrSlots[i].m_bOccupied && m_arrSlots[i].m_nNetworkSlot == nNetworkSlot)
            return i;
    return -1;
}

int CNetworkLobby::FindSlotOfId(PeerId nPlayer) const
{
    // Id 0 stands for no player, in the messages as in the slots.
    if (!nPlayer)
        return -1;
    for (int i = 0; i < LOBBY_SLOTS; ++i)
        if (m_arrSlots[i].m_bOccupied && m_arrSlots[i].m_nPlayerId == nPlayer)
            return i;
    return -1;
}

// The network slot is negative while the layer does not know the player; OnPlayerJoined fills it
// in later.
void CNetworkLobby::PlaceHolder(SLobbySlot& slot, PeerId nPlayer) const
{
    slot.m_nPlayerId = nPlayer;
    slot.m_nNetworkSlot = nPlayer ? m_layer.SlotOf(nPlayer) : -1;
}

int CNetworkLobby::CountOccupiedSlots() const
{
    int nCount = 0;
    for (const SLobbySlot& slot : m_arrSlots)
        nCount += slot.m_bOccupied;
    return nCount;
}

// Also false for an empty lobby and for one where the local player has no seat, since StartGame
// could not succeed there.
bool CNetworkLobby::AreAllPlayersReady() const
{
    bool bLocalHolds = false;
    for (const SLobbySlot& slot : m_arrSlots) {
        if (!slot.m_bOccupied)
            continue;
        if (!slot.m_bRecordsComplete || !slot.m_nValueState)
            return false;
        bLocalHolds = bLocalHolds || slot.m_nPlayerId == m_layer.GetLocalId();
    }
    return bLocalHolds;
}
