#pragma once
// Width cache files "FontsCache\????????.tmp": the 65536 character widths of one font, keyed by its
// scaled pixel size, weight, style, charset setting and face name, so that loading a font need not load
// every glyph of its face. Little-endian: magic 0x01004346 ("FC", 0, 1), 16-bit size, 16-bit weight,
// 32-bit style, 32-bit charset, 32-bit name length, the name, then the widths. Main thread only.
#include <cstdint>
#include <string>

constexpr uint32_t FONT_CACHE_MAGIC = 0x01004346;
constexpr int FONT_CACHE_WIDTHS = 65536;

struct SFontCacheKey {
    uint16_t nSize = 0;
    uint16_t nWeight = 0;
    uint32_t nStyle = 0;
    uint32_t nCharset = 0;
    std::string strName;
};

// The "UseFontsCache" setting (default 1, written when absent).
bool IsFontCacheEnabled();
// Searches the cache files for one of this key and reads its widths; false when none matches or the
// matching one is cut short (a damaged file is passed over).
bool ReadFontCache(const SFontCacheKey& key, uint8_t* pWidths);
// Writes a new cache file under a free name; nothing when it cannot be opened. The file name, or "".
std::string WriteFontCache(const SFontCacheKey& key, const uint8_t* pWidths);
