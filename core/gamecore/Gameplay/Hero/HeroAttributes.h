#pragma once
// Named text attributes that scripts attach to a hero: names compare without case, a missing attribute and
// an empty table are the same, and numbers are kept as decimal text. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"

class CHero;

// Sets or replaces the attribute; nothing for a null name or value.
void SetHeroAttribute(CHero& hero, const char* szName, const char* szValue);
// The key and value written as decimal numbers.
void SetHeroAttributeIntInt(CHero& hero, int32_t nKey, int32_t nValue);
void RemoveHeroAttribute(CHero& hero, const char* szName);
void ClearHeroAttributes(CHero& hero);
// True when the attribute exists and is a complete base-10 integer in 32 bits.
bool GetHeroAttributeInt(const CHero& hero, const char* szName, int32_t& nValue);
// The attribute named by the decimal number; true when present.
bool GetHeroAttributeByInt(const CHero& hero, int32_t nKey, CSStringA& strValue);
