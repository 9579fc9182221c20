/*
 * Hands out the codec module's table from one static loader, which C++ constructs once even when
 * several threads make the first call.
 */
#include "platform/video/VideoCodec.h"

#include "platform/module/LazyModule.h"
#include "platform/video/VideoReport.h"

const SVideoCodecTable* VideoCodec()
{
    static CLazyModule s_module({QM_VIDEO_CODEC_FILE, QM_VIDEO_CODEC_ENTRY, SVideoCodecTable::VERSION,
                                 "films are not played", &VideoReportHook()},
                                ProgramModuleFolders());
    return static_cast<const SVideoCodecTable*>(s_module.Get());
}
