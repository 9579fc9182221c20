/*
 * Turns a font description into an open face, a table of character widths and glyph images
 * rendered on demand into texture pages. Create does the fixed part: file image, face, widths,
 * then one scratch bitmap sized from the widest character. GetGlyph does the rest: a glyph missing
 * from the atlas gets a cell at the pen, is drawn into the scratch bitmap and is copied to the
 * page, shadow first and text over it. The pen moves left to right and row by row on the last page
 * only, and cells are never given back singly.
 */
#include "gamecore/Interface/Items/InterfaceFont.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/FreeTypeLibrary.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ScrambledFile.h"
#include "enginecore/StdLib/Stream.h"
#include "gamecore/Interface/Items/FontWidthCache.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/SettingsKey.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

constexpr uint16_t CHAR_LINE_FEED = 10;
constexpr uint16_t CHAR_WIDEST = 1;
constexpr uint32_t PIXEL_ALPHA = 0xF000;

// Page edges come in four sizes: 32, 64, 128 or 256.
int PageEdge(int nNeeded)
{
    // The smallest edge that fits is taken: 40 gives 64, and anything above 128 gives 256. A need
    // above 256 also gets 256, so PlaceGlyph still compares the cell with the page.
    for (int nEdge = 32; nEdge < FONT_MAX_PAGE_EDGE; nEdge *= 2) {
        if (nNeeded <= nEdge)
            return nEdge;
    }
    return FONT_MAX_PAGE_EDGE;
}

// The value goes only into the width cache key: another charset makes the cache miss but does not
// change how glyphs are measured or drawn.
int ReadCharset()
{
    CRegistryKeyPair key = OpenSettingsKey("Interface");
    return key.IsOpen() ? int(key.ReadDwordOrDefault("Charset", 1)) : 1;
}

// The colour's top 4 bits of red, green and blue as an A4R4G4B4 pixel without alpha.
uint16_t ColourToPixel(uint32_t nColour)
{
    // For example 0xFFFF8040 becomes 0x0F84; the caller adds the alpha bits from the glyph.
    return uint16_t(((nColour >> 20) & 0xF) << 8 | ((nColour >> 12) & 0xF) << 4 | ((nColour >> 4) & 0xF));
}

// Text over shadow: the new pixel by its alpha over an opaque result.
uint16_t BlendPixel(uint16_t nOld, uint16_t nNew)
{
    // Where no shadow lies beneath, the new pixel keeps its own alpha, so the text's soft edges
    // stay soft.
    if ((nOld & PIXEL_ALPHA) == 0)
        return nNew;
    // Old 0xF000 under new 0x8CCC: k is 8/15, each channel becomes 12 * 8/15 = 6.4, cut to 6, and
    // the result is 0xF666.
    const float k = float(nNew >> 12) / 15.0f;
    uint16_t nResult = PIXEL_ALPHA;
    for (int nShift = 0; nShift < 12; nShift += 4) {
        const float fOld = float((nOld >> nShift) & 0xF), fNew = float((nNew >> nShift) & 0xF);
        nResult |= uint16_t(uint16_t(fOld * (1.0f - k) + fNew * k) << nShift);
    }
    return nResult;
}

std::map<std::string, std::vector<uint8_t>>& FontFiles()
{
    static std::map<std::string, std::vector<uint8_t>> s_mapFiles;
    return s_mapFiles;
}

// The width table's entry of the character: its advance, or its box when that is wider; 0 when the glyph
// cannot be loaded.
uint8_t MeasureGlyphWidth(CTrueTypeFont& face, uint16_t nChar)
{
    if (face.GetGlyph(nChar, GLYPH_METRICS) != 0)
        return 0;
    const CTrueTypeGlyph& glyph = face.CurrentGlyph();
    const int nBox = glyph.m_nRight - glyph.m_nLeft;
    return uint8_t(nBox == 0 ? glyph.m_nAdvance : std::max(nBox, glyph.m_nAdvance));
}

} // namespace

