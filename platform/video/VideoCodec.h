#pragma once
// The video layer's one seam to FFmpeg. Every call to FFmpeg lives in a module of ours,
// "libqmvideocodec.so", loaded the first time a film is opened or written: FFmpeg's libraries and
// their codecs' dependencies are over eighty shared libraries, which a program that never touches a
// film (most tests, most runs of the game) would otherwise map and relocate at every start. The module
// and this layer are built together from one tree, so the seam is plain C++ interfaces, reached
// through one table the module exports.
//
// The module is found and loaded as platform/module/LazyModule.h says. When it is missing or does not
// load, every film fails to open or to be written (the game plays on without films).
#include "platform/io/DataSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A film's picture as its container states it.
struct SVideoInfo {
    int nWidth = 0;
    int nHeight = 0;
    double fFrameRate = 0.0; // frames per second, 0 when not stated
    double fDuration = 0.0;  // seconds, 0 when not stated
};

// Decodes the picture of one film, read only through its source. One thread at a time.
class IVideoDecoder {
public:
    virtual ~IVideoDecoder() = default;
    virtual const SVideoInfo& GetInfo() const = 0;
    // Decodes the next frame into pRows as 24-bit BGR, top row first, nPitch bytes a row; fPts is its
    // time in seconds. False at the end of the film, or when it is damaged (strError then says how).
    virtual bool DecodeNextFrame(uint8_t* pRows, int nPitch, double& fPts, std::string& strError) = 0;
    // To the key frame at or before fSeconds; the next frames decoded come from there.
    virtual void SeekBefore(double fSeconds) = 0;
};

// What an encoder makes: FFmpeg's names of the container, the encoder and the pixel formats.
struct SVideoEncoding {
    const char* szContainer = "avi";
    const char* szEncoder = "rawvideo";
    // The packed 24-bit layout of the frames given ("bgr24", "rgb24") and the layout coded.
    const char* szInputPixels = "bgr24";
    const char* szCodedPixels = "bgr24";
    int nWidth = 0;
    int nHeight = 0;
    int nFrameRate = 0;
    int64_t nBitRate = 0; // 0: the encoder's own
    int nKeyInterval = 0; // frames between key frames, 0: the encoder's own
};

// Writes one video file; the file is closed (unfinished unless Finish ran) when the encoder goes.
class IVideoEncoder {
public:
    virtual ~IVideoEncoder() = default;
    // Appends one frame whose top row starts at pTopRow, each next row nStride bytes on (negative for
    // rows stored bottom-up).
    virtual bool WriteFrame(const uint8_t* pTopRow, ptrdiff_t nStride) = 0;
    // Flushes the encoder and writes the file's index; false when that failed.
    virtual bool Finish() = 0;
};

// The table the module answers through QM_VIDEO_CODEC_ENTRY.
struct SVideoCodecTable {
    static constexpr uint32_t VERSION = 1;
    uint32_t nVersion;
    // Null (strError says why) when the source is no film of the game's kinds (AVI, MPEG, Windows Media
    // with their usual picture codecs) or does not decode.
    std::unique_ptr<IVideoDecoder> (*pfnOpenDecoder)(std::unique_ptr<IDataSource> pSource, std::string& strError);
    // Creates szPath (a host path); null (strError says why) when it cannot.
    std::unique_ptr<IVideoEncoder> (*pfnCreateEncoder)(const char* szPath, const SVideoEncoding& encoding,
                                                       std::string& strError);
};
#define QM_VIDEO_CODEC_ENTRY "QmVideoCodecTable"
#define QM_VIDEO_CODEC_FILE "libqmvideocodec.so"

// The module's table, loaded with the first call; null (reported once) when the module is missing or
// does not load. Any thread.
const SVideoCodecTable* VideoCodec();
