#pragma once
#include "platform/registry/RegistryValue.h"

#include <string>
#include <string_view>
#include <vector>

class CRegistryHive;

// An open key of one hive, read-only or writable. A plain handle: copies refer to the same key, and
// the hive must outlive it. Typed reads fail on an absent value and on a value of another type.
class CRegistryKey {
public:
    CRegistryKey() = default;
    CRegistryKey(CRegistryHive* pHive, std::string strPath, bool bWritable);

    bool IsOpen() const { return m_pHive != nullptr; }
    bool IsWritable() const { return m_pHive != nullptr && m_bWritable; }
    void Close() { m_pHive = nullptr; }
    // Canonical path of the key within its hive.
    const std::string& GetPath() const { return m_strPath; }

    // A subkey (a backslash path below this key); bCreate makes missing keys, on a writable key only.
    // A closed key when it does not exist or cannot be made.
    CRegistryKey OpenSubKey(std::string_view strName, bool bCreate) const;

    // Type of the named value, None when absent.
    ERegistryType GetValueType(std::string_view strName) const;
    bool ValueExists(std::string_view strName) const { return GetValueType(strName) != ERegistryType::None; }
    bool ReadDword(std::string_view strName, uint32_t& nValue) const;
    bool ReadString(std::string_view strName, std::string& strValue) const;
    bool ReadBinary(std::string_view strName, std::vector<uint8_t>& arrData) const;

    // Writes replace a value of any type; false on a read-only key, or when the hive could not be
    // stored (the value then holds for this run).
    bool WriteDword(std::string_view strName, uint32_t nValue);
    bool WriteString(std::string_view strName, std::string_view strValue);
    bool WriteBinary(std::string_view strName, const void* pData, size_t nSize);
    bool DeleteValue(std::string_view strName);

    // The value at nIndex in the key's order (a listing by index); false past the end.
    bool EnumValue(uint32_t nIndex, SRegistryValue& value) const;
    // Names of all values, in the key's order.
    std::vector<std::string> EnumValueNames() const;

private:
    bool Read(std::string_view strName, ERegistryType eType, SRegistryValue& value) const;

    CRegistryHive* m_pHive = nullptr;
    std::string m_strPath;
    bool m_bWritable = false;
};
