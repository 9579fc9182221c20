/*
 * Makes a uniquely named folder for a test and deletes its whole tree afterwards.
 */
#include "common/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

CTempDir::CTempDir()
{
    std::string strTemplate = (std::filesystem::temp_directory_path() / "quellmoor-test-XXXXXX").string();
    // mkdtemp replaces the X letters in place; on failure m_path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(strTemplate.data()))
        m_path = strTemplate;
}

CTempDir::~CTempDir()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string CTempDir::VfsFile(const std::string& strName) const
{
    std::string strPath = File(strName);
    std::replace(strPath.begin(), strPath.end(), '/', '\\');
    return strPath;
}
