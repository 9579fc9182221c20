/*
 * Carries one block of data at a time between two peers as separately compressed chunks, over
 * packets that may arrive late, twice or out of order. The sender keeps each packet of the current
 * window for repeats and opens the next window only when the receiver acknowledges a full one. The
 * receiver sorts chunks by index, joins them in order, judges the block's header as soon as enough
 * bytes are there and hands the data to a callback. Both ends rely on regular OnTimer calls: the
 * sender's fills the window and repeats, the receiver's asks for holes and repeats
 * acknowledgements.
 */
#include "gamecore/network/NetworkDataStream.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/network/PeerNetworkLayer.h"
#include "platform/io/LittleEndian.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

const char* const MEMORY_BLOCK_NAME = "#MemFile#";

namespace {

// A chunk also ends in one zero byte outside this count, so the smallest size accepted anywhere is
// CHUNK_HEAD + 1.
constexpr size_t CHUNK_HEAD = 12;     // u32 word, u32 length, u32 index
// A start or next head is followed by a whole chunk in the same packet, so a start packet has at
// least 10 + 12 + 1 = 23 bytes.
constexpr size_t START_HEAD = 10;     // u32 2, u16 id, u32 window
constexpr size_t NEXT_HEAD = 14;      // u32 5, u16 id, u32 old base, u32 new base
constexpr uint32_t FLOW_WINDOW_BYTES = 16384;
constexpr uint32_t RESEND_EVERY_MS = 5000;
constexpr int END_REPEATS = 4;
constexpr int ACK_REPEATS = 4;
// Updates before a hole is asked for: soon after a later chunk shows it, late for one already held.
constexpr int REQUEST_SOON = 4;
constexpr int REQUEST_LATE = 60;
// The transport is not asked to keep order; the chunk index does that job.
constexpr uint32_t STREAM_FLAGS = PEER_SEND_NOCOMPLETE | PEER_SEND_NONSEQUENTIAL;

} // namespace

// The layout must match JudgeHeader: four 32-bit words, the name, then the data. A name of 2 bytes
// with 100 bytes of data makes 16 + 2 + 100 = 118 bytes.
std::vector<uint8_t> BuildDataBlock(uint32_t nKind, const std::string& strName, const std::vector<uint8_t>& arrData)
{
    std::vector<uint8_t> arrBlock;
    AppendLE32(arrBlock, nKind);
    AppendLE32(arrBlock, uint32_t(arrData.size()));
    // The receiver does not read this word, but it keeps the name length at offset 12.
    AppendLE32(arrBlock, 0);
    AppendLE32(arrBlock, uint32_t(strName.size()));
    arrBlock.insert(arrBlock.end(), strName.begin(), strName.end());
    arrBlock.insert(arrBlock.end(), arrData.begin(), arrData.end());
    return arrBlock;
}

// ---- sender ----

CDataOutStream::CDataOutStream(CPeerNetworkLayer& layer, PeerId nTarget) : m_layer(layer), m_nTarget(nTarget) {}

// Returns false and leaves the running transfer alone when one is under way.
bool CDataOutStream::Send(std::vector<uint8_t> arrBlock)
{
    if (m_bSending)
        return false;
    m_arrBlock = std::move(arrBlock);
    // The size is kept apart because the block is cleared at the end, while GetProgress still
    // reports it.
    m_nBlockSize = m_arrBlock.size();
    m_nPosition = 0;
    m_nWindowBase = 0;
    // The value -1 means that nothing was sent yet, which makes SendNextChunk put the start head
    // before chunk 0.
    m_nLastChunk = -1;
    m_arrWindowPackets.assign(DATA_WINDOW, {});
    m_nResendBurst = 0;
    // Must be set before OnTimer, which otherwise returns at once.
    m_bSending = true;
    m_nLastResendMs = m_layer.NowMs();
    OnTimer();
    return true;
}

