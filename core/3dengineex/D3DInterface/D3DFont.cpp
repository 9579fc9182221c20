/*
 * Turns a font description into a texture atlas and draws text from it as textured quads. Create
 * takes the atlas from a cache file if Load accepts it; otherwise Build rasterises the alphabet
 * with FreeType, uploads it and writes the cache. Each glyph box holds the character's cell plus
 * m_nSpacing texels of padding at its left and right, so measuring and drawing subtract twice the
 * padding per character. m_fScale records how far the glyphs were shrunk to fit the texture;
 * GlyphWidth, GlyphHeight and ScreenSpacing divide by it to return to screen pixels.
 */
#include "3dengineex/D3DInterface/D3DFont.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include FT_TRUETYPE_TABLES_H
#include "3dengineex/D3DInterface/ShaderLines.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/TextCodec.h"
#include "enginecore/Parser/Parser.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <strings.h>

namespace {

constexpr const char* SYSTEM_FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
// Atlases larger than this are not read from a cache file: no font needs them.
constexpr int MAX_ATLAS_EDGE = 8192;
// Screen pixels per inch the point sizes are measured in.
constexpr int LOGICAL_DPI = 96;

struct SFaceFile {
    const char* szFace;
    const char* szRegular;
    const char* szBold;
};

// Compared without regard to case in FindFaceFile; a face not listed here gets DejaVuSans.
const SFaceFile s_arrSystemFaces[] = {
    {"Fixedsys", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
    {"Courier New", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"},
    {"Times New Roman", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"},
};

bool FileExists(const std::string& strPath)
{
    // The overload with an error code does not throw: a path that cannot be examined simply counts
    // as no file.
    std::error_code error;
    return std::filesystem::is_regular_file(strPath, error);
}

// An empty folder stays empty, since a lone '/' would turn a relative path into one from the root.
std::string WithSlash(std::string strFolder)
{
    if (!strFolder.empty() && strFolder.back() != '/' && strFolder.back() != '\\')
        strFolder += '/';
    return strFolder;
}

// The face file: the data folder's own fonts first, then the system's DejaVu faces.
std::string FindFaceFile(const char* szFace, bool bBold)
{
    // The sanitised name is what the data folder's file must be called: "Courier New" is looked
    // for as "Fonts/CourierNew.ttf". That one file serves the bold font too.
    const std::string strTitle = c_D3DFONT::SanitiseFaceName(szFace);
    const std::string strData = CFileManager::GetDataFolder().GetText();
    if (!strTitle.empty() && !strData.empty()) {
        const std::string strPath = WithSlash(strData) + "Fonts/" + strTitle + ".ttf";
        if (FileExists(strPath))
            return strPath;
    }
    const char* szFile = bBold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const SFaceFile& face : s_arrSystemFaces) {
        if (szFace && strcasecmp(szFace, face.szFace) == 0)
            szFile = bBold ? face.szBold : face.szRegular;
    }
    // Not tested for existence; a missing system font shows when the rasteriser tries to open it.
    return std::string(SYSTEM_FONT_FOLDER) + szFile;
}

// The Unicode code point of every byte of the engine's code page.
const std::vector<char16_t>& CodePage()
{
    // Built at the first call and shared from then on; the initialisation of a local static is
    // thread-safe.
    static const std::vector<char16_t> s_arrTable = [] {
        char arrBytes[FONT_GLYPHS];
        for (int i = 0; i < FONT_GLYPHS; ++i)
            arrBytes[i] = char(i);
        // One element more than there are glyphs, leaving room for a terminator after the last
        // character.
        std::vector<char16_t> arrTable(FONT_GLYPHS + 1);
        AnsiToWide(arrTable.data(), FONT_GLYPHS + 1, arrBytes, FONT_GLYPHS);
        return arrTable;
    }();
    return s_arrTable;
}

// GDI's MulDiv: a x b / c rounded to the nearest integer.
int MulDiv(int a, int b, int c)
{
    // The product is formed in double, so it cannot overflow an int. 12 points at 96 dots per inch
    // give 12 x 96 / 72 = 16 pixels.
    return int(std::lround(double(a) * double(b) / double(c)));
}

// A FreeType face at the font's pixel size; the measuring and painting of the alphabet.
class CFontRasteriser {
public:
    // The face goes before the library it was opened from. Each is tested on its own, so an Open
    // that failed halfway is cleaned up as well.
    ~CFontRasteriser()
    {
        if (m_pFace)
            FT_Done_Face(m_pFace);
        if (m_pLibrary)
            ReleaseFreeType();
    }
    // Opens the face with the styles a face file lacks: italic slants the outlines, underline and
    // strike-out draw a line through each character's cell (so they run on across a word). The
    // escapement (tenths of a degree, anticlockwise) turns each painted character about its cell's
    // top-left corner; as in the compatible graphics mode of the font's origin, the characters' own
    // orientation follows the escapement and the cells are measured unturned.
    bool Open(const std::string& strPath, bool bItalic, bool bUnderline, bool bStrikeOut, int nEscapement)
    {
        m_pLibrary = AcquireFreeType();
        if (!m_pLibrary || FT_New_Face(m_pLibrary, strPath.c_str(), 0, &m_pFace) != 0)
            return false;
        m_bUnderline = bUnderline;
        m_bStrikeOut = bStrikeOut;
        // The shear of synthesised italics: about 12 degrees.
        const double fShear = bItalic ? double(0x0366A) / 65536.0 : 0.0;
        // FreeType matrices are 16.16 fixed point, so 0x10000 is 1.0; the second element moves
        // points sideways in proportion to their height.
        m_shear = FT_Matrix{0x10000, FT_Fixed(std::lround(fShear * 65536.0)), 0, 0x10000};
        const double fAngle = double(nEscapement) * 0.1 * 3.14159265358979323846 / 180.0;
        m_fCos = std::cos(fAngle);
        m_fSin = std::sin(fAngle);
        const auto fixed = [](double f) { return FT_Fixed(std::lround(f * 65536.0)); };
        // The product of rotation and shear, with the shear applied first, so that a slanted
        // letter is turned as a whole. Upright text at an escapement of 900 has cosine 0 and sine
        // 1, which gives {0, -1, 1, 0}.
        m_painted = FT_Matrix{fixed(m_fCos), fixed(m_fCos * fShear - m_fSin), fixed(m_fSin), fixed(m_fSin * fShear + m_fCos)};
        return true;
    }
    // Sizes from the GDI height and width in points at the scale; false (reported) when FreeType refuses.
    bool SetSize(int nHeight, int nWidth, float fScale)
    {
        const int nDpi = int(float(LOGICAL_DPI) * fScale);
        // The sign of the height is dropped and at least one pixel is kept. With nHeight 12 and a
        // scale of 0.5 the resolution is 48, which gives 8 pixels.
        const int nPixels = std::max(1, std::abs(MulDiv(nHeight, nDpi, 72)));
        // 0 asks FreeType to take the width from the height, which keeps the face's natural
        // proportions.
        const int nWidthPixels = nWidth ? std::max(1, std::abs(MulDiv(nWidth, nDpi, 72))) : 0;
        if (FT_Set_Pixel_Sizes(m_pFace, FT_UInt(nWidthPixels), FT_UInt(nPixels)) != 0) {
            REPORT_ERROR(nullptr);
            return false;
        }
        // Face metrics are in 1/64 pixel, hence the shift by 6. The descender is negative, so
        // subtracting it adds the part below the baseline: 960 - (-256) = 1216, or 19 rows.
        m_nAscent = int(m_pFace->size->metrics.ascender >> 6);
        m_nHeight = std::max(1, int((m_pFace->size->metrics.ascender - m_pFace->size->metrics.descender) >> 6));
        // Comes after the ascent is set, as the fallback for the strike-out line is derived from
        // it.
        PlaceLines();
        return true;
    }
    int LineHeight() const { return m_nHeight; }
    // The advance of a character of the code page (control characters take the face's missing glyph).
    int Advance(uint8_t c)
    {
        // The transform stays on the face between calls, so Advance and Paint each set their own.
        // With the turned matrix the advance would be turned too, and its x part would no longer
        // be the cell's width.
        FT_Set_Transform(m_pFace, &m_shear, nullptr);
        if (FT_Load_Glyph(m_pFace, GlyphIndex(c), FT_LOAD_DEFAULT) != 0) {
            REPORT_ERROR(nullptr);
            return 0;
        }
        return int(m_pFace->glyph->advance.x >> 6);
    }
    // Paints the character's coverage with its cell's top-left corner at (x, y).
    void Paint(uint8_t c, int x, int y, std::vector<uint8_t>& arrCoverage, int nWidth, int nHeight)
    {
        // Measured first: both loads use the face's single glyph slot, and a later Advance would
        // overwrite the bitmap painted below.
        const int nAdvance = Advance(c);
        FT_Set_Transform(m_pFace, &m_painted, nullptr);
        if (FT_Load_Glyph(m_pFace, GlyphIndex(c), FT_LOAD_RENDER) != 0) {
            REPORT_ERROR(nullptr);
            return;
        }
        const FT_Bitmap& bitmap = m_pFace->glyph->bitmap;
        // The baseline's start, turned with the cell about its top-left corner (rows grow downwards).
        const auto turned = [this, x, y](int dx, int dy) {
            // dx runs right and dy down from the corner. At 90 degrees the point (10, 0) lands at
            // (x, y - 10), so the text's direction points up the atlas.
            return std::pair{x + int(std::lround(dx * m_fCos + dy * m_fSin)),
                             y + int(std::lround(dy * m_fCos - dx * m_fSin))};
        };
        const auto [xOrigin, yOrigin] = turned(0, m_nAscent);
        // bitmap_left counts to the right from the origin and bitmap_top upwards from the
        // baseline, so the latter is subtracted where rows grow downwards.
        const int x0 = xOrigin + m_pFace->glyph->bitmap_left, y0 = yOrigin - m_pFace->glyph->bitmap_top;
        const auto cover = [&](int px, int py, uint8_t nValue) {
            // Slanted or turned glyphs may reach beyond the atlas; those pixels are dropped here,
            // not written outside the buffer.
            if (px >= 0 && px < nWidth && py >= 0 && py < nHeight) {
                uint8_t& nTexel = arrCoverage[size_t(py) * size_t(nWidth) + size_t(px)];
                // The larger value wins, so a line or a neighbour's overhang does not erase
                // coverage that is already there.
                nTexel = std::max(nTexel, nValue);
            }
        };
        for (int row = 0; row < int(bitmap.rows); ++row) {
            // Rows are stepped by the bitmap's pitch, which may be larger than its width.
            for (int col = 0; col < int(bitmap.width); ++col)
                cover(x0 + col, y0 + row, bitmap.buffer[row * bitmap.pitch + col]);
        }
        // The lines run over the whole advance, blanks included, and each of their pixels is
        // turned like the glyph, so they follow the escapement.
        for (const auto& [bOn, nTop] : {std::pair{m_bUnderline, m_nUnderlineTop}, std::pair{m_bStrikeOut, m_nStrikeOutTop}}) {
            for (int row = 0; bOn && row < m_nLineThickness; ++row) {
                for (int col = 0; col < nAdvance; ++col) {
                    const auto [px, py] = turned(col, m_nAscent + nTop + row);
                    cover(px, py, 0xFF);
                }
            }
        }
    }

private:
    // Index 0 is the face's missing glyph; the other characters go through the code page to their
    // Unicode value.
    FT_UInt GlyphIndex(uint8_t c) const { return c < 32 ? 0 : FT_Get_Char_Index(m_pFace, FT_ULong(CodePage()[c])); }

    // The lines' rows below the baseline (negative above it) and their thickness, in pixels of the size:
    // the face's own underline and strike-out metrics where it has them.
    void PlaceLines()
    {
        // y_scale takes font units to 1/64 pixel. With 2048 units per em at 16 pixels, 128 units
        // make one pixel, so an underline position of -256 becomes 2 rows below the baseline.
        const FT_Fixed nScale = m_pFace->size->metrics.y_scale;
        m_nLineThickness = std::max(1, int(FT_MulFix(m_pFace->underline_thickness, nScale) >> 6));
        m_nUnderlineTop = std::max(1, int(-FT_MulFix(m_pFace->underline_position, nScale) >> 6));
        const auto* pOs2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_pFace, FT_SFNT_OS2));
        m_nStrikeOutTop = pOs2 && pOs2->yStrikeoutPosition > 0
                              ? -int(FT_MulFix(pOs2->yStrikeoutPosition, nScale) >> 6)
                              : -std::max(1, m_nAscent / 3);
    }

    FT_Library m_pLibrary = nullptr;
    FT_Face m_pFace = nullptr;
    int m_nAscent = 0;
    int m_nHeight = 1;
    bool m_bUnderline = false, m_bStrikeOut = false;
    int m_nLineThickness = 1, m_nUnderlineTop = 1, m_nStrikeOutTop = -1;
    // The shear alone (measuring) and the shear turned by the escapement (painting).
    FT_Matrix m_shear{0x10000, 0, 0, 0x10000};
    FT_Matrix m_painted{0x10000, 0, 0, 0x10000};
    double m_fCos = 1.0, m_fSin = 0.0;
};

// Lays the alphabet out in an atlas of W x H: false when it does not fit. With a coverage buffer the
// glyphs are painted and their boxes stored.
bool PaintAlphabet(CFontRasteriser& rasteriser, int W, int H, uint32_t& nSpacing, SFontGlyph* pGlyphs,
                   std::vector<uint8_t>* pCoverage)
{
    const int ch = rasteriser.LineHeight();
    // The padding follows the line height: 19 rows give 5.7, rounded up to 6 texels on either
    // side. It is set on each call, so it fits the size last laid out.
    nSpacing = uint32_t(std::ceil(float(ch) * 0.3f));
    const int s = int(nSpacing);
    int x = s, y = 0;
    for (int c = 0; c < FONT_GLYPHS; ++c) {
        const int cw = rasteriser.Advance(uint8_t(c));
        // Starts a new row when the cell and its right padding would cross the edge; the extra
        // texel in the step keeps an empty row between lines of glyphs.
        if (x + cw + s > W) {
            x = s;
            y += ch + 1;
        }
        // The trial run and the painting run share these decisions, so a size that passed the
        // trial also holds the painted alphabet.
        if (y + ch > H)
            return false;
        if (pCoverage) {
            rasteriser.Paint(uint8_t(c), x, y, *pCoverage, W, H);
            // The box includes the padding and is stored as fractions of the atlas. With s = 6,
            // the first cell at x = 6 and 10 wide covers texels 0 to 22.
            pGlyphs[c] = {float(x - s) / float(W), float(y) / float(H), float(x + cw + s) / float(W),
                          float(y + ch) / float(H)};
        }
        // Cell plus both paddings, so neighbouring boxes touch without overlapping: after the cell
        // at 6 with width 10 the next one starts at 28.
        x += cw + 2 * s;
    }
    return true;
}

// The member order is the vertex format set in BeginDraw: transformed position with rhw, diffuse
// colour, one pair of texture coordinates. Vertices are copied as raw bytes, so the size must
// match the stride.
struct STextVertex {
    float x, y, z, rhw;
    uint32_t nColour;
    float u, v;
};
static_assert(sizeof(STextVertex) == FONT_VERTEX_STRIDE);

// Multiplies the atlas texel by the vertex colour. Covered texels are white, so the text takes the
// vertex colour, and the coverage scales its alpha.
const char* const TEXT_SHADER[] = {"ps_2_0", "dcl t0.xy", "dcl v0.xyzw", "dcl_2d s0", "texld r0, t0, s0",
                                   "mul r0, r0, v0", "mov oC0, r0"};

bool GlyphsValid(const SFontGlyph* pGlyphs)
{
    for (int i = 0; i < FONT_GLYPHS; ++i) {
        for (const float f : {pGlyphs[i].fLeft, pGlyphs[i].fTop, pGlyphs[i].fRight, pGlyphs[i].fBottom}) {
            // Written as a negated range test so that a NaN from a damaged file is refused too; it
            // would pass a test for "below 0 or above 1".
            if (!(f >= 0.0f && f <= 1.0f))
                return false;
        }
    }
    return true;
}

} // namespace

