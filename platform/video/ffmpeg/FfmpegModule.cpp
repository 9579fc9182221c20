#include "platform/video/ffmpeg/FfmpegCodec.h"

extern "C" {
#include <libavutil/log.h>
}

// The table, for the video layer (VideoCodec.h).
extern "C" __attribute__((visibility("default"))) const void* QmVideoCodecTable()
{
    static const SVideoCodecTable s_table = [] {
        // Damaged films are reported through the video layer, in its words; FFmpeg's own lines would
        // only repeat them on stderr.
        av_log_set_level(AV_LOG_QUIET);
        return SVideoCodecTable{SVideoCodecTable::VERSION, OpenFfmpegDecoder, CreateFfmpegEncoder};
    }();
    return &s_table;
}
