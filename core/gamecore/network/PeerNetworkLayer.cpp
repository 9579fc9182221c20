/*
 * Runs a lockstep game session between peers. Transport events fill a fixed table of player slots
 * and two message queues under m_lock, and the game's per-frame Update works them off on its own
 * thread. An optional send thread serves resend requests and due broadcasts between frames under
 * the same lock. Players' commands leave through the command stream, the host collects them and
 * broadcasts finished turns, and the turn stream receives those turns, on the host as well. Init
 * must come before StartGameTurns, and Shutdown takes everything down in a fixed order.
 */
#include "gamecore/network/PeerNetworkLayer.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/InBufferedStream.h"
#include "gamecore/network/NetworkTuning.h"
#include "gamecore/network/OutBufferedStream.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

// Does no bounds check, so the caller must know that four bytes stand at the offset. OnReceive
// guarantees this for the class word at offset 0; anything further in needs its own size check
// first.
uint32_t ReadU32(const std::vector<uint8_t>& arr, size_t nOffset)
{
    return LoadLE32(arr.data() + nOffset);
}

// Each range takes 8 bytes after an 8-byte head, so the largest resend request accepted is 8 + 256
// * 8 = 2056 bytes.
constexpr uint32_t MAX_RESEND_RANGES = 256;

} // namespace

CPeerNetworkLayer::CPeerNetworkLayer() = default;

CPeerNetworkLayer::~CPeerNetworkLayer()
{
    Shutdown();
}

// Ends a session that is still running before it starts the new one, and returns false with
// everything taken down again if the transport does not start. Both arguments are kept as plain
// pointers, not copied.
bool CPeerNetworkLayer::Init(IPeerTransport& transport, IGameNetwork& game, bool bSendThread)
{
    Shutdown();
    {
        CCriticalSectionLock lock(m_lock);
        m_pTransport = &transport;
        m_pGame = &game;
        m_nState = NET_INITIALISED;
        // The game's counter is reset first because GetTickCounter reads it, and the clock starts
        // from that value on the next line.
        m_pGame->ResetTurnCounter();
        m_clock.Reset(GetTickCounter());
        ResetTurnLengthStatistics();
        ResetSlots();
    }
    // The state is already set here: OnPlayerCreated ignores players while m_nState is 0, so a
    // player reported as soon as the transport starts still gets a slot.
    if (!transport.Start(this)) {
        REPORT_ERROR("Network: the peer transport did not start");
        Shutdown();
        return false;
    }
    if (bSendThread) {
        // An earlier Shutdown leaves this flag true; a thread started without clearing it would
        // end at its first check.
        m_bStopSendThread = false;
        m_sendThread = std::thread([this] { SendThreadMain(); });
    }
    return true;
}

// Works in stages: it joins the send thread, clears the state and the queues under the lock,
// closes the transport without the lock, then frees the streams and slots under it again. A second
// call finds no thread to join and no transport to close.
void CPeerNetworkLayer::Shutdown()
{
    // From a hook or handler inside Update the lock is held here, and the send thread may be waiting for
    // it: joining that thread would wait for ever. Update ends the session once it lets go of the lock.
    if (IsUpdatingHere()) {
        m_bShutdownDeferred = true;
        return;
    }
    // The send thread ends before anything it uses is freed.
    if (m_sendThread.joinable()) {
        // The flag is set before the wake. The other way round, the thread could wake, see no stop
        // and go back to waiting.
        m_bStopSendThread = true;
        m_wake.Set();
        m_sendThread.join();
    }
    IPeerTransport* pTransport = nullptr;
    bool bSayGoodbye = false;
    {
        CCriticalSectionLock lock(m_lock);
        // Read before m_nState is cleared below. A session that neither hosted nor reached a host
        // has nobody to say goodbye to.
        bSayGoodbye = (m_nState & (NET_CONNECTED | NET_HOST)) != 0;
        pTransport = m_pTransport;
        m_arrMainMessages.clear();
        m_arrSendThreadMessages.clear();
        m_arrPending.clear();
        // With no state bits left, OnPlayerCreated and OnReceive turn away whatever the transport
        // still reports, so the cleared queues stay empty while the lock is open for Close.
        m_nState = 0;
        m_arrJoinSnapshot.clear();
        m_arrReceivedSnapshot.clear();
        m_bJoinCommitPending = m_bJoinCommitSent = m_bJoinRequested = m_bJoinReady = false;
        m_bJoinProgressReported = false;
        m_nJoinBytesReported = 0;
        m_nOwnJoinGameSlot = -1;
        m_nTurnsBeforeRestart = m_nHostTurnsSeen = 0;
        m_bHostChangeUnsettled = false;
    }
    if (pTransport) {
        if (bSayGoodbye) {
            // A class word in little-endian order, with the class in its lowest byte. OnReceive
            // compares the whole word with PAYLOAD_FAREWELL, so the three other bytes must be 0.
            const std::vector<uint8_t> arrFarewell = {uint8_t(PAYLOAD_FAREWELL), 0, 0, 0};
            pTransport->SendTo(PEER_ALL_PLAYERS, arrFarewell.data(), arrFarewell.size(), PEER_SEND_NOCOMPLETE, 0, 0);
        }
        // Closing waits for a report in progress, which may need the lock: never close while holding it.
        pTransport->Close();
    }
    CCriticalSectionLock lock(m_lock);
    m_pCommandStream.reset();
    m_pTurnBroadcast.reset();
    m_pTurnStream.reset();
    m_pCollector.reset();
    m_mapOutStreams.clear();
    m_mapInStreams.clear();
    m_pTransport = nullptr;
    m_mapSlots.clear();
    m_mapPlayerIndex.clear();
    m_arrDepartedPlayers.clear();
    ResetSlots();
    // Unlike m_pTransport, m_pGame is kept when the session ends, and the destructor comes through
    // here too. The game object must therefore outlive this layer.
    if (m_pGame) {
        m_clock.Reset(GetTickCounter());
        ResetTurnLengthStatistics();
    }
}

void CPeerNetworkLayer::ResetSlots()
{
    for (SSlot& slot : m_arrSlots)
        slot = SSlot();
    for (SPeerStats& stats : m_arrStats)
        stats = SPeerStats();
}

