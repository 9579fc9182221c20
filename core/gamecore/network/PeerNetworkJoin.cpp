// Joining a running game, in CPeerNetworkLayer. The host's game pauses while a player joins; once the
// host's user accepts, the host sends its snapshot on the data stream, the joiner restores it and says
// so, and when every joiner has, the host holds its turns until every peer delivered all it closed (so
// every game stands where the snapshot does) and sends the commit: every peer learns the joiners' game
// player indices and restarts the turns from 0 together. Join messages (payload 17, u32 words):
//   0x10011 joiner -> host   join request: u32 N, then N UTF-16 units of the player's name (N at
//                            most NET_JOIN_NAME_MAX); the bare word alone gives no name
//   0x20011 host -> joiner   i32 the game player index reserved for it
//   0x30011 joiner -> host   ready: the snapshot is restored; then the game packet of the character
//                            the joiner brings (at most MAX_COMMAND_LENGTH bytes, none: no character),
//                            which the host puts first into the restarted turns in the joiner's name
//   0x40011 host -> all      commit: u32 A, u32 B, u32 mask, A pairs (id, index) of the players,
//                            B pairs of the joiners
//   0x50011 host -> joiner   when it is ready: u32 N, then N u32 ids of the others joining with it
//   0x60011 host -> joiner   i32 removal code: 0x100000 refused, 0x200000 cancelled (the host's
//                            transport cannot end a link, so it says so); also to a player arriving
//                            at a running game that takes no joiners, or finding no free slot
//   0x70011 joiner -> host   the bare word: the game sent is still arriving or being restored, so
//                            the host's deadline for the load starts again
#include "gamecore/network/PeerNetworkLayer.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/OutBufferedStream.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>

namespace {

constexpr uint32_t JOIN_REQUEST = 0x10011;
constexpr uint32_t JOIN_SLOT = 0x20011;
constexpr uint32_t JOIN_READY = 0x30011;
constexpr uint32_t JOIN_COMMIT = 0x40011;
constexpr uint32_t JOIN_FELLOWS = 0x50011;
constexpr uint32_t JOIN_REMOVED = 0x60011;
constexpr uint32_t JOIN_LOADING = 0x70011;
constexpr int32_t JOIN_REFUSED_CODE = 0x100000;
constexpr int32_t JOIN_CANCELLED_CODE = 0x200000;
constexpr size_t JOIN_COMMIT_HEAD = 16;
constexpr uint32_t MAX_COMMIT_PAIRS = 64;
constexpr int64_t JOIN_SETTLE_TURNS = 3;
// A joiner says its load goes on at most this often (well within the shortest deadline).
constexpr uint32_t JOIN_PROGRESS_EVERY_MS = 250;

} // namespace

void CPeerNetworkLayer::AllowLateJoining(bool bAllowed)
{
    CCriticalSectionLock lock(m_lock);
    m_nState = bAllowed ? m_nState | NET_LATE_JOINING_ALLOWED : m_nState & ~NET_LATE_JOINING_ALLOWED;
}

void CPeerNetworkLayer::JoinRunningGame()
{
    CCriticalSectionLock lock(m_lock);
    if (m_nState)
        m_nState |= NET_LATE_JOINER;
}

void CPeerNetworkLayer::AnswerJoinRequest(PeerId nId, bool bAccept)
{
    CCriticalSectionLock lock(m_lock);
    const int nSlot = SlotOf(nId);
    if (nSlot < 0)
        return;
    uint32_t& nFlags = m_arrSlots[nSlot].m_nFlags;
    if ((nFlags & SLOT_JOINING) && !(nFlags & (SLOT_JOIN_ACCEPTED | SLOT_JOIN_REFUSED)))
        nFlags |= bAccept ? SLOT_JOIN_ACCEPTED : SLOT_JOIN_REFUSED;
}

void CPeerNetworkLayer::CancelJoin(PeerId nId)
{
    CCriticalSectionLock lock(m_lock);
    const int nSlot = SlotOf(nId);
    if (nSlot >= 0 && (m_arrSlots[nSlot].m_nFlags & SLOT_JOINING))
        m_arrSlots[nSlot].m_nFlags |= SLOT_JOIN_CANCELLED;
}

