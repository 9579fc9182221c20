/*
 * Turns a font file held in memory into character metrics and coverage images through FreeType,
 * and paints them into 16-bit cells. OpenFace has to succeed first, as it fixes the pixel size and
 * the ascent that later places glyphs vertically. A request enters at GetGlyph, which picks a
 * record and makes it current; LoadGlyph then fills the parts still missing, and DrawGlyph paints
 * from that current record. Closing a face also clears the cache, because the records describe one
 * face at one size.
 */
#include "gamecore/Interface/Items/TrueTypeFont.h"

#include "3dengineex/D3DInterface/FreeTypeLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// 26.6 fixed point to whole pixels.
int32_t Floor26(long nValue)
{
    // The shift rounds down below zero too: -70 (about -1.09 pixels) gives -2, where dividing by
    // 64 would give -1.
    return int32_t(nValue >> 6);
}

int32_t Ceil26(long nValue)
{
    // 65 gives 2 and 64 stays 1; a negative value moves towards zero, so -70 gives -1.
    return int32_t((nValue + 63) >> 6);
}

} // namespace

bool CreateGlyphBitmap(int nWidth, int nHeight, SGlyphBitmap& bitmap)
{
    // Tested before the casts below, which would turn a negative size into a huge count.
    if (nWidth < 0 || nHeight < 0)
        return false;
    try {
        bitmap.arrPixels.assign(size_t(nWidth) * size_t(nHeight), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bitmap.nWidth = nWidth;
    bitmap.nHeight = nHeight;
    bitmap.nBitsPerPixel = 16;
    return true;
}

void ClearGlyphBitmap(SGlyphBitmap& bitmap)
{
    std::fill(bitmap.arrPixels.begin(), bitmap.arrPixels.end(), uint16_t(0));
}

CTrueTypeFont::CTrueTypeFont()
    : m_pCurrent(&m_extra)
{
}

CTrueTypeFont::~CTrueTypeFont()
{
    CloseFace();
    m_extra.Reset();
}

bool CTrueTypeFont::OpenFace(const uint8_t* pImage, size_t nSize, int nPixelSize)
{
    FT_Library pLibrary = GetFreeType();
    if (!pImage || nSize == 0 || !pLibrary)
        return false;
    CloseFace();
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = pImage;
    args.memory_size = FT_Long(nSize);
    FT_Face pFace = nullptr;
    if (FT_Open_Face(pLibrary, &args, 0, &pFace) != 0) {
        ClearGlyphCache();
        return false;
    }
    // The face keeps the library alive: it may outlive the interface set that started FreeType.
    AcquireFreeType();
    // From here on CloseFace undoes both the open and the library hold, so the failure path below
    // needs nothing else.
    m_pFace = pFace;
    // A width of 0 means the same as the height and a resolution of 0 means 72 dpi, so one point
    // is one pixel.
    if (!FT_IS_SCALABLE(pFace) || FT_Set_Char_Size(pFace, 0, FT_F26Dot6(nPixelSize) * 64, 0, 0) != 0) {
        CloseFace();
        return false;
    }
    // y_scale converts font units to 26.6 pixels. With 2048 units per em at 16 pixels it is 0.5:
    // an ascender of 1900 becomes 950 and rounds up to 15, a descender of -500 becomes -250 and
    // rounds to -3, and the height is 15 + 3 + 1 = 19.
    const FT_Fixed nScale = pFace->size->metrics.y_scale;
    m_nAscent = Ceil26(FT_MulFix(pFace->ascender, nScale));
    m_nDescent = Ceil26(FT_MulFix(pFace->descender, nScale));
    m_nHeight = m_nAscent - m_nDescent + 1;
    m_nUnderline = Floor26(FT_MulFix(pFace->underline_position, nScale));
    return true;
}

void CTrueTypeFont::CloseFace()
{
    ClearGlyphCache();
    if (!m_pFace)
        return;
    // The face goes before the hold on its library, since giving up the last hold may shut
    // FreeType down.
    FT_Done_Face(m_pFace);
    m_pFace = nullptr;
    ReleaseFreeType();
}

void CTrueTypeFont::ClearGlyphCache()
{
    for (CTrueTypeGlyph& glyph : m_arrCache) {
        if (glyph.m_nChar != 0)
            glyph.Reset();
    }
    if (m_extra.m_nChar != 0)
        m_extra.Reset();
}

int CTrueTypeFont::GetGlyph(uint16_t nChar, uint32_t nWanted)
{
    CTrueTypeGlyph* pGlyph = &m_extra;
    if (nChar < 256)
        pGlyph = &m_arrCache[nChar];
    else if (m_extra.m_nChar != nChar)
        m_extra.Reset();
    m_pCurrent = pGlyph;
    // Every wanted bit must be present: a record with metrics only (0x10) that is asked for 0x12
    // goes to LoadGlyph, which adds just the image.
    if ((pGlyph->m_nReady & nWanted) == nWanted)
        return 0;
    return LoadGlyph(*pGlyph, nChar, nWanted);
}

uint32_t CTrueTypeFont::GetGlyphIndex(uint16_t nChar) const
{
    return m_pFace && m_pFace->charmap ? FT_Get_Char_Index(m_pFace, nChar) : 0;
}

int CTrueTypeFont::LoadGlyph(CTrueTypeGlyph& glyph, uint16_t nChar, uint32_t nWanted)
{
    if (!m_pFace)
        return GLYPH_ERROR_NO_FACE;
    if (glyph.m_nIndex == 0)
        glyph.m_nIndex = GetGlyphIndex(nChar);
    // A face has one glyph slot that each load overwrites, so the glyph is loaded again even when
    // only its image is missing.
    if (const FT_Error nError = FT_Load_Glyph(m_pFace, glyph.m_nIndex, FT_LOAD_DEFAULT))
        return nError;
    FT_GlyphSlot pSlot = m_pFace->glyph;
    if ((nWanted & GLYPH_METRICS) && !(glyph.m_nReady & GLYPH_METRICS)) {
        if (!FT_IS_SCALABLE(m_pFace))
            return GLYPH_ERROR_NOT_SCALABLE;
        const FT_Glyph_Metrics& metrics = pSlot->metrics;
        glyph.m_nLeft = Floor26(metrics.horiBearingX);
        glyph.m_nRight = glyph.m_nLeft + Ceil26(metrics.width);
        glyph.m_nTop = Floor26(metrics.horiBearingY);
        glyph.m_nBottom = glyph.m_nTop - Ceil26(metrics.height);
        glyph.m_nOffsetY = m_nAscent - glyph.m_nTop;
        glyph.m_nAdvance = Ceil26(metrics.horiAdvance);
        glyph.m_nReady |= GLYPH_METRICS;
    }
    if ((nWanted & GLYPH_IMAGE) && !(glyph.m_nReady & GLYPH_IMAGE)) {
        if (const FT_Error nError = FT_Render_Glyph(pSlot, FT_RENDER_MODE_NORMAL))
            return nError;
        const FT_Bitmap& image = pSlot->bitmap;
        glyph.m_nRows = int32_t(image.rows);
        glyph.m_nWidth = int32_t(image.width);
        // A bottom-up image (negative pitch) is copied row by row in top-down order all the same.
        glyph.m_nPitch = std::abs(image.pitch);
        glyph.m_arrImage.clear();
        // A blank glyph such as a space has no rows; it still becomes ready, with an empty image.
        if (glyph.m_nRows != 0) {
            try {
                glyph.m_arrImage.assign(size_t(glyph.m_nRows) * size_t(glyph.m_nPitch), 0);
            } catch (const std::bad_alloc&) {
                return GLYPH_ERROR_NO_MEMORY;
            }
            for (int32_t r = 0; r < glyph.m_nRows; ++r) {
                // With 3 rows and a pitch of -8, the top row is read from byte 16 of the buffer.
                const uint8_t* pRow = image.pitch >= 0 ? image.buffer + size_t(r) * size_t(image.pitch)
                                                       : image.buffer + size_t(glyph.m_nRows - 1 - r) * size_t(glyph.m_nPitch);
                std::copy(pRow, pRow + glyph.m_nPitch, glyph.m_arrImage.begin() + ptrdiff_t(r) * glyph.m_nPitch);
            }
        }
        glyph.m_nReady |= GLYPH_IMAGE;
    }
    // Set last, so a first load that fails leaves the shared record at 0 and the next higher code
    // resets it.
    glyph.m_nChar = nChar;
    return 0;
}

bool CTrueTypeFont::DrawGlyph(SGlyphBitmap& bitmap, uint16_t nChar)
{
    if (GetGlyph(nChar, GLYPH_METRICS | GLYPH_IMAGE) != 0)
        return false;
    const CTrueTypeGlyph& glyph = *m_pCurrent;
    const int32_t nCount = std::min(glyph.m_nWidth, glyph.m_nRight - glyph.m_nLeft);
    // A glyph reaching left of the pen is moved right, not cropped: with a left edge of -2 its
    // first column lands in column 0.
    const int32_t nColumn = std::max(glyph.m_nLeft, 0);
    // Pixels past the bitmap's right edge are dropped rather than running into the next row.
    const int32_t nEnd = std::min(nColumn + nCount, bitmap.nWidth);
    for (int32_t r = 0; r < glyph.m_nRows; ++r) {
        const int32_t nRow = glyph.m_nOffsetY + r;
        if (nRow < 0 || nRow >= bitmap.nHeight)
            continue;
        const uint8_t* pSource = glyph.m_arrImage.data() + size_t(r) * size_t(glyph.m_nPitch);
        uint16_t* pTarget = bitmap.arrPixels.data() + size_t(nRow) * size_t(bitmap.nWidth);
        for (int32_t x = nColumn; x < nEnd; ++x)
            pTarget[x] |= uint16_t((pSource[x - nColumn] & 0xF0) << 8);
    }
    // The whole bitmap is flipped, not just the new glyph, so anything drawn earlier turns over as
    // well. With 5 rows, 0 swaps with 4 and 1 with 3, while row 2 stays.
    for (int32_t i = 0; i < bitmap.nHeight / 2; ++i)
        std::swap_ranges(bitmap.arrPixels.begin() + ptrdiff_t(i) * bitmap.nWidth,
                         bitmap.arrPixels.begin() + ptrdiff_t(i + 1) * bitmap.nWidth,
                         bitmap.arrPixels.begin() + ptrdiff_t(bitmap.nHeight - 1 - i) * bitmap.nWidth);
    return true;
}
