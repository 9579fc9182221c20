#pragma once
#include "platform/registry/RegistryKey.h"

#include <utility>

// A settings key as the program uses it: the same path opened writable in the user hive and
// read-only in the machine hive. Reads take the user's value when it exists with the asked type,
// else the machine's; writes and defaults go to the user key.
class CRegistryKeyPair {
public:
    CRegistryKeyPair() = default;
    CRegistryKeyPair(CRegistryKey userKey, CRegistryKey machineKey)
        : m_userKey(std::move(userKey)), m_machineKey(std::move(machineKey)) {}

    // Open when the user key is; the machine key may be absent.
    bool IsOpen() const { return m_userKey.IsOpen(); }
    void Close();
    CRegistryKey& User() { return m_userKey; }
    const CRegistryKey& User() const { return m_userKey; }
    const CRegistryKey& Machine() const { return m_machineKey; }

    // The subkey pair: created under the user key, opened under the machine key when it exists.
    CRegistryKeyPair OpenSubKey(std::string_view strName) const;

    bool ReadDword(std::string_view strName, uint32_t& nValue) const;
    bool ReadString(std::string_view strName, std::string& strValue) const;
    bool ReadBinary(std::string_view strName, std::vector<uint8_t>& arrData) const;
    // The DWORD from either key; when neither holds one, nDefault is written to the user key and
    // returned.
    uint32_t ReadDwordOrDefault(std::string_view strName, uint32_t nDefault);
    // True when either key holds a value of that name, of any type; changes nothing.
    bool ValueExists(std::string_view strName) const;

    bool WriteDword(std::string_view strName, uint32_t nValue) { return m_userKey.WriteDword(strName, nValue); }
    bool WriteString(std::string_view strName, std::string_view strValue) { return m_userKey.WriteString(strName, strValue); }
    bool WriteBinary(std::string_view strName, const void* pData, size_t nSize) { return m_userKey.WriteBinary(strName, pData, nSize); }
    bool DeleteValue(std::string_view strName) { return m_userKey.DeleteValue(strName); }

private:
    CRegistryKey m_userKey;
    CRegistryKey m_machineKey;
};
