#pragma once
// A screen font: a face rasterised once (FreeType) into a texture atlas of the 256 characters of the
// engine's code page (Windows-1250), white texels with 4-bit coverage alpha (A4R4G4B4), with the texture
// coordinates of every character, so that text draws as textured quads. Each glyph's box carries
// `spacing` pixels of padding on both sides. Rasterising is done once per face and parameter set: the
// atlas and its coordinates go to a cache file "FontsCache/FNT_<face>_<nine values>.xfn" of the data
// folder (a binary key file) and are read back from there on later runs; a damaged cache file is
// reported and rasterised anew. Faces are found by their sanitised name: the data folder's
// "Fonts/<face>.ttf" first, then the DejaVu faces of the system (the default "Fixedsys" is DejaVu Sans
// Mono).
//
// Threads: made and drawn on the thread that draws (the main thread, or the loading screen's).
#include <cstdint>
#include <string>
#include <vector>

class c_D3DTEXTURE;
class CGfxBuffer;
class c_PARSER;

struct SFontExtent {
    int nWidth = 0;
    int nHeight = 0;
};

// A glyph's box in the atlas, texture coordinates 0..1, spacing included on both sides.
struct SFontGlyph {
    float fLeft, fTop, fRight, fBottom;
};
static_assert(sizeof(SFontGlyph) == 16);

constexpr int FONT_GLYPHS = 256;
// A pre-transformed text vertex (FVF XYZRHW | DIFFUSE | TEX1).
constexpr uint32_t FONT_VERTEX_STRIDE = 28;
constexpr uint32_t FONT_VERTEX_BUFFER_BYTES = 24576;
// A batch is drawn once it holds more than this many vertices (128 glyphs).
constexpr uint32_t FONT_BATCH_VERTICES = 762;

class c_D3DFONT {
public:
    c_D3DFONT() = default;
    ~c_D3DFONT();
    c_D3DFONT(const c_D3DFONT&) = delete;
    c_D3DFONT& operator=(const c_D3DFONT&) = delete;

    // The face and the nine GDI values (height and width in points, width 0: the face's own); reads the
    // cache file or rasterises and writes it. False with a report when no atlas could be made.
    bool Create(const char* szFace, int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                int bItalic, int bUnderline, int bStrikeOut, int nCharSet);
    // Create again with the same face and values (the cache file is looked for anew).
    bool Recreate();
    // Draws 8-bit text cut to the clip rectangle (left, top, right, bottom), from the start rectangle's
    // left and top (the clip rectangle's without one); each character in pColours[i] when given, else in
    // nColour. Line feeds start a new line; carriage returns are ignored. Nothing without a clip rectangle.
    void DrawText(const char* szText, const int arrClip[4], uint32_t nColour, const int* pStart,
                  const uint32_t* pColours, float fScale);
    // Width and height in pixels (0 x 0 without text; one line high for an empty one).
    SFontExtent GetTextExtent(const char* szText, float fScale) const;
    // The scene-text vertices of the text (six floats each: centre x, y, corner y, u, v, corner x),
    // centred on the origin at 1/64 unit a pixel; empty for text of spaces and line ends only.
    void BuildText3D(const char* szText, std::vector<float>& arrVertices) const;
    // The vertex buffer goes with the device and is made again after a reset.
    void ReleaseVertexBuffer();
    void RecreateVertexBuffer();

    c_D3DTEXTURE* GetTexture() const { return m_pTexture; }
    const SFontGlyph& GetGlyph(uint8_t c) const { return m_arrGlyphs[c]; }
    float GetScale() const { return m_fScale; }
    uint32_t GetSpacing() const { return m_nSpacing; }
    const std::string& GetCachePath() const { return m_strCachePath; }

    // A face name turned into a file title: letters, digits, '-' and '_' only (others dropped), at most
    // 64 characters; "" for none left.
    static std::string SanitiseFaceName(const char* szFace);

private:
    struct SAtlas;
    bool Load(c_PARSER& reader);
    bool Build();
    bool MakeTexture(int nWidth, int nHeight, const std::vector<uint16_t>& arrTexels);
    void WriteCache(const std::vector<uint16_t>& arrTexels, int nWidth, int nHeight) const;
    // The padding on each side of a glyph in screen pixels at scale 1.
    float ScreenSpacing() const;
    float GlyphWidth(uint8_t c, float fScale) const;
    float GlyphHeight(uint8_t c, float fScale) const;
    void BeginDraw();
    void EndDraw();
    void FlushBatch(uint8_t*& pLocked, uint32_t& nVertices, bool bRelock);

    std::string m_strFace;
    int32_t m_arrValues[9] = {};  // height, width, escapement, orientation, weight, italic, underline, strike-out, set
    c_D3DTEXTURE* m_pTexture = nullptr;
    CGfxBuffer* m_pVertexBuffer = nullptr;
    float m_fScale = 1.0f;
    SFontGlyph m_arrGlyphs[FONT_GLYPHS] = {};
    uint32_t m_nSpacing = 0;
    std::string m_strCachePath;
};
