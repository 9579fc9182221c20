#pragma once
// The bar family: a thumb moving along a track, and the progress bar. CSBarBase holds the geometry, the thumb, dragging, page
// jumps and auto-repeat; CSScrollBar adds an integer range and notifies its dialog (0x114 while the value
// changes, 0x115 when a change is final); CSSliderCtrl has a range of its own with a line step, snapping
// and pad control; CSScrollEdge is the scroll bar a scrollable item owns and reports to it. Every range
// may be empty: positions of an empty range are 0, never a division by zero. The thumb is owned by its
// bar and is never a child of the dialog. Main thread only.
#include "gamecore/Interface/Controls/DialogItem.h"

class CSScrollableItem;

// Bar state bits.
constexpr uint32_t BAR_VERTICAL = 0x10000;
constexpr uint32_t BAR_PAGES_STEP = 0x20000;

// Scroll bar styles of the templates.
constexpr uint32_t SBS_VERT = 1;
constexpr uint32_t SBS_TOPALIGN = 2;
constexpr uint32_t SBS_BOTTOMALIGN = 4;

// Global templates of the bars.
constexpr int TEMPLATE_VERTICAL_BAR = 10;
constexpr int TEMPLATE_HORIZONTAL_BAR = 13;
constexpr int TEMPLATE_SLIDER = 15;
constexpr int TEMPLATE_PROGRESS = 17;
// The key of a vertical progress template's track ends (pixels at the design size from the top and the
// bottom).
constexpr int VALUES_PROGRESS_TRACK = 3;

// Parts of a bar along its axis, as the drag mode stores them.
enum EBarPart {
    BAR_PART_THUMB = 0,
    BAR_PART_START = 1,
    BAR_PART_END = -1,
    BAR_PART_PAGE_BEFORE = 2,
    BAR_PART_PAGE_AFTER = -2,
};

// The moving part of a bar: shows its owner's look state.
class CSBarSign : public CInterfaceItem {
public:
    explicit CSBarSign(CInterfaceItem* pOwner) : m_pOwner(pOwner) {}
    CInterfaceItem* GetParent() override { return m_pOwner; }
    int GetLookState() override { return m_pOwner->GetLookState(); }

private:
    CInterfaceItem* m_pOwner;
};

// A position 0..1 from a value of a range; 0 for an empty range.
float RangeFraction(int nValue, int nMinimum, int nMaximum);
// The value of a position over a range, rounded half up.
int RangeValue(float fPosition, int nMinimum, int nMaximum);

class CSBarBase : public CSDialogItem {
public:
    int Create(uint32_t nState, const SInterfaceRect& rect, CSDialog* pParent, int nId, CItemTemplate* pBarTemplate,
               CItemTemplate* pThumbTemplate, uint32_t nPlacement);
    // Moves the thumb; no notification.
    void SetPos(float fPosition);
    float GetPos() const { return m_fPos; }
    int GetTrackStart() const { return m_nTrackStart; }
    int GetTrackLength() const { return m_nTrackLength; }
    CSBarSign* GetThumb() const { return m_pThumb.Get(); }
    // Which part of the bar a coordinate along its axis falls on.
    int HitPart(int nCoordinate);

    virtual float SnapPos(float fPosition, int, int) { return fPosition; }
    virtual void OnPosChanged(float, int) {}

    CInterfaceItem* GetChild(int nIndex) override { return nIndex == 0 ? m_pThumb.Get() : nullptr; }
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMove(int dx, int dy) override;

protected:
    // A page-area click; the base lands the thumb's centre on the click.
    virtual void PageJump(int nPart, int nCoordinate);
    // After each auto-repeat step: whether it moved the thumb.
    virtual void OnRepeatStep(bool) {}
    bool IsVertical() const { return (m_dwState & BAR_VERTICAL) != 0; }
    int Axis(int x, int y) const { return IsVertical() ? y : x; }
    int ThumbLength() const;
    // Puts the thumb at the track place of the position (0 to 1); the position itself stays.
    void MoveThumbTo(float fPosition);
    // One step in the drag mode's direction, applied and reported (not final).
    bool StepOnce(int bAccelerated);
    void ReleaseCapture();

    CRef<CSBarSign> m_pThumb;
    float m_fPos = 0.0f;
    int m_nTrackLength = 0;
    int m_nTrackStart = 0;
    int m_nDragMode = 0;
    uint32_t m_nPressTime = 0;
    uint32_t m_nLastRepeat = 0;
    uint32_t m_nRepeatInterval = 3;
    uint32_t m_nRepeatDelay = 15;
    int m_bKeyRepeat = 0;
};

