#pragma once
// A screen font: a FreeType face rasterised once into a glyph texture (white texels, coverage in alpha)
// for the characters 32..255 of the engine's code page, drawn as textured quads of pre-transformed
// vertices. Faces are looked up by their sanitised name: the data folder's "Fonts/<face>.ttf" first,
// then the DejaVu faces of the system (the default "Fixedsys" is DejaVu Sans Mono).
//
// Threads: made and drawn on the thread that draws (the main thread, or the loading screen's).
#include <cstdint>
#include <string>

class c_D3DTEXTURE;

struct SFontExtent {
    int nWidth = 0;
    int nHeight = 0;
};

class c_D3DFONT {
public:
    c_D3DFONT() = default;
    ~c_D3DFONT();
    c_D3DFONT(const c_D3DFONT&) = delete;
    c_D3DFONT& operator=(const c_D3DFONT&) = delete;

    // The face and the GDI-style values (height in points: negative or positive; weight 700+ is bold).
    // False with a report when no face file can be read; the font then draws nothing.
    bool Create(const char* szFace, int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                int bItalic, int bUnderline, int bStrikeOut, int nCharSet);
    // Draws the text from the rectangle's top-left corner (left, top, right, bottom; lines break at '\n'),
    // each character in its colour of pColours when given, else nColour.
    void DrawText(const char* szText, const int arrRect[4], uint32_t nColour, int nExtra, const uint32_t* pColours,
                  float fScale);
    SFontExtent MeasureText(const char* szText, float fScale) const;
    c_D3DTEXTURE* GetTexture() const { return m_pTexture; }
    int GetLineHeight() const { return m_nLineHeight; }

    // A face name turned into a file title: letters, digits, '-' and '_' only (others dropped), at most
    // 64 characters; "" for none left.
    static std::string SanitiseFaceName(const char* szFace);

private:
    struct SGlyph {
        uint16_t x = 0, y = 0;  // texel position in the glyph texture
        uint8_t nWidth = 0, nHeight = 0;
        int8_t nLeft = 0, nTop = 0;
        uint8_t nAdvance = 0;
    };
    bool Rasterise(const std::string& strPath, int nPixels);

    c_D3DTEXTURE* m_pTexture = nullptr;
    SGlyph m_arrGlyphs[256] = {};
    int m_nLineHeight = 0;
    int m_nAscent = 0;
    int m_nTextureSize = 256;
};