// Drops whatever is not a letter, digit, '-' or '_' and stops at 64 characters; null gives an
// empty name. Separators and dots fall out, so the result cannot name another folder.
std::string c_D3DFONT::SanitiseFaceName(const char* szFace)
{
    std::string strTitle;
    for (const char* p = szFace ? szFace : ""; *p && strTitle.size() < 64; ++p) {
        // The cast matters: passing a negative char to isalnum is undefined.
        if (std::isalnum(uint8_t(*p)) || *p == '-' || *p == '_')
            strTitle += *p;
    }
    return strTitle;
}

c_D3DFONT::~c_D3DFONT()
{
    ReleaseVertexBuffer();
    // The interface may already be gone at shutdown; the texture can be handed back only while it
    // exists.
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && m_pTexture)
        pInterface->ReleaseTexture(m_pTexture, 1);
}

// Makes the font ready to draw, from the cache or anew. A refused cache file is not fatal, because
// Build follows; false comes back when that fails as well.
bool c_D3DFONT::Create(const char* szFace, int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       int bItalic, int bUnderline, int bStrikeOut, int nCharSet)
{
    m_strFace = std::string(szFace ? szFace : "").substr(0, 511);
    // This order is an agreement: Build, Load, WriteCache and Recreate address the values by
    // index, with height at 0, width at 1, escapement at 2, weight at 4 and the character set at
    // 8.
    const int32_t arrValues[9] = {nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, bStrikeOut,
                                  nCharSet};
    std::copy(arrValues, arrValues + 9, m_arrValues);
    // Reset because Recreate runs this on a used font, whose scale may have been shrunk by its
    // last Build.
    m_fScale = 1.0f;
    m_nSpacing = 0;
    // The face name comes from data: only its safe form reaches the file name.
    char szName[160];
    std::snprintf(szName, sizeof(szName), "FNT_%s_%i_%i_%i_%i_%i_%i_%i_%i_%i.xfn",
                  SanitiseFaceName(m_strFace.c_str()).c_str(), nHeight, nWidth, nEscapement, nOrientation, nWeight,
                  bItalic, bUnderline, bStrikeOut, nCharSet);
    const char* szRoot = GetEngineDataRoot();
    // Each value is part of the name, so fonts that differ in one of them use separate files:
    // "FNT_CourierNew_12_0_0_0_700_0_0_0_1.xfn". Without a data root the path stays empty, which
    // turns the cache off.
    m_strCachePath = szRoot && *szRoot ? WithSlash(ToHostPath(szRoot).GetText()) + "FontsCache/" + szName : std::string();
    bool bLoaded = false;
    if (!m_strCachePath.empty() && FileExists(m_strCachePath)) {
        if (c_PARSER* pReader = CreateBinaryReadParser(m_strCachePath.c_str(), nullptr)) {
            bLoaded = Load(*pReader);
            delete pReader;
        }
        if (!bLoaded)
            REPORT_ERROR("Damaged font cache [%s] refused: the font is made anew !", m_strCachePath.c_str());
    }
    if (!bLoaded && !Build()) {
        REPORT_ERROR("Cannot create font [%s] !", m_strFace.c_str());
        return false;
    }
    RecreateVertexBuffer();
    return true;
}

