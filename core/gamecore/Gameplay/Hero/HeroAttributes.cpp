/*
 * Stores, removes and reads entries of a hero's attribute map. Integer keys go through Decimal, so
 * key 7 and the name "7" reach the same entry. The named functions do nothing or return false for
 * a null name.
 */
#include "gamecore/Gameplay/Hero/HeroAttributes.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "gamecore/Gameplay/Hero/Hero.h"

namespace {

std::string Decimal(int32_t nValue)
{
    return std::to_string(nValue);
}

} // namespace

void SetHeroAttribute(CHero& hero, const char* szName, const char* szValue)
{
    if (szName && szValue)
        hero.m_mapAttributes.SetAt(szName, szValue);
}

void SetHeroAttributeIntInt(CHero& hero, int32_t nKey, int32_t nValue)
{
    SetHeroAttribute(hero, Decimal(nKey).c_str(), Decimal(nValue).c_str());
}

void RemoveHeroAttribute(CHero& hero, const char* szName)
{
    if (szName)
        hero.m_mapAttributes.RemoveKey(szName);
}

void ClearHeroAttributes(CHero& hero)
{
    hero.m_mapAttributes.RemoveAll();
}

// On failure nValue keeps what the caller had in it. Empty text is refused up front, because
// strtoll would stop at its terminator and pass it off as 0.
bool GetHeroAttributeInt(const CHero& hero, const char* szName, int32_t& nValue)
{
    CSStringA strValue;
    if (!szName || !hero.m_mapAttributes.Lookup(szName, strValue) || strValue.IsEmpty())
        return false;
    char* pEnd = nullptr;
    errno = 0;
    const long long nRead = std::strtoll(strValue.GetText(), &pEnd, 10);
    // "12x" stops at the x, and "3000000000" parses but exceeds 32 bits.
    if (*pEnd != '\0' || errno == ERANGE || nRead < std::numeric_limits<int32_t>::min() ||
        nRead > std::numeric_limits<int32_t>::max())
        return false;
    nValue = static_cast<int32_t>(nRead);
    return true;
}

bool GetHeroAttributeByInt(const CHero& hero, int32_t nKey, CSStringA& strValue)
{
    return hero.m_mapAttributes.Lookup(Decimal(nKey).c_str(), strValue);
}