void CDataOutStream::OnTimer()
{
    if (!m_bSending)
        return;
    const int nSlot = m_layer.SlotOf(m_nTarget);
    m_layer.RefreshConnectionStatistics(nSlot);
    uint32_t nQueued = m_layer.GetSlotStats(nSlot).m_arrQueuedBytes[PEER_PRIORITY_NORMAL];
    // Sending pauses when the window is full or when the normal-priority queue reaches the limit;
    // a later call goes on from m_nPosition.
    while (m_nPosition < m_arrBlock.size() && !IsWindowFull() && nQueued < FLOW_WINDOW_BYTES) {
        SendNextChunk();
        // The statistics are not read again inside the loop, so each chunk is counted by estimate,
        // as a quarter of its uncompressed size.
        nQueued += DATA_CHUNK_BYTES / 4;
        if (m_nPosition == m_arrBlock.size())
            m_nResendBurst = END_REPEATS;
    }
    // A lost last chunk (or a lost acknowledgement of a full window) is repaired by repeating it.
    const bool bStalled = m_nPosition == m_arrBlock.size() || IsWindowFull();
    // After the last chunk the fourth repeat ends the transfer even without an acknowledgement. A
    // full window with data still to come is repeated without such a count.
    if (bStalled && m_nLastChunk >= 0 && m_layer.NowMs() - m_nLastResendMs >= RESEND_EVERY_MS) {
        m_nLastResendMs = m_layer.NowMs();
        // One chunk is enough: if it is new to the receiver or a copy, it makes the receiver ask
        // for the holes before it.
        Resend(uint32_t(m_nLastChunk), false);
        if (m_nPosition == m_arrBlock.size() && --m_nResendBurst <= 0) {
            m_bSending = false;
            // Only the raw block is freed. The window's packets stay, so OnRequest can still
            // answer a late request.
            m_arrBlock.clear();
        }
    }
}

void CDataOutStream::SendNextChunk()
{
    const size_t nTake = std::min<size_t>(DATA_CHUNK_BYTES, m_arrBlock.size() - m_nPosition);
    // compressBound gives the worst case, so data that does not shrink still fits; the buffer is
    // cut to the real size afterwards.
    uLongf nCompressed = compressBound(uLong(nTake));
    std::vector<uint8_t> arrCompressed(nCompressed);
    if (compress2(arrCompressed.data(), &nCompressed, &m_arrBlock[m_nPosition], uLong(nTake), 6) != Z_OK) {
        REPORT_ERROR("Network: a data chunk could not be compressed");
        m_bSending = false;
        return;
    }
    arrCompressed.resize(nCompressed);
    m_nPosition += nTake;
    const uint32_t nIndex = uint32_t(m_nLastChunk + 1);
    std::vector<uint8_t> arrPacket;
    if (m_nLastChunk < 0) {
        AppendLE32(arrPacket, PAYLOAD_STREAM_START);
        AppendLE16(arrPacket, DATA_STREAM_ID);
        AppendLE32(arrPacket, DATA_WINDOW);
    } else if (m_nLastChunk < int64_t(m_nWindowBase)) {
        // This branch is taken for the first chunk of a later window. If chunk DATA_WINDOW - 1 was
        // the last and the base has moved to DATA_WINDOW, the head names 0 as the old base and
        // DATA_WINDOW as the new one.
        AppendLE32(arrPacket, PAYLOAD_STREAM_NEXT);
        AppendLE16(arrPacket, DATA_STREAM_ID);
        AppendLE32(arrPacket, m_nWindowBase - DATA_WINDOW);
        AppendLE32(arrPacket, m_nWindowBase);
    }
    AppendLE32(arrPacket, uint32_t(DATA_STREAM_ID) << 16 | PAYLOAD_STREAM_CHUNK);
    AppendLE32(arrPacket, uint32_t(arrCompressed.size()));
    AppendLE32(arrPacket, nIndex);
    arrPacket.insert(arrPacket.end(), arrCompressed.begin(), arrCompressed.end());
    arrPacket.push_back(0);
    m_nLastChunk = nIndex;
    m_layer.SendPayload(m_nTarget, arrPacket, STREAM_FLAGS, 0);
    // The packet is kept whole, with its start or next head, so a repeat of a window's first chunk
    // opens the window too. It may be moved only after SendPayload has used it.
    m_arrWindowPackets[nIndex - m_nWindowBase] = std::move(arrPacket);
}