// Repeats Create with the stored description. The numbers are passed by value, so Create may
// overwrite m_arrValues on the way.
bool c_D3DFONT::Recreate()
{
    const std::string strFace = m_strFace;
    const int32_t* v = m_arrValues;
    return Create(strFace.c_str(), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
}

// Reads into locals and takes them over after the checks, so a file refused by them leaves the
// font's members as they were.
bool c_D3DFONT::Load(c_PARSER& reader)
{
    char szName[512] = {};
    int32_t arrRead[9] = {};
    int32_t nSpacing = 0, nWidth = 0, nHeight = 0;
    float fScale = 1.0f;
    SFontGlyph arrGlyphs[FONT_GLYPHS];
    const bool bHeader =
        reader.GetString("FontName", szName, sizeof(szName), 1) && reader.GetInt("FontWidth", &arrRead[1], 1) &&
        reader.GetInt("FontHeight", &arrRead[0], 1) && reader.GetInt("FontESC", &arrRead[2], 1) &&
        reader.GetInt("FontOrient", &arrRead[3], 1) && reader.GetInt("FontWeight", &arrRead[4], 1) &&
        reader.GetBool("FontItalic", &arrRead[5], 1) && reader.GetBool("FontUnderline", &arrRead[6], 1) &&
        reader.GetBool("FontStrOut", &arrRead[7], 1) && reader.GetInt("FontChSet", &arrRead[8], 1) &&
        reader.GetFloat("FontScale", &fScale, 1) && reader.GetInt("FontSpacing", &nSpacing, 1) &&
        reader.GetData("FontCoords", arrGlyphs, int(sizeof(arrGlyphs)), 1) &&
        reader.GetInt("FontTexX", &nWidth, 1) && reader.GetInt("FontTexY", &nHeight, 1);
    // Sizes are limited before anything is allocated from them, and the texel block must be
    // exactly two bytes per texel: a 256 x 256 atlas needs 131072. The scale has to be above 0, as
    // the measuring methods divide by it.
    if (!bHeader || nWidth <= 0 || nHeight <= 0 || nWidth > MAX_ATLAS_EDGE || nHeight > MAX_ATLAS_EDGE ||
        !(fScale > 0.0f && fScale <= 1.0f) || nSpacing < 0 || nSpacing >= nWidth || !GlyphsValid(arrGlyphs) ||
        reader.GetDataLength("FontTexData") != int64_t(nWidth) * nHeight * 2)
        return false;
    std::vector<uint16_t> arrTexels(size_t(nWidth) * size_t(nHeight));
    if (!reader.GetData("FontTexData", arrTexels.data(), int(arrTexels.size() * 2), 1))
        return false;
    m_fScale = fScale;
    m_nSpacing = uint32_t(nSpacing);
    std::memcpy(m_arrGlyphs, arrGlyphs, sizeof(arrGlyphs));
    return MakeTexture(nWidth, nHeight, arrTexels);
}

// Finds an atlas size by trial layouts, then paints once, converts the coverage to texels, uploads
// them and writes the cache.
bool c_D3DFONT::Build()
{
    CFontRasteriser rasteriser;
    const std::string strPath = FindFaceFile(m_strFace.c_str(), m_arrValues[4] >= 700);
    if (!rasteriser.Open(strPath, m_arrValues[5] != 0, m_arrValues[6] != 0, m_arrValues[7] != 0, m_arrValues[2]) ||
        !rasteriser.SetSize(m_arrValues[0], m_arrValues[1], m_fScale)) {
        REPORT_ERROR("Cannot open font face [%s] !", strPath.c_str());
        return false;
    }
    // Doubles the edge from 128 until a trial layout fits or the limit is reached; the trial runs
    // measure but paint nothing.
    int W = 128;
    while (!PaintAlphabet(rasteriser, W, W, m_nSpacing, nullptr, nullptr) && W < MAX_ATLAS_EDGE)
        W *= 2;
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    // Without an interface, or with a device that reports 0, the limit is MAX_ATLAS_EDGE alone.
    const uint32_t nMaxWidth = pInterface ? pInterface->GetDevice()->GetCaps().nMaxTextureWidth : 0;
    const int M = nMaxWidth ? int(std::min<uint32_t>(nMaxWidth, MAX_ATLAS_EDGE)) : MAX_ATLAS_EDGE;
    if (W > M) {
        // Beyond the largest texture the glyphs shrink in steps of 0.9; drawing scales them back up.
        m_fScale = float(M) / float(W);
        W = M;
        // The first pass tries the plain ratio. With 4096 needed and 2048 allowed, the scales are
        // 0.5, 0.45, 0.405 and so on, each measured again at its real pixel size.
        for (int nPass = 0;; ++nPass) {
            if (nPass)
                m_fScale *= 0.9f;
            if (!rasteriser.SetSize(m_arrValues[0], m_arrValues[1], m_fScale))
                return false;
            // The lower bound ends the search for a font that does not fit at a sensible size; the
            // painting below then reports it.
            if (PaintAlphabet(rasteriser, W, W, m_nSpacing, nullptr, nullptr) || m_fScale < 0.01f)
                break;
        }
    }
    std::vector<uint8_t> arrCoverage(size_t(W) * size_t(W), 0);
    if (!PaintAlphabet(rasteriser, W, W, m_nSpacing, m_arrGlyphs, &arrCoverage))
        REPORT_ERROR(nullptr);
    std::vector<uint16_t> arrTexels(arrCoverage.size());
    for (size_t i = 0; i < arrCoverage.size(); ++i) {
        // Keeps the upper four bits as alpha and sets red, green and blue to full: coverage 0x80
        // becomes 0x8FFF. Coverage below 16 gives a texel of 0.
        const uint16_t a = uint16_t(arrCoverage[i] >> 4);
        arrTexels[i] = a ? uint16_t(a * 4096 + 4095) : 0;
    }
    if (!MakeTexture(W, W, arrTexels))
        return false;
    WriteCache(arrTexels, W, W);
    return true;
}

// Replaces the font's texture by a 4444 one holding the texels; the old one is released first, so
// repeated calls do not pile up textures.
bool c_D3DFONT::MakeTexture(int nWidth, int nHeight, const std::vector<uint16_t>& arrTexels)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return false;
    if (m_pTexture)
        pInterface->ReleaseTexture(m_pTexture, 1);
    m_pTexture = pInterface->CreateRenderTarget(nWidth, nHeight, GFXFMT_A4R4G4B4, 0, 0);
    SGfxLockedRect locked;
    if (!m_pTexture || !m_pTexture->m_pTexture || m_pTexture->m_pTexture->LockRect(0, locked, nullptr, 0) != GFX_OK) {
        REPORT_ERROR("Cannot lock font surface !");
        return false;
    }
    // Copied row by row, because the locked surface's pitch may be larger than the two bytes per
    // texel of a row.
    for (int y = 0; y < nHeight; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * locked.nPitch, &arrTexels[size_t(y) * size_t(nWidth)],
                    size_t(nWidth) * 2);
    m_pTexture->m_pTexture->UnlockRect(0);
    return true;
}

