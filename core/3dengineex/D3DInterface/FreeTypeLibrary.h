#pragma once
// The program's one FreeType library handle, shared by the engine's screen fonts and the interface
// fonts. Counted under a lock: the first acquire initialises FreeType, the last release shuts it down.
// A face belongs to the thread that opened it.
#include <ft2build.h>
#include FT_FREETYPE_H

// The library with one more user, or null (nothing counted) when FreeType cannot be initialised.
FT_Library AcquireFreeType();
// Drops one user; the last one shuts FreeType down.
void ReleaseFreeType();
// The library while anyone holds it, else null.
FT_Library GetFreeType();
