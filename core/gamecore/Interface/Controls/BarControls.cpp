/*
 * Implements bars with a movable thumb, and a progress display, on top of the dialog item. The
 * base bar turns mouse input into a position from 0 to 1, passes it through the virtual SnapPos,
 * moves the thumb and reports through the virtual OnPosChanged; the scroll bar and the slider
 * translate that position to and from their integer ranges. A press stores the part hit as the
 * drag mode, which later moves use for dragging or timed repeats until the release. The progress
 * display takes no input here and rebuilds its indicator for a new fraction.
 */
#include "gamecore/Interface/Controls/BarControls.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ScrollableItem.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PiecePanel.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <cstdlib>

// Gives the value's place in its range, 25 in 0 to 200 being 0.125. An empty or reversed range
// gives 0 instead of a division by zero, and the 64-bit differences cannot overflow.
float RangeFraction(int nValue, int nMinimum, int nMaximum)
{
    if (nMaximum <= nMinimum)
        return 0.0f;
    return float(int64_t(nValue) - nMinimum) / float(int64_t(nMaximum) - nMinimum);
}

// Adding 0.5 before the cut to int rounds to the nearest value: 0.26 in 0 to 10 becomes 3.1 and so
// 3. Double keeps large integers exact where float would not.
int RangeValue(float fPosition, int nMinimum, int nMaximum)
{
    return int(double(fPosition) * (double(nMaximum) - nMinimum) + nMinimum + 0.5);
}

// The bar's template lists the ids of its part templates among the values of state 0. A missing
// template, list or entry gives null, which the bar's creation accepts.
CItemTemplate* GetPartTemplate(CItemTemplate* pTemplate, int nIndex)
{
    int nCount = 0;
    const int32_t* pParts = pTemplate ? pTemplate->FindStateValues(0, VALUES_PART_TEMPLATE, &nCount) : nullptr;
    return pParts && nIndex < nCount ? GetInterfaceTemplate(pParts[nIndex]) : nullptr;
}

// ---- CSBarBase ----

int CSBarBase::ThumbLength() const
{
    const SInterfaceRect& thumb = m_pThumb->GetRect();
    return IsVertical() ? thumb.Height() : thumb.Width();
}

int CSBarBase::Create(uint32_t nState, const SInterfaceRect& rect, CSDialog* pParent, int nId,
                      CItemTemplate* pBarTemplate, CItemTemplate* pThumbTemplate, uint32_t nPlacement)
{
    // Both are in ticks of GetInterfaceTime: a held part waits 15 ticks after the press, then
    // steps at most once every 3.
    m_nRepeatInterval = 3;
    m_nRepeatDelay = 15;
    m_nDragMode = 0;
    m_nPressTime = m_nLastRepeat = 0;
    m_bKeyRepeat = 0;
    m_pThumb.Attach(new CSBarSign(this));
    CSDialogItem::Create(rect, nId, nState, pBarTemplate, pParent, nPlacement);
    const SInterfaceRect client = GetClientRect();
    // The thumb takes its template's size along the bar, at the track start.
    const int nThumbLength = pThumbTemplate ? std::abs(IsVertical() ? pThumbTemplate->m_nFixedHeight
                                                                    : pThumbTemplate->m_nFixedWidth)
                                            : 0;
    SInterfaceRect thumb = client;
    if (IsVertical())
        thumb.bottom = thumb.top + nThumbLength;
    else
        thumb.right = thumb.left + nThumbLength;
    FitRectToTemplate(thumb, pThumbTemplate, IsVertical() ? PLACE_TOP : PLACE_LEFT);
    m_pThumb->Create(thumb, pThumbTemplate);
    m_nTrackStart = IsVertical() ? client.top : client.left;
    // The track is the distance the thumb's start can travel, so the thumb's own length is taken
    // off: a client area from 100 to 300 with a thumb of 20 gives a start of 100 and a length of
    // 180. It is measured after the thumb is made, since fitting to the template may have changed
    // its size.
    m_nTrackLength = (IsVertical() ? client.bottom : client.right) - m_nTrackStart - ThumbLength();
    m_fPos = 0.0f;
    if (IsVisible())
        m_pThumb->UpdateLook();
    return 1;
}