// Stores the finished atlas with its description. Nothing is returned: a font without a cache
// works the same and is built again next time.
void c_D3DFONT::WriteCache(const std::vector<uint16_t>& arrTexels, int nWidth, int nHeight) const
{
    if (m_strCachePath.empty())
        return;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(m_strCachePath).parent_path(), error);
    // A folder that cannot be written only means no cache.
    FILE* pProbe = std::fopen(m_strCachePath.c_str(), "wb");
    if (!pProbe)
        return;
    // Closed before the writer is made on the same path, so the file is not held open twice.
    std::fclose(pProbe);
    c_PARSER* pWriter = CreateBinaryWriteParser(m_strCachePath.c_str());
    if (!pWriter)
        return;
    // Names and types have to match those Load asks for, since it refuses a file in which one of
    // them is missing.
    pWriter->PutString("FontName", m_strFace.c_str());
    pWriter->PutInt("FontWidth", m_arrValues[1]);
    pWriter->PutInt("FontHeight", m_arrValues[0]);
    pWriter->PutInt("FontESC", m_arrValues[2]);
    pWriter->PutInt("FontOrient", m_arrValues[3]);
    pWriter->PutInt("FontWeight", m_arrValues[4]);
    pWriter->PutBool("FontItalic", m_arrValues[5]);
    pWriter->PutBool("FontUnderline", m_arrValues[6]);
    pWriter->PutBool("FontStrOut", m_arrValues[7]);
    pWriter->PutInt("FontChSet", m_arrValues[8]);
    pWriter->PutFloat("FontScale", m_fScale);
    pWriter->PutInt("FontSpacing", int32_t(m_nSpacing));
    pWriter->PutData("FontCoords", m_arrGlyphs, int(sizeof(m_arrGlyphs)));
    pWriter->PutInt("FontTexX", nWidth);
    pWriter->PutInt("FontTexY", nHeight);
    pWriter->PutData("FontTexData", arrTexels.data(), int(arrTexels.size() * 2));
    delete pWriter;
}