void CPeerNetworkLayer::AddJoiningSlot(PeerId nId)
{
    auto itFree = std::find_if(std::begin(m_arrSlots), std::end(m_arrSlots), [](const SSlot& slot) {
        return !(slot.m_nFlags & (SLOT_NEW | SLOT_ACTIVE | SLOT_LEFT | SLOT_JOINING));
    });
    if (itFree == std::end(m_arrSlots)) {
        RefuseArrival(nId, "no slot is free");
        return;
    }
    *itFree = SSlot();
    itFree->m_nId = nId;
    itFree->m_nFlags = SLOT_JOINING;
    itFree->m_nJoinStepSince = NowMs();
    m_mapSlots[nId] = int(itFree - std::begin(m_arrSlots));
    if (!IsHost())
        return;
    itFree->m_nJoinGameSlot = FindJoinGameSlot();
    if (itFree->m_nJoinGameSlot < 0)
        itFree->m_nFlags |= SLOT_JOIN_REFUSED;
    // Everybody's game stops while the player joins.
    m_clock.m_bGlobalPause = true;
}

int CPeerNetworkLayer::FindJoinGameSlot() const
{
    for (int nPlayer = 0; nPlayer < m_pGame->GetMaxPlayers(); ++nPlayer) {
        if (!m_pGame->IsPlayerSlotFree(nPlayer))
            continue;
        bool bTaken = false;
        for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
            const SSlot& slot = m_arrSlots[nSlot];
            bTaken = bTaken || (IsPlayingSlot(nSlot) && PlayerIndexOf(slot.m_nId) == nPlayer) ||
                     ((slot.m_nFlags & SLOT_JOINING) && slot.m_nJoinGameSlot == nPlayer);
        }
        if (!bTaken)
            return nPlayer;
    }
    return -1;
}

void CPeerNetworkLayer::SendJoinMessage(PeerId nTarget, uint32_t nId, int32_t nValue)
{
    uint8_t arrMessage[8];
    StoreLE32(arrMessage, nId);
    StoreLE32(arrMessage + 4, uint32_t(nValue));
    SendToPlayer(arrMessage, 8, nTarget);
}

void CPeerNetworkLayer::SendJoinRemoved(PeerId nTarget, bool bCancelled)
{
    SendJoinMessage(nTarget, JOIN_REMOVED, bCancelled ? JOIN_CANCELLED_CODE : JOIN_REFUSED_CODE);
}

void CPeerNetworkLayer::SendJoinRequest()
{
    const std::vector<uint8_t> arrMessage = NameMessage(JOIN_REQUEST);
    SendToPlayer(arrMessage.data(), arrMessage.size(), m_nHostId);
}