// Moves the thumb without reporting: callers that must tell the owner call OnPosChanged
// themselves. An equal position returns early and leaves the thumb where it is, even if a drag has
// moved it.
void CSBarBase::SetPos(float fPosition)
{
    if (fPosition == m_fPos)
        return;
    m_fPos = fPosition;
    MoveThumbTo(fPosition);
}

void CSBarBase::MoveThumbTo(float fPosition)
{
    const SInterfaceRect& thumb = m_pThumb->GetRect();
    // Move takes an offset, so the target is compared with the thumb's present place. With start
    // 100 and length 180, position 0.5 aims at 190.
    const int nTarget = m_nTrackStart + int(float(m_nTrackLength) * fPosition);
    if (IsVertical())
        m_pThumb->Move(0, nTarget - thumb.top);
    else
        m_pThumb->Move(nTarget - thumb.left, 0);
}

// The tests run from the start of the bar to its end, so each bound needs checking once. With a
// track start of 100, a length of 180 and a thumb from 190 to 210, 150 is the page before, 200 the
// thumb, 250 the page after and 300 the end part.
int CSBarBase::HitPart(int nCoordinate)
{
    const SInterfaceRect& thumb = m_pThumb->GetRect();
    const int nThumbStart = IsVertical() ? thumb.top : thumb.left;
    const int nThumbEnd = IsVertical() ? thumb.bottom : thumb.right;
    int nPart = BAR_PART_END;
    if (nCoordinate < m_nTrackStart)
        nPart = BAR_PART_START;
    else if (nCoordinate < nThumbStart)
        nPart = BAR_PART_PAGE_BEFORE;
    else if (nCoordinate < nThumbEnd)
        nPart = BAR_PART_THUMB;
    else if (nCoordinate < m_nTrackStart + m_nTrackLength + ThumbLength())
        nPart = BAR_PART_PAGE_AFTER;
    // The two page parts have size 2 and halve to the step directions of size 1, so a press beside
    // the thumb steps like a press on the bar's end.
    if ((m_dwState & BAR_PAGES_STEP) && std::abs(nPart) == 2)
        nPart /= 2;
    return nPart;
}

// Uses the drag mode as the step direction for SnapPos. The change is reported even when the
// position stays the same; the result tells the caller whether it moved, which is false at the end
// of the range.
bool CSBarBase::StepOnce(int bAccelerated)
{
    const float fBefore = m_fPos;
    const float fPosition = SnapPos(m_fPos, m_nDragMode, bAccelerated);
    SetPos(fPosition);
    OnPosChanged(fPosition, 0);
    return fPosition != fBefore;
}

void CSBarBase::ReleaseCapture()
{
    DropParentFocus();
}

void CSBarBase::PageJump(int, int nCoordinate)
{
    // Centres the thumb on the pointer: at coordinate 210 with a thumb of 20, start 100 and length
    // 180, the place is 100 / 180, about 0.56. The clamp keeps it on the track, and a track
    // without length gives 0.
    const float fRelative = m_nTrackLength > 0
                                ? float(std::clamp(nCoordinate - ThumbLength() / 2 - m_nTrackStart, 0, m_nTrackLength)) /
                                      float(m_nTrackLength)
                                : 0.0f;
    const float fPosition = SnapPos(fRelative, 0, 0);
    SetPos(fPosition);
    OnPosChanged(fPosition, 1);
}