// Sets up the streams for a fresh count of turns. Each peer sends its own commands and receives
// turns; the host also collects the commands and broadcasts the result. Init must have run, since
// the game pointer is used unchecked.
void CPeerNetworkLayer::StartGameTurns()
{
    CCriticalSectionLock lock(m_lock);
    m_pCommandStream = std::make_unique<COutBufferedStream>(*this, COutBufferedStream::MODE_COMMANDS);
    m_pTurnStream = std::make_unique<CInBufferedStream>(*this, false);
    if (IsHost()) {
        m_pTurnBroadcast = std::make_unique<COutBufferedStream>(*this, COutBufferedStream::MODE_BROADCAST);
        m_pCollector = std::make_unique<CInBufferedStream>(*this, true);
    }
    m_pGame->ResetTurnCounter();
    m_clock.ResetCounters(GetTickCounter());
    m_clock.ResetHostClosing(GetTickCounter());
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        m_clock.m_arrHeardAt[nSlot] = -1;
        // A slot still marked new is not active yet and so is not heard here; UpdateSlots marks it
        // heard when it makes it active.
        m_clock.SetHeard(IsSlotActive(nSlot), nSlot);
    }
    // While NET_HOST_CHANGED is set, UpdateStreams moves no turns and OnReceive does not collect
    // commands directly, so the bit has to go for the new turns to flow.
    m_nState = (m_nState | NET_GAME_RUNNING) & ~NET_HOST_CHANGED;
    m_nFreeRunningTime = NowMs();
    ResetTurnLengthStatistics();
    ResetTurnReports();
}

void CPeerNetworkLayer::MarkAllPlayersReady()
{
    CCriticalSectionLock lock(m_lock);
    // Sets all bits, including those of slots that hold no player.
    m_clock.m_nReadyMask = ~0u;
}

bool CPeerNetworkLayer::IsGameRunning() const
{
    CCriticalSectionLock lock(m_lock);
    return (m_nState & NET_GAME_RUNNING) != 0;
}

// ---- transport events ----

void CPeerNetworkLayer::OnPlayerCreated(PeerId nId, bool bLocal, bool bHost)
{
    CCriticalSectionLock lock(m_lock);
    // Ignores a player reported outside a session, and a second report of one that already has a
    // slot.
    if (!m_nState || m_mapSlots.count(nId))
        return;
    // A player arriving in a running game joins it only when the host lets players join (other peers
    // keep it in a joining slot until the host's commit names it). A player the game started with is no
    // joiner: the links between the host's joiners may form only after the host started the game.
    if ((m_nState & NET_GAME_RUNNING) && PlayerIndexOf(nId) < 0) {
        if (IsHost() && !(m_nState & NET_LATE_JOINING_ALLOWED))
            RefuseArrival(nId, "the game runs and takes no joiners");
        else
            AddJoiningSlot(nId);
        return;
    }
    // A slot whose player left stays taken until CleanUpSlot empties it, so a newcomer cannot
    // inherit a departure that has not been reported yet.
    auto itFree = std::find_if(std::begin(m_arrSlots), std::end(m_arrSlots),
                               [](const SSlot& slot) { return !(slot.m_nFlags & (SLOT_NEW | SLOT_ACTIVE | SLOT_LEFT)); });
    if (itFree == std::end(m_arrSlots)) {
        // In a lobby the player's admission request gets the lobby's answer.
        if (m_nState & NET_GAME_RUNNING)
            RefuseArrival(nId, "no slot is free");
        else
            REPORT_ERROR("Network: no free slot for player %08X", nId);
        return;
    }
    const int nSlot = int(itFree - std::begin(m_arrSlots));
    itFree->m_nId = nId;
    // SLOT_CHANGED makes UpdateSlots look at the slot, and SLOT_NEW becomes SLOT_ACTIVE only
    // there. The joined hook is thus called from Update and not from the transport's event.
    itFree->m_nFlags = SLOT_NEW | SLOT_CHANGED | (bLocal ? SLOT_LOCAL : 0) | (bHost ? SLOT_HOST : 0);
    itFree->m_bGoodbye = false;
    m_clock.SetHeard(true, nSlot);
    // A joiner gets NET_CONNECTING from its own player and NET_CONNECTED from the host's, in
    // whichever order the two appear. ReportSessionEvents reports success once both bits are set.
    if (bLocal) {
        m_nLocalId = nId;
        m_nState |= bHost ? NET_HOST : NET_CONNECTING;
    }
    // A joiner is connected once it has reached the host, not when its own player exists.
    if (bHost) {
        m_nHostId = nId;
        if (!bLocal)
            m_nState |= NET_CONNECTED;
    }
    m_mapSlots[nId] = nSlot;
    m_bPlayerListChanged = true;
    ResetTurnLengthStatistics();
}

// The player gets no slot, so SlotOf returns -1 for it and whatever asks for a present player
// ignores its messages. A peer that is not the host only reports the refusal and sends nothing.
void CPeerNetworkLayer::RefuseArrival(PeerId nId, const char* szWhy)
{
    REPORT_ERROR("Network: player %08X is refused: %s", nId, szWhy);
    // The transport keeps the link; the player hears it is out and ends its session.
    if (IsHost())
        SendJoinRemoved(nId, false);
}

// Marks the slot and leaves the clean-up to UpdateSlots, so the slot number stays valid for
// messages the player sent before it left.
void CPeerNetworkLayer::OnPlayerDestroyed(PeerId nId)
{
    CCriticalSectionLock lock(m_lock);
    const int nSlot = SlotOf(nId);
    if (nSlot < 0)
        return;
    SSlot& slot = m_arrSlots[nSlot];
    // With SLOT_NEW removed, a player that came and went between two updates is reported as left
    // but never as joined. SLOT_ACTIVE is kept because CleanUpSlot uses it to tell whether the
    // player took part in the game.
    slot.m_nFlags = (slot.m_nFlags & ~SLOT_NEW) | SLOT_LEFT | SLOT_CHANGED;
    m_bPlayerListChanged = true;
    m_clock.SetHeard(false, nSlot);
    // The slot number is noted now because CleanUpSlot will soon drop the id from the map and
    // empty the slot.
    if (nId == m_nHostId) {
        m_nHostId = PeerId(-1);
        m_nFormerHostSlot = nSlot;
    }
    if (m_pTurnBroadcast) {
        m_pTurnBroadcast->ClearCoalesced(nSlot);
        m_pTurnBroadcast->StartThrottleIfSpread();
    }
    ResetTurnLengthStatistics();
}

// Only sets a flag; ReportSessionEvents calls the hook from the next Update. A report that comes
// after Shutdown finds m_nState at 0 and is ignored.
void CPeerNetworkLayer::OnSessionTerminated()
{
    CCriticalSectionLock lock(m_lock);
    if (m_nState)
        m_nState |= NET_SESSION_TERMINATED;
}

