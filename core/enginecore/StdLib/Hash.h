#pragma once
#include "enginecore/StdLib/Guid.h"

// The hashes and key comparisons of the hash maps. Bucket order, and so the order in which maps are
// written, depends on these values: they must not change.

// ASCII letters folded to lower case; every other code (bytes 0x80..0xFF included) stays as it is.
// Locale-independent, so every machine of a network game builds the same buckets.
inline unsigned FoldCaseAscii(unsigned c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// h = h * 33 + folded byte over the text, each byte added as a signed 8-bit value (32-bit wrap-around);
// 0 for a null text.
unsigned HashStringNoCaseA(const char* szText);
// h = h * 33 + folded code unit over the text; 0 for a null text.
unsigned HashStringNoCaseW(const char16_t* szText);
// True when both texts are equal after FoldCaseAscii; a null text equals only the empty text.
bool EqualsNoCaseA(const char* szA, const char* szB);
bool EqualsNoCaseW(const char16_t* szA, const char16_t* szB);

// h = h * 33 + byte over the 16 bytes of the id in memory order.
unsigned HashGuidKey(const SGuid& guid);
// True when all 16 bytes are equal.
bool GuidEquals(const SGuid& a, const SGuid& b);
