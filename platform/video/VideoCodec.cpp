#include "platform/video/VideoCodec.h"

#include "platform/video/VideoReport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace {
using VideoCodecEntryFn = const SVideoCodecTable* (*)();

// The folder of the running program; empty when it cannot be read.
std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// The table of the module at strPath; null (reported) when it does not load or is of another version.
const SVideoCodecTable* OpenModule(const std::string& strPath)
{
    // Never closed: decoders and encoders made by the module may live to the end of the process.
    void* pModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!pModule) {
        VideoReportHook().Report("%s: the video module does not load (%s); films are not played", strPath.c_str(),
                                 dlerror());
        return nullptr;
    }
    const auto pfnEntry = reinterpret_cast<VideoCodecEntryFn>(dlsym(pModule, QM_VIDEO_CODEC_ENTRY));
    const SVideoCodecTable* pTable = pfnEntry ? pfnEntry() : nullptr;
    if (!pTable || pTable->nVersion != SVideoCodecTable::VERSION) {
        VideoReportHook().Report("%s: not a video module of this program; films are not played", strPath.c_str());
        return nullptr;
    }
    return pTable;
}
} // namespace

const SVideoCodecTable* CVideoCodecLoader::Get()
{
    std::call_once(m_loaded, [this] { m_pTable = Load(); });
    return m_pTable;
}

const SVideoCodecTable* CVideoCodecLoader::Load() const
{
    std::string strTried;
    for (const std::string& strFolder : m_arrFolders) {
        if (strFolder.empty())
            continue;
        const std::string strPath = strFolder + "/" QM_VIDEO_CODEC_FILE;
        if (access(strPath.c_str(), F_OK) == 0)
            return OpenModule(strPath);
        strTried += (strTried.empty() ? "" : ", ") + strPath;
    }
    VideoReportHook().Report("the video module is missing (looked for %s); films are not played", strTried.c_str());
    return nullptr;
}

const SVideoCodecTable* VideoCodec()
{
    static CVideoCodecLoader s_loader({ExecutableFolder(), QM_VIDEO_CODEC_DIR});
    return s_loader.Get();
}
