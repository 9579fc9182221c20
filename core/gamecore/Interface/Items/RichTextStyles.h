#pragma once
// What the rich-text language asks of the interface set: the fonts and colours of the text style
// template's look states (<fN>), a font's own text colour (<*> after a font change) and the height of an
// image's texture (<ico> without a size). The set's templates implement it; until a set is loaded (and
// in tests) no style exists, so <fN> changes nothing, colours fall back to opaque white and sizeless
// images are empty. One instance behind a global pointer; main thread only.
#include <cstdint>
#include <string_view>

class CInterfaceFont;

constexpr uint32_t TEXT_COLOUR_WHITE = 0xFFFFFFFF;

class IRichTextStyles {
public:
    virtual ~IRichTextStyles() = default;
    // The font of look state N of the text style template, or null.
    virtual CInterfaceFont* GetStyleFont(int nState) = 0;
    // The text colour of look state N of the text style template, or -1.
    virtual uint32_t GetStyleColour(int nState) = 0;
    // The text colour of the first text style look that uses the font, or -1.
    virtual uint32_t GetFontTextColour(const CInterfaceFont* pFont) = 0;
    // The height in pixels of the interface texture of that path (8-bit), 0 when it cannot be had.
    virtual int GetImageHeight(std::string_view strPath) = 0;
};

// Null when no interface set provides styles.
IRichTextStyles* GetRichTextStyles();
// Returns the styles it replaces.
IRichTextStyles* SetRichTextStyles(IRichTextStyles* pStyles);
