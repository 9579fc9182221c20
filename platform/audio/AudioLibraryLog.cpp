#include "platform/audio/AudioLibraryLog.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

using AlsaErrorHandler = void (*)(const char* szFile, int nLine, const char* szFunction, int nError,
                                  const char* szFormat, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa()
{
    // OpenAL loads ALSA itself when it tries that output and gets the instance loaded here, with its
    // handler; the library stays loaded for the process so that the handler stays set. No ALSA on the
    // machine: nothing to silence.
    void* pAlsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!pAlsa)
        return;
    using SetHandlerFn = int (*)(AlsaErrorHandler);
    if (auto pfnSet = reinterpret_cast<SetHandlerFn>(dlsym(pAlsa, "snd_lib_error_set_handler")))
        pfnSet(IgnoreAlsaError);
}

} // namespace

bool QuietAudioLibraries()
{
    static const bool s_bQuiet = [] {
        if (std::getenv("ALSOFT_LOGLEVEL"))
            return false;
        // OpenAL Soft reads its log level when it first starts up.
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        SilenceAlsa();
        return true;
    }();
    return s_bQuiet;
}