// Sorts a payload by its class. Commands may be collected at once on the calling thread, resend
// requests go to the send thread's queue, a farewell only marks the sender's slot, and everything
// else waits for Update.
void CPeerNetworkLayer::OnReceive(PeerId nFrom, std::vector<uint8_t>&& arrData)
{
    CCriticalSectionLock lock(m_lock);
    // Later code relies on these 4 bytes: Dispatch reads the class word unchecked, and
    // DispatchText subtracts 4 from the size, which would wrap round to a huge count for a shorter
    // payload.
    if (!(m_nState & (NET_CONNECTED | NET_HOST)) || arrData.size() < 4)
        return;
    // Read before the next line moves arrData into the message.
    const uint32_t nClass = ReadU32(arrData, 0);
    SReceived message{nFrom, std::move(arrData)};
    // This compares the whole word while Dispatch looks only at its low 16 bits. A command packet
    // with upper bits set therefore takes the main queue and is collected during Update instead.
    if (!(m_nState & NET_HOST_CHANGED) && GetNetworkTuning().m_nCollectOnTransportThread && nClass == PAYLOAD_COMMANDS) {
        ReceiveBufferedPacket(message);
        if (m_pCollector)
            m_pCollector->DeliverTurns();
        // Lets the send thread call SendDue at once rather than after the rest of its idle wait.
        if (GetNetworkTuning().m_nWakeAfterCollect)
            m_wake.Set();
        return;
    }
    // Without a send thread the request is still served, because the pending flag set at the end
    // makes UpdateLocked empty this queue as well.
    if (nClass == PAYLOAD_RESEND_REQUEST) {
        m_arrSendThreadMessages.push_back(std::move(message));
        m_wake.Set();
    } else if (nClass == PAYLOAD_FAREWELL) {
        const int nSlot = SlotOf(nFrom);
        if (nSlot >= 0)
            m_arrSlots[nSlot].m_bGoodbye = true;
        return;
    } else {
        m_arrMainMessages.push_back(std::move(message));
    }
    m_nState |= NET_MESSAGES_PENDING;
}

// ---- send thread and dispatch ----

void CPeerNetworkLayer::SendThreadMain()
{
    int nWaitMs = GetNetworkTuning().m_nSendThreadIdleMs;
    while (!m_bStopSendThread) {
        // The minimum of 1 ms keeps a tuning value of 0 or less from turning into an empty or
        // negative wait. The lock is taken only after the wait, so an idle thread holds nobody up.
        m_wake.Wait(std::max(1, nWaitMs));
        if (m_bStopSendThread)
            break;
        CCriticalSectionLock lock(m_lock);
        // Read again each round so that a changed tuning value takes effect. While turns stay
        // queued in the broadcast, the busy interval replaces it below.
        nWaitMs = GetNetworkTuning().m_nSendThreadIdleMs;
        if (!(m_nState & (NET_CONNECTED | NET_HOST)))
            continue;
        std::vector<SReceived> arrMessages;
        arrMessages.swap(m_arrSendThreadMessages);
        for (const SReceived& message : arrMessages)
            Dispatch(message);
        if (m_pTurnBroadcast) {
            m_pTurnBroadcast->SendDue();
            if (m_pTurnBroadcast->GetQueuedCount())
                nWaitMs = GetNetworkTuning().m_nSendThreadBusyMs;
        }
    }
}

// The caller holds m_lock, so text, voice and registered handlers run with it held. A handler must
// not wait for another thread that needs this lock. OnReceive puts nothing but resend requests
// into the send thread's queue, which is why the handlers are called from Update.
void CPeerNetworkLayer::Dispatch(const SReceived& message)
{
    const uint32_t nClassWord = ReadU32(message.m_arrData, 0);
    const uint32_t nClass = nClassWord & 0xFFFF;
    if (nClass == PAYLOAD_TEXT) {
        DispatchText(message);
    } else if (nClass == PAYLOAD_VOICE) {
        if (m_fnVoiceHandler && IsPresentPlayer(message.m_nFrom))
            m_fnVoiceHandler(SlotOf(message.m_nFrom), message.m_arrData.data(), message.m_arrData.size());
    } else if (nClass == PAYLOAD_REGISTERED) {
        // Looked up by the full word, so the upper 16 bits tell the registered messages apart.
        auto it = m_mapHandlers.find(nClassWord);
        // A copy: the handler may unregister itself.
        if (it != m_mapHandlers.end()) {
            // Holds the sender's id just for the length of the call and is 0 otherwise. The slot
            // passed to the handler is -1 for a sender without a slot.
            m_nHandlerSender = message.m_nFrom;
            MessageHandler(it->second)(SlotOf(message.m_nFrom), message.m_arrData.data(), message.m_arrData.size());
            m_nHandlerSender = 0;
        }
    } else if (nClass == PAYLOAD_COMMANDS || nClass == PAYLOAD_TURNS) {
        ReceiveBufferedPacket(message);
    } else if (nClass == PAYLOAD_STREAM_CHUNK || nClass == PAYLOAD_STREAM_START || nClass == PAYLOAD_STREAM_NEXT ||
               nClass == PAYLOAD_STREAM_REQUEST || nClass == PAYLOAD_STREAM_ACK) {
        DispatchStream(message, nClass);
    } else if (nClass == PAYLOAD_JOIN) {
        DispatchJoin(message);
    } else if (nClass == PAYLOAD_PLAYER_NAME) {
        ReceivePlayerName(message);
    } else if (nClass == PAYLOAD_TURN_REPORT) {
        HandleTurnReport(message);
    } else if (nClass == PAYLOAD_TURN_HISTORY) {
        LoadTurnHistory(message);
    } else if (nClass == PAYLOAD_RESEND_REQUEST) {
        const std::vector<uint8_t>& arr = message.m_arrData;
        // Two ranges make 8 + 2 * 8 = 24 bytes: the count at offset 4, the first range at 8 and
        // 12, the second at 16 and 20. The size must match exactly, and the count is capped before
        // it is multiplied, so the reads in the loop below stay inside the payload.
        const uint32_t nRanges = arr.size() >= 8 ? ReadU32(arr, 4) : 0;
        if (arr.size() < 8 || nRanges > MAX_RESEND_RANGES || arr.size() != 8 + size_t(nRanges) * 8) {
            REPORT_ERROR("Network: a resend request of %zu bytes is damaged", arr.size());
            return;
        }
        // Only the host's broadcast numbers every command, so only the host serves requests, and only
        // to players of the session.
        if (!m_pTurnBroadcast || !IsPresentPlayer(message.m_nFrom))
            return;
        std::vector<std::pair<int32_t, int32_t>> arrRanges;
        for (uint32_t i = 0; i < nRanges; ++i)
            arrRanges.emplace_back(int32_t(ReadU32(arr, 8 + i * 8)), int32_t(ReadU32(arr, 12 + i * 8)));
        m_pTurnBroadcast->ResendRange(message.m_nFrom, arrRanges, true);
    }
}