int CSBarBase::OnLButtonDown(int x, int y, uint32_t)
{
    if (m_dwState & CTRL_DISABLED)
        return 0;
    const int nCoordinate = Axis(x, y);
    m_nDragMode = HitPart(nCoordinate);
    m_nPressTime = GetInterfaceTime();
    m_nLastRepeat = m_nPressTime;
    // A page press is complete at once and reports a final position, so it returns without taking
    // the focus for a drag or repeat.
    if (std::abs(m_nDragMode) == 2) {
        PageJump(m_nDragMode, nCoordinate);
        return 1;
    }
    if (m_nDragMode != BAR_PART_THUMB)
        StepOnce(0);
    TakeFocus(1);
    return 1;
}

// Serves dragging and auto-repeat alike. Repeats have no timer of their own: they advance when
// this is called, so it must keep being called while a part is held.
int CSBarBase::OnMouseMove(int x, int y, uint32_t)
{
    if (!HasParentCapture())
        return 1;
    const int nCoordinate = Axis(x, y);
    if (m_nDragMode == BAR_PART_THUMB) {
        const int nThickness = IsVertical() ? GetRect().Width() : GetRect().Height();
        const int nRelative = nCoordinate - nThickness / 2 - m_nTrackStart;
        float fPosition = 0.0f;
        if (nRelative >= m_nTrackLength)
            fPosition = 1.0f;
        else if (nRelative > 0 && m_nTrackLength > 0)
            fPosition = SnapPos(float(nRelative) / float(m_nTrackLength), 0, 0);
        // Moves the thumb alone and leaves m_fPos at its value from before the drag; OnLButtonUp
        // later works out the final position from the thumb's place.
        MoveThumbTo(fPosition);
        OnPosChanged(fPosition, 0);
        return 1;
    }
    // A mouse repeat pauses while the pointer is off the pressed part, and so stops once the thumb
    // arrives under it. A pad repeat has no pointer to follow and skips this test.
    if (!m_bKeyRepeat && HitPart(nCoordinate) != m_nDragMode)
        return 1;
    const uint32_t nNow = GetInterfaceTime();
    // Unsigned differences stay right when the tick count wraps. After a press at 100, the first
    // repeat can come at 115 and the next at 118.
    if (nNow - m_nPressTime >= m_nRepeatDelay && nNow - m_nLastRepeat >= m_nRepeatInterval) {
        m_nLastRepeat = nNow;
        OnRepeatStep(StepOnce(m_bKeyRepeat));
    }
    return 1;
}

int CSBarBase::OnLButtonUp(int, int, uint32_t)
{
    if (!HasParentCapture())
        return 1;
    if (m_nDragMode == BAR_PART_THUMB && m_nTrackLength > 0) {
        const SInterfaceRect& thumb = m_pThumb->GetRect();
        // The place is read back from pixels, so it is snapped again to land on a value of the
        // range.
        const int nPlace = (IsVertical() ? thumb.top : thumb.left) - m_nTrackStart;
        const float fPosition = SnapPos(float(nPlace) / float(m_nTrackLength), 0, 0);
        // Forces the thumb onto the snapped place even when the stored position equals it.
        m_fPos = -1.0f;
        SetPos(fPosition);
    }
    OnPosChanged(m_fPos, 1);
    ReleaseCapture();
    return 1;
}

int CSBarBase::OnMove(int dx, int dy)
{
    // The track start is in the same coordinates as the thumb, so it must follow the bar;
    // otherwise hit tests and thumb targets would refer to the old place.
    m_nTrackStart += IsVertical() ? dy : dx;
    return 0;
}

// ---- CSScrollBar ----

