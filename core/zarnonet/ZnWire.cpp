/*
 * Turns integers and texts into little-endian bytes and back, and cuts received bytes into
 * messages, lines and blocks. Reader methods pass through Take, whose failure flag stays set, so
 * later reads fail as well. In the receive buffer, the Next methods copy a complete item out and
 * then call Consume; an Incomplete or Refused result consumes nothing.
 */
#include "zarnonet/ZnWire.h"

#include "zarnonet/ZnConstants.h"

#include <algorithm>
#include <cstring>

void CZnWriter::U8(uint8_t nValue)
{
    m_bytes.push_back(nValue);
}

void CZnWriter::U32(uint32_t nValue)
{
    // Shifting fixes the byte order whatever the host's: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

void CZnWriter::U64(uint64_t nValue)
{
    U32(static_cast<uint32_t>(nValue));
    U32(static_cast<uint32_t>(nValue >> 32));
}

void CZnWriter::Raw(const void* pData, size_t nSize)
{
    const auto* p = static_cast<const uint8_t*>(pData);
    m_bytes.insert(m_bytes.end(), p, p + nSize);
}

void CZnWriter::Text(std::string_view text)
{
    U32(static_cast<uint32_t>(text.size()));
    Raw(text.data(), text.size());
}

bool CZnReader::Take(size_t nSize)
{
    // m_nPos never passes m_nSize, so the subtraction cannot wrap, whereas m_nPos + nSize could
    // for a huge nSize.
    if (!m_bOk || m_nSize - m_nPos < nSize) {
        m_bOk = false;
        return false;
    }
    return true;
}

uint8_t CZnReader::U8()
{
    if (!Take(1))
        return 0;
    return m_pData[m_nPos++];
}

uint32_t CZnReader::U32()
{
    if (!Take(4))
        return 0;
    uint32_t nValue = 0;
    for (int i = 0; i < 4; ++i)
        nValue |= static_cast<uint32_t>(m_pData[m_nPos + i]) << (8 * i);
    m_nPos += 4;
    return nValue;
}

uint64_t CZnReader::U64()
{
    // Two statements make sure the low half is read first; within one expression the order of the
    // calls would be open.
    uint64_t nLow = U32();
    uint64_t nHigh = U32();
    return nLow | (nHigh << 32);
}

void CZnReader::Raw(void* pOut, size_t nSize)
{
    if (!Take(nSize)) {
        std::memset(pOut, 0, nSize);
        return;
    }
    std::memcpy(pOut, m_pData + m_nPos, nSize);
    m_nPos += nSize;
}

std::string CZnReader::Text(uint32_t nMaxLength)
{
    uint32_t nLength = U32();
    // The limit is tested before the string is built, so a huge count allocates nothing. Take does
    // not see that case, hence the flag is set below.
    if (nLength > nMaxLength || !Take(nLength)) {
        m_bOk = false;
        return {};
    }
    std::string text(reinterpret_cast<const char*>(m_pData + m_nPos), nLength);
    m_nPos += nLength;
    return text;
}

ZnBytes ZnFrameMessage(const ZnBytes& payload)
{
    CZnWriter writer;
    // The length counts its own four bytes: a payload of 10 is sent with 14, and
    // ZnMessagePayloadLength turns 14 back into 10.
    writer.U32(static_cast<uint32_t>(payload.size() + 4));
    writer.Raw(payload.data(), payload.size());
    return writer.Bytes();
}

int64_t ZnMessagePayloadLength(uint32_t nTotalLength)
{
    if (nTotalLength < kZnMinMessageLength || nTotalLength > kZnMaxMessageLength)
        return -1;
    return static_cast<int64_t>(nTotalLength) - 4;
}

bool ZnBlockLengthAllowed(int64_t nLength)
{
    return nLength >= 0 && nLength <= kZnMaxBlockLength;
}

void CZnReceiveBuffer::Append(const uint8_t* pData, size_t nSize)
{
    // Drop what was consumed before growing, so a long session does not keep every byte it received.
    if (m_nStart > 0 && m_nStart * 2 >= m_bytes.size()) {
        // Erasing waits until at least half the buffer is consumed, so no more bytes are moved
        // than are dropped. m_nSearched counts from m_nStart and stays valid.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<ptrdiff_t>(m_nStart));
        m_nStart = 0;
    }
    m_bytes.insert(m_bytes.end(), pData, pData + nSize);
}

void CZnReceiveBuffer::Consume(size_t nSize)
{
    m_nStart += nSize;
    // The count described the old front; the bytes after it have not been searched.
    m_nSearched = 0;
    if (m_nStart == m_bytes.size()) {
        m_bytes.clear();
        m_nStart = 0;
    }
}

CZnReceiveBuffer::EResult CZnReceiveBuffer::NextMessage(ZnBytes& payload)
{
    if (Pending() < 4)
        return EResult::Incomplete;
    CZnReader reader(m_bytes.data() + m_nStart, 4);
    int64_t nPayload = ZnMessagePayloadLength(reader.U32());
    if (nPayload < 0)
        return EResult::Refused;
    // The length prefix stays in the buffer and is read again on the next call.
    if (Pending() < static_cast<size_t>(nPayload) + 4)
        return EResult::Incomplete;
    const uint8_t* p = m_bytes.data() + m_nStart + 4;
    payload.assign(p, p + nPayload);
    // Consume may clear the buffer that p points into, so it has to follow the copy.
    Consume(static_cast<size_t>(nPayload) + 4);
    return EResult::Ready;
}

CZnReceiveBuffer::EResult CZnReceiveBuffer::NextLine(std::string& line)
{
    // Only the bytes that arrived since the last search are searched: a line that comes a byte at a
    // time costs its length, not its length squared.
    const uint8_t* pBegin = m_bytes.data() + m_nStart;
    const uint8_t* pEnd = m_bytes.data() + m_bytes.size();
    const uint8_t* pZero = std::find(pBegin + m_nSearched, pEnd, 0);
    if (pZero == pEnd) {
        m_nSearched = Pending();
        // Exactly kZnMaxLineLength bytes without a zero are still allowed, as the next byte may
        // end the line.
        return Pending() > kZnMaxLineLength ? EResult::Refused : EResult::Incomplete;
    }
    if (static_cast<size_t>(pZero - pBegin) > kZnMaxLineLength)
        return EResult::Refused;
    line.assign(reinterpret_cast<const char*>(pBegin), static_cast<size_t>(pZero - pBegin));
    // The extra 1 drops the zero byte, which is not part of the returned line.
    Consume(static_cast<size_t>(pZero - pBegin) + 1);
    return EResult::Ready;
}

CZnReceiveBuffer::EResult CZnReceiveBuffer::NextBlock(size_t nSize, ZnBytes& block)
{
    if (Pending() < nSize)
        return EResult::Incomplete;
    const uint8_t* p = m_bytes.data() + m_nStart;
    block.assign(p, p + nSize);
    Consume(nSize);
    return EResult::Ready;
}