void CPeerNetworkLayer::DispatchText(const SReceived& message)
{
    // UTF-16 after the class word, ending with its terminating 0 within the payload.
    const std::vector<uint8_t>& arr = message.m_arrData;
    // Rounds down, so an odd last byte is ignored: 10 or 11 bytes both give 3 characters. Whatever
    // follows the first 0 is dropped.
    const size_t nChars = (arr.size() - 4) / 2;
    std::u16string strText;
    for (size_t i = 0; i < nChars; ++i) {
        const char16_t ch = char16_t(arr[4 + 2 * i] | arr[5 + 2 * i] << 8);
        if (ch == 0) {
            if (m_fnTextHandler)
                m_fnTextHandler(SlotOf(message.m_nFrom), strText.c_str());
            return;
        }
        strText.push_back(ch);
    }
    // Reached only when no character was 0. The text read so far is then thrown away rather than
    // shown.
    REPORT_ERROR("Network: chat text without its end");
}

void CPeerNetworkLayer::SetTextHandler(TextHandler fnHandler)
{
    CCriticalSectionLock lock(m_lock);
    m_fnTextHandler = std::move(fnHandler);
}

void CPeerNetworkLayer::SetVoiceHandler(VoiceHandler fnHandler)
{
    CCriticalSectionLock lock(m_lock);
    m_fnVoiceHandler = std::move(fnHandler);
}

// Returns false and keeps the handler already there if the id is taken. The id is compared with
// the whole class word, so its low 16 bits must be PAYLOAD_REGISTERED for Dispatch to find it.
bool CPeerNetworkLayer::RegisterMessageHandler(uint32_t nId, MessageHandler fnHandler)
{
    CCriticalSectionLock lock(m_lock);
    return m_mapHandlers.emplace(nId, std::move(fnHandler)).second;
}

bool CPeerNetworkLayer::UnregisterMessageHandler(uint32_t nId)
{
    CCriticalSectionLock lock(m_lock);
    return m_mapHandlers.erase(nId) != 0;
}

// Returns false when there is no transport, which is the case before Init and after Shutdown.
bool CPeerNetworkLayer::SendToPlayer(const void* pData, size_t nLength, PeerId nTarget)
{
    CCriticalSectionLock lock(m_lock);
    return m_pTransport &&
           m_pTransport->SendTo(nTarget, pData, nLength, PEER_SEND_GUARANTEED | PEER_SEND_PRIORITY_HIGH, 0, 0);
}

// Calls SendToPlayer with m_lock held, and that locks it again, so m_lock has to allow its owner
// to lock it repeatedly.
bool CPeerNetworkLayer::SendToOtherPlayers(const void* pData, size_t nLength)
{
    CCriticalSectionLock lock(m_lock);
    bool bSent = m_pTransport != nullptr;
    // The send stands before the &&, so a failure for one player does not keep the others from
    // getting the data. The result is true only if each send succeeded, and also when nobody else
    // is there.
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        if (IsSlotActive(nSlot) && SlotId(nSlot) != m_nLocalId)
            bSent = SendToPlayer(pData, nLength, SlotId(nSlot)) && bSent;
    return bSent;
}

// A slot number out of range, such as the -1 that SendNetworkText passes, sends the text to all
// players. Null or empty text is refused.
bool CPeerNetworkLayer::SendNetworkTextToSlot(int nSlot, const char16_t* szText)
{
    CCriticalSectionLock lock(m_lock);
    if (!m_pTransport || !szText || !*szText)
        return false;
    // Four zero bytes form the class word; the characters follow, low byte first. The closing 0 is
    // sent too, since DispatchText discards text without it. A text of two characters takes 4 + 3
    // * 2 = 10 bytes.
    std::vector<uint8_t> arrPayload(4, 0);
    for (const char16_t* p = szText;; ++p) {
        arrPayload.push_back(uint8_t(*p));
        arrPayload.push_back(uint8_t(*p >> 8));
        if (!*p)
            break;
    }
    const PeerId nTarget = nSlot >= 0 && nSlot < NET_SLOTS ? SlotId(nSlot) : PEER_ALL_PLAYERS;
    return m_pTransport->SendTo(nTarget, arrPayload.data(), arrPayload.size(), PEER_SEND_NOCOMPLETE, 0, 0);
}

// The mask goes by player index and not by slot, with -1 meaning everyone. The result is true if
// at least one send succeeded.
bool CPeerNetworkLayer::SendNetworkText(const char16_t* szText, int32_t nPlayerMask)
{
    CCriticalSectionLock lock(m_lock);
    if (nPlayerMask == -1)
        return SendNetworkTextToSlot(-1, szText);
    bool bSent = false;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        if (!IsSlotActive(nSlot))
            continue;
        const int nPlayer = PlayerIndexOf(SlotId(nSlot));
        // Player 2 answers to bit 2. A player without an index counts as 255, and 255 % 32 = 31,
        // so it is reached through bit 31.
        const uint32_t nBit = uint32_t(nPlayer < 0 ? 255 : nPlayer) % 32;
        if (uint32_t(nPlayerMask) & (1u << nBit))
            bSent = SendNetworkTextToSlot(nSlot, szText) || bSent;
    }
    return bSent;
}

// Drops a packet without a report if its sender has no slot, it cannot be parsed or it dates from
// before a restart.
void CPeerNetworkLayer::ReceiveBufferedPacket(const SReceived& message)
{
    const int nSlot = SlotOf(message.m_nFrom);
    SPacketHeader header;
    std::vector<CCommandRef> arrBuffers;
    if (nSlot < 0 || !ParseBufferedPacket(message.m_arrData, header, arrBuffers) || IsFromBeforeRestart(header))
        return;
    // A joiner plays no turns before the restart; the host's turn packets tell it how many there were.
    if ((header.m_nClass & 0xFFFF) == PAYLOAD_TURNS && message.m_nFrom == m_nHostId)
        m_nHostTurnsSeen = std::max(m_nHostTurnsSeen, header.m_nTurn);
    // A peer without a collector has no use for commands from others; the pointer is null there
    // and the packet is dropped.
    CInBufferedStream* pStream = (header.m_nClass & 0xFFFF) == PAYLOAD_COMMANDS ? m_pCollector.get() : m_pTurnStream.get();
    if (pStream)
        pStream->Receive(message.m_nFrom, nSlot, header, arrBuffers);
}

bool CPeerNetworkLayer::IsFromBeforeRestart(const SPacketHeader& header) const
{
    // No peer of the restarted turns runs more than the lockstep's lead ahead of this one, so a packet
    // whose sender counted more turns than that was built before the restart. Once this peer's turns
    // come within that lead of the count before it, the two cannot be told apart, and nothing built
    // before the restart is still on its way.
    const uint32_t nLead = uint32_t(m_clock.m_nMaxClientsDiff + m_clock.m_nIOFrequency + 2);
    // Suppose 500 turns were counted before the restart, this peer is at turn 10 and the lead is
    // 8. A packet from turn 480 is above 18 and is dropped, while one from turn 15 passes. From
    // turn 492 on, 492 + 8 is no longer below 500 and everything passes. With
    // m_nTurnsBeforeRestart at 0, nothing is ever dropped.
    return m_clock.m_nTurnNumber + nLead < m_nTurnsBeforeRestart && header.m_nTurn > m_clock.m_nTurnNumber + nLead;
}