void CPeerNetworkLayer::DispatchJoin(const SReceived& message)
{
    const std::vector<uint8_t>& arr = message.m_arrData;
    const uint32_t nId = LoadLE32(arr.data());
    const int nSlot = SlotOf(message.m_nFrom);
    const bool bFromHost = message.m_nFrom == m_nHostId && !IsHost();
    const bool bFromJoiner = IsHost() && nSlot >= 0 && (m_arrSlots[nSlot].m_nFlags & SLOT_JOINING);
    std::u16string strName;
    if (nId == JOIN_REQUEST && bFromJoiner && ReadNameMessage(arr, strName)) {
        m_arrSlots[nSlot].m_strName = std::move(strName);
        m_arrSlots[nSlot].m_nFlags |= SLOT_JOIN_REQUESTED;
        SendJoinMessage(message.m_nFrom, JOIN_SLOT, m_arrSlots[nSlot].m_nJoinGameSlot);
    } else if (nId == JOIN_READY && bFromJoiner && arr.size() <= 4 + MAX_COMMAND_LENGTH &&
               (m_arrSlots[nSlot].m_nFlags & SLOT_SNAPSHOT_SENT)) {
        m_arrSlots[nSlot].m_nFlags |= SLOT_JOIN_READY;
        m_arrSlots[nSlot].m_arrCharacter.assign(arr.begin() + 4, arr.end());
        SendFellowJoiners(message.m_nFrom);
    } else if (nId == JOIN_LOADING && bFromJoiner && arr.size() == 4) {
        // Late reports (the ready message overtook them, or the game went again) change nothing.
        if ((m_arrSlots[nSlot].m_nFlags & (SLOT_SNAPSHOT_SENT | SLOT_JOIN_READY)) == SLOT_SNAPSHOT_SENT)
            m_arrSlots[nSlot].m_nJoinStepSince = NowMs();
    } else if (nId == JOIN_FELLOWS && bFromHost && (m_nState & NET_LATE_JOINER) && arr.size() >= 8 &&
               LoadLE32(&arr[4]) <= NET_SLOTS && arr.size() == 8 + 4 * size_t(LoadLE32(&arr[4]))) {
        for (size_t i = 8; i < arr.size(); i += 4)
            if (const int nFellow = SlotOf(LoadLE32(&arr[i])); nFellow >= 0 && SlotId(nFellow) != m_nLocalId)
                m_arrSlots[nFellow].m_nFlags |= SLOT_JOIN_FELLOW;
        // The commit may come right behind: the fellows are announced before it settles them.
        AnnounceJoiners();
    } else if (nId == JOIN_SLOT && bFromHost && (m_nState & NET_LATE_JOINER) && arr.size() == 8) {
        const int32_t nJoinSlot = int32_t(LoadLE32(&arr[4]));
        if (nJoinSlot >= 0 && nJoinSlot < m_pGame->GetMaxPlayers())
            m_nOwnJoinGameSlot = nJoinSlot;
    } else if (nId == JOIN_REMOVED && bFromHost && !(m_nState & NET_GAME_RUNNING) && arr.size() == 8) {
        // A peer outside the game (a late joiner, or one that connected without asking) is told it is out.
        if (m_hooks.m_fnStatus)
            m_hooks.m_fnStatus(int32_t(LoadLE32(&arr[4])) == JOIN_CANCELLED_CODE ? -5 : -4);
    } else if (nId == JOIN_COMMIT && (bFromHost || (IsHost() && message.m_nFrom == m_nLocalId))) {
        ApplyJoinCommit(arr);
    } else {
        // Join messages travel only between the host and its joiners, within their lengths.
        REPORT_ERROR("Network: join message %08X of %zu bytes from %08X is refused", nId, arr.size(), message.m_nFrom);
    }
}

