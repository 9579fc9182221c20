#pragma once
// The methods scripts call on their string variables: length and characters, finding a character,
// comparing, cutting, trimming, replacing, appending, and setting a `stringW` from narrow text or a
// translate key. Each takes the address of the receiving variable first, then its declared arguments, as
// 32-bit words, and checks them (ScriptStringVariable.h): a bad receiver gives the neutral answer. Positions
// are 0-based; a character argument counts by its low 8 bits. Main thread only.
#include <cstdint>

namespace ScriptString {
// Remove trailing / leading white space (isspace of the C locale; bytes above 127 never are).
void TrimRight(uint32_t nVariable);
void TrimLeft(uint32_t nVariable);
// Replace every occurrence of find, left to right without overlap; null texts and an empty find change
// nothing.
void Replace(uint32_t nVariable, uint32_t nFind, uint32_t nReplacement);
void ReplaceNoCase(uint32_t nVariable, uint32_t nFind, uint32_t nReplacement);
// Keep a part: start and count clamped to the text.
void Mid(uint32_t nVariable, int32_t nStart, int32_t nCount);
void MidToEnd(uint32_t nVariable, int32_t nStart);
void Left(uint32_t nVariable, int32_t nCount);
void Right(uint32_t nVariable, int32_t nCount);
// Position of the first / last occurrence of a character (the terminator counts: character 0 finds the
// length), at or after nStart for the From forms (a start outside 0..length gives -1); -1 when absent.
int32_t FindChar(uint32_t nVariable, int32_t nChar);
int32_t FindCharFrom(uint32_t nVariable, int32_t nChar, int32_t nStart);
int32_t ReverseFind(uint32_t nVariable, int32_t nChar);
int32_t ReverseFindFrom(uint32_t nVariable, int32_t nChar, int32_t nStart);
// -1, 0 or 1 by unsigned bytes; null text gives -1.
int32_t Compare(uint32_t nVariable, uint32_t nText);
// Difference of the first differing characters after folding ASCII to lower case; null text gives 0.
int32_t CompareNoCase(uint32_t nVariable, uint32_t nText);
// 1 when equal without case; null text gives 0.
int32_t EqualsNoCase(uint32_t nVariable, uint32_t nText);
// Appends the character's low 8 bits (0 appends nothing).
void AppendChar(uint32_t nVariable, int32_t nChar);
// Appends a text (null appends nothing); the text may be the variable's own.
template <class TString> void Append(uint32_t nVariable, uint32_t nText);
// The character at nPosition as a signed byte; 0 outside the text.
int32_t GetAt(uint32_t nVariable, int32_t nPosition);
// Length, and 1 when empty; for variables of either width.
int32_t GetLength(uint32_t nVariable);
int32_t IsEmpty(uint32_t nVariable);
// Sets a `stringW` from narrow text through the ANSI code page; null gives the empty string.
void SetFromNarrow(uint32_t nVariable, uint32_t nText);
// Sets a `stringW` to the translation of a narrow key; the translator's answer, or 0 for a null key
// (string unchanged).
int32_t SetTranslation(uint32_t nVariable, uint32_t nKey);
// Hands checked text to the script text output (wide text as narrow, through the ANSI code page); a
// null or bad word prints "(null)".
void PrintNarrow(uint32_t nText);
void PrintWide(uint32_t nText);
}  // namespace ScriptString