// Takes no lock itself, unlike SendToPlayer. The caller must hold m_lock, because Shutdown sets
// m_pTransport to null under it.
bool CPeerNetworkLayer::SendPayload(PeerId nTarget, const std::vector<uint8_t>& arrPayload, uint32_t nFlags,
                                    uint32_t nTimeoutMs)
{
    return m_pTransport && m_pTransport->SendTo(nTarget, arrPayload.data(), arrPayload.size(), nFlags, nTimeoutMs, 0);
}

// ---- per-frame update ----

void CPeerNetworkLayer::Update()
{
    {
        CCriticalSectionLock lock(m_lock);
        // Marks this thread as the one updating, so a Shutdown called from a hook is put off
        // instead of waiting for itself. The mark is removed before the lock is released.
        m_nUpdatingThread = std::this_thread::get_id();
        UpdateLocked();
        m_nUpdatingThread = std::thread::id();
    }
    // The exchange reads and clears the flag in one step, so a deferred shutdown is carried out
    // once. A received snapshot is loaded only if the session goes on, and after m_lock has been
    // released.
    if (m_bShutdownDeferred.exchange(false))
        Shutdown();
    else
        LoadReceivedGameSnapshot();
}

void CPeerNetworkLayer::UpdateLocked()
{
    if (!m_nState)
        return;
    if (m_nState & (NET_CONNECTED | NET_HOST))
        for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
            RefreshConnectionStatistics(nSlot);
    // A player's last messages came before its departure: they are handed over while its slot stands.
    if (m_nState & NET_MESSAGES_PENDING)
        DispatchLastMessagesOfLeavers();
    // Comes before the queues are emptied, so a new player's slot is active and its joined hook
    // has run before its first messages are handed over.
    UpdateSlots();
    ReportSessionEvents();
    if (m_nState & NET_MESSAGES_PENDING) {
        // The flag is cleared and each queue swapped out before its messages are handled. A
        // message queued while a handler runs then cannot disturb the loop, and it sets the flag
        // again.
        m_nState &= ~NET_MESSAGES_PENDING;
        for (auto* pQueue : {&m_arrSendThreadMessages, &m_arrMainMessages}) {
            std::vector<SReceived> arrMessages;
            arrMessages.swap(*pQueue);
            for (const SReceived& message : arrMessages)
                Dispatch(message);
        }
    }
    if (m_nState & (NET_CONNECTED | NET_HOST))
        UpdateDataStreams();
    UpdateJoins();
    if (m_nState & NET_GAME_RUNNING) {
        // Goes first so that a departure is already among the broadcast's commands when
        // UpdateStreams runs it.
        RemoveDepartedPlayers();
        UpdateStreams();
        UpdateWaitingText();
    }
    AdaptTurnLength();
}

void CPeerNetworkLayer::UpdateSlots()
{
    if (!(m_nState & (NET_CONNECTED | NET_HOST)) || !m_bPlayerListChanged)
        return;
    // The list hook gets -1 first and then the number of each active slot. With players in slots 0
    // and 2 it is called with -1, 0 and 2.
    if (m_hooks.m_fnPlayerList)
        m_hooks.m_fnPlayerList(-1);
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        SSlot& slot = m_arrSlots[nSlot];
        if (slot.m_nFlags & SLOT_CHANGED) {
            slot.m_nFlags &= ~SLOT_CHANGED;
            if (slot.m_nFlags & SLOT_NEW) {
                slot.m_nFlags = (slot.m_nFlags & ~SLOT_NEW) | SLOT_ACTIVE;
                m_clock.SetHeard(true, nSlot);
                if (!(slot.m_nFlags & SLOT_LOCAL)) {
                    // Each peer does this for the players it sees arrive, so a newcomer gets a
                    // name from everyone without asking for it.
                    const std::vector<uint8_t> arrName = NameMessage(PAYLOAD_PLAYER_NAME);
                    SendToPlayer(arrName.data(), arrName.size(), slot.m_nId);
                }
                if (m_hooks.m_fnPlayerJoined)
                    m_hooks.m_fnPlayerJoined(nSlot);
            }
            if (slot.m_nFlags & SLOT_LEFT) {
                // The slot is emptied before the left hook runs, so the hook gets a number through
                // which the player can no longer be looked up. The cleared flags also keep the
                // slot out of the list call below.
                CleanUpSlot(nSlot);
                OnResynchronisingSlotLeft(nSlot);
                if (m_hooks.m_fnPlayerLeft)
                    m_hooks.m_fnPlayerLeft(nSlot);
            }
        }
        if ((slot.m_nFlags & SLOT_ACTIVE) && m_hooks.m_fnPlayerList)
            m_hooks.m_fnPlayerList(nSlot);
    }
    m_bPlayerListChanged = false;
}

void CPeerNetworkLayer::DispatchLastMessagesOfLeavers()
{
    // Both bits stand together only from OnPlayerDestroyed until UpdateSlots deals with the slot.
    const auto isLeaving = [this](const SReceived& message) {
        const int nSlot = SlotOf(message.m_nFrom);
        return nSlot >= 0 && (m_arrSlots[nSlot].m_nFlags & SLOT_LEFT) && (m_arrSlots[nSlot].m_nFlags & SLOT_CHANGED);
    };
    for (auto* pQueue : {&m_arrSendThreadMessages, &m_arrMainMessages}) {
        // Moves the leavers' messages to the end and keeps the order within both groups. If B is
        // leaving, A1 B1 A2 B2 becomes A1 A2 B1 B2, and B1 and B2 are dispatched now.
        const auto itLast = std::stable_partition(pQueue->begin(), pQueue->end(), std::not_fn(isLeaving));
        std::vector<SReceived> arrLast(std::make_move_iterator(itLast), std::make_move_iterator(pQueue->end()));
        // Taken out of the queue before any of them is dispatched, so the main pass does not
        // handle them a second time.
        pQueue->erase(itLast, pQueue->end());
        for (const SReceived& message : arrLast)
            Dispatch(message);
    }
}

