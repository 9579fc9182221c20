/*
 * Holds one command's fields and data, moves them to and from a stream, and tells the in-band
 * controls apart by first byte and size. Sequence, stamp and delivery turn are not written, so the
 * receiving side has to set them.
 */
#include "gamecore/network/CommandBuffer.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Stream.h"

SCommandBuffer::SCommandBuffer(uint32_t nSender, uint8_t nFlags, int32_t nSequence, const void* pData,
                               uint32_t nLength, uint32_t nValue)
    : m_nSender(nSender), m_nSequence(nSequence), m_nValue(nValue), m_nFlags(nFlags)
{
    if (pData && nLength)
        m_arrData.assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nLength);
    // Must come after the data is copied, because IsPauseByte looks at it.
    if (IsPauseByte())
        m_nFlags &= uint8_t(~CMD_RELIABLE);
}

CRef<SCommandBuffer> SCommandBuffer::Read(CSStream& stream)
{
    uint32_t nSender = 0, nValue = 0, nLength = 0;
    uint8_t nFlags = 0;
    if (!stream.ReadU32(nSender) || !stream.ReadU8(nFlags) || !stream.ReadU32(nValue) || !stream.ReadU32(nLength))
        return {};
    // Checked before the allocation, as the length comes from the peer.
    if (nLength > MAX_COMMAND_LENGTH) {
        REPORT_ERROR("Network: a command of %u bytes is refused", nLength);
        return {};
    }
    std::vector<uint8_t> arrData(nLength);
    if (nLength && stream.Read(arrData.data(), int(nLength)) != int(nLength))
        return {};
    // Built without data, so the constructor sees no pause byte and the flags stay as they
    // arrived. The sequence 0 holds until ParseBufferedPacket numbers the buffer.
    CRef<SCommandBuffer> pBuffer(new SCommandBuffer(nSender, nFlags, 0, nullptr, 0, nValue));
    pBuffer->m_nFlags = nFlags;
    pBuffer->m_arrData = std::move(arrData);
    return pBuffer;
}

bool SCommandBuffer::Write(CSStream& stream) const
{
    stream.WriteU32(m_nSender);
    stream.WriteU8(m_nFlags);
    stream.WriteU32(m_nValue);
    stream.WriteU32(GetLength());
    if (!m_arrData.empty())
        stream.Write(m_arrData.data(), int(m_arrData.size()));
    return stream.IsOk();
}

bool SCommandBuffer::IsPauseByte() const
{
    return IsByte(CTRL_GLOBAL_PAUSE) || IsByte(CTRL_GLOBAL_RESUME) || IsByte(CTRL_UNPAUSE) || IsByte(CTRL_PAUSE);
}

// Longer controls count only at their exact size: 0xF8 plus three i32 is 13 bytes, and 12 bytes
// would be an ordinary command. Keep-alives and ready marks do not close a turn.
bool SCommandBuffer::IsTurnEnd() const
{
    if (m_arrData.empty())
        return false;
    const uint8_t nFirst = m_arrData[0];
    if (m_arrData.size() == 1)
        return nFirst == CTRL_TURN_END || nFirst == CTRL_PAUSE || nFirst == CTRL_UNPAUSE ||
               nFirst == CTRL_GLOBAL_PAUSE || nFirst == CTRL_GLOBAL_RESUME;
    return (nFirst == CTRL_TURN_PARAMETERS && m_arrData.size() == TURN_PARAMETERS_SIZE) ||
           (nFirst == CTRL_PAUSE_ANSWER && m_arrData.size() == PAUSE_ANSWER_SIZE);
}
