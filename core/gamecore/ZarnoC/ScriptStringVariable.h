#pragma once
// A few natives write their answer through an argument the script API declares as `string` (marked W in
// ScriptApi.txt). A `string` argument is normally the characters themselves, a literal or a temporary that
// must never be written; these natives need the caller's string variable instead. They take the word only
// when it is the address of a string variable: an arena word that holds the address of a well-formed string
// body. Anything else is refused with a report, and the native answers its neutral value.
#include <cstdint>

class CSStringA;

// The string variable at nWord; null (reported, naming nNative) when nWord is no string variable's address.
CSStringA* GetScriptStringVariable(uint32_t nWord, int nNative);