int CSScrollBar::Create(CItemTemplate* pTemplate, uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent,
                        int nId)
{
    uint32_t nState = StateFromStyle(nStyle);
    uint32_t nPlacement = PlacementFromStyle(nStyle);
    if (nStyle & SBS_VERT) {
        nState |= BAR_VERTICAL;
        if (!pTemplate)
            pTemplate = GetInterfaceTemplate(TEMPLATE_VERTICAL_BAR);
        nPlacement |= (nStyle & SBS_TOPALIGN) ? PLACE_TOP : (nStyle & SBS_BOTTOMALIGN) ? PLACE_BOTTOM : 0;
    } else {
        // A horizontal bar always shows the global horizontal template.
        pTemplate = GetInterfaceTemplate(TEMPLATE_HORIZONTAL_BAR);
        // The Win32 top and left alignment styles share one bit, as do bottom and right, so the
        // same tests serve a horizontal bar.
        nPlacement |= (nStyle & SBS_TOPALIGN) ? PLACE_LEFT : (nStyle & SBS_BOTTOMALIGN) ? PLACE_RIGHT : 0;
    }
    return CSBarBase::Create(nState, rect, pParent, nId, pTemplate, GetPartTemplate(pTemplate, 0), nPlacement);
}

// Returns 0 and changes nothing for a value outside the range, and 1 for an accepted or unchanged
// one. No position message is sent from here, so an owner can set the value without being called
// back.
int CSScrollBar::SetValue(int nValue, int bRedraw)
{
    if (nValue < m_nMinimum || nValue > m_nMaximum)
        return 0;
    if (nValue == m_nValue)
        return 1;
    m_nValue = nValue;
    SetPos(RangeFraction(nValue, m_nMinimum, m_nMaximum));
    if (bRedraw)
        UpdateLook();
    return 1;
}

// A usable range pulls the value inside it and moves the thumb. An empty range hides a visible,
// enabled bar if bHide asks for it, leaving value and thumb as they were; otherwise both go to the
// minimum. This method does not show a hidden bar again.
void CSScrollBar::SetRange(int nMinimum, int nMaximum, int bHide)
{
    m_nMinimum = nMinimum;
    m_nMaximum = nMaximum;
    if (nMinimum < nMaximum) {
        m_nValue = std::clamp(m_nValue, nMinimum, nMaximum);
        SetPos(RangeFraction(m_nValue, nMinimum, nMaximum));
        UpdateLook();
        return;
    }
    if (!(m_dwState & CTRL_DISABLED) && IsVisible() && bHide) {
        ShowWindow(0);
        return;
    }
    m_nValue = nMinimum;
    SetPos(0.0f);
    UpdateLook();
}

void CSScrollBar::NotifyPos(int nValue, int bFinal)
{
    // A bar with id -1 sends no message to the root; CSScrollEdge is created with that id and
    // overrides this method to tell its owner.
    if (m_nId != -1)
        NotifyRoot(bFinal ? DMSG_BAR_FINAL : DMSG_BAR_CHANGING, nValue);
}

// Direction 1 lowers the value, -1 raises it, and others only round to a whole value. In 0 to 10,
// position 0.5 with direction -1 goes from 5 to 6 and returns 0.6; at a limit the value stays.
float CSScrollBar::SnapPos(float fPosition, int nDirection, int)
{
    int nValue = RangeValue(fPosition, m_nMinimum, m_nMaximum);
    if (nDirection == 1 && nValue > m_nMinimum)
        --nValue;
    else if (nDirection == -1 && nValue < m_nMaximum)
        ++nValue;
    return RangeFraction(nValue, m_nMinimum, m_nMaximum);
}

void CSScrollBar::OnPosChanged(float fPosition, int bFinal)
{
    m_nValue = RangeValue(fPosition, m_nMinimum, m_nMaximum);
    NotifyPos(m_nValue, bFinal);
}

void CSScrollBar::PageJump(int nPart, int nCoordinate)
{
    // Without a page step the thumb jumps to the pointer; with one it moves by that amount, so 95
    // in 0 to 100 with a step of 10 stops at 100.
    if (m_nPageStep <= 0) {
        CSBarBase::PageJump(nPart, nCoordinate);
        return;
    }
    const int nStep = nPart == BAR_PART_PAGE_BEFORE ? -m_nPageStep : m_nPageStep;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    m_nValue = std::clamp(m_nValue + nStep, m_nMinimum, std::max(m_nMinimum, m_nMaximum));
    const float fPosition = RangeFraction(m_nValue, m_nMinimum, m_nMaximum);
    SetPos(fPosition);
    OnPosChanged(fPosition, 1);
}