void CPeerNetworkLayer::ApplyJoinCommit(const std::vector<uint8_t>& arr)
{
    const uint32_t nA = arr.size() >= JOIN_COMMIT_HEAD ? LoadLE32(&arr[4]) : 0;
    const uint32_t nB = arr.size() >= JOIN_COMMIT_HEAD ? LoadLE32(&arr[8]) : 0;
    if (arr.size() < JOIN_COMMIT_HEAD || nA > MAX_COMMIT_PAIRS || nB > MAX_COMMIT_PAIRS ||
        arr.size() != JOIN_COMMIT_HEAD + size_t(nA + nB) * 8) {
        REPORT_ERROR("Network: a join commit of %zu bytes is damaged", arr.size());
        return;
    }
    const bool bJoiner = (m_nState & NET_LATE_JOINER) != 0;
    // A joiner that has not restored the snapshot yet cannot take part.
    if (bJoiner && !m_bJoinReady)
        return;
    std::vector<std::pair<PeerId, int>> arrJoined;
    for (uint32_t i = 0; i < nA + nB; ++i) {
        const PeerId nId = LoadLE32(&arr[JOIN_COMMIT_HEAD + 8 * i]);
        const int nPlayer = int32_t(LoadLE32(&arr[JOIN_COMMIT_HEAD + 8 * i + 4]));
        if (nPlayer < 0 || nPlayer >= m_pGame->GetMaxPlayers())
            continue;
        if (i < nA && !bJoiner)
            continue;
        m_mapPlayerIndex[nId] = nPlayer;
        const int nSlot = SlotOf(nId);
        if (i >= nA)
            arrJoined.emplace_back(nId, nPlayer);
        if (nSlot >= 0 && (m_arrSlots[nSlot].m_nFlags & SLOT_JOINING)) {
            m_arrSlots[nSlot].m_nFlags = (m_arrSlots[nSlot].m_nFlags & ~SLOT_JOIN_FLAGS) | SLOT_ACTIVE;
            m_arrSlots[nSlot].m_nJoinGameSlot = -1;
        } else if (nSlot >= 0) {
            m_arrSlots[nSlot].m_nFlags &= ~SLOT_JOIN_FLAGS;
        }
    }
    // Every peer, the joiners too, starts the turns again from 0 with every player ready. Orders no turn
    // carried yet (every peer delivered every closed turn) go again on the new turns, under their numbers.
    // A joiner plays a game that takes joiners: should it become host, it takes them too.
    if (bJoiner)
        m_nState |= NET_LATE_JOINING_ALLOWED;
    m_nState &= ~NET_LATE_JOINER;
    std::unique_ptr<COutBufferedStream> pCommands = std::move(m_pCommandStream);
    // Packets of the turns before the restart may still be on their way; the turn count they carry tells
    // them from the new turns of the same numbers.
    m_nTurnsBeforeRestart = std::max(m_clock.m_nTurnNumber, m_nHostTurnsSeen);
    m_nHostTurnsSeen = 0;
    StartGameTurns();
    if (pCommands) {
        pCommands->Reset(m_nHostId);
        m_pCommandStream = std::move(pCommands);
    }
    if (IsHost())
        AddJoinedCharacters(arrJoined);
    m_clock.m_nReadyMask = ~0u;
    m_clock.m_bGlobalPause = false;
    m_bJoinCommitPending = m_bJoinCommitSent = false;
    m_nJoinPauseTurn = -1;
    m_arrJoinSnapshot.clear();
    m_bPlayerListChanged = true;
    for (const auto& [nId, nPlayer] : arrJoined) {
        if (IsHost())
            m_pGame->CloseJoinDialogs(nId);
        m_pGame->OnJoinReady(nPlayer, GetPlayerName(nId).c_str());
    }
}

void CPeerNetworkLayer::AddJoinedCharacters(const std::vector<std::pair<PeerId, int>>& arrJoined)
{
    // The first of the restarted turns carries them: every peer reaches it, however late its commit came
    // or however soon its copy ends.
    for (const auto& [nId, nPlayer] : arrJoined) {
        const int nSlot = SlotOf(nId);
        if (nSlot < 0 || m_arrSlots[nSlot].m_arrCharacter.empty())
            continue;
        std::vector<uint8_t> arrCharacter = std::move(m_arrSlots[nSlot].m_arrCharacter);
        m_arrSlots[nSlot].m_arrCharacter.clear();
        if (!m_pTurnBroadcast->AddCommand(nId, arrCharacter.data(), uint32_t(arrCharacter.size()), CMD_RELIABLE, 0))
            REPORT_ERROR("Network: the turns are full; player %d joins without a character", nPlayer);
    }
}

void CPeerNetworkLayer::AnnounceJoiners()
{
    const uint32_t nJoiner = JoinerFlag();
    for (SSlot& slot : m_arrSlots) {
        if ((slot.m_nFlags & (nJoiner | SLOT_JOIN_ANNOUNCED)) != nJoiner || slot.m_strName.empty())
            continue;
        slot.m_nFlags |= SLOT_JOIN_ANNOUNCED;
        m_pGame->AnnounceJoinRequest(slot.m_strName.c_str());
    }
}