const std::vector<uint8_t>* GetFontFileImage(const char* szFileName)
{
    std::string strKey(szFileName);
    // Lower case is for the key only, so that spellings differing in case share one image; the
    // file is opened by the name as given.
    std::transform(strKey.begin(), strKey.end(), strKey.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto it = FontFiles().find(strKey);
    if (it != FontFiles().end())
        return &it->second;
    std::vector<uint8_t> arrImage;
    // A failed load is not remembered: the next call for the name tries the file again and reports
    // again.
    if (!LoadScrambledFile(arrImage, szFileName)) {
        REPORT_ERROR("Font %s not found!", szFileName);
        return nullptr;
    }
    // Map entries do not move when others are added, so the returned pointer holds until
    // FreeFontFiles.
    return &FontFiles().emplace(strKey, std::move(arrImage)).first->second;
}

// Every pointer that GetFontFileImage returned is invalid after this.
void FreeFontFiles()
{
    FontFiles().clear();
}

CInterfaceFont::CInterfaceFont()
    : m_arrGlyphs(FONT_CHARS)
{
    // Marks character 0 as present, so it is never placed or rendered. Its record keeps page -1,
    // for which GetGlyph returns no page.
    m_arrInAtlas[0] = 1;
}

CInterfaceFont::~CInterfaceFont()
{
    m_face.CloseFace();
    ReleasePages();
}

// Leaves the atlas bits and glyph records as they are, which is enough for the destructor, its one
// caller; on a font still in use they would refer to pages that are gone.
void CInterfaceFont::ReleasePages()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    for (c_D3DTEXTURE* pPage : m_arrPages) {
        if (pInterface && pPage)
            pInterface->ReleaseTexture(pPage, 1);
    }
    m_arrPages.clear();
}

bool CInterfaceFont::Load(int nNameLength, CSStream& stream)
{
    SFontDescription description;
    description.strName.resize(size_t(std::max(nNameLength, 0)));
    uint16_t nSize = 0, nWeight = 0;
    uint8_t nShadowX = 0, nShadowY = 0;
    // The chain reads the fields in file order and stops at the first failure, so the order of the
    // tests is the record's layout. Create is not reached then, and the font stays as it was.
    if (stream.Read(description.strName.data(), int(description.strName.size())) != int(description.strName.size()) ||
        !stream.ReadU16(nSize) || !stream.ReadU16(nWeight) || !stream.ReadU8(description.nStyle) ||
        !stream.ReadU8(nShadowX) || !stream.ReadU8(nShadowY) || !stream.ReadU32(description.nTextColour) ||
        !stream.ReadU32(description.nShadowColour) || !stream.IsOk())
        return false;
    // The stream gives unsigned values; the casts bring back the sign, so a shadow byte of 0xFE
    // means -2.
    description.nSize = int16_t(nSize);
    description.nWeight = int16_t(nWeight);
    description.nShadowX = int8_t(nShadowX);
    description.nShadowY = int8_t(nShadowY);
    return Create(description);
}

bool CInterfaceFont::Create(const SFontDescription& description)
{
    m_description = description;
    m_nShadowX = description.nShadowX;
    m_nShadowY = description.nShadowY;
    m_nTextColour = description.nTextColour;
    m_nShadowColour = description.nShadowColour;
    // A size of 20 at scale 1.5 opens the face at 30 pixels. The scale is read once here; a later
    // change does not resize the font.
    m_nPixelSize = int16_t(RoundInterfaceScaled(description.nSize, GetInterfaceScaleY()));
    const int nCharset = ReadCharset();
    const std::string strFile = "Fonts\\" + description.strName + ".dat";
    const std::vector<uint8_t>* pImage = GetFontFileImage(strFile.c_str());
    if (!pImage)
        return false;
    if (!GetFreeType() || m_nPixelSize <= 0)
        return false;
    if (!m_face.OpenFace(pImage->data(), pImage->size(), m_nPixelSize)) {
        REPORT_ERROR("Font %s cannot be opened at %d pixels", strFile.c_str(), m_nPixelSize);
        return false;
    }
    // Glyph cells live in pages of at most 256 pixels a side, addressed by bytes.
    if (m_face.GetHeight() + std::abs(m_nShadowY) > FONT_MAX_PAGE_EDGE || m_face.GetAscent() > 255 ||
        -m_face.GetDescent() > 255) {
        REPORT_ERROR("Font %s is too large for its glyph pages (%d pixels)", description.strName.c_str(), m_nPixelSize);
        m_face.CloseFace();
        return false;
    }
    m_nAscent = uint8_t(m_face.GetAscent());
    // The face gives the descent as a negative number below the baseline; it is kept positive, so
    // -5 is stored as 5.
    m_nDescent = uint8_t(-m_face.GetDescent());
    m_nHeight = m_face.GetHeight();

    std::vector<uint8_t> arrWidths(FONT_CHARS);
    BuildWidthTable(m_face, arrWidths.data(), description, m_nPixelSize, nCharset);
    SetupWidths(arrWidths.data());
    // Must follow SetupWidths, which finds m_nMaxWidth. The one bitmap then serves every glyph of
    // the font.
    return CreateGlyphBitmap(m_nMaxWidth, m_nHeight, m_bitmap);
}

