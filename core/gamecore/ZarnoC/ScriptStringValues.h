#pragma once
// Script string values: how compiled code creates, fills, reads, stores and drops its own string
// variables (a CSStringA for `string`, a CSStringW for `stringW`: one word holding a body's address),
// and the temporary strings that keep a text alive while compiled code still reads its characters.
//
// A kept value (the value native with its keep flag, or an array element handed out) shares its body
// with a process-wide temporary array of its width; lock and unlock pairs nest, and only the unlock
// that brings the counter back to zero empties the array. Each routine takes the words compiled code
// passes (variable address first) and checks them (ScriptStringVariable.h). Main thread only.
#include <cstdint>

class CSStringA;
class CSStringW;

// The characters of str's body, kept alive by the temporary array of its width until the next unlock
// to zero; shares the body, copies nothing.
const char* PushTempString(const CSStringA& str);
const char16_t* PushTempStringW(const CSStringW& str);
// References the temporary arrays hold now, and the lock counters (for diagnostics and tests).
int GetTempStringCount();
int GetTempStringCountW();
int GetTempLock();
int GetTempLockW();

namespace ScriptString {
// (variable, from-pool flag): a pooled body when asked and one is free, else the shared empty string.
// Whatever the variable held is overwritten, not released.
template <class TString> void Construct(uint32_t nVariable, int32_t bFromPool);
// (variable): drops the body and leaves the variable null; a null variable is left alone.
template <class TString> void Destroy(uint32_t nVariable);
// (variable, text): copies the text; null text gives the shared empty string; the variable's own text
// changes nothing. A unique body with room is reused.
template <class TString> void Assign(uint32_t nVariable, uint32_t nText);
// (variable, keep flag): the characters; kept in the temporary array with the flag. The neutral empty
// text when the variable is none.
template <class TString> uint32_t Value(uint32_t nVariable, int32_t bKeep);
// (variable): reads or writes the variable through the current script archive.
template <class TString> void Serialise(uint32_t nVariable);
template <class TString> void LockTemporaries();
// At counter 0 an unlock stays at 0 (reported) and empties the array.
template <class TString> void UnlockTemporaries();
}  // namespace ScriptString