void CPeerNetworkLayer::UpdateJoins()
{
    AnnounceJoiners();
    if ((m_nState & NET_LATE_JOINER) && !m_bJoinRequested && m_nHostId && m_nHostId != PeerId(-1) &&
        (m_nState & NET_CONNECTED)) {
        m_bJoinRequested = true;
        SendJoinRequest();
    }
    ReportSnapshotArriving();
    if (!IsHost() || !(m_nState & NET_GAME_RUNNING) || (m_nState & NET_HOST_CHANGED) || m_bJoinCommitSent)
        return;
    bool bAnyJoining = false, bAllReady = true;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        SSlot& slot = m_arrSlots[nSlot];
        if (!(slot.m_nFlags & SLOT_JOINING) || (slot.m_nFlags & SLOT_LEFT))
            continue;
        RefuseLateJoin(slot);
        if (slot.m_nFlags & (SLOT_JOIN_REFUSED | SLOT_JOIN_CANCELLED)) {
            RemoveJoiner(slot);
            continue;
        }
        bAnyJoining = true;
        bAllReady = bAllReady && (slot.m_nFlags & SLOT_JOIN_READY);
        if (!(slot.m_nFlags & SLOT_JOIN_ACCEPTED)) {
            // The question names the player: it waits for the request that carries the name, and for the
            // user to be done with another player's question.
            if (!(slot.m_nFlags & SLOT_JOIN_SHOWN) && (slot.m_nFlags & SLOT_JOIN_REQUESTED) &&
                m_pGame->ShowJoinRequest(slot.m_nId))
                slot.m_nFlags |= SLOT_JOIN_SHOWN;
        } else if ((slot.m_nFlags & SLOT_JOIN_REQUESTED) && !(slot.m_nFlags & SLOT_SNAPSHOT_SENT) && IsPauseSettled() &&
                   SendJoinSnapshot(nSlot)) {
            slot.m_nFlags |= SLOT_SNAPSHOT_SENT;
            slot.m_nJoinStepSince = NowMs();
            m_pGame->ShowJoinStatus(slot.m_nId);
        }
    }
    if (bAnyJoining && m_clock.m_bPaused && m_nJoinPauseTurn < 0)
        m_nJoinPauseTurn = int64_t(m_clock.m_nTurnNumber);
    if (!bAnyJoining) {
        m_nJoinPauseTurn = -1;
        m_clock.m_bGlobalPause = false;
        m_bJoinCommitPending = false;
        m_arrJoinSnapshot.clear();
        return;
    }
    m_bJoinCommitPending = bAllReady;
    if (!bAllReady || !AreAllPeersCaughtUp())
        return;
    // Commands delivered since the snapshot are not in it: the joiners get a new one.
    if (m_nDeliveredCommands != m_nSnapshotCommands) {
        m_arrJoinSnapshot.clear();
        for (SSlot& slot : m_arrSlots)
            if (slot.m_nFlags & SLOT_JOINING)
                slot.m_nFlags &= ~(SLOT_SNAPSHOT_SENT | SLOT_JOIN_READY);
        m_bJoinCommitPending = false;
        return;
    }
    SendJoinCommit();
}

void CPeerNetworkLayer::RefuseLateJoin(SSlot& slot)
{
    // Every game stands still while a player joins: a peer that never asks, or whose load of the game it
    // was sent stops going on, must not hold it for ever. A slow machine's load is no stall: each of its
    // reports starts the wait again. Waiting for the host's own user and for its game to settle is not
    // the joiner's doing.
    if (slot.m_nFlags & (SLOT_JOIN_REFUSED | SLOT_JOIN_READY))
        return;
    const bool bAsked = (slot.m_nFlags & SLOT_JOIN_REQUESTED) != 0;
    if (bAsked && !(slot.m_nFlags & SLOT_SNAPSHOT_SENT))
        return;
    const int nWaitMs = bAsked ? GetNetworkSettings().m_nJoinLoadWaitMs : GetNetworkSettings().m_nJoinRequestWaitMs;
    if (NowMs() - slot.m_nJoinStepSince < uint32_t(nWaitMs))
        return;
    REPORT_ERROR("Network: player %08X %s within %d ms and is refused", slot.m_nId,
                 bAsked ? "made no progress loading the running game" : "did not ask to join the running game", nWaitMs);
    slot.m_nFlags |= SLOT_JOIN_REFUSED;
}

