/*
 * Drives small animations by changing quads that already exist, just before they are drawn. The
 * Draw overrides read the interface clock, turn the elapsed counts into a brightness, a colour, an
 * alpha byte or the checked bit, and then let the base class draw the result. Glyph colours are
 * worked out from a stored base colour, so frames do not build on each other. The scrolling text
 * moves when Update is called, not in Draw, and carries fractions of a pixel between calls.
 */
#include "gamecore/Interface/Controls/RichTextWidgets.h"

#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "platform/clock/HostClock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t ALPHA_MASK = 0xFF000000;
constexpr double PULSE_STEP = 0.10471976;  // radians per clock count: 2 pi in 60 counts, doubled below
constexpr uint32_t TEXT_CENTRED_WRAP = TEXT_CENTRED_H | TEXT_WRAP;

uint32_t OwnColour(uint32_t nOwn, uint32_t)
{
    return nOwn;
}

uint32_t FixedColour(uint32_t, uint32_t nColour)
{
    return nColour;
}

// Dims the three colour bytes by nBrightness / 255, rounding down, and keeps alpha: 0xFF804020 at
// 223 gives 0xFF6F371B (128 * 223 / 255 = 111).
uint32_t ScaledColour(uint32_t nOwn, uint32_t nBrightness)
{
    uint32_t nColour = nOwn & ALPHA_MASK;
    for (int nShift = 0; nShift < 24; nShift += 8)
        nColour |= ((((nOwn >> nShift) & 0xFF) * nBrightness / 255) & 0xFF) << nShift;
    return nColour;
}

void SetAlphaByte(CPanelQuadArray& arrQuads, int nAlpha)
{
    for (CPanelQuad* pQuad : arrQuads)
        if (pQuad)
            pQuad->m_nColour = (pQuad->m_nColour & ~ALPHA_MASK) | (uint32_t(nAlpha & 0xFF) << 24);
}

// Advances an animation's elapsed count by the clock's change since the last look.
void AdvanceClock(int& nElapsed, uint32_t& nLastClock)
{
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFE to 3 is 5 counts.
    const uint32_t nNow = GetInterfaceTime();
    if (nNow != nLastClock) {
        nElapsed += int(nNow - nLastClock);
        nLastClock = nNow;
    }
}

} // namespace

// The input is m_nBaseColour, not the colour last shown, so a call on each frame does not darken
// the glyphs further and further. The result replaces the whole colour, alpha byte included.
void RecolourGlyphs(CInterfaceItem& item, uint32_t (*pfnColour)(uint32_t nOwn, uint32_t nArg), uint32_t nArg)
{
    CInterfaceState* pLook = item.GetCurrentLook();
    if (!pLook)
        return;
    for (CPanelQuad* pQuad : pLook->m_arrTextQuads)
        if (pQuad)
            pQuad->m_nColour = pfnColour(pQuad->m_nBaseColour, nArg);
}

// ---- CStaticEx ----

int CStaticEx::Create(CItemTemplate* pTemplate, int nId, uint32_t nStyle, const CSStringW& strCaption,
                      const SInterfaceRect& rect, CSDialog* pParent)
{
    // SetControlText centres later widths on the client rectangle as created, so it is recorded
    // here once the base class has placed the item.
    const int nResult = CSStatic::Create(nStyle, strCaption, rect, pParent, nId, pTemplate);
    if (nResult)
        m_rcDesignClient = GetClientRect();
    return nResult;
}

// A sine with a period of 30 counts, mapped to 191..254: 223 at count 0, 191 near 7, 223 again at
// 15 and 254 near 22.
int CStaticEx::PulseBrightness(int nElapsed)
{
    const int t = nElapsed % GLYPH_PULSE_PERIOD;
    const int c = int(255.0 - (std::sin(2.0 * t * PULSE_STEP) + 1.0) * 31.875);
    return std::min(c, 255);
}

void CStaticEx::SetAlpha(int nAlpha)
{
    m_nAlpha = nAlpha;
    if (CInterfaceState* pLook = GetCurrentLook())
        SetAlphaByte(pLook->m_arrTextQuads, nAlpha);
}

CInterfaceItem* CStaticEx::ChildFromPoint(int x, int y, int nFlag)
{
    if (!IsVisible())
        return nullptr;
    return m_bMouseActive ? CSDialogItem::ChildFromPoint(x, y, nFlag) : CSStatic::ChildFromPoint(x, y, nFlag);
}

// For an active static, -1 stands for the plain answer 1; another value is returned as it is.
int CStaticEx::OnMouseMove(int x, int y, uint32_t nKeys)
{
    if (!m_bMouseActive)
        return CSStatic::OnMouseMove(x, y, nKeys);
    return m_nMouseMoveAnswer == -1 ? 1 : m_nMouseMoveAnswer;
}

