#pragma once
// The reputation page of the hero screen: one long text the rules script writes for the local hero,
// shown through the page's text area and scrolled with two buttons (held, they speed up), the wheel and
// a drag of the text. The text is written when the page is laid out and stays until it is laid out
// again. It issues nothing. Main thread only.
#include "gamecore/Interface/Widgets/ItemsControl.h"
#include "gamecore/Interface/Widgets/ScrolledList.h"

#include <functional>

class CClipTextStatic;
class CHero;

constexpr int HERO_REPUTATION_CONTROL_ID = 14;
constexpr int HERO_REPUTATION_AREA_ID = 1177;
constexpr int HERO_REPUTATION_TEMPLATE = 15638;
constexpr int HERO_REPUTATION_TEXT_ID = 1387;
constexpr int HERO_REPUTATION_UP_ID = 1333;
constexpr int HERO_REPUTATION_DOWN_ID = 1334;

// The page's tuning values (console variables "HeroScreen.Reputation*").
struct SReputationSettings {
    int nWheelStep = 20;        // per wheel notch, times the vertical scale
    int nButtonStep = 5;        // per button step, times the vertical scale and the repeat factor
    float fDragFactor = 0.5f;   // text movement per pixel of a drag
    int bDragWithLeft = 1;      // 1 the left button drags the text, 0 the right
};
SReputationSettings& ReputationSettings();

// The text: the rules script's for the hero unless a test stands in.
using ReputationTextSource = std::function<CSStringW(CHero& hero)>;
CSStringW RulesReputationText(CHero& hero);

class CHeroReputationControl : public CItemsControl {
public:
    explicit CHeroReputationControl(ReputationTextSource fnText = RulesReputationText);

    int GetId() const override { return HERO_REPUTATION_CONTROL_ID; }
    void Attach(CItemsControlArray* pOwner) override;
    // Replaces the text area by the scrolling text (only with a local hero).
    void Layout() override;
    bool OnMouseUp(int x, int y, uint32_t nFlags) override;
    bool OnRightMouseUp(int x, int y, uint32_t nFlags) override;
    int OnMouseMove(int x, int y, uint32_t nFlags) override;
    bool OnMouseWheel(int x, int y, int nDelta, uint32_t nFlags) override;

    // Moves the text by the delta (positive: down, towards its beginning) within its area.
    void Scroll(int nDelta);
    bool CanPadFocus(int nItemId) const { return nItemId == HERO_REPUTATION_TEXT_ID; }
    // The framework's question about the pad focus gets the same answer.
    bool CanPadFocus(int nItemId, int) override { return CanPadFocus(nItemId); }
    bool SetDefaultPadFocus() override { return SelectPadItemById(HERO_REPUTATION_TEXT_ID); }
    // The scroll key while the text can scroll either way; else the line is cleared.
    void ShowPadContext(int nItemId) override;
    CClipTextStatic* GetText() const { return m_pText; }
    const SInterfaceRect& GetTextArea() const { return m_rcTextArea; }

private:
    void UpdateScrollButtons();
    bool CanScrollUp() const;
    bool CanScrollDown() const;
    // A held scroll button: one step, faster the longer since the last; false when no button is held.
    bool StepWithHeldButton(int x, int y, uint32_t nFlags);
    // Which way a held button scrolls (1 up, -1 down, 0 none): with the pad its directions up or down, or
    // A on a scroll button; with the mouse the left button alone on a scroll button.
    int HeldDirection(int x, int y, uint32_t nFlags) const;
    int DragScroll(int x, int y, uint32_t nFlags);
    void EndDrag();

    ReputationTextSource m_fnText;
    CClipTextStatic* m_pText = nullptr;
    SInterfaceRect m_rcTextArea;
    CTextListDragScroll m_drag;
    uint32_t m_nLastScrollTime = 0;
};
