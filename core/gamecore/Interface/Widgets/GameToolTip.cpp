/*
 * Turns a text into a balloon that fits it and keeps that balloon on the screen, shown or hidden
 * by the pointer. Create and SetText both add the paragraph tags, measure the text, add the
 * template's fixed frame and pass the rectangle through AdjustRect. With an explicit width the
 * final height comes from BuildText, so the layout runs between measuring and the last SetRect.
 * m_nPlacement ties the rest together: it names the corner at the pointer, the balloon template
 * and the row of fallbacks. OnTimer opens and closes the tip as the pointer rests or leaves;
 * ShowPinned suspends that closing until Unpin.
 */
#include "gamecore/Interface/Widgets/GameToolTip.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/TemplateMetrics.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/InterfaceTextEngine.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceSwitches.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr uint32_t TIP_STATE_CREATED = 0x1008000;  // created, rich text
constexpr uint32_t FORMAT_WRAP = 0x10;
constexpr uint32_t FORMAT_MARKUP = 0x40;
// Held by m_nRestingSince while no rest of the pointer is being timed; putting it back makes the
// show delay start over.
constexpr int32_t NOT_RESTING = -1;
// A provisional height for the item's first rectangle in Create; the laid-out or measured text
// height replaces it before the tip is placed.
constexpr int EXPLICIT_TEXT_HEIGHT = 10;

const std::u16string PARAGRAPH_END = u"<p/>";

// Widens char by char, which is right for ASCII only; here it converts nothing but the width tag.
std::u16string Utf16(const std::string& strText)
{
    return std::u16string(strText.begin(), strText.end());
}

void ReplaceAll(std::u16string& strText, std::u16string_view what, std::u16string_view with)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again.
    for (size_t n = strText.find(what); n != std::u16string::npos; n = strText.find(what, n + with.size()))
        strText.replace(n, what.size(), with);
}

// The text as plain lines for measuring its width: what follows the paragraph's opening tag, line feeds
// dropped, breaks as line feeds, the paragraph's end gone.
std::u16string MeasuringCopy(std::u16string_view text)
{
    // "<p" also matches an opening tag such as "<pa,...>". Without such a tag, or without its
    // closing bracket, the whole text is copied. "<d=200><pa,f=0,r=0,i=0>Hi<br>you<p/>" becomes
    // "Hi", a line feed, "you".
    const size_t nOpen = text.find(u"<p");
    const size_t nClose = nOpen == std::u16string_view::npos ? nOpen : text.find(u'>', nOpen);
    std::u16string strCopy(nClose == std::u16string_view::npos ? text : text.substr(nClose + 1));
    // Has to come before the breaks are turned into line feeds, or those would be erased as well.
    std::erase(strCopy, u'\n');
    ReplaceAll(strCopy, u"<br>", u"\n");
    ReplaceAll(strCopy, PARAGRAPH_END, u"");
    return strCopy;
}

// Placements tried, in order, when the current one would cover the rectangle to avoid.
constexpr int PINNED_ORDER[TIP_PLACEMENTS][4] = {{2, 4, 1, 3}, {3, 2, 4, -1}, {4, 1, 3, -1}, {1, 4, 2, -1},
                                                 {2, 3, 1, -1}};