void CPeerNetworkLayer::ReportJoinLoadProgress()
{
    CCriticalSectionLock lock(m_lock);
    if (!(m_nState & NET_LATE_JOINER) || m_bJoinReady || !m_nHostId || m_nHostId == PeerId(-1))
        return;
    const uint32_t nNow = NowMs();
    if (m_bJoinProgressReported && nNow - m_nJoinProgressReportedMs < JOIN_PROGRESS_EVERY_MS)
        return;
    m_bJoinProgressReported = true;
    m_nJoinProgressReportedMs = nNow;
    uint8_t arrMessage[4];
    StoreLE32(arrMessage, JOIN_LOADING);
    SendToPlayer(arrMessage, sizeof(arrMessage), m_nHostId);
}

void CPeerNetworkLayer::ReportSnapshotArriving()
{
    uint64_t nReceived = 0, nTotal = 0;
    if (!(m_nState & NET_LATE_JOINER) || !GetDataProgress(m_nHostId, nReceived, nTotal) ||
        nReceived <= m_nJoinBytesReported)
        return;
    m_nJoinBytesReported = nReceived;
    ReportJoinLoadProgress();
}

void CPeerNetworkLayer::SendFellowJoiners(PeerId nTarget)
{
    std::vector<uint8_t> arrMessage(8);
    StoreLE32(&arrMessage[0], JOIN_FELLOWS);
    for (const SSlot& slot : m_arrSlots)
        if ((slot.m_nFlags & SLOT_JOINING) && slot.m_nId != nTarget)
            AppendLE32(arrMessage, slot.m_nId);
    StoreLE32(&arrMessage[4], uint32_t((arrMessage.size() - 8) / 4));
    if (arrMessage.size() > 8)
        SendToPlayer(arrMessage.data(), arrMessage.size(), nTarget);
}

void CPeerNetworkLayer::RemoveJoiner(SSlot& slot)
{
    m_pGame->CloseJoinDialogs(slot.m_nId);
    SendJoinRemoved(slot.m_nId, (slot.m_nFlags & SLOT_JOIN_CANCELLED) != 0);
    // A game on its way to the joiner stops with it.
    m_mapOutStreams.erase(slot.m_nId);
    m_mapSlots.erase(slot.m_nId);
    slot = SSlot();
}

bool CPeerNetworkLayer::SendJoinSnapshot(int nSlot)
{
    if (m_arrJoinSnapshot.empty()) {
        if (!m_pGame->BuildJoinGameState(m_arrJoinSnapshot) || m_arrJoinSnapshot.empty()) {
            REPORT_ERROR("Network: the game could not make a snapshot for a joining player");
            m_arrJoinSnapshot.clear();
            m_arrSlots[nSlot].m_nFlags |= SLOT_JOIN_REFUSED;
            return false;
        }
        m_nSnapshotCommands = m_nDeliveredCommands;
    }
    return SendMemoryBlock(m_arrSlots[nSlot].m_nId, m_arrJoinSnapshot);
}

bool CPeerNetworkLayer::IsPauseSettled() const
{
    // Every peer has delivered a few paused turns: the orders each gave before its game stopped stand in
    // turns already, so the snapshot holds them.
    const int64_t nSettledTurn = m_nJoinPauseTurn + JOIN_SETTLE_TURNS;
    if (m_nJoinPauseTurn < 0 || int64_t(m_clock.m_nTurnNumber) < nSettledTurn)
        return false;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        if (IsPlayingSlot(nSlot) && SlotId(nSlot) != m_nLocalId && m_clock.m_arrReportedTurn[nSlot] < nSettledTurn)
            return false;
    return true;
}

bool CPeerNetworkLayer::AreAllPeersCaughtUp() const
{
    const uint32_t nClosed = m_clock.m_nTurnEndsSent;
    if (m_clock.m_nTurnNumber != nClosed || (m_pTurnBroadcast && m_pTurnBroadcast->HasOpenTurn()))
        return false;
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot)
        if (IsPlayingSlot(nSlot) && SlotId(nSlot) != m_nLocalId && uint32_t(m_clock.m_arrReportedTurn[nSlot]) != nClosed)
            return false;
    return true;
}

