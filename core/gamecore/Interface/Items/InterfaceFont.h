#pragma once
// An interface font: a TrueType face rasterised at the size the interface scale gives, with an optional
// drop shadow baked into the glyph images, the advance width of every 16-bit character known at once
// (the width table, computed at load or read back from a width cache file), and a glyph atlas of
// A4R4G4B4 render-target pages that grows glyph by glyph the first time each glyph is drawn. Layout
// measures with the widths only; drawing asks GetGlyph for a glyph's page and cell.
//
// Owned by the interface set's font list. Main thread only: glyphs are rendered into pages while the
// interface draws, through the device layer.
#include "gamecore/Interface/Items/TrueTypeFont.h"

#include <cstdint>
#include <string>
#include <vector>

class c_D3DTEXTURE;
class CSStream;

constexpr int FONT_CHARS = 65536;
constexpr uint16_t FONT_CHAR_SPACE = 32;
constexpr uint16_t FONT_CHAR_UNDERSCORE = 95;
// Drawn as a space and as wide as one.
constexpr uint16_t FONT_CHAR_HARD_SPACE = 240;
// The glyph <el> draws on a paragraph line of its own.
constexpr uint16_t FONT_CHAR_END_LINE = 127;
// The glyph that opens a line a paragraph break made: no width.
constexpr uint16_t FONT_CHAR_LINE_MARK = 0xFEFF;
// The largest atlas page edge: a glyph cell larger than a page is refused.
constexpr int FONT_MAX_PAGE_EDGE = 256;

// One character's place in the atlas and its width.
struct SGlyphRecord {
    uint8_t x = 0, y = 0;  // cell in its page
    uint8_t nWidth = 0;    // advance width in pixels
    int16_t nPage = -1;    // -1: not placed
};

// The font record of the interface set file, and the key of its width cache file.
struct SFontDescription {
    std::string strName;  // face name: the file is "Fonts\" + name + ".dat"
    int16_t nSize = 0;    // pixel size at the 1024 x 768 design size
    int16_t nWeight = 400;
    uint8_t nStyle = 0;
    int8_t nShadowX = 0, nShadowY = 0;
    uint32_t nTextColour = 0xFFFFFFFF;
    uint32_t nShadowColour = 0xFF000000;
};

class CInterfaceFont {
public:
    CInterfaceFont();
    ~CInterfaceFont();
    CInterfaceFont(const CInterfaceFont&) = delete;
    CInterfaceFont& operator=(const CInterfaceFont&) = delete;

    // Reads the font record (the name nNameLength bytes long) from the set file and builds the font;
    // false when the record is cut short, the font file is missing (reported) or the face cannot be had.
    bool Load(int nNameLength, CSStream& stream);
    // Builds the font from a description: the face from the font file map, the pixel size scaled by sy.
    bool Create(const SFontDescription& description);
    // A font of given metrics and widths without a face (layout only; nothing draws): for measuring
    // where no font file exists. The shadow offsets widen every glyph quad as a face's shadow would.
    void CreateMetricsOnly(int nAscent, int nDescent, const uint8_t* pWidths, int nShadowX = 0, int nShadowY = 0);

    // The width to lay out with: the table's width, stretched by the interface factor (at least 1 unless 0).
    int GetCharWidth(uint16_t nChar) const;
    // The table's own width.
    int GetRawWidth(uint16_t nChar) const { return m_arrGlyphs[nChar].nWidth; }
    // Places and renders the glyph when it is not in the atlas; the cell (left, top, right, bottom) in its
    // page and the advance. The page is null for the space, and for a glyph that could not be placed.
    c_D3DTEXTURE* GetGlyph(uint16_t nChar, int arrCell[4], int& nAdvance);
    // Places and renders the glyph unless it is in the atlas; false when it could not be placed.
    bool EnsureGlyph(uint16_t nChar);
    bool IsInAtlas(uint16_t nChar) const { return (m_arrInAtlas[nChar >> 6] >> (nChar & 63)) & 1; }
    const SGlyphRecord& GetGlyphRecord(uint16_t nChar) const { return m_arrGlyphs[nChar]; }

    int GetHeight() const { return m_nHeight; }
    // A glyph cell's height, the step from one line of text to the next: the height and the shadow below
    // or above it.
    int GetLineHeight() const { return m_nHeight + (m_nShadowY < 0 ? -m_nShadowY : m_nShadowY); }
    int GetMaxWidth() const { return m_nMaxWidth; }
    int GetAscent() const { return m_nAscent; }
    int GetDescent() const { return m_nDescent; }
    int GetShadowX() const { return m_nShadowX; }
    int GetShadowY() const { return m_nShadowY; }
    uint32_t GetTextColour() const { return m_nTextColour; }
    uint32_t GetShadowColour() const { return m_nShadowColour; }
    const SFontDescription& GetDescription() const { return m_description; }
    int GetPixelSize() const { return m_nPixelSize; }
    int GetPageCount() const { return int(m_arrPages.size()); }
    c_D3DTEXTURE* GetPage(int nPage) const { return m_arrPages[size_t(nPage)]; }
    CTrueTypeFont& GetFace() { return m_face; }

    // The width table (65536 bytes) of a face, from a matching cache file or computed (and cached).
    static void BuildWidthTable(CTrueTypeFont& face, uint8_t* pWidths, const SFontDescription& description,
                                int nPixelSize, int nCharset);

private:
    void SetupWidths(const uint8_t* pWidths);
    bool PlaceGlyph(uint16_t nChar);
    bool AddPage();
    void RenderGlyph(uint16_t nChar);
    void CopyGlyphToPage(int y, uint32_t nColour, c_D3DTEXTURE* pPage, int x, bool bClear, bool bBlend);
    void ReleasePages();

    CTrueTypeFont m_face;
    std::vector<SGlyphRecord> m_arrGlyphs;
    uint64_t m_arrInAtlas[FONT_CHARS / 64] = {};
    int32_t m_nHeight = 0;
    int32_t m_nMaxWidth = 0;
    int8_t m_nShadowX = 0, m_nShadowY = 0;
    int32_t m_nCurrentPage = 0;
    uint8_t m_nAscent = 0;
    uint8_t m_nDescent = 0;
    uint32_t m_nTextColour = 0xFFFFFFFF;
    uint32_t m_nShadowColour = 0xFF000000;
    int32_t m_nPenX = 0, m_nPenY = 0;
    SGlyphBitmap m_bitmap;
    std::vector<c_D3DTEXTURE*> m_arrPages;
    SFontDescription m_description;
    int32_t m_nPixelSize = 0;
};

// The unscrambled image of a font file, read once per set and shared by every font of the set that
// uses the face; null (reported "Font %s not found!") when the file cannot be read.
const std::vector<uint8_t>* GetFontFileImage(const char* szFileName);
// Frees the images when the set is unloaded.
void FreeFontFiles();
