/*
 * Lays the text out in two passes over the same lines: the first adds up advances for each line's
 * width and the block's, the second draws the glyphs over the background. Both passes go through
 * WalkLine and ScaledAdvance, so measured and drawn positions agree. The output rectangle is
 * filled between them, before the device is asked for, so a caller gets it even when nothing can
 * be drawn.
 */
#include "gamecore/Interface/Items/ImmediateText.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Offset of the background behind the glyphs, so that it never hides them at the same depth.
constexpr float BACKGROUND_DEPTH_OFFSET = 0.001f;
constexpr int FILTER_LINEAR = 2;

// The shadow's width is added before scaling, since the glyph cell includes it: width 9 and shadow
// -1 at scale 1.5 give 15. The minimum of 1 makes even a character of zero width move the pen.
int ScaledAdvance(const CInterfaceFont& font, uint16_t c, float fScale)
{
    return std::max(1, RoundInterfaceScaled(font.GetCharWidth(c) + std::abs(font.GetShadowX()), fScale));
}

uint32_t ScaleAlpha(uint32_t nColour, int32_t nAlpha)
{
    if (nAlpha == 255)
        return nColour;
    // Alpha 0x80 at nAlpha 128 gives 128 * 128 / 255 = 64, so 0x40. Values outside 0 to 255 are
    // clamped first, because a negative one would wrap in the unsigned product.
    const uint32_t nScaled = (nColour >> 24) * uint32_t(std::clamp(nAlpha, 0, 255)) / 255;
    return (nColour & 0x00FFFFFF) | nScaled << 24;
}

uint32_t FontColour(const CInterfaceFont* pFont)
{
    IRichTextStyles* pStyles = GetRichTextStyles();
    return pStyles ? pStyles->GetFontTextColour(pFont) : TEXT_COLOUR_WHITE;
}

// Walks one line's drawn characters and tags; a tag without its '>' ends the text.
template <typename FnChar, typename FnTag>
bool WalkLine(std::u16string_view line, FnChar fnChar, FnTag fnTag)
{
    // Each pass takes its work as two callbacks. The index moves by one for a character and by the
    // whole tag's length for a tag, so a length of 0 has to leave the loop or it would never end.
    for (size_t i = 0; i < line.size();) {
        if (line[i] != RICH_TAG_OPEN) {
            fnChar(line[i++]);
            continue;
        }
        SRichTag tag;
        const size_t nLength = ReadRichTag(line, i, tag);
        if (nLength == 0)
            return false;
        fnTag(tag);
        i += nLength;
    }
    return true;
}

// The views point into the caller's text, which must outlive them. The piece after the last line
// feed is added even when empty: "ab" plus a line feed gives two lines, and an empty text gives
// one.
std::vector<std::u16string_view> SplitLines(std::u16string_view text)
{
    std::vector<std::u16string_view> arrLines;
    size_t nStart = 0;
    for (size_t nEnd; (nEnd = text.find(TEXT_LINE_FEED, nStart)) != std::u16string_view::npos; nStart = nEnd + 1)
        arrLines.push_back(text.substr(nStart, nEnd - nStart));
    arrLines.push_back(text.substr(nStart));
    return arrLines;
}

} // namespace