// ---- CSSliderCtrl ----

int CSSliderCtrl::Create(CItemTemplate* pTemplate, uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent,
                         int nId)
{
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_SLIDER);
    return CSBarBase::Create(StateFromStyle(nStyle), rect, pParent, nId, pTemplate, GetPartTemplate(pTemplate, 0),
                             PlacementFromStyle(nStyle));
}

void CSSliderCtrl::SetSliderRange(int nMinimum, int nMaximum)
{
    m_nSliderMinimum = nMinimum;
    m_nSliderMaximum = nMaximum;
    // Setting the old value again clamps it to the new range and moves the thumb, without a
    // message to the root.
    SetSliderValue(m_nSliderValue);
}

void CSSliderCtrl::SetSliderValue(int nValue)
{
    m_nSliderValue = std::clamp(nValue, m_nSliderMinimum, std::max(m_nSliderMinimum, m_nSliderMaximum));
    SetPos(RangeFraction(m_nSliderValue, m_nSliderMinimum, m_nSliderMaximum));
}

float CSSliderCtrl::SnapPos(float fPosition, int nDirection, int bAccelerated)
{
    const int nMinimum = m_nSliderMinimum;
    const int nMaximum = std::max(m_nSliderMinimum, m_nSliderMaximum);
    int nValue = RangeValue(fPosition, nMinimum, nMaximum);
    int nStep = m_nLineStep;
    if (bAccelerated) {
        // Ticks per second over ticks per repeat gives repeats per second. Dividing the range by
        // that and by 2 makes a full sweep take about two seconds: at 60 ticks per second and an
        // interval of 3, a range of 1000 moves 25 per repeat. The max calls prevent a division by
        // zero.
        const int nStepsPerSecond = GetInterfaceTimeRate() / int(std::max(1u, m_nRepeatInterval));
        nStep = std::max(m_nLineStep, (nMaximum - nMinimum) / std::max(1, nStepsPerSecond) / 2);
    }
    if (nDirection == 1)
        nValue = std::max(nMinimum, nValue - nStep);
    else if (nDirection == -1)
        nValue = std::min(nMaximum, nValue + nStep);
    // Rounds to multiples of the line step counted from the minimum: with a step of 10 from 0, 34
    // becomes 30 and 36 becomes 40. The clamp keeps an uneven maximum reachable: 95 rounds up to
    // 100 and returns to 95.
    if (m_nLineStep > 1) {
        const int nRemainder = (nValue - nMinimum) % m_nLineStep;
        nValue -= nRemainder;
        if (nRemainder >= m_nLineStep / 2)
            nValue += m_nLineStep;
        nValue = std::clamp(nValue, nMinimum, nMaximum);
    }
    return RangeFraction(nValue, nMinimum, nMaximum);
}

void CSSliderCtrl::OnPosChanged(float fPosition, int bFinal)
{
    m_nSliderValue = RangeValue(fPosition, m_nSliderMinimum, std::max(m_nSliderMinimum, m_nSliderMaximum));
    if (m_nId != -1)
        NotifyRoot(bFinal ? DMSG_BAR_FINAL : DMSG_BAR_CHANGING, m_nSliderValue);
}

int CSSliderCtrl::OnXPadButtonDown(int nCode)
{
    if (nCode != PAD_DECREASE && nCode != PAD_INCREASE)
        return 0;
    m_bKeyRepeat = 1;
    m_nDragMode = nCode == PAD_DECREASE ? BAR_PART_START : BAR_PART_END;
    m_nPressTime = m_nLastRepeat = GetInterfaceTime();
    // The first step is a plain one and its sound plays if the value moved; acceleration starts
    // with the repeats in OnMouseMove.
    if (StepOnce(0))
        PlayInterfaceCustomWave(CUSTOM_WAVE_SET_SLIDER);
    TakeFocus(1);
    return 1;
}

