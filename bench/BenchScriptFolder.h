#pragma once
// A temporary data folder for benchmarks that run script units: made under /tmp with a "data/Scripts"
// folder for the units, mounted once they are written, unmounted and removed at the end.
#include "enginecore/ResourceSystem/FileManager.h"
#include "platform/registry/RegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class CBenchScriptFolder {
public:
    explicit CBenchScriptFolder(const char* szName)
    {
        std::string strTemplate = std::string("/tmp/qm-bench-") + szName + "-XXXXXX";
        m_strRoot = mkdtemp(strTemplate.data());
        std::filesystem::create_directories(m_strRoot + "/data/Scripts");
    }
    ~CBenchScriptFolder()
    {
        CFileManager::Unmount();
        std::filesystem::remove_all(m_strRoot);
    }
    CBenchScriptFolder(const CBenchScriptFolder&) = delete;
    CBenchScriptFolder& operator=(const CBenchScriptFolder&) = delete;

    // A host path below the folder.
    std::string Path(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }
    // Mounts "data" (user folder "user") with the unit files written so far.
    void Mount() const
    {
        GetRegistryStore().Open("", "");
        CFileManager::Mount(ToVfs(Path("data")).c_str(), ToVfs(Path("user")).c_str(), "zco");
    }

private:
    static std::string ToVfs(std::string strPath)
    {
        for (char& c : strPath)
            c = c == '/' ? '\\' : c;
        return strPath;
    }
    std::string m_strRoot;
};