// With no face open PlaceGlyph refuses every glyph, so GetGlyph returns no page but still gives
// cell sizes and advances. Ascent 12 and descent 3 make a height of 12 + 3 + 1 = 16.
void CInterfaceFont::CreateMetricsOnly(int nAscent, int nDescent, const uint8_t* pWidths, int nShadowX, int nShadowY)
{
    m_nShadowX = int8_t(nShadowX);
    m_nShadowY = int8_t(nShadowY);
    m_nAscent = uint8_t(nAscent);
    m_nDescent = uint8_t(nDescent);
    m_nHeight = nAscent + nDescent + 1;
    SetupWidths(pWidths);
    CreateGlyphBitmap(m_nMaxWidth, m_nHeight, m_bitmap);
}

// Resets every record to unplaced and the pen to the start, but leaves the atlas bits and pages
// alone, so it has to run before the first glyph is placed.
void CInterfaceFont::SetupWidths(const uint8_t* pWidths)
{
    m_nMaxWidth = 0;
    for (int c = 0; c < FONT_CHARS; ++c) {
        const uint8_t nWidth = c == FONT_CHAR_HARD_SPACE ? pWidths[FONT_CHAR_SPACE] : pWidths[c];
        m_arrGlyphs[size_t(c)] = {0, 0, nWidth, -1};
        // Character 0 keeps its width but does not count towards the maximum that sizes the bitmap
        // and the pages.
        if (c != 0)
            m_nMaxWidth = std::max<int32_t>(m_nMaxWidth, nWidth);
    }
    // These two widths are set after the loop, because the first needs the finished maximum and
    // both replace what the table says.
    m_arrGlyphs[CHAR_WIDEST].nWidth = uint8_t(m_nMaxWidth);
    m_arrGlyphs[FONT_CHAR_LINE_MARK].nWidth = 0;
    m_nPenX = m_nPenY = 0;
    m_nCurrentPage = 0;
}

void CInterfaceFont::BuildWidthTable(CTrueTypeFont& face, uint8_t* pWidths, const SFontDescription& description,
                                     int nPixelSize, int nCharset)
{
    const bool bUseCache = IsFontCacheEnabled();
    // The size in the key is the scaled one, so each interface scale that changes it has its own
    // cache entry. The shadow is left out because the table does not include it; users of the
    // widths add it themselves.
    const SFontCacheKey key{uint16_t(nPixelSize), uint16_t(description.nWeight), description.nStyle,
                            uint32_t(nCharset), description.strName};
    if (bUseCache && ReadFontCache(key, pWidths))
        return;
    // A glyph's metrics depend on the glyph alone, and loading one runs the face's hinting program: each
    // glyph is measured once, however many characters share it (every character the face lacks shares
    // its missing-glyph shape).
    std::unordered_map<uint32_t, uint8_t> widthOfGlyph;
    // The loop and the assignment after it write all 65536 entries, so nothing a failed cache read
    // left in pWidths survives.
    for (int c = 0; c < FONT_CHARS - 1; ++c) {
        const auto [it, bNew] = widthOfGlyph.try_emplace(face.GetGlyphIndex(uint16_t(c)), uint8_t(0));
        if (bNew)
            it->second = MeasureGlyphWidth(face, uint16_t(c));
        pWidths[c] = it->second;
    }
    pWidths[FONT_CHARS - 1] = 0;
    if (bUseCache)
        WriteFontCache(key, pWidths);
}

int CInterfaceFont::GetCharWidth(uint16_t nChar) const
{
    const int nWidth = m_arrGlyphs[nChar].nWidth;
    if (GetInterfaceFactor() == 1.0f || nWidth == 0)
        return nWidth;
    return std::max(1, ScaleToInterface(nWidth));
}

