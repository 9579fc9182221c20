#pragma once
// What the item engine needs of the interface text (fonts, rich text and text layout): one interface
// and one global pointer. The text subsystem installs its engine at start-up; until then (and in tests
// that install none) items build no text and measure every text as empty. Main thread only.
#include <cstdint>

class CInterfaceFont;
class CInterfaceItem;
class CInterfaceState;
class CSStringW;

struct STextExtent {
    int nWidth = 0;
    int nHeight = 0;
};

class IInterfaceTextEngine {
public:
    virtual ~IInterfaceTextEngine() = default;
    // Lays the item's text out into the look: glyph quads, line quads, text top and line positions. A
    // donor look of equal text, format, scroll and font lends its layout. Returns 1 on success.
    virtual int BuildText(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor) = 0;
    // Builds the caret and selection quads of editable text (format bit 0x100) from the donor's layout.
    virtual void BuildEditQuads(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor) = 0;
    // The size of a text in a font with a text format (0x40 markup on, 0x80 line feeds do not break);
    // nMaxWidth below 1: unlimited.
    virtual STextExtent MeasureText(const char16_t* szText, int nLength, CInterfaceFont* pFont, int nMaxWidth,
                                    uint32_t nFormat) = 0;
    // The advance of one character in a font.
    virtual int GetCharWidth(CInterfaceFont* pFont, char16_t ch) = 0;
    // Deletes a font of the set (when the set is unloaded).
    virtual void DeleteFont(CInterfaceFont* pFont) = 0;
};

IInterfaceTextEngine* GetInterfaceTextEngine();
// Installs the engine (null: none); returns the one installed before.
IInterfaceTextEngine* SetInterfaceTextEngine(IInterfaceTextEngine* pEngine);
