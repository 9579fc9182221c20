/*
 * Compares this peer's world checksum for each turn with those the other peers send, and reports
 * the first difference. Either side may come first: RecordLocal settles remote values that were
 * waiting for its turn and then sends its own, while OnMessage compares at once or parks a value
 * for a turn not yet reached here. Attach connects both to a layer and starts the counts afresh;
 * without a layer, RecordLocal still records but sends nothing.
 */
#include "gamecore/network/TurnChecksums.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "platform/io/LittleEndian.h"

#include <algorithm>

CTurnChecksums& GetTurnChecksums()
{
    static CTurnChecksums s_checksums;
    return s_checksums;
}

// The registered handler captures this object, so it must be removed first. The layer must
// therefore still exist here, unless Detach was called earlier.
CTurnChecksums::~CTurnChecksums()
{
    Detach();
}

bool CTurnChecksums::Attach(CPeerNetworkLayer& layer)
{
    Detach();
    if (!layer.RegisterMessageHandler(TURN_CHECKSUM_MESSAGE, [this](int nSlot, const uint8_t* pPayload, size_t nLength) {
            return OnMessage(nSlot, pPayload, nLength);
        }))
        return false;
    // The old results are cleared only after registration succeeds; a failed Attach leaves them
    // readable, with no layer attached.
    m_pLayer = &layer;
    m_mapLocal.clear();
    m_mapWaiting.clear();
    m_mapNewestReported.clear();
    m_nCompared = m_nMismatches = 0;
    m_firstMismatch = STurnMismatch();
    return true;
}

void CTurnChecksums::Detach()
{
    if (m_pLayer)
        m_pLayer->UnregisterMessageHandler(TURN_CHECKSUM_MESSAGE);
    m_pLayer = nullptr;
}

void CTurnChecksums::RecordLocal(uint32_t nTurn, uint32_t nChecksum)
{
    m_mapLocal[nTurn] = nChecksum;
    // Slot -1 sorts before every real slot, so for turn 40 the walk starts at the first {40, slot}
    // entry and ends at turn 41.
    for (auto it = m_mapWaiting.lower_bound({nTurn, -1}); it != m_mapWaiting.end() && it->first.first == nTurn;) {
        Compare(nTurn, it->first.second, nChecksum, it->second);
        it = m_mapWaiting.erase(it);
    }
    Prune(nTurn);
    if (!m_pLayer)
        return;
    uint8_t arrMessage[TURN_CHECKSUM_MESSAGE_SIZE];
    StoreLE32(arrMessage, TURN_CHECKSUM_MESSAGE);
    StoreLE32(arrMessage + 4, nTurn);
    StoreLE32(arrMessage + 8, nChecksum);
    // This peer's own copy would only compare with itself.
    m_pLayer->SendToOtherPlayers(arrMessage, sizeof(arrMessage));
}

int CTurnChecksums::OnMessage(int nSlot, const uint8_t* pPayload, size_t nLength)
{
    if (nLength != TURN_CHECKSUM_MESSAGE_SIZE || nSlot < 0) {
        REPORT_ERROR("Network: a world checksum message of %zu bytes from slot %d is refused", nLength, nSlot);
        return 0;
    }
    const uint32_t nTurn = LoadLE32(pPayload + 4);
    const uint32_t nRemote = LoadLE32(pPayload + 8);
    // Raised even when the value is neither compared nor kept, as for a turn older than the newest
    // local one and already pruned.
    uint32_t& nNewest = m_mapNewestReported[nSlot];
    nNewest = std::max(nNewest, nTurn);
    if (auto it = m_mapLocal.find(nTurn); it != m_mapLocal.end())
        Compare(nTurn, nSlot, it->second, nRemote);
    else if (m_mapLocal.empty() || nTurn > m_mapLocal.rbegin()->first)
        m_mapWaiting[{nTurn, nSlot}] = nRemote;
    return 1;
}

// An active slot that has never reported counts as missing; slots no longer active are not waited
// for.
bool CTurnChecksums::HaveOthersReported(uint32_t nTurn) const
{
    if (!m_pLayer)
        return true;
    CCriticalSectionLock lock(m_pLayer->GetLock());
    for (int nSlot = 0; nSlot < NET_SLOTS; ++nSlot) {
        if (!m_pLayer->IsSlotActive(nSlot) || m_pLayer->SlotId(nSlot) == m_pLayer->GetLocalId())
            continue;
        auto it = m_mapNewestReported.find(nSlot);
        if (it == m_mapNewestReported.end() || it->second < nTurn)
            return false;
    }
    return true;
}

void CTurnChecksums::Compare(uint32_t nTurn, int nSlot, uint32_t nLocal, uint32_t nRemote)
{
    ++m_nCompared;
    if (nLocal == nRemote)
        return;
    if (m_nMismatches++ == 0) {
        m_firstMismatch = {nTurn, nSlot, nLocal, nRemote};
        REPORT_ERROR("Network: the worlds differ at turn %u: %08X here, %08X at the player of slot %d", nTurn, nLocal,
                     nRemote, nSlot);
    }
}

void CTurnChecksums::Prune(uint32_t nNewest)
{
    // The subtraction below is unsigned and would wrap for early turns, erasing everything
    // recorded.
    if (nNewest < TURN_CHECKSUM_WINDOW)
        return;
    const uint32_t nOldest = nNewest - TURN_CHECKSUM_WINDOW;
    m_mapLocal.erase(m_mapLocal.begin(), m_mapLocal.lower_bound(nOldest));
    m_mapWaiting.erase(m_mapWaiting.begin(), m_mapWaiting.lower_bound({nOldest, -1}));
}