c_D3DTEXTURE* CInterfaceFont::GetGlyph(uint16_t nChar, int arrCell[4], int& nAdvance)
{
    // Has to come first: placing the glyph fills in the cell and page that are read below.
    const bool bPlaced = EnsureGlyph(nChar);
    const SGlyphRecord& glyph = m_arrGlyphs[nChar];
    arrCell[0] = glyph.x;
    arrCell[1] = glyph.y;
    // The cell is in page pixels and uses the table's width, while the advance uses the width
    // stretched by the interface factor. With x 40, width 10 and shadow -2 the cell ends at 52.
    arrCell[2] = glyph.x + glyph.nWidth + std::abs(m_nShadowX);
    arrCell[3] = glyph.y + m_nHeight + std::abs(m_nShadowY);
    nAdvance = std::abs(m_nShadowX) + GetCharWidth(nChar);
    if (!bPlaced || nChar == FONT_CHAR_SPACE || glyph.nPage < 0)
        return nullptr;
    return m_arrPages[size_t(glyph.nPage)];
}

bool CInterfaceFont::EnsureGlyph(uint16_t nChar)
{
    // A glyph that could not be placed gets no atlas bit, so each later request tries again.
    return IsInAtlas(nChar) || PlaceGlyph(nChar);
}

bool CInterfaceFont::PlaceGlyph(uint16_t nChar)
{
    if (!m_face.HasFace())
        return false;
    const int nCellWidth = m_arrGlyphs[nChar].nWidth + std::abs(m_nShadowX);
    const int nStep = m_nHeight + std::abs(m_nShadowY);
    // True only before the first page exists; afterwards m_nCurrentPage is the index of the last
    // page.
    if (m_nCurrentPage == int(m_arrPages.size()) && !AddPage())
        return false;
    c_D3DTEXTURE* pPage = m_arrPages.back();
    // A cell that no page can hold is refused instead of spilling over the page's edge.
    if (nCellWidth > pPage->m_nWidth || nStep > pPage->m_nHeight)
        return false;
    // On a page 64 wide with the pen at 50, a cell of 16 would end at 66, so it starts a new row.
    // If that row does not fit either, AddPage puts the pen at the corner of a new page; pPage
    // still means the old one and is not used further down.
    if (m_nPenX + nCellWidth > pPage->m_nWidth) {
        m_nPenY += nStep;
        m_nPenX = 0;
        if (m_nPenY + nStep > pPage->m_nHeight && !AddPage())
            return false;
    }
    SGlyphRecord& glyph = m_arrGlyphs[nChar];
    glyph.x = uint8_t(m_nPenX);
    glyph.y = uint8_t(m_nPenY);
    glyph.nPage = int16_t(m_arrPages.size() - 1);
    m_nPenX += nCellWidth;
    // Needs the record and must run while this is the newest cell: the copy spans the whole bitmap
    // width, beyond a narrow cell, so drawing an older glyph again could overwrite its right-hand
    // neighbours.
    RenderGlyph(nChar);
    return true;
}

bool CInterfaceFont::AddPage()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return false;
    // The extra 32 leaves room for the shadow beside the widest glyph: a maximum of 20 needs 52
    // and gets 64. The height is chosen for one row, and more fit only by rounding: a step of 16
    // gets 32 and two rows, a step of 20 gets 32 and one.
    const int nWidth = PageEdge(std::abs(m_nMaxWidth) + 32);
    const int nHeight = PageEdge(m_nHeight + std::abs(m_nShadowY));
    c_D3DTEXTURE* pPage = pInterface->CreateRenderTarget(nWidth, nHeight, GFXFMT_A4R4G4B4, 0, 0);
    if (!pPage)
        return false;
    m_arrPages.push_back(pPage);
    // Blending looks at the alpha already on the page, and a font without a shadow pass never
    // clears its cells, so a page must start empty.
    pPage->Clear();
    m_nPenX = m_nPenY = 0;
    m_nCurrentPage = int(m_arrPages.size()) - 1;
    return true;
}

