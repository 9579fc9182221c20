// Feeds arbitrary bytes to the camera track reader, header first as the cutscene list does, then whole.
#include "FuzzSupport.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Graph/CameraTrackFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The stream is given the addresses of a block pointer and a size, so the constant input is copied
// into a vector first. The stream is declared last and therefore goes first, while the bytes and
// both variables still exist.
template <class FnRead> void ReadFromBytes(const uint8_t* pData, size_t nSize, FnRead fnRead)
{
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    uint8_t* pBlock = arrBytes.data();
    int nBlockSize = static_cast<int>(arrBytes.size());
    CSBuffer stream(&pBlock, &nBlockSize, STREAM_READ);
    fnRead(stream);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    // Each reader gets a stream of its own, so the whole-file read starts again at the first byte
    // and not behind the header.
    ReadFromBytes(pData, nSize, [](CSStream& stream) {
        uint32_t nLength = 0, nCutscene = 0;
        ReadCameraTrackHeader(stream, nLength, nCutscene);
    });
    ReadFromBytes(pData, nSize, [](CSStream& stream) {
        SCameraTrackFile track;
        ReadCameraTrackFile(stream, track);
    });
    return 0;
}
