/*
 * Finds a shared library in a list of folders, loads it and hands out its table of entry points
 * once the version matches. Get runs Load a single time, Load picks the file, and Open loads and
 * checks it. Failures are reported through the layer's hook and end as a null table.
 */
#include "platform/module/LazyModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace {
using ModuleEntryFn = const void* (*)();

// The folder of the running program; empty when it cannot be read.
std::string ExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}
} // namespace

const void* CLazyModule::Get()
{
    // Threads arriving during the first call wait for it to finish, so m_pTable needs no other
    // lock. A null result is kept too: a failed load is not retried.
    std::call_once(m_loaded, [this] { m_pTable = Load(); });
    return m_pTable;
}

const void* CLazyModule::Load() const
{
    std::string strTried;
    for (const std::string& strFolder : m_arrFolders) {
        // ExecutableFolder can answer an empty string, which would turn the path into one at the
        // filesystem root.
        if (strFolder.empty())
            continue;
        const std::string strPath = strFolder + "/" + m_name.szFile;
        // Existence alone settles the choice: if this file fails in Open, the later folders are
        // not tried.
        if (access(strPath.c_str(), F_OK) == 0)
            return Open(strPath);
        strTried += (strTried.empty() ? "" : ", ") + strPath;
    }
    m_name.pHook->Report("the module %s is missing (looked for %s); %s", m_name.szFile, strTried.c_str(),
                         m_name.szWithout);
    return nullptr;
}

const void* CLazyModule::Open(const std::string& strPath) const
{
    // Never closed: what the module made may live to the end of the process.
    void* pModule = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    // With RTLD_NOW an unresolved function fails here, where it can be reported, not at a later
    // call.
    if (!pModule) {
        m_name.pHook->Report("%s: the module does not load (%s); %s", strPath.c_str(), dlerror(), m_name.szWithout);
        return nullptr;
    }
    const auto pfnEntry = reinterpret_cast<ModuleEntryFn>(dlsym(pModule, m_name.szEntry));
    const void* pTable = pfnEntry ? pfnEntry() : nullptr;
    uint32_t nVersion = 0;
    // Only the leading four bytes are read, as the rest of the layout is known only once the
    // version matches.
    if (pTable)
        std::memcpy(&nVersion, pTable, sizeof(nVersion));
    if (!pTable || nVersion != m_name.nVersion) {
        m_name.pHook->Report("%s: not a module of this program; %s", strPath.c_str(), m_name.szWithout);
        return nullptr;
    }
    return pTable;
}

std::vector<std::string> ProgramModuleFolders()
{
    return {ExecutableFolder(), QM_MODULE_DIR};
}