void CInterfaceFont::RenderGlyph(uint16_t nChar)
{
    const SGlyphRecord& glyph = m_arrGlyphs[nChar];
    c_D3DTEXTURE* pPage = m_arrPages[size_t(glyph.nPage)];
    // Different colours alone are enough for a shadow pass, even with both offsets 0.
    const bool bShadow = m_nShadowX != 0 || m_nShadowY != 0 || m_nTextColour != m_nShadowColour;
    // The bitmap still holds the glyph drawn before.
    ClearGlyphBitmap(m_bitmap);
    const uint16_t nDrawn = nChar == FONT_CHAR_HARD_SPACE ? FONT_CHAR_SPACE : nChar;
    if (nDrawn == FONT_CHAR_UNDERSCORE) {
        // A one-pixel line at the underline position, whatever the face draws; rows count from the bottom.
        int nRow = m_nDescent + m_face.GetUnderlinePosition();
        // With a descent of 4, a position of -2 gives row 2. A row above the bitmap is moved to
        // its top row, and one below it draws nothing.
        nRow = std::min(nRow, m_nHeight - 1);
        if (nRow >= 0)
            std::fill_n(m_bitmap.arrPixels.begin() + ptrdiff_t(nRow) * m_bitmap.nWidth, m_nMaxWidth, uint16_t(0xFFFF));
    } else if (nDrawn != CHAR_LINE_FEED) {
        // A line feed does not get here: its bitmap stays blank, yet it takes a cell like other
        // characters.
        m_face.DrawGlyph(m_bitmap, nDrawn);
    }
    // The shadow goes first, as its copy clears the area and the text is blended over it. Offsets
    // are split so that neither copy starts before the cell: a shadow of (2, -1) puts the shadow
    // at x + 2 and the text at y + 1.
    if (bShadow)
        CopyGlyphToPage(glyph.y + std::max<int>(m_nShadowY, 0), m_nShadowColour, pPage,
                        glyph.x + std::max<int>(m_nShadowX, 0), true, false);
    CopyGlyphToPage(glyph.y + std::max(-m_nShadowY, 0), m_nTextColour, pPage, glyph.x + std::max(-m_nShadowX, 0), false,
                    bShadow);
    // One bit per character, 64 to a word: character 65 is bit 1 of word 1.
    m_arrInAtlas[nChar >> 6] |= uint64_t(1) << (nChar & 63);
}

void CInterfaceFont::CopyGlyphToPage(int y, uint32_t nColour, c_D3DTEXTURE* pPage, int x, bool bClear, bool bBlend)
{
    const int nRows = m_bitmap.nHeight;
    // Rows must all fit on the page or nothing is copied; only columns may be cut.
    if (!pPage || !pPage->m_pTexture || y < 0 || y + nRows > pPage->m_nHeight || x < 0 || x >= pPage->m_nWidth)
        return;
    ResetD3DStateCache();
    SGfxLockedRect locked;
    if (pPage->m_pTexture->LockRect(0, locked, nullptr, 0) != GFX_OK || !locked.pBits)
        return;
    if (pPage->m_nFormat != GFXFMT_A4R4G4B4) {
        REPORT_ERROR("Unknown font texture format !");
        // The texture is already locked here, so this exit has to unlock it as well.
        pPage->m_pTexture->UnlockRect(0);
        return;
    }
    const uint16_t nColourPixel = ColourToPixel(nColour);
    // Columns past the page's right edge are cut, not carried into the next row.
    const int nColumns = std::min(m_bitmap.nWidth, pPage->m_nWidth - x);
    for (int r = 0; r < nRows; ++r) {
        const uint16_t* pSource = m_bitmap.arrPixels.data() + size_t(r) * size_t(m_bitmap.nWidth);
        // Bitmap row 0 is the glyph's bottom row and the page's rows run downwards: with y 40 and
        // 20 rows, row 0 lands on page row 59. The pitch counts bytes, so the row is found in
        // bytes before x is added in pixels.
        auto* pTarget = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                    size_t(y + nRows - 1 - r) * size_t(locked.nPitch)) + x;
        for (int c = 0; c < nColumns; ++c) {
            if (pSource[c] != 0) {
                // The glyph supplies only the alpha, the description the colour: source 0x8FFF
                // with colour 0x0F84 gives 0x8F84.
                const uint16_t nPixel = uint16_t(nColourPixel | (pSource[c] & PIXEL_ALPHA));
                pTarget[c] = bBlend ? BlendPixel(pTarget[c], nPixel) : nPixel;
            } else if (bClear) {
                // Only the shadow pass clears; the text pass must leave the shadow visible where
                // the glyph is empty.
                pTarget[c] = 0;
            }
        }
    }
    pPage->m_pTexture->UnlockRect(0);
}