void CDataOutStream::Resend(uint32_t nIndex, bool bRequested)
{
    // Indexes also come from the other peer's requests, so anything outside the sent part of this
    // window is ignored. Testing the lower bound first keeps the subtraction from wrapping.
    if (nIndex < m_nWindowBase || int64_t(nIndex) > m_nLastChunk || nIndex - m_nWindowBase >= DATA_WINDOW)
        return;
    const std::vector<uint8_t>& arrPacket = m_arrWindowPackets[nIndex - m_nWindowBase];
    if (!arrPacket.empty())
        m_layer.SendPayload(m_nTarget, arrPacket,
                            STREAM_FLAGS | (bRequested ? PEER_SEND_PRIORITY_HIGH : PEER_SEND_PRIORITY_LOW), 0);
}

void CDataOutStream::OnRequest(const std::vector<uint8_t>& arrPayload)
{
    // The count is read only when its bytes are there. Three indexes, for example, need exactly 8
    // + 3 * 4 = 20 bytes.
    const uint32_t nCount = arrPayload.size() >= 8 ? LoadLE32(&arrPayload[4]) : 0;
    if (arrPayload.size() < 8 || nCount > DATA_WINDOW || arrPayload.size() != 8 + size_t(nCount) * 4) {
        REPORT_ERROR("Network: a data chunk request of %zu bytes is damaged", arrPayload.size());
        return;
    }
    for (uint32_t i = 0; i < nCount; ++i)
        Resend(LoadLE32(&arrPayload[8 + 4 * i]), true);
}

void CDataOutStream::OnAcknowledge(const std::vector<uint8_t>& arrPayload)
{
    if (arrPayload.size() != 14 || !m_bSending)
        return;
    const uint32_t nBase = LoadLE32(&arrPayload[6]);
    const uint32_t nEnd = LoadLE32(&arrPayload[10]);
    // The receiver repeats its acknowledgements; once the base has moved, copies for the old
    // window no longer match and cannot move it twice.
    if (nBase != m_nWindowBase || nEnd != m_nWindowBase + DATA_WINDOW)
        return;
    // The receiver has the whole block.
    if (m_nPosition == m_arrBlock.size()) {
        m_bSending = false;
        m_arrBlock.clear();
        return;
    }
    // Only a full window moves on.
    if (!IsWindowFull())
        return;
    // The old packets are dropped together with the base change, since the slots are counted from
    // the base.
    m_arrWindowPackets.assign(DATA_WINDOW, {});
    m_nWindowBase += DATA_WINDOW;
    // Fills the new window at once instead of waiting for the next update.
    OnTimer();
}

// ---- receiver ----

CDataInStream::CDataInStream(CPeerNetworkLayer& layer, PeerId nSender, HeaderFn fnHeader, DoneFn fnDone)
    : m_layer(layer), m_nSender(nSender), m_fnHeader(std::move(fnHeader)), m_fnDone(std::move(fnDone))
{
}

// Resets everything that belongs to one block. A countdown of -1 means that no request is pending
// for that slot.
void CDataInStream::StartTransfer(uint32_t nWindow)
{
    m_bWindowSet = true;
    m_bAcknowledged = false;
    m_bRefused = false;
    m_bComplete = false;
    m_nWindow = nWindow;
    m_nWindowBase = 0;
    m_nReadSlot = 0;
    m_arrSlots.assign(nWindow, {});
    m_arrReceived.assign(nWindow, false);
    m_arrCountdown.assign(nWindow, -1);
    m_nAckRepeats = 0;
    m_arrBlock.clear();
    m_bHeaderJudged = false;
    m_header = SDataBlockHeader();
    m_nBlockLength = 0;
}