// Rectangles that only share an edge do not intersect, so a tip standing flush against its owner
// counts as clear of it.
bool Intersects(const SInterfaceRect& a, const SInterfaceRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

std::u16string NormalizeToolTipText(std::u16string strText, int nWidth)
{
    // Only the first paragraph end is moved, and only when text follows it: "a<p/>b" becomes
    // "ab<p/>".
    const size_t nEnd = strText.find(PARAGRAPH_END);
    if (nEnd != std::u16string::npos && nEnd + PARAGRAPH_END.size() < strText.size()) {
        strText.erase(nEnd, PARAGRAPH_END.size());
        strText += PARAGRAPH_END;
    }
    // An empty text stays empty, and one that already names a width keeps it. A text prepared once
    // therefore gets no second width tag.
    if (strText.empty() || strText.find(u"<d=") != std::u16string::npos)
        return strText;
    const std::u16string strWidth = Utf16("<d=" + std::to_string(nWidth) + ">");
    if (strText.find(PARAGRAPH_END) != std::u16string::npos)
        return strWidth + strText;
    // With width 200, "Hi", a line feed and "you" become "<d=200><pa,f=0,r=0,i=0>Hi<br>you<p/>".
    std::u16string strOut = strWidth + u"<pa,f=0,r=0,i=0>" + strText + PARAGRAPH_END;
    ReplaceAll(strOut, u"\n", u"<br>");
    return strOut;
}

bool ReadToolTipWidth(const std::u16string& strText, int& nWidth)
{
    const size_t n = strText.find(u"<d=");
    if (n == std::u16string::npos)
        return false;
    std::string strDigits;
    // A minus counts only directly after the equals sign, and reading stops at the first other
    // character: "<d=-5>" gives -5, "<d=>" gives false. On false nWidth keeps the caller's value.
    for (size_t i = n + 3; i < strText.size() && ((strText[i] >= u'0' && strText[i] <= u'9') || (i == n + 3 && strText[i] == u'-')); ++i)
        strDigits += char(strText[i]);
    if (strDigits.empty() || strDigits == "-")
        return false;
    nWidth = std::atoi(strDigits.c_str());
    return true;
}

// Sides and heights are decided apart. For a screen of 1000 x 800, an anchor from (400, 300) to
// (440, 340) and a tip of 200 x 100 there is room everywhere: TIP_SIDE_RIGHT gives 2,
// TIP_SIDE_BELOW gives 3, TIP_SIDE_RIGHT_BELOW gives 1, and no preference gives 4.
int ChooseTipPlacement(const SInterfaceRect& anchor, const SInterfaceRect& screen, int nWidth, int nHeight,
                       int nSide)
{
    const bool bRightPreferred = nSide == TIP_SIDE_RIGHT_BELOW || nSide == TIP_SIDE_RIGHT;
    const bool bBelowPreferred = nSide == TIP_SIDE_RIGHT_BELOW || nSide == TIP_SIDE_BELOW;
    const bool bRoomLeft = anchor.left - nWidth >= screen.left;
    const bool bRoomRight = anchor.right + nWidth < screen.right;
    bool bLeft = bRoomLeft && (!bRightPreferred || !bRoomRight);
    // With room on neither side, the tip opens towards the wider half: to the left when the
    // anchor's centre lies in the right half.
    if (!bRoomLeft && !bRoomRight)
        bLeft = (anchor.left + anchor.right) / 2 >= screen.Width() / 2;
    const bool bRoomAbove = anchor.top - nHeight >= screen.top;
    const bool bRoomBelow = anchor.bottom + nHeight <= screen.bottom;
    // Above is the default; below is taken when above has no room, or when it is preferred and
    // fits.
    if (!bLeft)
        return !bRoomAbove || (bBelowPreferred && bRoomBelow) ? 1 : 2;
    return bRoomAbove && !(bBelowPreferred && bRoomBelow) ? 4 : 3;
}

SInterfaceRect PlaceTipAt(int nPlacement, int x, int y, int nWidth, int nHeight, int nGap,
                          const SInterfaceRect& screen)
{
    if (nPlacement == 0)
        y += nGap;
    if (nPlacement == 2 || nPlacement == 4)
        y -= nHeight;
    if (nPlacement == 3 || nPlacement == 4)
        x -= nWidth;
    // The left and top limits are applied last, so a tip larger than the screen keeps its
    // beginning visible. On a screen 800 wide, x = 700 with width 200 becomes 600.
    x = std::max(screen.left, std::min(x, screen.right - nWidth));
    y = std::max(screen.top, std::min(y, screen.bottom - nHeight));
    return {x, y, x + nWidth, y + nHeight};
}

SInterfaceRect ResizeTipFromCorner(const SInterfaceRect& rect, int nPlacement, int nWidth, int nHeight)
{
    // The corner that faces the pointer stays: placement 1 the top-left, 3 the top-right, 4 the
    // bottom-right, 0 and 2 the bottom-left.
    const bool bKeepRight = nPlacement == 3 || nPlacement == 4;
    const bool bKeepTop = nPlacement == 1 || nPlacement == 3;
    // In placement 4 a tip whose right is 300 and bottom 200, resized to 120 x 50, gets left 180
    // and top 150.
    const int nLeft = bKeepRight ? rect.right - nWidth : rect.left;
    const int nTop = bKeepTop ? rect.top : rect.bottom - nHeight;
    return {nLeft, nTop, nLeft + nWidth, nTop + nHeight};
}

// Each axis is corrected by one edge only, so the rectangle must fit the screen for both edges to
// end inside. On a screen ending at 800, a tip from 750 to 850 moves by -50.
SInterfaceRect KeepTipInside(const SInterfaceRect& rect, const SInterfaceRect& screen)
{
    int dx = 0, dy = 0;
    if (rect.left < screen.left)
        dx = screen.left - rect.left;
    else if (rect.right > screen.right)
        dx = screen.right - rect.right;
    if (rect.top < screen.top)
        dy = screen.top - rect.top;
    else if (rect.bottom > screen.bottom)
        dy = screen.bottom - rect.bottom;
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

CInterfaceItem* CToolTipCtrlEx::ReferenceControl()
{
    if (m_nReferenceId <= 0)
        return nullptr;
    CInterfaceItem* pRoot = nullptr;
    if (m_pOwner) {
        pRoot = GetRootInterfaceItem(m_pOwner);
    } else {
        // Without an owner the dialog is looked up anew at each call, so the answer depends on
        // what lies under the hot rectangle at that moment.
        CInterfaceItem* pAt = FindDialogAtPoint((m_rcHot.left + m_rcHot.right) / 2, (m_rcHot.top + m_rcHot.bottom) / 2);
        pRoot = pAt && !pAt->IsDialog() ? GetRootInterfaceItem(pAt) : pAt;
    }
    return pRoot && pRoot->IsDialog() ? static_cast<CSDialog*>(pRoot)->GetDlgItem(m_nReferenceId) : nullptr;
}

int CToolTipCtrlEx::DefaultTextWidth()
{
    CInterfaceItem* pReference = ReferenceControl();
    const float fPixels = pReference ? float(pReference->GetRect().Width())
                                     : float(GetInterfaceScreenRect().Width() * 50 / 100);
    // The width tag counts design units, and MeasureText scales it back to pixels: a control 300
    // pixels wide at scale 1.5 gives 200.
    return int(std::lround(fPixels / GetInterfaceScaleX()));
}

SInterfaceRect CToolTipCtrlEx::AdjustRect(const SInterfaceRect& rect)
{
    if (!IsInterfacePadInUse())
        return rect;
    const SInterfaceRect screen = GetInterfaceScreenRect();
    const int w = rect.Width(), h = rect.Height();
    // With a pad the tip stands at its reference control, not at a pointer the player does not move.
    if (CInterfaceItem* pReference = ReferenceControl()) {
        const SInterfaceRect& control = pReference->GetRect();
        int x = std::max(control.left, screen.left);
        if (x + w > screen.right)
            x = screen.right - w;
        int y = 0;
        // Beside a static whose text sits at the bottom, the tip's lower edge meets the control's;
        // otherwise the upper edges meet.
        if (pReference->IsStatic() && (pReference->GetTextFormat() & TEXT_FORMAT_BOTTOM)) {
            y = std::min(control.bottom, screen.bottom) - h;
            y = std::max(y, screen.top);
        } else {
            y = std::max(control.top, screen.top);
            y = std::min(y, screen.bottom - h);
        }
        return {x, y, x + w, y + h};
    }
    if (!m_pOwner || !Intersects(m_pOwner->GetRect(), rect))
        return rect;
    // Over its owner the tip goes beside it, to the side it opens to when that fits, else below or above.
    const SInterfaceRect& owner = m_pOwner->GetRect();
    const auto at = [w, h](int x, int y) { return SInterfaceRect{x, y, x + w, y + h}; };
    // Placements 0 to 2 open to the right and 3 and 4 to the left. If neither the side nor the
    // fallback fits, the rectangle stays where it was, over the owner; placement 0 has no
    // fallback.
    if (m_nPlacement <= 2) {
        if (owner.right + w <= screen.right)
            return at(owner.right, rect.top);
        if (m_nPlacement == 1 && owner.bottom + h <= screen.bottom)
            return at(rect.left, owner.bottom);
        if (m_nPlacement == 2 && owner.top - h >= screen.top)
            return at(rect.left, owner.top - h);
        return rect;
    }
    if (owner.left - w >= screen.left)
        return at(owner.left - w, rect.top);
    if (m_nPlacement == 3 && owner.bottom + h <= screen.bottom)
        return at(rect.left, owner.bottom);
    if (m_nPlacement == 4 && owner.top - h >= screen.top)
        return at(rect.left, owner.top - h);
    return rect;
}

void CToolTipCtrlEx::MeasureText(int nSlack)
{
    CInterfaceFont* pFont = GetItemFont(m_pTemplate, 0);
    const std::u16string_view text(m_strText.GetText(), size_t(m_strText.GetLength()));
    int nWidth = 0;
    m_bExplicitWidth = ReadToolTipWidth(std::u16string(text), nWidth) ? 1 : 0;
    // An interface set without the balloon templates has no font to lay the text out with.
    if (!pFont) {
        m_nTextWidth = m_bExplicitWidth ? ScaleToScreenX(nWidth) : 0;
        m_nTextHeight = 0;
        return;
    }
    // After NormalizeToolTipText only an empty text, or one whose width tag cannot be read, gets
    // here.
    if (!m_bExplicitWidth) {
        m_nTextWidth = ::MeasureText(0, text, FORMAT_MARKUP, pFont).nWidth;
        m_nTextHeight = std::max(::MeasureText(0, text, FORMAT_WRAP | FORMAT_MARKUP, pFont).nHeight, 0);
        return;
    }
    // A short text narrows its balloon when it needs no more lines than it has breaks for.
    m_nTextWidth = ScaleToScreenX(nWidth);
    const std::u16string strCopy = MeasuringCopy(text);
    const int nLines = 1 + int(std::count(strCopy.begin(), strCopy.end(), u'\n'));
    // The shadow adds to a line whichever way it falls.
    const int nLineHeight = pFont->GetHeight() + std::abs(pFont->GetShadowY());
    const uint32_t nFormat = FORMAT_WRAP | ((m_dwState & TIP_MARKUP) ? FORMAT_MARKUP : 0);
    const STextSize measured = ::MeasureText(m_nTextWidth, strCopy, nFormat, pFont);
    // Narrowing must gain more than 20 pixels and the text must not wrap beyond its own breaks.
    // With width 300 and two lines of 16, a text measured as 120 x 32 narrows to 120. The height
    // limit is 32 for slack 0 and 40 for slack 1.
    if (measured.nWidth < m_nTextWidth - 20 && measured.nHeight <= nLines * nLineHeight + nSlack * nLineHeight / 2)
        m_nTextWidth = measured.nWidth;
    // Until the text is laid out (and where nothing lays it out) the plain lines give the height.
    m_nTextHeight = std::max(measured.nHeight, 0);
}

uint32_t CToolTipCtrlEx::GetTextFormat()
{
    return CSToolTipCtrl::GetTextFormat() | (m_bExplicitWidth ? TEXT_FORMAT_TOP : 0);
}

void CToolTipCtrlEx::BuildText(CInterfaceState& look, const CInterfaceState* pReuse)
{
    CSToolTipCtrl::BuildText(look, pReuse);
    // Without a text engine there is no laid-out block, and the height from MeasureText stands.
    if (!m_bExplicitWidth || !GetInterfaceTextEngine())
        return;
    m_nTextHeight = std::max(look.m_nBlockHeight, 0);
    OnBuildText();
    for (int nLine = 0; nLine < look.m_arrLineQuads.GetSize(); ++nLine) {
        const CSArray<int>& arrQuads = look.m_arrLineQuads[nLine];
        SInterfaceRect bounds{};
        for (int i = 0; i < arrQuads.GetSize(); ++i) {
            const SInterfaceRect& r = look.m_arrTextQuads[arrQuads[i]]->m_rect;
            // The first quad starts the bounds; joining it to the zero rectangle would stretch
            // them to the screen's origin.
            bounds = i == 0 ? r
                            : SInterfaceRect{std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                                             std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom)};
        }
        // A line without glyphs is still reported, with first quad -1, count 0 and a zero
        // rectangle.
        OnBuildTextLine(nLine, arrQuads.GetSize() > 0 ? arrQuads[0] : -1, arrQuads.GetSize(), bounds.left, bounds.top,
                        bounds.right, bounds.bottom);
    }
}

void CToolTipCtrlEx::LayOutText()
{
    // The hidden bit is lifted only for the build and then restored exactly, without OnShow or
    // OnHide, since the player sees no change.
    const uint32_t nHidden = m_dwState & TIP_HIDDEN;
    m_dwState &= ~TIP_HIDDEN;
    UpdateLook();
    m_dwState |= nHidden;
}

const SInterfaceRect& CToolTipCtrlEx::Anchor() const
{
    // The owner's rectangle is read at each call, so the tip follows an owner that moves; the hot
    // rectangle serves only tips without one.
    return m_pOwner ? m_pOwner->GetRect() : m_rcHot;
}

int CToolTipCtrlEx::PointerGap()
{
    return ScaleToScreenY(GetPointerGap());
}

void CToolTipCtrlEx::SetPlacement(int nPlacement)
{
    m_nPlacement = nPlacement;
    if (m_bDefaultTemplate) {
        // Placements 0 and 1 give template 42, 2 gives 43, 3 gives 44 and 4 gives 45. A template
        // passed by the creator is never exchanged.
        const int nEntry = TEMPLATE_TIP_BALLOON + std::max(nPlacement - 1, 0);
        m_pTemplate = GetInterfaceTemplate(nEntry);
        // The looks were built from the previous template and must be built again from the new
        // one.
        EmptyLooks();
    }
}

int CToolTipCtrlEx::Create(const CSStringW& strText, const SInterfaceRect& hot, int nSide, int nReferenceId,
                           CItemTemplate* pTemplate, CSDialogItem* pOwner)
{
    m_bDefaultTemplate = pTemplate ? 0 : 1;
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_TIP_BALLOON);
    m_rcHot = hot;
    m_nReferenceId = nReferenceId;
    m_pOwner = pOwner;
    m_nRestingSince = NOT_RESTING;
    if (pOwner)
        pOwner->SetToolTip(this);
    const std::u16string strPlain(strText.GetText(), size_t(strText.GetLength()));
    // DefaultTextWidth finds its control through m_rcHot, m_nReferenceId and m_pOwner, so these
    // must be set before this call.
    const std::u16string strPrepared = NormalizeToolTipText(strPlain, DefaultTextWidth());
    m_strText = CSStringW(strPrepared.c_str());
    m_pTemplate = pTemplate;
    m_dwState = TIP_STATE_CREATED | TIP_HIDDEN;
    MeasureText(1);
    const int nFrameW = std::abs(TemplateFixedWidth(pTemplate)), nFrameH = std::abs(TemplateFixedHeight(pTemplate));
    const int nHeight = m_bExplicitWidth ? EXPLICIT_TEXT_HEIGHT : m_nTextHeight;
    if (!CInterfaceItem::Create({hot.left, hot.top, hot.left + m_nTextWidth + nFrameW, hot.top + nHeight + nFrameH},
                                pTemplate)) {
        // The owner was linked before the item existed; a failed creation has to take that link
        // back.
        if (pOwner)
            pOwner->SetToolTip(nullptr);
        return 0;
    }
    PushDialog(this);
    // An explicit width lays its paragraph out once: the balloon is as tall as the wrapped text.
    if (m_bExplicitWidth)
        LayOutText();
    // Read only after LayOutText, which may have replaced the text height.
    const int nWidth = nFrameW + m_nTextWidth, nFullHeight = nFrameH + m_nTextHeight;
    if (m_bDefaultTemplate)
        SetPlacement(ChooseTipPlacement(Anchor(), GetInterfaceScreenRect(), nWidth, nFullHeight, nSide));
    // A tip with the creator's template and no explicit width keeps the rectangle it was created
    // with, starting at the hot rectangle's corner.
    if (m_bDefaultTemplate || m_bExplicitWidth) {
        const SInterfaceRect placed =
            PlaceTipAt(m_nPlacement, m_rect.left, m_rect.top, nWidth, nFullHeight, 0, GetInterfaceScreenRect());
        SetRect(AdjustRect(placed), 0);
    }
    UpdateLook();
    return 1;
}

