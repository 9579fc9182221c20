/*
 * Owns the two hives and hands out key handles that point into them. Open has to come first, as
 * the key openers return closed handles while m_bOpen is false. A path is normalised, looked up in
 * its hive, and passed on in canonical form with a fixed access flag.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/shell/XdgFolders.h"

#include <cstdlib>

namespace {

std::string HiveFile(const std::string& strFolder, const char* szName)
{
    // An empty folder gives an empty name, not a file at the root.
    if (strFolder.empty())
        return std::string();
    return strFolder.back() == '/' ? strFolder + szName : strFolder + '/' + szName;
}

} // namespace

bool CRegistryStore::Open(const std::string& strUserFolder, const std::string& strMachineFolder)
{
    Close();
    m_bOpen = true;
    // Both loads run before the results are combined, so a failed user hive does not keep the
    // machine hive from loading.
    bool bUserRead = strUserFolder.empty() || m_userHive.Load(HiveFile(strUserFolder, USER_HIVE_FILE));
    bool bMachineRead = strMachineFolder.empty() || m_machineHive.Load(HiveFile(strMachineFolder, MACHINE_HIVE_FILE));
    return bUserRead && bMachineRead;
}

void CRegistryStore::Close()
{
    m_userHive.Clear();
    m_machineHive.Clear();
    m_bOpen = false;
}

CRegistryKey CRegistryStore::OpenUserKey(std::string_view strPath, bool bCreate)
{
    std::string strCanonical = CRegistryHive::NormalisePath(strPath);
    // An empty path is refused here, before CreateKey could see it.
    if (!m_bOpen || strCanonical.empty())
        return CRegistryKey();
    bool bExists = m_userHive.KeyExists(strCanonical);
    if (!bExists && bCreate)
        bExists = m_userHive.CreateKey(strCanonical) || m_userHive.KeyExists(strCanonical);
    return bExists ? CRegistryKey(&m_userHive, strCanonical, true) : CRegistryKey();
}

CRegistryKey CRegistryStore::OpenMachineKey(std::string_view strPath)
{
    std::string strCanonical = CRegistryHive::NormalisePath(strPath);
    if (!m_bOpen || !m_machineHive.KeyExists(strCanonical))
        return CRegistryKey();
    return CRegistryKey(&m_machineHive, strCanonical, false);
}

CRegistryKeyPair CRegistryStore::OpenKeyPair(std::string_view strPath)
{
    return CRegistryKeyPair(OpenUserKey(strPath, true), OpenMachineKey(strPath));
}

std::string CRegistryStore::DefaultUserFolder()
{
    const std::string strConfig = GetXdgFolder("XDG_CONFIG_HOME", "/.config");
    // Without a usable variable the folder lies below the working directory: ./.config/quellmoor.
    return (strConfig.empty() ? std::string("./.config") : strConfig) + "/quellmoor";
}

CRegistryStore& GetRegistryStore()
{
    // Built on the first call, and closed until Open runs.
    static CRegistryStore s_store;
    return s_store;
}
