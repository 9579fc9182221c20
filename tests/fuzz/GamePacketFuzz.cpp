// Feeds arbitrary bytes to the readers of what peers send: a buffered packet of command buffers (its
// header, then the buffers it claims), the compressed command buffers alone with a count from the
// input's first byte, command buffers one after another as a stream holds them, and the host address a
// session message carries.
#include "FuzzSupport.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/network/BufferedPacket.h"
#include "gamecore/network/CommandBuffer.h"
#include "gamecore/network/NetworkSessionAddress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    const std::vector<uint8_t> arrPacket(pData, pData + nSize);
    SPacketHeader header;
    std::vector<CCommandRef> arrBuffers;
    ParseBufferedPacket(arrPacket, header, arrBuffers);
    if (nSize > 0) {
        arrBuffers.clear();
        ReadCompressedCommandBuffers(pData + 1, nSize - 1, pData[0], arrBuffers);
    }
    std::vector<uint8_t> arrStream(pData, pData + nSize);
    uint8_t* pStream = arrStream.data();
    int nStreamSize = static_cast<int>(arrStream.size());
    CSBuffer stream(&pStream, &nStreamSize, STREAM_READ);
    while (SCommandBuffer::Read(stream).Get() != nullptr) {
    }
    const std::string strUrl(reinterpret_cast<const char*>(pData), nSize);
    std::string strAddress;
    uint16_t nPort = 0;
    ParseHostUrl(strUrl.c_str(), strAddress, nPort);
    return 0;
}