void CPeerNetworkLayer::SendJoinCommit()
{
    std::vector<std::pair<PeerId, int>> arrPlayers(m_mapPlayerIndex.begin(), m_mapPlayerIndex.end());
    std::vector<std::pair<PeerId, int>> arrJoiners;
    uint32_t nMask = 0;
    for (const SSlot& slot : m_arrSlots) {
        if (!(slot.m_nFlags & SLOT_JOINING) || !(slot.m_nFlags & SLOT_JOIN_READY))
            continue;
        arrJoiners.emplace_back(slot.m_nId, slot.m_nJoinGameSlot);
        nMask |= 1u << (slot.m_nJoinGameSlot % 32);
    }
    std::vector<uint8_t> arr(JOIN_COMMIT_HEAD + (arrPlayers.size() + arrJoiners.size()) * 8);
    StoreLE32(&arr[0], JOIN_COMMIT);
    StoreLE32(&arr[4], uint32_t(arrPlayers.size()));
    StoreLE32(&arr[8], uint32_t(arrJoiners.size()));
    StoreLE32(&arr[12], nMask);
    size_t nOffset = JOIN_COMMIT_HEAD;
    for (const auto* pList : {&arrPlayers, &arrJoiners}) {
        for (const auto& [nId, nPlayer] : *pList) {
            StoreLE32(&arr[nOffset], nId);
            StoreLE32(&arr[nOffset + 4], uint32_t(nPlayer));
            nOffset += 8;
        }
    }
    // Sent once; the turns stay held until the host's own copy comes back and restarts them.
    m_bJoinCommitSent = true;
    SendToPlayer(arr.data(), arr.size(), PEER_ALL_PLAYERS);
}

void CPeerNetworkLayer::LoadReceivedGameSnapshot()
{
    std::vector<uint8_t> arrSnapshot;
    int nJoinSlot = 0;
    {
        CCriticalSectionLock lock(m_lock);
        if (m_arrReceivedSnapshot.empty())
            return;
        arrSnapshot.swap(m_arrReceivedSnapshot);
        nJoinSlot = std::max(0, m_nOwnJoinGameSlot);
    }
    // Restoring takes long: outside the lock.
    const bool bRestored = m_pGame->LoadJoinGameState(arrSnapshot.data(), arrSnapshot.size(), nJoinSlot);
    CCriticalSectionLock lock(m_lock);
    // A game restored in part is no game to join with: the session ends (at the next update, from
    // inside which the game side may end it).
    if (!bRestored) {
        REPORT_ERROR("Network: the snapshot of %zu bytes from the host %08X could not be restored", arrSnapshot.size(),
                     m_nHostId);
        if (m_nState & NET_LATE_JOINER)
            m_nState |= NET_JOIN_RESTORE_FAILED;
        return;
    }
    if (!(m_nState & NET_LATE_JOINER))
        return;
    // The restored game stays still until the commit starts the turns.
    if (!m_clock.m_bPaused) {
        m_clock.m_bPaused = true;
        m_pGame->PauseSounds(true);
    }
    m_bJoinReady = true;
    SendJoinReady();
}

void CPeerNetworkLayer::SendJoinReady()
{
    std::vector<uint8_t> arrMessage(4);
    StoreLE32(arrMessage.data(), JOIN_READY);
    const std::vector<uint8_t> arrCharacter = m_pGame->BuildJoinCharacterPacket();
    if (arrCharacter.size() <= MAX_COMMAND_LENGTH)
        arrMessage.insert(arrMessage.end(), arrCharacter.begin(), arrCharacter.end());
    else
        REPORT_ERROR("Network: the character of %zu bytes is too large to join the running game with", arrCharacter.size());
    SendToPlayer(arrMessage.data(), arrMessage.size(), m_nHostId);
}
