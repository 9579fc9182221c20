/*
 * Turns calls on a key handle into calls on its hive, passing the handle's stored path each time;
 * no value is cached here, so each read asks the hive again. The typed reads go through Read,
 * which checks presence and type, and then decode the bytes. Changes test IsWritable first, which
 * is also false for a closed handle, so the hive pointer is not followed when null.
 */
#include "platform/registry/RegistryKey.h"

#include "platform/io/LittleEndian.h"
#include "platform/registry/RegistryHive.h"

CRegistryKey::CRegistryKey(CRegistryHive* pHive, std::string strPath, bool bWritable)
    : m_pHive(pHive), m_strPath(std::move(strPath)), m_bWritable(bWritable)
{
}

CRegistryKey CRegistryKey::OpenSubKey(std::string_view strName, bool bCreate) const
{
    if (!m_pHive)
        return CRegistryKey();
    // The joined path is normalised before any lookup, so the new handle carries the canonical
    // form.
    std::string strPath = CRegistryHive::NormalisePath(m_strPath + '\\' + std::string(strName));
    bool bExists = m_pHive->KeyExists(strPath);
    // When CreateKey returns false the second KeyExists decides: a key that is present all the
    // same still opens.
    if (!bExists && bCreate && IsWritable())
        bExists = m_pHive->CreateKey(strPath) || m_pHive->KeyExists(strPath);
    return bExists ? CRegistryKey(m_pHive, strPath, m_bWritable) : CRegistryKey();
}

bool CRegistryKey::Read(std::string_view strName, ERegistryType eType, SRegistryValue& value) const
{
    // On a type mismatch value is already filled although the result is false, so callers use it
    // only after true.
    return m_pHive && m_pHive->GetValue(m_strPath, strName, value) && value.eType == eType;
}

ERegistryType CRegistryKey::GetValueType(std::string_view strName) const
{
    SRegistryValue value;
    return m_pHive && m_pHive->GetValue(m_strPath, strName, value) ? value.eType : ERegistryType::None;
}

bool CRegistryKey::ReadDword(std::string_view strName, uint32_t& nValue) const
{
    SRegistryValue value;
    // The size is checked because LoadLE32 reads four bytes; nValue stays untouched on failure.
    if (!Read(strName, ERegistryType::Dword, value) || value.arrData.size() != 4)
        return false;
    nValue = LoadLE32(value.arrData.data());
    return true;
}

bool CRegistryKey::ReadString(std::string_view strName, std::string& strValue) const
{
    SRegistryValue value;
    if (!Read(strName, ERegistryType::String, value))
        return false;
    strValue.assign(value.arrData.begin(), value.arrData.end());
    return true;
}

bool CRegistryKey::ReadBinary(std::string_view strName, std::vector<uint8_t>& arrData) const
{
    SRegistryValue value;
    if (!Read(strName, ERegistryType::Binary, value))
        return false;
    arrData = std::move(value.arrData);
    return true;
}

bool CRegistryKey::WriteDword(std::string_view strName, uint32_t nValue)
{
    // Low byte first whatever the host's byte order: 0x12345678 is stored as 78 56 34 12.
    uint8_t arrBytes[4] = {uint8_t(nValue), uint8_t(nValue >> 8), uint8_t(nValue >> 16), uint8_t(nValue >> 24)};
    return IsWritable() && m_pHive->SetValue(m_strPath, strName, ERegistryType::Dword, arrBytes, sizeof(arrBytes));
}

bool CRegistryKey::WriteString(std::string_view strName, std::string_view strValue)
{
    return IsWritable() && m_pHive->SetValue(m_strPath, strName, ERegistryType::String, strValue.data(), strValue.size());
}

bool CRegistryKey::WriteBinary(std::string_view strName, const void* pData, size_t nSize)
{
    return IsWritable() && m_pHive->SetValue(m_strPath, strName, ERegistryType::Binary, pData, nSize);
}

bool CRegistryKey::DeleteValue(std::string_view strName)
{
    return IsWritable() && m_pHive->DeleteValue(m_strPath, strName);
}

bool CRegistryKey::EnumValue(uint32_t nIndex, SRegistryValue& value) const
{
    return m_pHive && m_pHive->GetValueAt(m_strPath, nIndex, value);
}

std::vector<std::string> CRegistryKey::EnumValueNames() const
{
    std::vector<std::string> arrNames;
    SRegistryValue value;
    // The first index that EnumValue refuses ends the loop, so a closed key gives an empty list.
    for (uint32_t nIndex = 0; EnumValue(nIndex, value); ++nIndex)
        arrNames.push_back(value.strName);
    return arrNames;
}