// The loop sound runs while pad repeats move the thumb; at the end of the range StepOnce returns
// false and the sound stops.
void CSSliderCtrl::OnRepeatStep(bool bMoved)
{
    if (bMoved && m_bKeyRepeat) {
        StartSliderSound();
        m_bSoundPlaying = 1;
    } else {
        StopLoopSound();
    }
}

void CSSliderCtrl::StopLoopSound()
{
    if (!m_bSoundPlaying)
        return;
    StopSliderSound();
    m_bSoundPlaying = 0;
}

int CSSliderCtrl::OnXPadButtonUp(int nCode)
{
    if (nCode != PAD_DECREASE && nCode != PAD_INCREASE)
        return 0;
    // Repeats report changing positions, so the release sends the final one before the focus and
    // the repeat state are given up.
    OnPosChanged(m_fPos, 1);
    ReleaseCapture();
    m_bKeyRepeat = 0;
    StopLoopSound();
    m_nDragMode = 0;
    return 1;
}

int CSSliderCtrl::IsSelectable()
{
    return IsVisible() && !(m_dwState & CTRL_DISABLED) ? 1 : 0;
}

void CSSliderCtrl::OnSelect(int bSelected)
{
    // Losing the selection during a pad repeat ends the loop sound here, since no further repeat
    // step would come to stop it.
    if (!bSelected && HasParentFocus()) {
        ReleaseCapture();
        StopLoopSound();
    }
}

// ---- CSScrollEdge ----

int CSScrollEdge::Create(const SInterfaceRect& rect, CSDialog* pParent, uint32_t nStyle, CSScrollableItem* pOwner,
                         CItemTemplate* pTemplate)
{
    // Set before the base creation, so that GetParent answers with the owner if it is called
    // during it.
    m_pOwner = pOwner;
    CSScrollBar::Create(pTemplate, nStyle | WS_POPUP, rect, pParent, -1);
    // The owner holds the bar; the dialog never sees it.
    if (pParent) {
        // The reference is taken before the removal, so the bar outlives the dialog letting go of
        // it.
        AddRef();
        pParent->RemoveItem(this);
    }
    return 1;
}

CInterfaceItem* CSScrollEdge::GetParent()
{
    return m_pOwner;
}

void CSScrollEdge::NotifyPos(int nValue, int bFinal)
{
    if (m_pOwner)
        m_pOwner->OnScrollBarPos(this, nValue, bFinal);
}

// ---- CSProgressSign ----

CInterfaceItem* CSProgressSign::GetParent()
{
    return m_pOwner;
}

int CSProgressSign::GetLookState()
{
    return m_pOwner->GetLookState();
}

// A picture of fixed size is cut, not squeezed: screen rectangle and texture area shrink by the
// same fraction, so at 0.25 a 200-pixel picture with a 100-texel area shows 50 pixels from 25
// texels. Other templates take the usual look, as SetFraction has already sized their rectangle.
void CSProgressSign::BuildLook(CInterfaceState& look, const CInterfaceState* pReuse)
{
    CItemTemplate* pTemplate = GetTemplate();
    if (!pTemplate || pTemplate->m_nFixedWidth <= 0 || pTemplate->m_nFixedHeight <= 0) {
        CInterfaceItem::BuildLook(look, pReuse);
        return;
    }
    look.m_nStateId = GetLookState();
    const uint16_t nState = uint16_t(look.m_nStateId);
    SInterfaceRect dest = GetRect();
    SInterfaceRect area = pTemplate->GetStateArea(nState, PIECE_CENTRE);
    if (m_bHorizontal) {
        dest.right = dest.left + int(float(dest.Width()) * m_fFraction);
        area.right = area.left + int(float(area.Width()) * m_fFraction);
    } else {
        dest.bottom = dest.top + int(float(dest.Height()) * m_fFraction);
        area.bottom = area.top + int(float(area.Height()) * m_fFraction);
    }
    if (dest.Width() > 0 && dest.Height() > 0)
        AddPieceQuad(look.m_arrPanelQuads, dest, area, pTemplate->GetStateTexture(nState, PIECE_CENTRE),
                     PIECE_STRETCH_X | PIECE_STRETCH_Y, pTemplate->GetStateColor(nState));
}

