#pragma once
// The checks every native makes on the string words it receives before it touches them. A script hands a
// native two kinds of string word: the address of a string variable (the receiver of a string method, or
// an argument the script API marks W, written through) and the characters of a text (a literal, a kept
// value, another variable's text). Words come from compiled code and are never trusted: a variable must
// lie in the guest arena and hold a well-formed string body; a text must lie in the arena, be aligned to
// its character width and end before the arena does. A word that fails is reported, naming the native,
// and the native answers its neutral value; a null text is no fault (natives give it its own meaning).
#include <cstdint>

class CSStringA;
class CSStringW;

// True when the nBytes bytes at nWord lie inside the guest arena (a null word never does).
bool IsGuestRange(uint32_t nWord, uint32_t nBytes);

// The string variable at nWord, which holds a body; null (reported, naming nNative) when nWord is no
// string variable's address.
CSStringA* GetScriptStringVariable(uint32_t nWord, int nNative);
CSStringW* GetScriptStringVariableW(uint32_t nWord, int nNative);
// The length of the string variable at nWord, of either width (one routine serves both types); -1
// (reported) when nWord is no string variable's address.
int32_t GetScriptStringLength(uint32_t nWord, int nNative);
// As above, but the variable may also be null (not constructed yet, or destroyed): for the natives that
// give a null variable a body.
CSStringA* GetScriptStringSlot(uint32_t nWord, int nNative);
CSStringW* GetScriptStringSlotW(uint32_t nWord, int nNative);
// The text at nWord; null for a null word, and null (reported) for a word that is no readable text.
const char* GetScriptText(uint32_t nWord, int nNative);
const char16_t* GetScriptTextW(uint32_t nWord, int nNative);
// The template (params id) the text at nWord names; 0 for a null text or a name the parameter data does
// not know.
uint32_t GetScriptTemplateId(uint32_t nWord, int nNative);

// The checks above by string type, for routines written once for both widths.
template <class TString> struct SScriptStringWords;
template <> struct SScriptStringWords<CSStringA> {
    using TChar = char;
    static CSStringA* Variable(uint32_t nWord, int nNative) { return GetScriptStringVariable(nWord, nNative); }
    static CSStringA* Slot(uint32_t nWord, int nNative) { return GetScriptStringSlot(nWord, nNative); }
    static const char* Text(uint32_t nWord, int nNative) { return GetScriptText(nWord, nNative); }
};
template <> struct SScriptStringWords<CSStringW> {
    using TChar = char16_t;
    static CSStringW* Variable(uint32_t nWord, int nNative) { return GetScriptStringVariableW(nWord, nNative); }
    static CSStringW* Slot(uint32_t nWord, int nNative) { return GetScriptStringSlotW(nWord, nNative); }
    static const char16_t* Text(uint32_t nWord, int nNative) { return GetScriptTextW(nWord, nNative); }
};
