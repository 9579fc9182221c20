#pragma once
// Plain-text search and comparison helpers beside the strings. Case folding is ASCII only, on unsigned
// values (FoldCaseAscii), so bytes above 127 (Windows-1250 letters) compare as they are on every machine.

// 0 when both texts are null, 1 when only one is, else the difference of the first differing bytes
// (taken unsigned), 0 when equal.
int StrCmpNullSafe(const char* szA, const char* szB);
// strcmp-style order of two narrow texts with ASCII letters folded; null sorts as the empty text.
int StrCmpNoCaseA(const char* szA, const char* szB);
// First position of szNeedle in szText without case; szText itself for an empty needle, null when
// absent or when szText is null.
const char* StrStrNoCaseA(const char* szText, const char* szNeedle);
const char16_t* StrStrNoCaseW(const char16_t* szText, const char16_t* szNeedle);
// Index of the first occurrence of the nNeedle characters of pNeedle within the nText characters of
// pText, -1 when absent; 0 for an empty needle. bNoCase folds ASCII letters. For char and char16_t.
template <typename TChar> int StrFind(const TChar* pText, int nText, const TChar* pNeedle, int nNeedle, bool bNoCase);