// ---- CSProgressCtrl ----

int CSProgressCtrl::Create(CItemTemplate* pTemplate, uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent,
                           int nId)
{
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_PROGRESS);
    CSDialogItem::Create(rect, nId, StateFromStyle(nStyle), pTemplate, pParent, PlacementFromStyle(nStyle));
    m_pIndicatorTemplate = GetPartTemplate(pTemplate, 0);
    const SInterfaceRect client = GetClientRect();
    if (IsHorizontal()) {
        m_nTrackStart = client.left;
        m_nTrackLength = client.right - client.left;
    } else {
        // A vertical track starts at the bottom and fills upwards. The template may give its
        // distances from the top and bottom edges: in a rectangle from 100 to 300, scaled
        // distances of 10 and 20 give a start of 280 and a length of 170.
        int nCount = 0;
        const int32_t* pEnds = pTemplate ? pTemplate->FindStateValues(0, VALUES_PROGRESS_TRACK, &nCount) : nullptr;
        const int nTop = nCount >= 2 ? GetRect().top + ScaleToScreenY(pEnds[0]) : client.top;
        m_nTrackStart = nCount >= 2 ? GetRect().bottom - ScaleToScreenY(pEnds[1]) : client.bottom;
        m_nTrackLength = m_nTrackStart - nTop;
    }
    SetFraction(0.0f);
    return 1;
}

void CSProgressCtrl::SetPos(int nValue)
{
    if (nValue == m_nValue)
        return;
    m_nValue = nValue;
    SetFraction(RangeFraction(nValue, m_nMinimum, m_nMaximum));
}

// Replaces the indicator with a new one made for this fraction. For a vertical track starting at
// 280 with length 170, half full means a rectangle from 195 to 280 before it is fitted to the
// template.
void CSProgressCtrl::SetFraction(float fFraction)
{
    const bool bHorizontal = IsHorizontal();
    const SInterfaceRect client = GetClientRect();
    CItemTemplate* pTemplate = m_pIndicatorTemplate;
    // A picture of fixed size stands whole at the track start and is cut to the fraction by its look.
    const bool bPicture = pTemplate && pTemplate->m_nFixedWidth > 0 && pTemplate->m_nFixedHeight > 0;
    const int nFilled = bPicture ? m_nTrackLength : int(float(m_nTrackLength) * fFraction);
    SInterfaceRect rect = bHorizontal ? SInterfaceRect{m_nTrackStart, client.top, m_nTrackStart + nFilled, client.bottom}
                                      : SInterfaceRect{client.left, m_nTrackStart - nFilled, client.right, m_nTrackStart};
    FitRectToTemplate(rect, pTemplate, bPicture ? (bHorizontal ? PLACE_LEFT : PLACE_BOTTOM) : 0);
    m_pIndicator.Attach(new CSProgressSign(this, fFraction, bHorizontal));
    m_pIndicator->Create(rect, pTemplate);
    m_pIndicator->SetRect(rect, IsVisible());
}

void CSProgressCtrl::Draw()
{
    if ((m_nLookFlags & LOOK_NONE) || m_arrLooks.IsEmpty())
        return;
    // Drawing the children first lets the bar's own look cover the indicator, as a frame with a
    // window would.
    if (m_bIndicatorBelow) {
        DrawChildren();
        DrawLook();
        DrawEffect();
        return;
    }
    CInterfaceItem::Draw();
}