void CToolTipCtrlEx::SetText(const CSStringW& strText)
{
    const std::u16string strPlain(strText.GetText(), size_t(strText.GetLength()));
    const CSStringW strNew(NormalizeToolTipText(strPlain, DefaultTextWidth()).c_str());
    // Both sides carry their tags, so the comparison works on prepared texts. A changed default
    // width therefore counts as a new text.
    if (strNew == m_strText)
        return;
    m_strText = strNew;
    MeasureText(0);
    const int nFrameW = std::abs(TemplateFixedWidth(m_pTemplate)), nFrameH = std::abs(TemplateFixedHeight(m_pTemplate));
    if (m_bExplicitWidth) {
        // The new width goes in before the layout, with the old bottom kept; the layout then
        // yields the height for the final rectangle.
        SetRect({m_rect.left, m_rect.top, m_rect.left + m_nTextWidth + nFrameW, m_rect.bottom}, 0);
        LayOutText();
    }
    const SInterfaceRect resized =
        ResizeTipFromCorner(m_rect, m_nPlacement, m_nTextWidth + nFrameW, m_nTextHeight + nFrameH);
    SetRect(AdjustRect(KeepTipInside(resized, GetInterfaceScreenRect())), 0);
    UpdateLook();
}

bool CToolTipCtrlEx::ShowPlacedAt(int x, int y, bool bGap)
{
    // Read before the hidden bit is cleared, so that OnShow answers only a change from hidden to
    // shown, not a move of a visible tip.
    const bool bWasHidden = !IsVisible();
    const SInterfaceRect placed = AdjustRect(PlaceTipAt(m_nPlacement, x, y, m_rect.Width(), m_rect.Height(),
                                                        bGap ? PointerGap() : 0, GetInterfaceScreenRect()));
    m_dwState &= ~TIP_HIDDEN;
    MoveItemTo(placed.left, placed.top, *this);
    UpdateLook();
    if (bWasHidden)
        OnShow();
    return bWasHidden;
}