void c_D3DFONT::ReleaseVertexBuffer()
{
    if (m_pVertexBuffer)
        m_pVertexBuffer->Release();
    // Cleared so that a second call does nothing and DrawText sees that there is no buffer.
    m_pVertexBuffer = nullptr;
}

// Can be called at any time, as it drops the old buffer first. On failure the pointer stays null,
// and DrawText then returns without drawing.
void c_D3DFONT::RecreateVertexBuffer()
{
    ReleaseVertexBuffer();
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface ||
        pInterface->GetDevice()->CreateVertexBuffer(FONT_VERTEX_BUFFER_BYTES, GFXUSAGE_DYNAMIC, 0, &m_pVertexBuffer) !=
            GFX_OK) {
        REPORT_ERROR("Cannot create font vertex buffer !");
        m_pVertexBuffer = nullptr;
    }
}

// For a spacing of 3 texels and glyphs shrunk to 0.5 this gives 6 screen pixels.
float c_D3DFONT::ScreenSpacing() const
{
    // The padding lies in the atlas, shrunk with the glyphs: it grows back with them.
    return float(m_nSpacing) / m_fScale;
}

// Width of the whole box, padding included, in screen pixels. A box of 22 texels gives 22 at full
// size and 44 for an atlas shrunk to 0.5; without a texture it is 0.
float c_D3DFONT::GlyphWidth(uint8_t c, float fScale) const
{
    const float fAtlas = m_pTexture ? float(m_pTexture->m_nWidth) : 0.0f;
    return (m_arrGlyphs[c].fRight - m_arrGlyphs[c].fLeft) * fAtlas / m_fScale * fScale;
}

