/*
 * Turns command buffers into a packet and back. Building compresses the buffers into one block and
 * frames it with the header and the closing byte; parsing checks the frame before it inflates
 * anything. Sequences do not travel with the single buffers, so the parser derives them from the
 * header. A failed parse leaves the buffer list empty, but may already have overwritten the
 * header.
 */
#include "gamecore/network/BufferedPacket.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/network/NetworkTuning.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

std::vector<uint8_t> CompressCommandBuffers(const std::vector<SCommandBuffer*>& arrBuffers, int nZlibLevel)
{
    uint8_t* pWritten = nullptr;
    int nWritten = 0;
    {
        // The stream leaves its block in pWritten and nWritten; the block outlives the stream and
        // is freed here after the copy.
        CSBuffer stream(&pWritten, &nWritten, STREAM_WRITE | StreamZlibLevel(nZlibLevel), -1, 256);
        for (const SCommandBuffer* pBuffer : arrBuffers)
            pBuffer->Write(stream);
        stream.Close();
    }
    std::vector<uint8_t> arrData(pWritten, pWritten + nWritten);
    ThreadFree(pWritten);
    return arrData;
}

bool ReadCompressedCommandBuffers(const uint8_t* pData, size_t nSize, uint32_t nCount, std::vector<CCommandRef>& arrBuffers)
{
    arrBuffers.clear();
    uint8_t* pBlock = const_cast<uint8_t*>(pData);
    int nBlock = int(nSize);
    // Any level reads: the level only steers the writer.
    CSBuffer stream(&pBlock, &nBlock, STREAM_READ | StreamZlibLevel(1));
    for (uint32_t i = 0; i < nCount; ++i) {
        CCommandRef pBuffer = SCommandBuffer::Read(stream);
        if (!pBuffer) {
            REPORT_ERROR("Network: compressed data holds %u of %u buffers", i, nCount);
            // All or nothing: buffers read before the failure are dropped as well.
            arrBuffers.clear();
            return false;
        }
        arrBuffers.push_back(std::move(pBuffer));
    }
    return true;
}

std::vector<uint8_t> BuildBufferedPacket(const SPacketHeader& header, const std::vector<SCommandBuffer*>& arrBuffers)
{
    const std::vector<uint8_t> arrData = CompressCommandBuffers(arrBuffers, PacketZlibLevel());
    const size_t nData = arrData.size();
    // The vector starts zero-filled, so the closing zero byte needs no store. With 100 data bytes
    // the packet has 129: data at 28 to 127, the zero at 128.
    std::vector<uint8_t> arrPacket(PACKET_HEADER_SIZE + nData + 1);
    StoreLE32(&arrPacket[0], header.m_nClass);
    StoreLE32(&arrPacket[4], uint32_t(header.m_nSequence));
    StoreLE32(&arrPacket[8], header.m_nTurn);
    StoreLE32(&arrPacket[12], header.m_nClock);
    StoreLE32(&arrPacket[16], PACKET_RESERVED_WORD);
    StoreLE32(&arrPacket[20], uint32_t(nData));
    // The count comes from the list; header.m_nCount is not used when building.
    StoreLE32(&arrPacket[24], uint32_t(arrBuffers.size()));
    if (nData)
        std::memcpy(&arrPacket[PACKET_HEADER_SIZE], arrData.data(), nData);
    return arrPacket;
}

bool ParseBufferedPacket(const std::vector<uint8_t>& arrPacket, SPacketHeader& header,
                         std::vector<CCommandRef>& arrBuffers)
{
    arrBuffers.clear();
    if (arrPacket.size() < PACKET_HEADER_SIZE + 1) {
        REPORT_ERROR("Network: a buffered packet of %zu bytes is too short", arrPacket.size());
        return false;
    }
    header.m_nClass = LoadLE32(&arrPacket[0]);
    header.m_nSequence = int32_t(LoadLE32(&arrPacket[4]));
    header.m_nTurn = LoadLE32(&arrPacket[8]);
    header.m_nClock = LoadLE32(&arrPacket[12]);
    const uint32_t nData = LoadLE32(&arrPacket[20]);
    header.m_nCount = LoadLE32(&arrPacket[24]);
    // The count is bounded before it is cast to a signed number. The last test keeps sequences
    // from going negative: five buffers need a newest sequence of at least 4, giving 4 down to 0.
    if (size_t(nData) + PACKET_HEADER_SIZE + 1 != arrPacket.size() || header.m_nCount > MAX_PACKET_BUFFERS ||
        header.m_nSequence < int32_t(header.m_nCount) - 1) {
        REPORT_ERROR("Network: a buffered packet's sizes do not match (%u bytes, %u buffers)", nData, header.m_nCount);
        return false;
    }
    const uint8_t* pData = &arrPacket[PACKET_HEADER_SIZE];
    if (!ReadCompressedCommandBuffers(pData, nData, header.m_nCount, arrBuffers))
        return false;
    // Newest first: sequence 9 with three buffers numbers them 9, 8, 7.
    for (size_t i = 0; i < arrBuffers.size(); ++i)
        arrBuffers[i]->m_nSequence = header.m_nSequence - int32_t(i);
    return true;
}
