#include "gamecore/network/BufferedPacket.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/network/NetworkTuning.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

std::vector<uint8_t> BuildBufferedPacket(const SPacketHeader& header, const std::vector<SCommandBuffer*>& arrBuffers)
{
    uint8_t* pCompressed = nullptr;
    int nCompressed = 0;
    {
        CSBuffer stream(&pCompressed, &nCompressed, STREAM_WRITE | StreamZlibLevel(PacketZlibLevel()), -1, 256);
        for (const SCommandBuffer* pBuffer : arrBuffers)
            pBuffer->Write(stream);
        stream.Close();
    }
    std::vector<uint8_t> arrPacket(PACKET_HEADER_SIZE + size_t(nCompressed) + 1);
    StoreLE32(&arrPacket[0], header.m_nClass);
    StoreLE32(&arrPacket[4], uint32_t(header.m_nSequence));
    StoreLE32(&arrPacket[8], header.m_nTurn);
    StoreLE32(&arrPacket[12], header.m_nClock);
    StoreLE32(&arrPacket[16], 0xFFFFFFFFu);
    StoreLE32(&arrPacket[20], uint32_t(nCompressed));
    StoreLE32(&arrPacket[24], uint32_t(arrBuffers.size()));
    if (nCompressed)
        std::memcpy(&arrPacket[PACKET_HEADER_SIZE], pCompressed, size_t(nCompressed));
    ThreadFree(pCompressed);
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
    const uint32_t nCompressed = LoadLE32(&arrPacket[20]);
    header.m_nCount = LoadLE32(&arrPacket[24]);
    if (size_t(nCompressed) + PACKET_HEADER_SIZE + 1 != arrPacket.size() || header.m_nCount > MAX_PACKET_BUFFERS ||
        header.m_nSequence < int32_t(header.m_nCount) - 1) {
        REPORT_ERROR("Network: a buffered packet's sizes do not match (%u bytes, %u buffers)", nCompressed,
                     header.m_nCount);
        return false;
    }
    uint8_t* pData = const_cast<uint8_t*>(&arrPacket[PACKET_HEADER_SIZE]);
    int nSize = int(nCompressed);
    CSBuffer stream(&pData, &nSize, STREAM_READ | StreamZlibLevel(1));
    for (uint32_t i = 0; i < header.m_nCount; ++i) {
        CCommandRef pBuffer = SCommandBuffer::Read(stream);
        if (!pBuffer) {
            REPORT_ERROR("Network: a buffered packet holds %u of %u buffers", i, header.m_nCount);
            arrBuffers.clear();
            return false;
        }
        pBuffer->m_nSequence = header.m_nSequence - int32_t(i);
        arrBuffers.push_back(std::move(pBuffer));
    }
    return true;
}
