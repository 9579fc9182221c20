#pragma once
// The level behind a world script object word of a native's arguments.
#include <cstdint>

class CWorld;
class CWorldScriptObject;

// The live world script object at the word; null for any other word.
CWorldScriptObject* GetScriptWorldScriptObject(uint32_t nWord);
// Null for a word that is no live world script object or one without a level.
CWorld* GetScriptLevel(uint32_t nWorldScriptObject);