// Each flag is cleared before its hook is called, so an event is reported once and one raised
// again by the hook is kept. The status hook gets a negative code for a failure and 0 for a
// connection made.
void CPeerNetworkLayer::ReportSessionEvents()
{
    if (m_nState & NET_SESSION_TERMINATED) {
        m_nState &= ~NET_SESSION_TERMINATED;
        if (m_hooks.m_fnSessionEnded)
            m_hooks.m_fnSessionEnded();
    }
    if (m_nState & NET_HOST_LOST_JOINING) {
        m_nState &= ~NET_HOST_LOST_JOINING;
        if (m_hooks.m_fnStatus)
            m_hooks.m_fnStatus(-6);
    }
    if (m_nState & NET_JOIN_RESTORE_FAILED) {
        m_nState &= ~NET_JOIN_RESTORE_FAILED;
        if (m_hooks.m_fnStatus)
            m_hooks.m_fnStatus(-1);
    }
    if ((m_nState & (NET_CONNECTING | NET_CONNECTED)) == (NET_CONNECTING | NET_CONNECTED)) {
        m_nState &= ~NET_CONNECTING;
        if (m_hooks.m_fnStatus)
            m_hooks.m_fnStatus(0);
    }
}

// Hooks are called from Update with m_lock held, so a hook must not wait for a thread that needs
// the lock.
void CPeerNetworkLayer::SetSessionHooks(SNetworkSessionHooks hooks)
{
    CCriticalSectionLock lock(m_lock);
    m_hooks = std::move(hooks);
}

// Each target has one outgoing stream, created at first use and kept until the player's slot is
// cleaned up or the session ends. The checks come first because the map lookup leaves an entry
// behind.
bool CPeerNetworkLayer::SendMemoryBlock(PeerId nTarget, const std::vector<uint8_t>& arrData)
{
    CCriticalSectionLock lock(m_lock);
    if (!m_pTransport || !IsPresentPlayer(nTarget) || nTarget == m_nLocalId)
        return false;
    std::unique_ptr<CDataOutStream>& pStream = m_mapOutStreams[nTarget];
    if (!pStream)
        pStream = std::make_unique<CDataOutStream>(*this, nTarget);
    return pStream->Send(BuildDataBlock(DATA_KIND_MEMORY, MEMORY_BLOCK_NAME, arrData));
}

// If data runs both ways with this player, only the outgoing side is reported. Without a stream
// both numbers are 0 and the result is false.
bool CPeerNetworkLayer::GetDataProgress(PeerId nId, uint64_t& nDone, uint64_t& nTotal) const
{
    CCriticalSectionLock lock(m_lock);
    nDone = nTotal = 0;
    if (auto itOut = m_mapOutStreams.find(nId); itOut != m_mapOutStreams.end())
        itOut->second->GetProgress(nDone, nTotal);
    else if (auto itIn = m_mapInStreams.find(nId); itIn != m_mapInStreams.end())
        itIn->second->GetProgress(nDone, nTotal);
    return nTotal > 0;
}

void CPeerNetworkLayer::SetDataHandlers(DataJudge fnJudge, DataHandler fnHandler)
{
    CCriticalSectionLock lock(m_lock);
    m_fnDataJudge = std::move(fnJudge);
    m_fnDataHandler = std::move(fnHandler);
}

void CPeerNetworkLayer::DispatchStream(const SReceived& message, uint32_t nClass)
{
    const PeerId nFrom = message.m_nFrom;
    if (!IsPresentPlayer(nFrom) || nFrom == m_nLocalId)
        return;
    // Requests and acknowledgements answer a stream this peer is sending, so they never create
    // one. The other classes carry incoming data and open a stream for their sender when needed.
    if (nClass == PAYLOAD_STREAM_REQUEST || nClass == PAYLOAD_STREAM_ACK) {
        auto it = m_mapOutStreams.find(nFrom);
        if (it == m_mapOutStreams.end())
            return;
        if (nClass == PAYLOAD_STREAM_REQUEST)
            it->second->OnRequest(message.m_arrData);
        else
            it->second->OnAcknowledge(message.m_arrData);
        return;
    }
    std::unique_ptr<CDataInStream>& pStream = m_mapInStreams[nFrom];
    if (!pStream) {
        // Only memory blocks are taken, and only a joiner's snapshot from the host or what the game asked
        // for; a file from a peer never is.
        auto isSnapshot = [this, nFrom] { return (m_nState & NET_LATE_JOINER) && nFrom == m_nHostId; };
        // Reads m_fnDataJudge through this at the time of each call, so a judge set after the
        // stream was created still counts. With no judge set, only a snapshot is accepted.
        auto judge = [this, nFrom, isSnapshot](const SDataBlockHeader& header) {
            return header.m_nKind == DATA_KIND_MEMORY && header.m_strName == MEMORY_BLOCK_NAME &&
                   (isSnapshot() || (m_fnDataJudge && m_fnDataJudge(nFrom, header)));
        };
        auto done = [this, nFrom, isSnapshot](const SDataBlockHeader&, std::vector<uint8_t>&& arrData) {
            if (isSnapshot()) {
                // Only stored here, as m_lock is held. Update calls LoadReceivedGameSnapshot after
                // releasing it.
                m_arrReceivedSnapshot = std::move(arrData);
                return;
            }
            // A copy: the handler may change the handlers.
            const DataHandler fnHandler = m_fnDataHandler;
            if (fnHandler)
                fnHandler(nFrom, std::move(arrData));
        };
        pStream = std::make_unique<CDataInStream>(*this, nFrom, judge, done);
    }
    pStream->OnData(message.m_arrData);
}

void CPeerNetworkLayer::UpdateDataStreams()
{
    // These loops walk the maps directly, so OnTimer must not remove its own stream from them.
    for (auto& [nId, pStream] : m_mapOutStreams)
        pStream->OnTimer();
    for (auto& [nId, pStream] : m_mapInStreams)
        pStream->OnTimer();
}

void CPeerNetworkLayer::CleanUpSlot(int nSlot)
{
    SSlot& slot = m_arrSlots[nSlot];
    // A joiner that leaves before its join ended takes the host's question or progress about it along.
    if (slot.m_nFlags & SLOT_JOINING)
        m_pGame->CloseJoinDialogs(slot.m_nId);
    // Notes only players who really took part: the game runs, the slot was active and the id has a
    // player index. A joiner that gave up leaves nothing to remove.
    if ((m_nState & NET_GAME_RUNNING) && (slot.m_nFlags & SLOT_ACTIVE) && PlayerIndexOf(slot.m_nId) >= 0)
        m_arrDepartedPlayers.emplace_back(slot.m_nId, PlayerIndexOf(slot.m_nId));
    m_clock.SetHeard(false, nSlot);
    m_mapOutStreams.erase(slot.m_nId);
    m_mapInStreams.erase(slot.m_nId);
    // The player index stays: commands of the player that left may still stand in turns not yet
    // delivered, and every peer must hand them to the same player however soon it cleaned up.
    m_mapSlots.erase(slot.m_nId);
    // Comes last because the steps above still read the id and the flags.
    slot = SSlot();
}