void CToolTipCtrlEx::Hide()
{
    if (!IsVisible())
        return;
    SetHidden(true);
    OnHide();
}

int CToolTipCtrlEx::OnTimer(uint32_t nTime)
{
    int x = 0, y = 0;
    // Switched-off interface input counts as the pointer having left. A pinned tip ignores both
    // and also keeps its resting time.
    if (!IsPointerOver(Anchor(), x, y) || !InterfaceSwitches().m_bInterfaceInput) {
        if (!m_bPinned) {
            m_nRestingSince = NOT_RESTING;
            Hide();
        }
        return 0;
    }
    if (HasRestedLongerThan(x, y, nTime, uint32_t(m_nShowDelay)) && !IsVisible())
        ShowPlacedAt(x, y, true);
    return 0;
}

void CToolTipCtrlEx::ShowPinned(const SInterfaceRect& rAvoid)
{
    m_bPinned = 1;
    int x = 0, y = 0;
    if (IsVisible()) {
        // Undoes PlaceTipAt to find the point the tip was placed from. In placement 4, a tip from
        // (100, 50) to (300, 150) gives (300, 150). In placement 0 the gap is taken off, because
        // ShowPlacedAt adds it again.
        x = m_rect.left + ((m_nPlacement == 3 || m_nPlacement == 4) ? m_rect.Width() : 0);
        y = m_rect.top + ((m_nPlacement == 2 || m_nPlacement == 4) ? m_rect.Height() : 0) -
            (m_nPlacement == 0 ? PointerGap() : 0);
    } else {
        x = (Anchor().left + Anchor().right) / 2;
        y = (Anchor().top + Anchor().bottom) / 2;
        m_nRestingSince = int32_t(GetInterfaceTime());
    }
    const SInterfaceRect screen = GetInterfaceScreenRect();
    // Tests the rectangle after AdjustRect, since that is where the tip would really stand.
    auto covers = [&](int nPlacement) {
        return Intersects(AdjustRect(PlaceTipAt(nPlacement, x, y, m_rect.Width(), m_rect.Height(),
                                                nPlacement == 0 ? PointerGap() : 0, screen)),
                          rAvoid);
    };
    // An empty rectangle to avoid leaves the placement alone. When every candidate covers it too,
    // the current placement also stays.
    if (rAvoid.right > rAvoid.left && rAvoid.bottom > rAvoid.top && covers(m_nPlacement)) {
        for (int nTry : PINNED_ORDER[m_nPlacement]) {
            if (nTry < 0 || covers(nTry))
                continue;
            m_nSavedPlacement = m_nPlacement;
            SetPlacement(nTry);
            break;
        }
    }
    ShowPlacedAt(x, y, true);
}

void CToolTipCtrlEx::Unpin()
{
    if (!m_bPinned)
        return;
    m_bPinned = 0;
    // Without a saved placement above 0 the tip stays as it is, and the next OnTimer hides it if
    // the pointer is away.
    if (m_nSavedPlacement <= 0)
        return;
    SetPlacement(m_nSavedPlacement);
    m_nSavedPlacement = -1;
    // Going back to the old placement changes the balloon, so the tip closes and the pointer must
    // rest again before it reopens.
    m_nRestingSince = NOT_RESTING;
    Hide();
}

int CToolTipCtrlEx::DestroyToolTip()
{
    // OnHide comes before the base destroys the tip, so an override still finds it whole.
    if (IsVisible())
        OnHide();
    return CSToolTipCtrl::DestroyToolTip();
}

int CToolTipCtrlEx::EnableToolTip(int bEnable)
{
    // Visibility is taken before the base call, which may change it; OnHide then follows only when
    // a shown tip was disabled.
    const bool bWasShown = IsVisible();
    const int nResult = CSToolTipCtrl::EnableToolTip(bEnable);
    if (!bEnable && bWasShown)
        OnHide();
    return nResult;
}
