/*
 * Encodes solid-colour frames through the video module's codec table. One RGB buffer is refilled
 * and handed to the encoder for each frame, and the result is true only when Finish succeeds as
 * well.
 */
#include "tools/media/VideoClipWriter.h"

#include "platform/video/VideoCodec.h"

#include <string>
#include <vector>

bool WriteVideoClip(const char* szPath, int nWidth, int nHeight, int nFrames, int nFramesPerSecond,
                    const ClipColourFn& fnColour, const SVideoClipKind& kind)
{
    const SVideoCodecTable* pCodec = VideoCodec();
    if (!pCodec)
        return false;
    SVideoEncoding encoding;
    encoding.szContainer = kind.szContainer;
    encoding.szEncoder = kind.szEncoder;
    encoding.szInputPixels = "rgb24";
    encoding.szCodedPixels = "yuv420p";
    encoding.nWidth = nWidth;
    encoding.nHeight = nHeight;
    encoding.nFrameRate = nFramesPerSecond;
    encoding.nBitRate = 400000;
    encoding.nKeyInterval = 10;
    std::string strError;
    const std::unique_ptr<IVideoEncoder> pEncoder = pCodec->pfnCreateEncoder(szPath, encoding, strError);
    if (!pEncoder)
        return false;
    std::vector<uint8_t> arrRgb(size_t(nWidth) * size_t(nHeight) * 3);
    for (int i = 0; i < nFrames; ++i) {
        // The colour splits into R, G, B bytes in that order, as rgb24 stores them: 0xFF8000 gives
        // 255, 128, 0.
        const uint32_t nColour = fnColour(i);
        for (size_t p = 0; p < arrRgb.size(); p += 3) {
            arrRgb[p] = uint8_t(nColour >> 16);
            arrRgb[p + 1] = uint8_t(nColour >> 8);
            arrRgb[p + 2] = uint8_t(nColour);
        }
        // Rows lie back to back, so the stride is three bytes per pixel: 320 pixels give 960.
        if (!pEncoder->WriteFrame(arrRgb.data(), ptrdiff_t(nWidth) * 3))
            return false;
    }
    return pEncoder->Finish();
}
