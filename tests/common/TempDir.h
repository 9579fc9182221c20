#pragma once
#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Host path of a file inside the folder.
    std::string File(const std::string& strName) const { return (m_path / strName).string(); }
    // The same path as the virtual file system writes it, with backslashes.
    std::string VfsFile(const std::string& strName) const;

private:
    std::filesystem::path m_path;
};