class CSScrollBar : public CSBarBase {
public:
    int Create(CItemTemplate* pTemplate, uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent, int nId);
    // 0 when the value lies outside the range.
    int SetValue(int nValue, int bRedraw);
    // An empty range hides a visible, enabled bar when asked (keeping its value), else resets it.
    void SetRange(int nMinimum, int nMaximum, int bHide);
    void SetPageStep(int nStep) { m_nPageStep = nStep; }
    int GetValue() const { return m_nValue; }
    int GetMinimum() const { return m_nMinimum; }
    int GetMaximum() const { return m_nMaximum; }
    int GetPageStep() const { return m_nPageStep; }

    virtual void NotifyPos(int nValue, int bFinal);
    float SnapPos(float fPosition, int nDirection, int bAccelerated) override;
    void OnPosChanged(float fPosition, int bFinal) override;

protected:
    void PageJump(int nPart, int nCoordinate) override;

    int m_nValue = 0;
    int m_nMinimum = 0;
    int m_nMaximum = 100;
    int m_nPageStep = 0;
};

class CSSliderCtrl : public CSScrollBar {
public:
    int Create(CItemTemplate* pTemplate, uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent, int nId);
    void SetSliderRange(int nMinimum, int nMaximum);
    // Clamps into the range and moves the thumb; no notification.
    void SetSliderValue(int nValue);
    void SetLineStep(int nStep) { m_nLineStep = nStep > 0 ? nStep : 1; }
    int GetSliderValue() const { return m_nSliderValue; }

    float SnapPos(float fPosition, int nDirection, int bAccelerated) override;
    void OnPosChanged(float fPosition, int bFinal) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    int IsSlider() override { return 1; }
    int IsSelectable() override;
    void OnSelect(int bSelected) override;

protected:
    // A pad-driven repeat that moves the thumb plays the looped slider sound; any other stops it.
    void OnRepeatStep(bool bMoved) override;

private:
    void StopLoopSound();

    int m_nLineStep = 1;
    int m_bSoundPlaying = 0;
    int m_nSliderMinimum = 0;
    int m_nSliderMaximum = 100;
    int m_nSliderValue = 0;
};

// The scroll bar of a scrollable item: id -1, absolute, held by its owner, reporting to it.
class CSScrollEdge : public CSScrollBar {
public:
    int Create(const SInterfaceRect& rect, CSDialog* pParent, uint32_t nStyle, CSScrollableItem* pOwner,
               CItemTemplate* pTemplate);
    CInterfaceItem* GetParent() override;
    void NotifyPos(int nValue, int bFinal) override;

private:
    CSScrollableItem* m_pOwner = nullptr;
};

class CSProgressCtrl;

// The filled part of a progress bar: shows its owner's look state, cut to the fraction.
class CSProgressSign : public CInterfaceItem {
public:
    CSProgressSign(CSProgressCtrl* pOwner, float fFraction, bool bHorizontal)
        : m_pOwner(pOwner), m_fFraction(fFraction), m_bHorizontal(bHorizontal)
    {
    }
    CInterfaceItem* GetParent() override;
    int GetLookState() override;
    // A template of positive size shows one quad of its centre piece cut to the fraction; others the
    // base look.
    void BuildLook(CInterfaceState& look, const CInterfaceState* pReuse) override;
    float GetFraction() const { return m_fFraction; }

private:
    CSProgressCtrl* m_pOwner;
    float m_fFraction;
    bool m_bHorizontal;
};

// A value of a fixed range 0..100 shown as a partly filled bar: wider than high it fills from the left,
// else upwards. Every change of the value makes a new indicator.
class CSProgressCtrl : public CSDialogItem {
public:
    int Create(CItemTemplate* pTemplate, uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent, int nId);
    void SetPos(int nValue);
    int GetPos() const { return m_nValue; }
    virtual void SetFraction(float fFraction);
    CSProgressSign* GetIndicator() const { return m_pIndicator.Get(); }
    int GetTrackLength() const { return m_nTrackLength; }
    // When set the indicator is drawn below the bar's own look.
    void SetIndicatorBelow(int bBelow) { m_bIndicatorBelow = bBelow; }

    CInterfaceItem* GetChild(int nIndex) override { return nIndex == 0 ? m_pIndicator.Get() : nullptr; }
    void Draw() override;

private:
    bool IsHorizontal() const { return GetRect().Width() > GetRect().Height(); }

    CRef<CSProgressSign> m_pIndicator;
    CItemTemplate* m_pIndicatorTemplate = nullptr;
    int m_nMinimum = 0;
    int m_nMaximum = 100;
    int m_nValue = 0;
    int m_nTrackStart = 0;  // left edge (horizontal) or bottom edge (vertical)
    int m_nTrackLength = 0;
    int m_bIndicatorBelow = 0;
};

// The thumb template of a bar template: element 0 of its part list.
CItemTemplate* GetPartTemplate(CItemTemplate* pTemplate, int nIndex);
