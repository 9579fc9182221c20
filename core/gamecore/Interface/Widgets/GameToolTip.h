#pragma once
// The tool-tip of the game screens (item, quest and trade screens, online dialogs, the in-game interface):
// rich text of a chosen paragraph width in a balloon whose look (templates 42-45) follows the side of the
// pointer it opens to, placed to stay on the screen, opened after a show delay and pinned open on demand
// beside a rectangle it must not cover. Lives on the dialog stack as every tip does. Main thread only.
#include "gamecore/Interface/Controls/ToolTipCtrl.h"

#include <string>

class CItemTemplate;

// Placements: 0 below the pointer, 1 right and below, 2 right and above, 3 left and below, 4 left and
// above.
constexpr int TIP_PLACEMENTS = 5;
// The balloon template of placement 1; 2, 3 and 4 follow it, placement 0 uses the first.
constexpr int TEMPLATE_TIP_BALLOON = 42;
// Sides a creator prefers: right and below, right, below; anything else: left and above.
constexpr int TIP_SIDE_RIGHT_BELOW = 1;
constexpr int TIP_SIDE_RIGHT = 2;
constexpr int TIP_SIDE_BELOW = 3;

// The text with its paragraph tags: a "<p/>" inside moved to the end; without a width tag, the width W in
// front and, for a text without "<p/>", a paragraph around it with line feeds as "<br>".
std::u16string NormalizeToolTipText(std::u16string strText, int nWidth);
// The explicit width of a text's "<d=N>" tag; false without one.
bool ReadToolTipWidth(const std::u16string& strText, int& nWidth);
// The placement of a W x H tip beside the anchor rectangle on the screen for a preferred side.
int ChooseTipPlacement(const SInterfaceRect& anchor, const SInterfaceRect& screen, int nWidth, int nHeight,
                       int nSide);
// The tip's rectangle when placed at (x, y), kept inside the screen; nGap moves placement 0 down.
SInterfaceRect PlaceTipAt(int nPlacement, int x, int y, int nWidth, int nHeight, int nGap,
                          const SInterfaceRect& screen);

// The tip's rectangle at a new size, the corner that faces the pointer in its placement kept.
SInterfaceRect ResizeTipFromCorner(const SInterfaceRect& rect, int nPlacement, int nWidth, int nHeight);
// The rectangle moved, not resized, as far as it takes to lie inside the screen.
SInterfaceRect KeepTipInside(const SInterfaceRect& rect, const SInterfaceRect& screen);

class CToolTipCtrlEx : public CSToolTipCtrl {
public:
    // Without a template the balloon looks are used, chosen by placement. The new tip is hidden. 0 when the
    // item cannot be created.
    int Create(const CSStringW& strText, const SInterfaceRect& hot, int nSide, int nReferenceId,
               CItemTemplate* pTemplate, CSDialogItem* pOwner);
    // Replaces the text (its paragraph tags added as at creation) and resizes the tip to it, keeping the
    // corner that faces the pointer and the tip on the screen; the same text changes nothing.
    void SetText(const CSStringW& strText);
    // Shows the tip and keeps it shown, in the first placement whose rectangle misses rAvoid.
    virtual void ShowPinned(const SInterfaceRect& rAvoid);
    virtual void Unpin();
    // Design units between the pointer and a tip of placement 0.
    virtual int GetPointerGap() { return TIP_POINTER_GAP; }
    // A tip of an explicit width has laid its text out: once, then for each line its index, its first
    // glyph quad and their count, and the rectangle its glyphs cover (left, top, right, bottom). Kinds of
    // tip that draw beside their lines take them here.
    virtual void OnBuildText() {}
    virtual void OnBuildTextLine(int /*nLine*/, int /*nFirstQuad*/, int /*nQuads*/, int /*nLeft*/, int /*nTop*/,
                                 int /*nRight*/, int /*nBottom*/)
    {
    }
    virtual void OnShow() {}
    virtual void OnHide() {}

    int OnTimer(uint32_t nTime) override;
    // The base's format, top aligned with an explicit width (the balloon is sized to the text).
    uint32_t GetTextFormat() override;
    // With an explicit width the laid-out paragraph's height becomes the text height.
    void BuildText(CInterfaceState& look, const CInterfaceState* pReuse) override;
    int DestroyToolTip() override;
    int EnableToolTip(int bEnable) override;

    void SetShowDelay(int nDelay) { m_nShowDelay = nDelay; }
    void SetLayer(int nLayer) { m_nLayer = nLayer; }
    int GetPlacement() const { return m_nPlacement; }
    int IsPinned() const { return m_bPinned; }
    int HasExplicitWidth() const { return m_bExplicitWidth; }
    int GetTextWidth() const { return m_nTextWidth; }

private:
    // The control the tip belongs beside: the reference id in the owner's root dialog, or without an
    // owner in the dialog under the hot rectangle's centre; null without one.
    CInterfaceItem* ReferenceControl();
    // The paragraph width for a text without one: the reference control's, else half the screen.
    int DefaultTextWidth();
    // With a pad in use: the rectangle at the reference control, or, over its owner, beside the owner.
    SInterfaceRect AdjustRect(const SInterfaceRect& rect);
    // The text's width (an explicit one narrowed for a short text; nSlack 1 allows half a line more)
    // and, without an explicit width, its height.
    void MeasureText(int nSlack);
    // Builds the text look as shown, the hidden bit kept as it was.
    void LayOutText();
    const SInterfaceRect& Anchor() const;
    void SetPlacement(int nPlacement);
    // Moves the tip to the point with its placement and shows it; true when it was hidden.
    bool ShowPlacedAt(int x, int y, bool bGap);
    void Hide();
    int PointerGap();

    int m_bExplicitWidth = 0;
    int m_nTextWidth = 0;
    int m_nTextHeight = 0;
    int m_nPlacement = 0;
    int m_nReferenceId = 0;
    int m_nShowDelay = 0;
    int m_bPinned = 0;
    int m_nSavedPlacement = -1;
    int m_bDefaultTemplate = 0;
};