void CPeerNetworkLayer::RemoveDepartedPlayers()
{
    // Every peer keeps them until they are out of the game, so a host that takes over names them too;
    // one already out is forgotten, so nobody ever names a player who took that place later.
    std::erase_if(m_arrDepartedPlayers, [this](const auto& departed) { return m_pGame->IsPlayerSlotFree(departed.second); });
    if (!IsHost() || !m_pTurnBroadcast || (m_nState & NET_HOST_CHANGED) || m_arrDepartedPlayers.empty())
        return;
    // While anyone is joining nothing is sent; the list is kept and tried again on a later frame.
    for (const SSlot& slot : m_arrSlots)
        if (slot.m_nFlags & SLOT_JOINING)
            return;
    for (const auto& [nId, nPlayer] : m_arrDepartedPlayers) {
        const std::vector<uint8_t> arrPacket = m_pGame->BuildPlayerLeftPacket(nPlayer);
        // Sent by the host but in the name of the player who left. The id still leads to the right
        // player on delivery because its index is kept. An empty packet is skipped without a
        // report.
        if (!arrPacket.empty() &&
            !m_pTurnBroadcast->AddCommand(nId, arrPacket.data(), uint32_t(arrPacket.size()), CMD_RELIABLE, 0))
            REPORT_ERROR("Network: the turns are full; player %d who left stays in the game", nPlayer);
    }
    m_arrDepartedPlayers.clear();
}

void CPeerNetworkLayer::UpdateStreams()
{
    if (m_nState & NET_HOST_CHANGED)
        return;
    // Incoming streams are worked before outgoing ones, so commands and turns already received are
    // handed on before the broadcast and the command stream are updated.
    if (m_pCollector)
        m_pCollector->DeliverTurns();
    if (m_pTurnStream)
        m_pTurnStream->DeliverTurns();
    if (m_pTurnBroadcast)
        m_pTurnBroadcast->Update();
    if (m_pCommandStream)
        m_pCommandStream->Update();
}

void CPeerNetworkLayer::FlushQueuedCommands()
{
    CCriticalSectionLock lock(m_lock);
    // Until the game runs, the queued commands stay where they are and go out, in order, on a
    // later call.
    if (!(m_nState & NET_GAME_RUNNING) || !m_pCommandStream)
        return;
    for (const SPending& pending : m_arrPending)
        if (!m_pCommandStream->AddCommand(m_nLocalId, pending.m_arrData.data(), uint32_t(pending.m_arrData.size()),
                                          pending.m_nFlags, 0))
            REPORT_ERROR("Network: the command stream is full; a command is lost");
    m_arrPending.clear();
}

// Copies the bytes, so the caller's buffer may go at once. A null pData queues an empty command
// whatever nLength says. The result is always true; a full stream shows only when
// FlushQueuedCommands runs.
bool CPeerNetworkLayer::QueueCommandBuffer(const void* pData, uint32_t nLength, uint8_t nFlags)
{
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    m_arrPending.push_back({pBytes ? std::vector<uint8_t>(pBytes, pBytes + nLength) : std::vector<uint8_t>(), nFlags});
    return true;
}

// Goes straight into the command stream, so it can overtake commands that QueueCommandBuffer still
// holds. Returns false while there is no stream.
bool CPeerNetworkLayer::SendShortCommand(const void* pData, uint32_t nLength)
{
    CCriticalSectionLock lock(m_lock);
    return m_pCommandStream ? int(m_pCommandStream->AddCommand(m_nLocalId, pData, nLength, CMD_RELIABLE, 0)) : 0;
}

bool CPeerNetworkLayer::IsTurnBacklogged()
{
    CCriticalSectionLock lock(m_lock);
    // Comparing both bits at once demands a running game with no host change under way.
    if ((m_nState & (NET_GAME_RUNNING | NET_HOST_CHANGED)) != NET_GAME_RUNNING || !m_pTurnStream)
        return false;
    const SNetworkTuning& tuning = GetNetworkTuning();
    const int nQueued = m_pTurnStream->CountQueuedTurns();
    if (IsHost()) {
        const int nActive = int(std::count_if(std::begin(m_arrSlots), std::end(m_arrSlots),
                                              [](const SSlot& slot) { return slot.m_nFlags & SLOT_ACTIVE; }));
        // The threshold itself is not yet a backlog: with a threshold of 3, three queued turns
        // give false and four give true. The host also needs at least two active slots, so a host
        // alone never counts as behind.
        return tuning.m_nHostCatchUp && nQueued > tuning.m_nHostCatchUpThreshold && nActive >= 2;
    }
    return tuning.m_nClientCatchUp && nQueued > tuning.m_nClientCatchUpThreshold;
}

// ---- turn delivery ----

void CPeerNetworkLayer::OnPauseByte(int nSlot, uint8_t nByte)
{
    bool bRefused = false;
    if (!m_clock.HandlePauseRequest(nSlot, SlotId(nSlot) == m_nLocalId, nByte, &bRefused))
        return;
    const PeerId nId = SlotId(nSlot);
    // The id is sent low byte first, so 0x01020304 becomes 04 03 02 01 at offsets 1 to 4, and the
    // refusal stands at offset 5. ApplyTurnEnd reads the same offsets. It travels as a command so
    // that it reaches the peers through the turns.
    const uint8_t arrAnswer[PAUSE_ANSWER_SIZE] = {CTRL_PAUSE_ANSWER, uint8_t(nId), uint8_t(nId >> 8), uint8_t(nId >> 16),
                                                  uint8_t(nId >> 24), uint8_t(bRefused ? 1 : 0)};
    SendShortCommand(arrAnswer, PAUSE_ANSWER_SIZE);
}

// Hands over player index -1 if the sender has none.
void CPeerNetworkLayer::DeliverToGame(const SCommandBuffer& buffer)
{
    ++m_nDeliveredCommands;
    m_pGame->OnGamePacket(buffer.GetData(), buffer.GetLength(), PlayerIndexOf(buffer.m_nSender));
}

// The buffer must hold at least one byte, since the first is read without a check.
void CPeerNetworkLayer::ApplyTurnEnd(const SCommandBuffer& turnEnd)
{
    const uint8_t* p = turnEnd.GetData();
    auto readI32 = [p](int nOffset) { return int32_t(LoadLE32(p + nOffset)); };
    // The length is tested along with the code because the last of the three values lies at
    // offsets 9 to 12. A buffer with the right code but another length is not read as parameters.
    if (p[0] == CTRL_TURN_PARAMETERS && turnEnd.GetLength() == TURN_PARAMETERS_SIZE) {
        m_clock.ApplyTurnValues(readI32(1), readI32(5), readI32(9));
        return;
    }
    if (p[0] == CTRL_PAUSE_ANSWER && turnEnd.GetLength() == PAUSE_ANSWER_SIZE) {
        const int nPlayer = PlayerIndexOf(PeerId(readI32(1)));
        if (nPlayer >= 0)
            m_pGame->OnPlayerPause(nPlayer, p[5] != 0);
        return;
    }
    // The global pause and resume never reach a turn (the host's collector takes them); a turn end
    // says paused (0xFD, 0xF9) or running (0xFF, 0xFB, 0xFA).
    const bool bPaused = p[0] == CTRL_PAUSE || p[0] == CTRL_GLOBAL_PAUSE;
    // Each turn end states the pause again, so the game is told only when the value changes.
    if (bPaused != m_clock.m_bPaused) {
        m_clock.m_bPaused = bPaused;
        m_pGame->PauseSounds(bPaused);
    }
}