void CDataOutStream::GetProgress(uint64_t& nSent, uint64_t& nTotal) const
{
    // Sent counts bytes handed to the transport, not bytes acknowledged, and equals the total when
    // no transfer is running.
    nTotal = m_nBlockSize;
    nSent = m_bSending ? m_nPosition : m_nBlockSize;
}

void CDataInStream::GetProgress(uint64_t& nReceived, uint64_t& nTotal) const
{
    // The total stays 0 until the header is judged, as the length is unknown before that. It
    // includes the header and name.
    nTotal = m_bHeaderJudged || m_bComplete ? m_nBlockLength : 0;
    nReceived = m_bComplete ? nTotal : std::min<uint64_t>(m_arrBlock.size(), nTotal);
}

void CDataInStream::OnData(const std::vector<uint8_t>& arrPayload)
{
    const uint32_t nClass = arrPayload.size() >= 4 ? LoadLE32(arrPayload.data()) & 0xFFFF : 0;
    const uint8_t* p = arrPayload.data();
    const size_t nSize = arrPayload.size();
    if (nClass == PAYLOAD_STREAM_START && nSize >= START_HEAD + CHUNK_HEAD + 1) {
        const uint32_t nWindow = LoadLE32(p + 6);
        // The window is the receiver's memory: only the one senders use is taken.
        if (nWindow != DATA_WINDOW) {
            REPORT_ERROR("Network: a data stream from %08X asks for a window of %u chunks", m_nSender, nWindow);
            return;
        }
        // An honest sender sends one block at a time: a start during a transfer is a copy, and so is the
        // start of the transfer just ended or refused, which the sender repeats byte for byte.
        if (m_bWindowSet && (!(m_bRefused || m_bComplete) || arrPayload == m_arrStartPacket))
            return OnChunk(p + START_HEAD, nSize - START_HEAD);
        StartTransfer(nWindow);
        // Kept to recognise a repeat of this start after the transfer has ended.
        m_arrStartPacket = arrPayload;
        OnChunk(p + START_HEAD, nSize - START_HEAD);
    } else if (nClass == PAYLOAD_STREAM_CHUNK) {
        if (m_bWindowSet) {
            OnChunk(p, nSize);
        } else {
            // The start was lost: it is asked for again.
            m_arrCountdown.assign(1, 1);
        }
    } else if (nClass == PAYLOAD_STREAM_NEXT && nSize >= NEXT_HEAD + CHUNK_HEAD + 1 && m_bWindowSet) {
        // The bases must follow on from the current window and that window must be acknowledged,
        // so a repeated next packet is dropped, chunk included.
        if (LoadLE32(p + 6) != m_nWindowBase || LoadLE32(p + 10) != m_nWindowBase + m_nWindow || !m_bAcknowledged)
            return;
        m_nWindowBase += m_nWindow;
        m_bAcknowledged = false;
        m_nAckRepeats = 0;
        m_nReadSlot = 0;
        m_arrSlots.assign(m_nWindow, {});
        m_arrReceived.assign(m_nWindow, false);
        m_arrCountdown.assign(m_nWindow, -1);
        OnChunk(p + NEXT_HEAD, nSize - NEXT_HEAD);
    }
}

