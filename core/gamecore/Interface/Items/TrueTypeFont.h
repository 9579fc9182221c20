#pragma once
// The TrueType face of an interface font: a FreeType face opened from the font file's image in memory at
// one pixel size, giving the vertical metrics, each glyph's box and advance, and 8-bit anti-aliased glyph
// images that DrawGlyph turns into the font's 16-bit glyph bitmap (coverage in the top 4 bits of each
// pixel, the alpha of A4R4G4B4). The glyphs of codes 0 to 255 stay cached; higher codes share one
// record, which changes hands whenever another such code is asked for. Main thread only; the FreeType
// library is the program's shared one: a face opens only while an interface set holds it, and each open
// face holds it too, so that it is never shut down under a face.
#include <cstddef>
#include <cstdint>
#include <vector>

struct FT_FaceRec_;

constexpr uint32_t GLYPH_IMAGE = 0x2;
constexpr uint32_t GLYPH_METRICS = 0x10;
// GetGlyph's own error codes; other non-zero values are FreeType's.
constexpr int GLYPH_ERROR_NOT_SCALABLE = 1;
constexpr int GLYPH_ERROR_NO_FACE = 32;
constexpr int GLYPH_ERROR_NO_MEMORY = 64;

struct CTrueTypeGlyph {
    uint32_t m_nReady = 0;
    uint32_t m_nIndex = 0;  // FreeType glyph index; 0 also means not looked up yet
    int32_t m_nRows = 0, m_nWidth = 0, m_nPitch = 0;
    std::vector<uint8_t> m_arrImage;  // rows x pitch coverage bytes
    int32_t m_nLeft = 0, m_nRight = 0, m_nBottom = 0, m_nTop = 0;  // pixels from the pen on the baseline, y up
    int32_t m_nOffsetY = 0;  // ascent - top: the glyph's top row counted down from the cell's top
    int32_t m_nAdvance = 0;
    uint16_t m_nChar = 0;  // 0: the record holds no glyph

    void Reset() { *this = CTrueTypeGlyph(); }
};

// The scratch image of one glyph: width x height 16-bit pixels.
struct SGlyphBitmap {
    int32_t nWidth = 0, nHeight = 0;
    std::vector<uint16_t> arrPixels;
    int32_t nBitsPerPixel = 16;
};

// Sizes the bitmap (16 bits a pixel) and zeroes it; false when the memory cannot be had.
bool CreateGlyphBitmap(int nWidth, int nHeight, SGlyphBitmap& bitmap);
void ClearGlyphBitmap(SGlyphBitmap& bitmap);

class CTrueTypeFont {
public:
    CTrueTypeFont();
    ~CTrueTypeFont();
    CTrueTypeFont(const CTrueTypeFont&) = delete;
    CTrueTypeFont& operator=(const CTrueTypeFont&) = delete;

    // Opens the face from the image (which must outlive the face) at the pixel size and sets the metrics;
    // false, silently, when there is no image, no FreeType, or the face is not scalable or cannot be sized.
    bool OpenFace(const uint8_t* pImage, size_t nSize, int nPixelSize);
    void CloseFace();
    bool HasFace() const { return m_pFace != nullptr; }
    // Makes the character's record current and fills what is wanted (GLYPH_METRICS, GLYPH_IMAGE); 0 or an
    // error code.
    int GetGlyph(uint16_t nChar, uint32_t nWanted);
    // The face's glyph for the character (0: the face's missing-glyph shape, or no face).
    uint32_t GetGlyphIndex(uint16_t nChar) const;
    // ORs the character's image into the bitmap and turns the bitmap upside down; false when the glyph
    // cannot be had.
    bool DrawGlyph(SGlyphBitmap& bitmap, uint16_t nChar);
    // Every record that holds a glyph forgets it.
    void ClearGlyphCache();

    const CTrueTypeGlyph& CurrentGlyph() const { return *m_pCurrent; }
    int GetHeight() const { return m_nHeight; }
    int GetAscent() const { return m_nAscent; }
    int GetDescent() const { return m_nDescent; }
    int GetUnderlinePosition() const { return m_nUnderline; }

private:
    int LoadGlyph(CTrueTypeGlyph& glyph, uint16_t nChar, uint32_t nWanted);

    FT_FaceRec_* m_pFace = nullptr;
    int32_t m_nHeight = 0;     // ascent - descent + 1
    int32_t m_nAscent = 0;
    int32_t m_nDescent = 0;    // negative
    int32_t m_nUnderline = 0;  // negative: below the baseline
    CTrueTypeGlyph* m_pCurrent = nullptr;
    CTrueTypeGlyph m_arrCache[256];
    CTrueTypeGlyph m_extra;
};