// The boxes are all one text line high, which is why the other methods use character 0 for the
// line step.
float c_D3DFONT::GlyphHeight(uint8_t c, float fScale) const
{
    const float fAtlas = m_pTexture ? float(m_pTexture->m_nHeight) : 0.0f;
    return (m_arrGlyphs[c].fBottom - m_arrGlyphs[c].fTop) * fAtlas / m_fScale * fScale;
}

// The width is that of the widest line and the height counts one line plus one per line break, so
// an empty text still has a height and a trailing break adds a line.
SFontExtent c_D3DFONT::GetTextExtent(const char* szText, float fScale) const
{
    if (!szText)
        return {};
    const float fLine = GlyphHeight(0, 1.0f), fPad = 2.0f * ScreenSpacing();
    float fWidth = 0.0f, fLineWidth = 0.0f, fHeight = fLine;
    for (const char* p = szText; *p; ++p) {
        if (*p == '\n') {
            fHeight += fLine;
            fLineWidth = 0.0f;
        } else if (*p != '\r') {
            // Removing both paddings leaves the character's advance: a box of 22 with a padding of
            // 6 counts as 10.
            fLineWidth += GlyphWidth(uint8_t(*p), 1.0f) - fPad;
            fWidth = std::max(fWidth, fLineWidth);
        }
    }
    return {int(fWidth * fScale), int(fHeight * fScale)};
}

