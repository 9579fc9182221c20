#pragma once
// Text helpers every string routine stands on: UTF-16 code-unit routines and the conversions between the
// ANSI code page (Windows-1250), UTF-16 and UTF-8 (the host's encoding for paths and terminal output).
//
// Conversions never fail part-way: a character the target cannot hold becomes a replacement ('?' unless
// the caller names another), malformed input (a lone surrogate, a broken UTF-8 sequence) becomes one
// replacement per bad unit, and the rest of the text is converted. The five bytes Windows-1250 leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the code points of the same value (U+0081 ...) and
// back, so every byte string survives a round trip through UTF-16.
//
// Every conversion works like snprintf: it returns the number of units the whole result needs (without
// the terminator) and writes at most nDstSize units including the terminator, always terminated when
// nDstSize > 0; pDst may be null with nDstSize 0 to measure. nSrcLen is in source units, -1 for a
// zero-terminated source; a null source converts as empty. Safe to call from any thread.
#include <string_view>

// Length of a zero-terminated UTF-16 text in code units; 0 for null.
int WStrLen(const char16_t* szText);
// strcmp-style order of two texts compared as unsigned code units; null sorts as the empty text.
int WStrCmp(const char16_t* szA, const char16_t* szB);
// As WStrCmp over at most nCount units.
int WStrNCmp(const char16_t* szA, const char16_t* szB, int nCount);
// As WStrCmp with ASCII letters folded to lower case (other units compare as they are).
int WStrICmp(const char16_t* szA, const char16_t* szB);
// As WStrICmp over at most nCount units.
int WStrNICmp(const char16_t* szA, const char16_t* szB, int nCount);
// ASCII case fold of one code unit; every other unit is returned unchanged.
char16_t WToLowerAscii(char16_t c);
char16_t WToUpperAscii(char16_t c);
// Copies szSrc into pDst, at most nDstSize - 1 units, always terminated when nDstSize > 0; returns the
// units copied (without the terminator).
int WStrCopy(char16_t* pDst, int nDstSize, const char16_t* szSrc);

// Windows-1250 -> UTF-16. Every byte gives exactly one unit, so the result is as long as the source.
int AnsiToWide(char16_t* pDst, int nDstSize, const char* pSrc, int nSrcLen = -1);
// UTF-16 -> Windows-1250. The result is never longer than the source (a surrogate pair gives one
// replacement).
int WideToAnsi(char* pDst, int nDstSize, const char16_t* pSrc, int nSrcLen = -1, char cReplacement = '?');
// True when every unit of the text has a Windows-1250 byte (what narrow text and typed keys can carry).
bool HasAnsiForm(std::u16string_view text);
// UTF-8 -> UTF-16. The result never has more units than the source has bytes.
int Utf8ToWide(char16_t* pDst, int nDstSize, const char* pSrc, int nSrcLen = -1);
// UTF-16 -> UTF-8. The result never has more than 3 bytes per source unit.
int WideToUtf8(char* pDst, int nDstSize, const char16_t* pSrc, int nSrcLen = -1);
// Windows-1250 -> UTF-8 (engine paths and log text to the host). At most 3 bytes per source byte.
int AnsiToUtf8(char* pDst, int nDstSize, const char* pSrc, int nSrcLen = -1);
// UTF-8 -> Windows-1250 (host names into the engine). Never longer than the source.
int Utf8ToAnsi(char* pDst, int nDstSize, const char* pSrc, int nSrcLen = -1, char cReplacement = '?');