void CStaticEx::BuildText(CInterfaceState& look, const CInterfaceState* pReuse)
{
    CSStatic::BuildText(look, pReuse);
    if (GetInterfaceTextEngine()) {
        m_nTextHeight = std::max(look.m_nBlockHeight, 0);
        m_nTextWidth = look.m_nBlockWidth;
        m_nLineCount = look.m_nBlockLines;
    } else {
        // Nothing was built: the layout alone sizes the caption.
        std::vector<STextLine> arrLines;
        CInterfaceFont* pFont = GetItemFont(GetTemplate(), 0);
        const STextSize size =
            pFont ? LayoutRichText(m_strCaption.GetView(), GetTextFormat(), pFont, GetClientRect().Width(), arrLines)
                  : STextSize{};
        m_nTextHeight = std::max(size.nHeight, 0);
        m_nTextWidth = size.nWidth;
        m_nLineCount = int(arrLines.size());
    }
    m_nFirstVisibleLine = -1;
    m_nEndVisibleLine = -1;
}

// Width and alignment are settled before the base class gets the text, because the caption is laid
// out at the client width. That width is the one from creation unless a <d=N> tag gives another; a
// tag without digits changes nothing.
int CStaticEx::SetControlText(const CSStringW& strText)
{
    m_nLookFlags |= LOOK_OUT_OF_DATE;
    int nWidth = m_rcDesignClient.Width();
    const int nTag = strText.Find(u"<d=");
    int nDesign = 0;
    if (nTag >= 0) {
        std::u16string strNumber;
        for (int i = nTag + 3; i < strText.GetLength() && strText[i] >= u'0' && strText[i] <= u'9'; ++i)
            strNumber += strText[i];
        if (!strNumber.empty()) {
            for (char16_t c : strNumber)
                nDesign = nDesign * 10 + (c - u'0');
            nWidth = ScaleToScreenX(nDesign);
        }
    }
    if (nWidth != GetClientRect().Width()) {
        // The item is the text width plus the template's fixed width, centred on the design
        // client. For a client of 100 to 500, a fixed width of 20 and a text width of 200, left is
        // 300 - 10 - 100 = 190 and right is 410.
        const int nTemplateWidth = std::abs(TemplateFixedWidth(GetTemplate()));
        const int nLeft = (m_rcDesignClient.left + m_rcDesignClient.right) / 2 - nTemplateWidth / 2 - nWidth / 2;
        SetRect({nLeft, m_rect.top, nLeft + nTemplateWidth + nWidth, m_rect.bottom}, 0);
    }
    if (strText.IsEmpty())
        m_nTextHeight = m_nTextWidth = m_nLineCount = 0;
    if (strText.Find(u"<p/>") >= 0 || strText.Find(u"<t") >= 0)
        m_dwState = (m_dwState & ~TEXT_CENTRED_H) | TEXT_WRAP;
    else
        m_dwState |= TEXT_CENTRED_WRAP;
    return CSStatic::SetControlText(strText);
}

void CStaticEx::Draw()
{
    if (m_bPulsing) {
        AdvanceClock(m_nBlinkElapsed, m_nBlinkLastClock);
        RecolourGlyphs(*this, ScaledColour, uint32_t(PulseBrightness(m_nBlinkElapsed)));
    }
    CSStatic::Draw();
}

// ---- CStaticBlink ----

void CStaticBlink::StartBlink()
{
    m_bBlinking = 1;
    m_nElapsed = 0;
    m_nToggles = 0;
    m_nLastClock = GetInterfaceTime();
    m_nToggleLimit = BLINK_TOGGLES;
}

// An even toggle count shows grey, an odd one the glyphs' own colours, so a blink starts grey at
// once: grey in counts 0 to 9, 20 to 29 and 40 to 49, over at the sixth toggle near 60. Elapsed
// time restarts from 0 at a toggle, so a late frame stretches the blink instead of catching up.
void CStaticBlink::Draw()
{
    if (m_bBlinking) {
        AdvanceClock(m_nElapsed, m_nLastClock);
        if (m_nElapsed >= int(BLINK_TOGGLE_TIME)) {
            ++m_nToggles;
            m_nElapsed = 0;
        }
        if (m_nToggleLimit > 0 && m_nToggles >= m_nToggleLimit) {
            m_nToggles = 1;
            m_bBlinking = 0;
        }
    }
    if (m_bBlinking && m_nToggles % 2 == 0)
        RecolourGlyphs(*this, FixedColour, BLINK_GREY);
    else
        RecolourGlyphs(*this, OwnColour, 0);
    CSStatic::Draw();
}

