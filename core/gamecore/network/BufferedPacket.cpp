#include "gamecore/network/BufferedPacket.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/network/NetworkTuning.h"
#include "platform/io/LittleEndian.h"

#include <cstring>

namespace {

// Reads nCount buffers; nZlibLevel 0 reads them as they stand. *pnBytes gets the wire bytes they took.
bool ReadCommandBuffers(const uint8_t* pData, size_t nSize, uint32_t nCount, int nZlibLevel,
                        std::vector<CCommandRef>& arrBuffers, size_t* pnBytes)
{
    arrBuffers.clear();
    uint8_t* pBlock = const_cast<uint8_t*>(pData);
    int nBlock = int(nSize);
    CSBuffer stream(&pBlock, &nBlock, STREAM_READ | StreamZlibLevel(nZlibLevel));
    size_t nBytes = 0;
    for (uint32_t i = 0; i < nCount; ++i) {
        CCommandRef pBuffer = SCommandBuffer::Read(stream);
        if (!pBuffer) {
            REPORT_ERROR("Network: %s data holds %u of %u buffers", nZlibLevel ? "compressed" : "stored", i, nCount);
            arrBuffers.clear();
            return false;
        }
        nBytes += COMMAND_WIRE_HEADER + pBuffer->GetLength();
        arrBuffers.push_back(std::move(pBuffer));
    }
    if (pnBytes)
        *pnBytes = nBytes;
    return true;
}

} // namespace

std::vector<uint8_t> CompressCommandBuffers(const std::vector<SCommandBuffer*>& arrBuffers, int nZlibLevel)
{
    uint8_t* pWritten = nullptr;
    int nWritten = 0;
    {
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
    return ReadCommandBuffers(pData, nSize, nCount, 1, arrBuffers, nullptr);
}

bool ReadRawCommandBuffers(const uint8_t* pData, size_t nSize, uint32_t nCount, std::vector<CCommandRef>& arrBuffers)
{
    size_t nBytes = 0;
    if (!ReadCommandBuffers(pData, nSize, nCount, 0, arrBuffers, &nBytes))
        return false;
    if (nBytes != nSize) {
        REPORT_ERROR("Network: %zu stored bytes hold %u buffers of %zu bytes", nSize, nCount, nBytes);
        arrBuffers.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> BuildBufferedPacket(const SPacketHeader& header, const std::vector<SCommandBuffer*>& arrBuffers)
{
    const std::vector<uint8_t> arrRaw = CompressCommandBuffers(arrBuffers, 0);
    const std::vector<uint8_t> arrCompressed = CompressCommandBuffers(arrBuffers, PacketZlibLevel());
    const bool bRaw = arrCompressed.size() >= arrRaw.size();
    const std::vector<uint8_t>& arrData = bRaw ? arrRaw : arrCompressed;
    const size_t nData = arrData.size();
    std::vector<uint8_t> arrPacket(PACKET_HEADER_SIZE + nData + 1);
    StoreLE32(&arrPacket[0], header.m_nClass);
    StoreLE32(&arrPacket[4], uint32_t(header.m_nSequence));
    StoreLE32(&arrPacket[8], header.m_nTurn);
    StoreLE32(&arrPacket[12], header.m_nClock);
    StoreLE32(&arrPacket[16], uint32_t(nData));
    StoreLE32(&arrPacket[20], uint32_t(arrBuffers.size()) | (bRaw ? PACKET_STORED_RAW : 0));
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
    const uint32_t nData = LoadLE32(&arrPacket[16]);
    const uint32_t nCountWord = LoadLE32(&arrPacket[20]);
    const bool bRaw = (nCountWord & PACKET_STORED_RAW) != 0;
    header.m_nCount = nCountWord & ~PACKET_STORED_RAW;
    if (size_t(nData) + PACKET_HEADER_SIZE + 1 != arrPacket.size() || header.m_nCount > MAX_PACKET_BUFFERS ||
        header.m_nSequence < int32_t(header.m_nCount) - 1) {
        REPORT_ERROR("Network: a buffered packet's sizes do not match (%u bytes, %u buffers)", nData, header.m_nCount);
        return false;
    }
    const uint8_t* pData = &arrPacket[PACKET_HEADER_SIZE];
    if (!(bRaw ? ReadRawCommandBuffers(pData, nData, header.m_nCount, arrBuffers)
               : ReadCompressedCommandBuffers(pData, nData, header.m_nCount, arrBuffers)))
        return false;
    for (size_t i = 0; i < arrBuffers.size(); ++i)
        arrBuffers[i]->m_nSequence = header.m_nSequence - int32_t(i);
    return true;
}
