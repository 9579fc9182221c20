#pragma once
// The effect size cache file written beside an interface set file (its name with the extension replaced
// by "phd"), so that loading a set need not open every particle effect file its templates name to learn
// the effect's size. Little-endian: version 0x4750, a 32-bit count, then per entry a 32-bit name length,
// the name, a 16-bit width and a 16-bit height. The map lives only while a set file is read. Main thread
// only.
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

constexpr uint32_t EFFECT_CACHE_VERSION = 0x4750;

struct SEffectSize {
    uint16_t nWidth = 0;
    uint16_t nHeight = 0;
};

// Effect file names (without case) to their sizes: 17 buckets, nodes 10 at a time.
using CEffectSizeMap = CSMap<CSStringA, const char*, SEffectSize, const SEffectSize&>;

// The set file name with everything after its last dot replaced by "phd" (".phd" added without a dot).
CSStringA EffectSizeCacheName(const char* szSetFile);
// Loads the cache file's entries into the map (an existing name is overwritten); false when the file is
// missing, and false with a report when it is cut short (the entries read completely stay).
bool ReadEffectSizeCache(const char* szSetFile, CEffectSizeMap& map);
// Writes the map as the cache file; false when it cannot be written.
bool WriteEffectSizeCache(const char* szSetFile, const CEffectSizeMap& map);