// ---- CStaticFade ----

void CStaticFade::SetShown(int bShown)
{
    m_bShown = bShown;
    m_nDuration = uint32_t(InterfaceRoot().nHintFadeTime);
    if (bShown) {
        m_nStart = GetInterfaceTime();
        return;
    }
    // A start of 0 means there is nothing to restore. Draw leaves the start set when a fade runs
    // out, so hiding afterwards still puts the quads back to full opacity.
    if (m_nStart == 0)
        return;
    m_nStart = 0;
    if (CInterfaceState* pLook = GetCurrentLook()) {
        SetAlphaByte(pLook->m_arrTextQuads, 255);
        SetAlphaByte(pLook->m_arrPanelQuads, 255);
    }
}

int CStaticFade::IsShown()
{
    return m_bShown && IsVisible() ? 1 : 0;
}

// With a duration of 90 the answer is 255 up to count 59, 255 - 170 = 85 at 60, 3 at 89 and 0 from
// 90 on. It is 0 only once the duration is over, which Draw takes as the end of the fade.
int CStaticFade::FadeAlpha(uint32_t t, uint32_t nDuration)
{
    if (t < 2 * nDuration / 3)
        return 255;
    if (t < nDuration)
        return int(255 - t * 255 / nDuration);
    return 0;
}

void CStaticFade::Draw()
{
    if (m_bShown) {
        const int nAlpha = FadeAlpha(GetInterfaceTime() - m_nStart, m_nDuration);
        if (nAlpha == 0)
            m_bShown = 0;
        if (CInterfaceState* pLook = GetCurrentLook()) {
            SetAlphaByte(pLook->m_arrTextQuads, nAlpha);
            SetAlphaByte(pLook->m_arrPanelQuads, nAlpha);
        }
    }
    CSStatic::Draw();
}

// ---- CBlinkButton ----

CBlinkButton::CBlinkButton() : m_nLastToggle(GetInterfaceTime()) {}

void CBlinkButton::Draw()
{
    // A disabled button stops toggling and keeps whichever look it had at that moment.
    if (m_bBlinking && !(GetStateWord() & CTRL_DISABLED)) {
        const uint32_t nNow = GetInterfaceTime();
        if (nNow - m_nLastToggle >= BLINK_TOGGLE_TIME) {
            m_nLastToggle = nNow;
            SetFlags(GetStateWord() ^ CTRL_CHECKED);
        }
    }
    CSButton::Draw();
}

// ---- CCreditsEdit ----

void CCreditsEdit::Update()
{
    UpdateAt(GetHostClock().ReadTickCount());
}

// At 0.05 pixels per millisecond a frame can be less than a pixel, so the remainder is kept: 16 ms
// give 0.8 and no move, the next 16 ms give 1.6, one pixel, with 0.6 left. A last tick of 0 means
// not started, and that call counts no time.
void CCreditsEdit::UpdateAt(uint32_t nNowMs)
{
    if (m_nLastTick == 0)
        m_nLastTick = nNowMs;
    const uint32_t nElapsed = nNowMs - m_nLastTick;
    m_nLastTick = nNowMs;
    const double d = nElapsed * CREDITS_PIXELS_PER_MS + m_fFraction;
    const int nWhole = int(d);
    m_nScroll += nWhole;
    m_fFraction = d - nWhole;
    if (m_nScroll >= m_nScrollEnd) {
        ++m_nPasses;
        m_nScroll = 0;
    }
    OnVScroll(m_nScroll, 1);
}

void CCreditsEdit::Restart()
{
    m_nScroll = 0;
    m_fFraction = 0.0;
    // Makes the next update take its own time as the start, so the pause before it does not scroll
    // the text. The pass count is kept.
    m_nLastTick = 0;
    OnVScroll(0, 1);
}

int CCreditsEdit::SetControlText(const CSStringW& strText)
{
    const int nResult = CSEdit::SetControlText(strText);
    CInterfaceFont* pFont = GetItemFont(GetTemplate(), 0);
    const int nClientHeight = GetClientRect().Height();
    const STextSize size =
        pFont && !strText.IsEmpty() ? MeasureText(GetClientRect().Width(), strText.GetView(), GetTextFormat(), pFont) : STextSize{};
    // At the end position the rest of the text fills two thirds of the field: 1000 pixels of text
    // in a field of 300 end at 800.
    m_nScrollEnd = size.nHeight > 0 ? size.nHeight - 2 * nClientHeight / 3 : 0;
    if (m_nScroll > m_nScrollEnd) {
        m_nScroll = m_nScrollEnd;
        OnVScroll(m_nScroll, 1);
    }
    return nResult;
}