// ---- queries ----

uint32_t CPeerNetworkLayer::GetTickCounter() const
{
    return m_pGame ? uint32_t(m_pGame->GetTurnCounter()) : 0;
}

uint32_t CPeerNetworkLayer::GetGameTick() const
{
    return m_pGame ? m_pGame->GetGameTick() : 0;
}

uint32_t CPeerNetworkLayer::NowMs() const
{
    return m_pTransport ? m_pTransport->NowMs() : 0;
}

// This lookup and the slot and player helpers after it take no lock, so the caller has to hold
// m_lock.
int CPeerNetworkLayer::SlotOf(PeerId nId) const
{
    auto it = m_mapSlots.find(nId);
    return it != m_mapSlots.end() ? it->second : -1;
}

PeerId CPeerNetworkLayer::SlotId(int nSlot) const
{
    return nSlot >= 0 && nSlot < NET_SLOTS ? m_arrSlots[nSlot].m_nId : 0;
}

bool CPeerNetworkLayer::IsSlotActive(int nSlot) const
{
    return nSlot >= 0 && nSlot < NET_SLOTS && (m_arrSlots[nSlot].m_nFlags & SLOT_ACTIVE);
}

// New and joining players count here, though IsSlotActive does not count them. One marked as left
// does not count even while its slot stands, so a leaver's last text is still delivered but its
// voice and stream data are not.
bool CPeerNetworkLayer::IsPresentPlayer(PeerId nId) const
{
    const int nSlot = SlotOf(nId);
    return nSlot >= 0 && m_arrSlots[nSlot].m_nId == nId &&
           (m_arrSlots[nSlot].m_nFlags & (SLOT_NEW | SLOT_ACTIVE | SLOT_JOINING)) &&
           !(m_arrSlots[nSlot].m_nFlags & SLOT_LEFT);
}

// Active slots 0 and 3 give 1 + 8 = 9.
uint32_t CPeerNetworkLayer::ActiveSlotMask() const
{
    uint32_t nMask = 0;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        if (IsSlotActive(nSlot))
            nMask |= 1u << nSlot;
    return nMask;
}

int CPeerNetworkLayer::PlayerIndexOf(PeerId nId) const
{
    auto it = m_mapPlayerIndex.find(nId);
    return it != m_mapPlayerIndex.end() ? it->second : -1;
}

void CPeerNetworkLayer::SetPlayerIndex(PeerId nId, int nPlayer)
{
    CCriticalSectionLock lock(m_lock);
    m_mapPlayerIndex[nId] = nPlayer;
}

void CPeerNetworkLayer::RefreshConnectionStatistics(int nSlot)
{
    if (nSlot < 0 || nSlot >= NET_SLOTS)
        return;
    // Reset first, so an empty slot or the local player shows default values instead of the
    // figures of whoever held the slot before.
    m_arrStats[nSlot] = SPeerStats();
    const PeerId nId = SlotId(nSlot);
    if (m_pTransport && IsPresentPlayer(nId) && nId != m_nLocalId)
        m_pTransport->GetStats(nId, m_arrStats[nSlot]);
}

const SPeerStats& CPeerNetworkLayer::GetSlotStats(int nSlot) const
{
    // The array has one entry beyond the slots. RefreshConnectionStatistics never fills it, so a
    // slot number out of range gets default values instead of reading outside the array.
    return m_arrStats[nSlot >= 0 && nSlot < NET_SLOTS ? nSlot : NET_SLOTS];
}

int CPeerNetworkLayer::GetTurnStartTick() const
{
    CCriticalSectionLock lock(m_lock);
    return int(m_clock.m_nTurnStart);
}

int CPeerNetworkLayer::GetTurnLength() const
{
    CCriticalSectionLock lock(m_lock);
    return m_clock.m_nTurnLength;
}

int CPeerNetworkLayer::GetIOFrequency() const
{
    CCriticalSectionLock lock(m_lock);
    return m_clock.m_nIOFrequency;
}

int CPeerNetworkLayer::GetMaxClientsDiff() const
{
    CCriticalSectionLock lock(m_lock);
    return m_clock.m_nMaxClientsDiff;
}

bool CPeerNetworkLayer::IsPaused() const
{
    CCriticalSectionLock lock(m_lock);
    return m_clock.m_bPaused;
}

// Returns 0 for the local player and for a slot that is not active. The figure is the one taken in
// the last Update.
uint32_t CPeerNetworkLayer::GetPlayerLatency(int nSlot)
{
    CCriticalSectionLock lock(m_lock);
    return IsSlotActive(nSlot) && SlotId(nSlot) != m_nLocalId ? m_arrStats[nSlot].m_nRoundTripMs : 0;
}

// Changes only this peer's clock and sends nothing. Values meant for everyone in a running game
// travel in a turn and arrive through ApplyTurnEnd.
void CPeerNetworkLayer::SetTurnValues(int nTurnLength, int nIOFrequency, int nMaxClientsDiff)
{
    CCriticalSectionLock lock(m_lock);
    m_clock.ApplyTurnValues(nTurnLength, nIOFrequency, nMaxClientsDiff);
}

SNetworkStatus CPeerNetworkLayer::GetStatus()
{
    CCriticalSectionLock lock(m_lock);
    SNetworkStatus status;
    status.m_nState = m_nState;
    status.m_nTurnNumber = m_clock.m_nTurnNumber;
    status.m_nTurnLength = m_clock.m_nTurnLength;
    status.m_nIOFrequency = m_clock.m_nIOFrequency;
    status.m_nMaxClientsDiff = m_clock.m_nMaxClientsDiff;
    status.m_bPaused = m_clock.m_bPaused;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        status.m_nActiveSlots += IsSlotActive(nSlot);
        status.m_arrRoundTripMs[nSlot] = m_arrStats[nSlot].m_nRoundTripMs;
        // Adds up the transport's separate queue figures for the slot, so 100 and 40 bytes are
        // shown as 140.
        for (uint32_t nBytes : m_arrStats[nSlot].m_arrQueuedBytes)
            status.m_arrQueuedBytes[nSlot] += nBytes;
    }
    status.m_strWaitingText = m_strWaitingText;
    return status;
}