void CDataInStream::OnChunk(const uint8_t* pChunk, size_t nLength)
{
    if (m_bRefused || m_bComplete || nLength < CHUNK_HEAD + 1)
        return;
    const uint32_t nCompressed = LoadLE32(pChunk + 4);
    const uint32_t nIndex = LoadLE32(pChunk + 8);
    // Widening to size_t before the addition keeps a huge claimed length from wrapping round to a
    // matching one.
    if (size_t(nCompressed) + CHUNK_HEAD + 1 != nLength || pChunk[nLength - 1] != 0) {
        REPORT_ERROR("Network: a data chunk from %08X has a wrong length", m_nSender);
        return;
    }
    // Chunks of earlier windows are late copies; dropping them here also keeps the slot
    // subtraction from wrapping.
    if (nIndex < m_nWindowBase)
        return;
    const uint32_t nSlot = nIndex - m_nWindowBase;
    if (m_bAcknowledged) {
        // The acknowledgement may have been lost: the sender still repeats this window.
        if (nSlot < m_nWindow)
            SendAcknowledgement();
        return;
    }
    if (nSlot >= m_nWindow) {
        REPORT_ERROR("Network: data chunk %u from %08X lies past the window", nIndex, m_nSender);
        return;
    }
    // A copy suggests that the sender is repeating, so remaining holes below it are requested,
    // with the long delay.
    if (m_arrReceived[nSlot]) {
        ScheduleRequests(nSlot, REQUEST_LATE);
        return;
    }
    std::vector<uint8_t> arrData(DATA_CHUNK_BYTES);
    uLongf nInflated = DATA_CHUNK_BYTES;
    // The buffer size caps the output, so a chunk that would inflate further fails. An empty chunk
    // is refused too.
    if (uncompress(arrData.data(), &nInflated, pChunk + CHUNK_HEAD, nCompressed) != Z_OK || nInflated == 0) {
        Refuse("a data chunk is damaged or inflates past its limit");
        return;
    }
    arrData.resize(nInflated);
    m_arrSlots[nSlot] = std::move(arrData);
    m_arrReceived[nSlot] = true;
    m_arrCountdown[nSlot] = -1;
    TakeInOrder();
    // Taking the chunk may have ended or refused the transfer, and then nothing more may be
    // requested.
    if (m_bRefused || m_bComplete)
        return;
    if (nSlot > 0 && !m_arrReceived[nSlot - 1])
        ScheduleRequests(nSlot, REQUEST_SOON);
    if (m_nReadSlot == m_nWindow)
        SendAcknowledgement();
}

void CDataInStream::TakeInOrder()
{
    while (m_nReadSlot < m_nWindow && m_arrReceived[m_nReadSlot]) {
        std::vector<uint8_t>& arrSlot = m_arrSlots[m_nReadSlot++];
        m_arrBlock.insert(m_arrBlock.end(), arrSlot.begin(), arrSlot.end());
        // Frees the slot's memory, while m_arrReceived stays set so that a later copy is still
        // recognised.
        arrSlot = std::vector<uint8_t>();
        if (!m_bHeaderJudged)
            JudgeHeader();
        if (m_bRefused)
            return;
        if (m_bHeaderJudged && m_arrBlock.size() > m_nBlockLength) {
            Refuse("a data block is longer than its header says");
            return;
        }
        if (m_bHeaderJudged && m_arrBlock.size() == m_nBlockLength) {
            // The data is the tail of the block: with 118 bytes in all and 100 of data, it starts
            // at 18, behind header and name.
            std::vector<uint8_t> arrData(m_arrBlock.begin() + ptrdiff_t(m_nBlockLength - m_header.m_nSize), m_arrBlock.end());
            const SDataBlockHeader header = m_header;
            // Set before the callback runs, so the transfer already counts as finished there.
            m_bComplete = true;
            m_arrBlock.clear();
            // Tells the sender to stop repeating its end.
            SendAcknowledgement();
            m_fnDone(header, std::move(arrData));
            return;
        }
    }
}

// Runs after each chunk taken in order until it can decide, and simply returns while the fixed
// part or the name is incomplete.
void CDataInStream::JudgeHeader()
{
    if (m_arrBlock.size() < DATA_HEADER_BYTES)
        return;
    m_header.m_nKind = LoadLE32(&m_arrBlock[0]);
    m_header.m_nSize = LoadLE32(&m_arrBlock[4]);
    const uint32_t nNameLength = LoadLE32(&m_arrBlock[12]);
    // The limits are tested before the lengths are used to cut out the name or compute the block
    // length.
    if ((m_header.m_nKind != DATA_KIND_FILE && m_header.m_nKind != DATA_KIND_MEMORY) || nNameLength > MAX_DATA_NAME ||
        m_header.m_nSize > MAX_DATA_BLOCK) {
        Refuse("a data block's header is damaged, its name too long or its size too large");
        return;
    }
    if (m_arrBlock.size() < DATA_HEADER_BYTES + nNameLength)
        return;
    m_header.m_strName.assign(m_arrBlock.begin() + DATA_HEADER_BYTES, m_arrBlock.begin() + DATA_HEADER_BYTES + nNameLength);
    m_nBlockLength = DATA_HEADER_BYTES + nNameLength + size_t(m_header.m_nSize);
    m_bHeaderJudged = true;
    if (!m_fnHeader(m_header))
        Refuse("a data block was not asked for");
}

