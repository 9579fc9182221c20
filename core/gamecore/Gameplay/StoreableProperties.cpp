// The named text properties that scripts and rules attach to a world object.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gamecore/Gameplay/Storeable.h"

namespace {

// The longest int, -2147483648, takes 11 characters and a terminator, so the buffer always holds
// the whole text.
CSStringA DecimalText(int nValue)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "%d", nValue);
    return CSStringA(szText);
}

} // namespace

// The map is created by the first property set. An existing entry is assigned in place, which
// leaves its key untouched.
void CStoreable::SetProperty(const char* szName, const char* szValue)
{
    if (!szName || !szValue)
        return;
    CStoreablePropertyMap& map = GetOrCreateProperties();
    if (CSStringA* pValue = map.FindValue(szName))
        *pValue = szValue;
    else
        map.SetAt(szName, szValue);
}

void CStoreable::SetIntProperty(int nKey, int nValue)
{
    SetProperty(DecimalText(nKey).GetText(), DecimalText(nValue).GetText());
}

void CStoreable::RemoveProperty(const char* szName)
{
    if (m_pProperties && szName)
        m_pProperties->RemoveKey(szName);
}

bool CStoreable::GetPropertyInt(const char* szName, int32_t& nOut) const
{
    const CSStringA* pValue = m_pProperties && szName ? m_pProperties->FindValue(szName) : nullptr;
    if (!pValue)
        return false;
    const char* szText = pValue->GetText();
    char* pEnd = nullptr;
    const long long nValue = std::strtoll(szText, &pEnd, 10);
    // The whole text must be the number: "-5" reads as -5, while an empty text, "12a" and "12 "
    // with a trailing blank are refused and leave nOut alone.
    if (pEnd == szText || *pEnd != '\0')
        return false;
    // Numbers beyond 32 bits saturate, as a 32-bit conversion does.
    nOut = static_cast<int32_t>(std::clamp<long long>(nValue, INT32_MIN, INT32_MAX));
    return true;
}

// Finds what SetIntProperty stored, since both build the key with DecimalText: key 7 is looked up
// as "7", never as "07". When absent, strOut stays unchanged.
bool CStoreable::GetIntKeyProperty(int nKey, CSStringA& strOut) const
{
    const CSStringA* pValue = m_pProperties ? m_pProperties->FindValue(DecimalText(nKey).GetText()) : nullptr;
    if (!pValue)
        return false;
    strOut = *pValue;
    return true;
}