// Sets the states for flat, blended text. It uses the interface without a test, so the caller has
// to make sure that there is one.
void c_D3DFONT::BeginDraw()
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetProgram(nullptr);
    owner.SetRenderState(GFXRS_ZENABLE, 0);
    owner.SetRenderState(GFXRS_ALPHABLENDENABLE, 1);
    owner.SetRenderState(GFXRS_SRCBLEND, GFXBLEND_SRCALPHA);
    owner.SetRenderState(GFXRS_DESTBLEND, GFXBLEND_INVSRCALPHA);
    // Drops pixels whose alpha is below 8 of 255. The faintest atlas step, 1 of 15, is 17, so with
    // an opaque colour just the empty texels go.
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 1);
    owner.SetRenderState(GFXRS_ALPHAREF, 8);
    owner.SetRenderState(GFXRS_ALPHAFUNC, GFXCMP_GREATEREQUAL);
    owner.SetRenderState(GFXRS_CULLMODE, GFXCULL_NONE);
    owner.SetTexture(0, m_pTexture ? m_pTexture->m_pTexture : nullptr);
    owner.SetSamplerState(0, GFXSAMP_MINFILTER, GFXTEXF_POINT);
    owner.SetSamplerState(0, GFXSAMP_MAGFILTER, GFXTEXF_POINT);
    owner.SetSamplerState(0, GFXSAMP_MIPFILTER, GFXTEXF_NONE);
    owner.SetVertexShader(nullptr);
    owner.SetPixelShader(PixelShaderFromLines(owner, TEXT_SHADER, int(std::size(TEXT_SHADER))));
    owner.SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1);
}

// Puts depth and alpha test back and unbinds shader and texture. Blending, culling and the sampler
// filters keep the values from BeginDraw.
void c_D3DFONT::EndDraw()
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    owner.SetFVF(0);
    owner.SetPixelShader(nullptr);
    owner.SetRenderState(GFXRS_ALPHATESTENABLE, 0);
    owner.SetTexture(0, nullptr);
    owner.SetRenderState(GFXRS_ZENABLE, 1);
}

// Ends one batch and, with bRelock, opens the next. pLocked and nVertices belong to the caller and
// are updated here; with no vertices collected the call just locks the buffer, which is how
// DrawText starts.
void c_D3DFONT::FlushBatch(uint8_t*& pLocked, uint32_t& nVertices, bool bRelock)
{
    c_D3DINTERFACE& owner = *GetD3DInterface();
    // Unlocked before the draw call, as a buffer must not be drawn from while it is mapped.
    if (pLocked)
        m_pVertexBuffer->Unlock();
    pLocked = nullptr;
    if (nVertices) {
        owner.SetFVF(GFXFVF_XYZRHW | GFXFVF_DIFFUSE | GFXFVF_TEX1);
        owner.SetStreamSource(0, m_pVertexBuffer, 0, FONT_VERTEX_STRIDE);
        owner.DrawPrimitive(GFXPT_TRIANGLELIST, 0, nVertices / 3);
    }
    nVertices = 0;
    owner.InvalidateStateCache(0);
    void* pData = nullptr;
    // Discarding gives fresh memory, so there is no wait for the batch just drawn. If the lock
    // fails, pLocked stays null and DrawText skips its quads.
    if (bRelock && m_pVertexBuffer->Lock(0, 0, &pData, GFXLOCK_DISCARD) == GFX_OK)
        pLocked = static_cast<uint8_t*>(pData);
}

// Lays the text out from left to right and collects clipped quads in the vertex buffer. arrClip is
// left, top, right, bottom; pStart, if given, replaces its top-left corner as the starting point
// but not as the clip.
void c_D3DFONT::DrawText(const char* szText, const int arrClip[4], uint32_t nColour, const int* pStart,
                         const uint32_t* pColours, float fScale)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!arrClip || !szText || !pInterface || !m_pTexture || !m_pVertexBuffer)
        return;
    BeginDraw();
    const float fLeft = float(pStart ? pStart[0] : arrClip[0]);
    const float fPad = ScreenSpacing() * fScale;
    // Starts one padding further left, so that the first character's cell, not its empty border,
    // begins at fLeft.
    float x = fLeft - fPad, y = float(pStart ? pStart[1] : arrClip[1]);
    pInterface->InvalidateStateCache(0);
    uint8_t* pLocked = nullptr;
    uint32_t nVertices = 0;
    FlushBatch(pLocked, nVertices, true);
    const float cl = float(arrClip[0]), ct = float(arrClip[1]), cr = float(arrClip[2]), cb = float(arrClip[3]);
    for (size_t i = 0; szText[i]; ++i) {
        const uint8_t c = uint8_t(szText[i]);
        if (c == '\n') {
            x = fLeft - fPad;
            y += GlyphHeight(0, fScale);
            continue;
        }
        if (c == '\r')
            continue;
        const float w = GlyphWidth(c, fScale), h = GlyphHeight(c, fScale);
        // Indexed by the byte's position in the text, so pColours needs an entry for line breaks
        // and blanks as well.
        const uint32_t nCharColour = pColours ? pColours[i] : nColour;
        // Moved by half a pixel so that texel centres fall on pixel centres for transformed
        // vertices, as Direct3D 9 rasterises them; point sampling would otherwise pick
        // neighbouring texels.
        const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x + w - 0.5f, y1 = y + h - 0.5f;
        // A quad outside the clip is left out, but x still advances below, so the rest of the line
        // keeps its place.
        const bool bOutside = x1 < cl || y1 < ct || x0 >= cr || y0 >= cb;
        if (c != ' ' && !bOutside && pLocked && w > 0.0f && h > 0.0f) {
            // Cut to the clip rectangle, the texture coordinates in proportion.
            const SFontGlyph& g = m_arrGlyphs[c];
            const float qx0 = std::max(x0, cl), qy0 = std::max(y0, ct), qx1 = std::min(x1, cr), qy1 = std::min(y1, cb);
            // A quad from 10 to 30 cut at a left edge of 15 starts (15 - 10) / 20, a quarter, into
            // the glyph box.
            const float u0 = g.fLeft + (g.fRight - g.fLeft) * (qx0 - x0) / w;
            const float u1 = g.fLeft + (g.fRight - g.fLeft) * (qx1 - x0) / w;
            const float v0 = g.fTop + (g.fBottom - g.fTop) * (qy0 - y0) / h;
            const float v1 = g.fTop + (g.fBottom - g.fTop) * (qy1 - y0) / h;
            const STextVertex arrQuad[6] = {
                {qx0, qy1, 0.9f, 1.0f, nCharColour, u0, v1}, {qx0, qy0, 0.9f, 1.0f, nCharColour, u0, v0},
                {qx1, qy1, 0.9f, 1.0f, nCharColour, u1, v1}, {qx1, qy0, 0.9f, 1.0f, nCharColour, u1, v0},
                {qx1, qy1, 0.9f, 1.0f, nCharColour, u1, v1}, {qx0, qy0, 0.9f, 1.0f, nCharColour, u0, v0}};
            std::memcpy(pLocked + size_t(nVertices) * FONT_VERTEX_STRIDE, arrQuad, sizeof(arrQuad));
            nVertices += 6;
            // Tested after the quad is written, so up to FONT_BATCH_VERTICES + 6 vertices can be
            // in the buffer; its size has to cover that.
            if (nVertices > FONT_BATCH_VERTICES)
                FlushBatch(pLocked, nVertices, true);
        }
        // Boxes overlap by their paddings on screen, so that the cells lie side by side.
        x += w - 2.0f * fPad;
    }
    FlushBatch(pLocked, nVertices, false);
    EndDraw();
}

