/*
 * Joins two key handles by short-circuit: the machine key is asked only after the user key has
 * failed. A user value of another type counts as a failure in the typed reads, so it does not hide
 * the machine's value, whereas ValueExists accepts it.
 */
#include "platform/registry/RegistryKeyPair.h"

void CRegistryKeyPair::Close()
{
    m_userKey.Close();
    m_machineKey.Close();
}

CRegistryKeyPair CRegistryKeyPair::OpenSubKey(std::string_view strName) const
{
    // Although const, this can add a key to the user hive; the machine side is only looked up.
    return CRegistryKeyPair(m_userKey.OpenSubKey(strName, true), m_machineKey.OpenSubKey(strName, false));
}

bool CRegistryKeyPair::ReadDword(std::string_view strName, uint32_t& nValue) const
{
    return m_userKey.ReadDword(strName, nValue) || m_machineKey.ReadDword(strName, nValue);
}

bool CRegistryKeyPair::ReadString(std::string_view strName, std::string& strValue) const
{
    return m_userKey.ReadString(strName, strValue) || m_machineKey.ReadString(strName, strValue);
}

bool CRegistryKeyPair::ReadBinary(std::string_view strName, std::vector<uint8_t>& arrData) const
{
    return m_userKey.ReadBinary(strName, arrData) || m_machineKey.ReadBinary(strName, arrData);
}

uint32_t CRegistryKeyPair::ReadDwordOrDefault(std::string_view strName, uint32_t nDefault)
{
    uint32_t nValue = 0;
    if (ReadDword(strName, nValue))
        return nValue;
    // The result is ignored: nDefault is returned even when it could not be stored.
    m_userKey.WriteDword(strName, nDefault);
    return nDefault;
}

bool CRegistryKeyPair::ValueExists(std::string_view strName) const
{
    return m_userKey.ValueExists(strName) || m_machineKey.ValueExists(strName);
}
