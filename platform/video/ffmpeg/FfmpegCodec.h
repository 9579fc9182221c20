#pragma once
// The video module's two factories, the entries of its table: a decoder over FFmpeg's demuxers and
// decoders, and an encoder over its muxers and encoders. Only this folder includes FFmpeg's headers.
#include "platform/video/VideoCodec.h"

std::unique_ptr<IVideoDecoder> OpenFfmpegDecoder(std::unique_ptr<IDataSource> pSource, std::string& strError);
std::unique_ptr<IVideoEncoder> CreateFfmpegEncoder(const char* szPath, const SVideoEncoding& encoding,
                                                   std::string& strError);
