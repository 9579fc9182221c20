#include "platform/audio/AudioReport.h"

CPlatformReportHook& AudioReportHook()
{
    // The engine files the sound engine's problems under this name.
    static CPlatformReportHook s_hook("XActSoundEngine", CPlatformReportHook::LAYER_IN_MESSAGE);
    return s_hook;
}