// Produces six vertices of six floats per visible character: the glyph's centre, its vertical
// corner offset, u, v and the horizontal corner offset. The text is centred about the origin.
void c_D3DFONT::BuildText3D(const char* szText, std::vector<float>& arrVertices) const
{
    arrVertices.clear();
    if (!szText)
        return;
    size_t nGlyphs = 0;
    for (const char* p = szText; *p; ++p)
        nGlyphs += *p != '\n' && *p != '\r' && *p != ' ';
    // Without a visible character the bounds below would keep their starting values, so blank text
    // ends with an empty list.
    if (!nGlyphs)
        return;
    arrVertices.reserve(nGlyphs * 36);
    const float fLine = GlyphHeight(0, 1.0f), fPad = 2.0f * ScreenSpacing();
    float x = 0.0f, y = 0.0f;
    float arrMin[2] = {1e8f, 1e8f}, arrMax[2] = {-1e8f, -1e8f};
    for (const char* p = szText; *p; ++p) {
        const uint8_t c = uint8_t(*p);
        if (c == '\n') {
            x = 0.0f;
            y += fLine;
            continue;
        }
        if (c == '\r')
            continue;
        const float w = GlyphWidth(c, 1.0f), h = GlyphHeight(c, 1.0f);
        if (c != ' ') {
            // The bounds collect glyph centres and not box edges, so the centring below goes by
            // the centres of the outermost characters.
            const float cx = x - 0.5f + w / 2.0f, cy = y - 0.5f + h / 2.0f;
            arrMin[0] = std::min(arrMin[0], cx);
            arrMin[1] = std::min(arrMin[1], cy);
            arrMax[0] = std::max(arrMax[0], cx);
            arrMax[1] = std::max(arrMax[1], cy);
            const SFontGlyph& g = m_arrGlyphs[c];
            const float arrCorners[6][4] = {{-w / 2, h / 2, g.fLeft, g.fTop},    {-w / 2, -h / 2, g.fLeft, g.fBottom},
                                            {w / 2, h / 2, g.fRight, g.fTop},    {w / 2, -h / 2, g.fRight, g.fBottom},
                                            {w / 2, h / 2, g.fRight, g.fTop},    {-w / 2, -h / 2, g.fLeft, g.fBottom}};
            // The offsets stay apart from the centre, with the height offset third and the width
            // offset last; the scaling loop below relies on these positions.
            for (const auto& corner : arrCorners)
                arrVertices.insert(arrVertices.end(), {cx, cy, corner[1], corner[2], corner[3], corner[0]});
        }
        x += w - fPad;
    }
    // Equals minus the middle of the bounds: centres from 10 to 50 are shifted by -30 and then run
    // from -20 to 20.
    const float fShiftX = -arrMin[0] - (arrMax[0] - arrMin[0]) / 2.0f;
    const float fShiftY = -arrMin[1] - (arrMax[1] - arrMin[1]) / 2.0f;
    // Positions and corner offsets are divided by 64; elements 3 and 4 are texture coordinates and
    // must stay as they are.
    for (size_t i = 0; i < arrVertices.size(); i += 6) {
        arrVertices[i] = (arrVertices[i] + fShiftX) / 64.0f;
        arrVertices[i + 1] = (arrVertices[i + 1] + fShiftY) / 64.0f;
        arrVertices[i + 2] /= 64.0f;
        arrVertices[i + 5] /= 64.0f;
    }
}
