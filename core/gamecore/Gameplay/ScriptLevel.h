#pragma once
// The level behind a world script object word of a native's arguments.
#include <cstdint>

class CWorld;

// Null for a word that is no live world script object or one without a level.
CWorld* GetScriptLevel(uint32_t nWorldScriptObject);