// The refusal lasts until a start packet arrives that differs from the stored one; until then
// OnChunk and OnTimer do nothing.
void CDataInStream::Refuse(const char* szWhy)
{
    REPORT_ERROR("Network: the data stream from %08X is refused: %s", m_nSender, szWhy);
    m_bRefused = true;
    m_arrBlock.clear();
    m_arrSlots.assign(m_nWindow, {});
}

void CDataInStream::ScheduleRequests(uint32_t nUpTo, int nCountdown)
{
    int nEmpty = 0;
    for (uint32_t nSlot = 0; nSlot < std::min(nUpTo, uint32_t(m_arrCountdown.size())); ++nSlot) {
        if (nSlot < m_arrReceived.size() && m_arrReceived[nSlot])
            continue;
        // The first four holes fall due together and the rest five updates later: with a countdown
        // of 4, six holes get 4, 4, 4, 4, 9, 9.
        const int nDue = nCountdown + (++nEmpty >= 5 ? 5 : 0);
        // A pending request is only ever brought forward: 60 becomes 4, but 2 stays 2.
        if (m_arrCountdown[nSlot] == -1 || m_arrCountdown[nSlot] > nDue)
            m_arrCountdown[nSlot] = nDue;
    }
}

void CDataInStream::SendAcknowledgement()
{
    std::vector<uint8_t> arrAck;
    AppendLE32(arrAck, PAYLOAD_STREAM_ACK);
    AppendLE16(arrAck, DATA_STREAM_ID);
    AppendLE32(arrAck, m_nWindowBase);
    AppendLE32(arrAck, m_nWindowBase + m_nWindow);
    m_layer.SendPayload(m_nSender, arrAck, STREAM_FLAGS | PEER_SEND_PRIORITY_HIGH, 0);
    // The repeats are loaded only by the first acknowledgement of a window; otherwise each repeat
    // from OnTimer would refill the count and they would never stop.
    if (!m_bAcknowledged)
        m_nAckRepeats = ACK_REPEATS;
    m_bAcknowledged = true;
}

void CDataInStream::OnTimer()
{
    if (m_bRefused || m_bComplete)
        return;
    std::vector<uint8_t> arrRequest;
    uint32_t nCount = 0;
    for (size_t nSlot = 0; nSlot < m_arrCountdown.size(); ++nSlot) {
        int& nCountdown = m_arrCountdown[nSlot];
        if (nCountdown > 0)
            --nCountdown;
        if (nCountdown == 0) {
            AppendLE32(arrRequest, m_nWindowBase + uint32_t(nSlot));
            ++nCount;
            // Each hole is asked for once; another request needs a further chunk to schedule it.
            nCountdown = -1;
        }
    }
    if (nCount) {
        std::vector<uint8_t> arrPayload;
        AppendLE32(arrPayload, uint32_t(DATA_STREAM_ID) << 16 | PAYLOAD_STREAM_REQUEST);
        AppendLE32(arrPayload, nCount);
        arrPayload.insert(arrPayload.end(), arrRequest.begin(), arrRequest.end());
        m_layer.SendPayload(m_nSender, arrPayload, STREAM_FLAGS | PEER_SEND_PRIORITY_HIGH, 0);
    }
    if (m_bAcknowledged && m_nAckRepeats > 0) {
        --m_nAckRepeats;
        SendAcknowledgement();
    }
}