void DrawInterfaceText(std::u16string_view text, CInterfaceFont* pFont, const SImmediateText& place,
                       int32_t arrOutRect[4])
{
    // On this exit arrOutRect is left untouched. The height test also keeps the division below
    // from dividing by zero.
    if (!pFont || pFont->GetLineHeight() <= 0)
        return;
    const float fScale = float(place.nLineHeight) / float(pFont->GetLineHeight());
    const std::vector<std::u16string_view> arrLines = SplitLines(text);
    std::vector<int32_t> arrWidths;
    int32_t nBlockWidth = 0;
    for (const std::u16string_view line : arrLines) {
        int32_t nWidth = 0;
        WalkLine(line, [&](char16_t c) { nWidth += ScaledAdvance(*pFont, c, fScale); }, [](const SRichTag&) {});
        arrWidths.push_back(nWidth);
        nBlockWidth = std::max(nBlockWidth, nWidth);
    }
    // The block grows upwards from place.y: three lines of height 20 ending at y 300 start at 240.
    const int32_t nTop = place.y - place.nLineHeight * int32_t(arrLines.size());
    const int32_t nMargin = std::max(1, RoundInterfaceScaled(pFont->GetCharWidth(TEXT_SPACE), fScale));
    arrOutRect[0] = place.x - nBlockWidth / 2 - nMargin;
    arrOutRect[1] = nTop - nMargin / 2;
    // Halving and then adding the full width keeps an odd width whole: width 101 centred on 400
    // spans 350 to 451, before the margin.
    arrOutRect[2] = place.x - nBlockWidth / 2 + nBlockWidth + nMargin;
    arrOutRect[3] = place.y + nMargin / 2;

    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    if (place.nBackground != 0)
        pInterface->DrawDepthQuad(nullptr, float(arrOutRect[0]), float(arrOutRect[1]), float(arrOutRect[2]),
                                  float(arrOutRect[3]), 0, 0, 1, 1, ScaleAlpha(place.nBackground, place.nAlpha), 1,
                                  FILTER_LINEAR, 0, place.fDepth - BACKGROUND_DEPTH_OFFSET, place.fDepthFactor);
    const int32_t nScreenWidth = GetScreenWidth(), nScreenHeight = GetScreenHeight();
    // Set once before the loop over the lines, so a colour tag stays in force on the following
    // lines until another colour or a reset tag.
    uint32_t nColour = ScaleAlpha(FontColour(pFont), place.nAlpha);
    for (size_t nLine = 0; nLine < arrLines.size(); ++nLine) {
        // Each line is centred by its own width, not the block's.
        int32_t x = place.x - arrWidths[nLine] / 2;
        const int32_t y = nTop + place.nLineHeight * int32_t(nLine);
        const bool bWhole = WalkLine(
            arrLines[nLine],
            [&](char16_t c) {
                const int32_t nAdvance = ScaledAdvance(*pFont, c, fScale);
                // Characters off the screen are not asked for, so they cause no rendering into the
                // glyph atlas.
                const bool bVisible = x + nAdvance > 0 && x < nScreenWidth && y + place.nLineHeight > 0 && y < nScreenHeight;
                int arrCell[4] = {};
                int nUnscaled = 0;
                c_D3DTEXTURE* pPage = bVisible ? pFont->GetGlyph(c, arrCell, nUnscaled) : nullptr;
                // The space has no page and draws nothing. The size test guards the divisions that
                // turn cell pixels into texture coordinates: a cell starting at 64 on a page 256
                // wide gives 0.25.
                if (pPage && pPage->m_nWidth > 0 && pPage->m_nHeight > 0)
                    pInterface->DrawDepthQuad(pPage, float(x), float(y), float(x + nAdvance), float(y + place.nLineHeight),
                                              float(arrCell[0]) / float(pPage->m_nWidth),
                                              float(arrCell[1]) / float(pPage->m_nHeight),
                                              float(arrCell[2]) / float(pPage->m_nWidth),
                                              float(arrCell[3]) / float(pPage->m_nHeight), nColour, 1, FILTER_LINEAR, 0,
                                              place.fDepth, place.fDepthFactor);
                // The pen moves for undrawn characters too, otherwise the rest of the line would
                // shift away from its measured place.
                x += nAdvance;
            },
            [&](const SRichTag& tag) {
                if (tag.eKind == ERichTag::Colour)
                    nColour = ScaleAlpha(uint32_t(tag.n[0]), place.nAlpha);
                else if (tag.eKind == ERichTag::ColourReset)
                    nColour = ScaleAlpha(FontColour(pFont), place.nAlpha);
            });
        if (!bWhole)
            break;
    }
}
