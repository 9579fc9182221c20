#pragma once
// The hero screen's strip of gold and carried weight with the inventory's auto-arrange button. The gold
// is dropped by a right click, by dragging it out of the screen or with the pad: the drop-gold dialog asks
// how much, and the next refresh issues the drop once the dialog has answered. Arranging and dropping are
// player commands. Main thread only.
#include "gamecore/Interface/Hero/DropGoldDialog.h"
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include "enginecore/StdLib/Ref.h"

class CStoreable;
class CToolTipCtrlEx;

#include <cstdint>
#include <functional>

constexpr int HERO_MONEY_CONTROL_ID = 2;
constexpr int HERO_MONEY_AREA_ID = 1168;
constexpr int HERO_MONEY_TEMPLATE = 15631;
constexpr int HERO_GOLD_TEXT_ID = 1480;
constexpr int HERO_WEIGHT_TEXT_ID = 1155;
// The hidden button showing the gold item that a drag of the gold picks up.
constexpr int HERO_GOLD_DRAG_ID = 1484;
constexpr int HERO_GOLD_AREA_ID = 1479;
constexpr int HERO_AUTO_ARRANGE_ID = 1193;
constexpr int HERO_PAD_DROP_GOLD = 13;

// What the strip shows of the local hero; bHero false without one.
struct SHeroPurse {
    bool bHero = false;
    int32_t nGold = 0;
    int32_t nWeight = 0;
    int32_t nLimit = 0;
};
using HeroPurseSource = std::function<SHeroPurse()>;
// Opens the dialog that asks the amount (CreateDropGoldDialog unless a test stands in).
using DropGoldDialogOpener = std::function<CRef<CDropGoldDialog>(int* pAnswer, int* pAmount, int32_t nGold)>;

class CHeroMoneyWeightControl : public CItemsControl {
public:
    explicit CHeroMoneyWeightControl(HeroPurseSource fnPurse, DropGoldDialogOpener fnOpenDialog = CreateDropGoldDialog);
    ~CHeroMoneyWeightControl() override;

    int GetId() const override { return HERO_MONEY_CONTROL_ID; }
    // Only with a local hero: the strip's items from its template.
    void Attach(CItemsControlArray* pOwner) override;
    // The gold and weight texts become statics that can blink; shows the gold and weight; without the
    // pad, the tips of the gold and of the arrange button.
    void Layout() override;
    bool OnMessage(int nMessage, int nWParam, int nLParam) override;
    void OnClose() override;
    bool OnItemCommand(int nItemId) override;
    bool OnPadButton(int nItemId, int nCode) override;
    // Dropping the gold while there is gold, arranging on the arrange button; elsewhere the line is cleared.
    void ShowPadContext(int nItemId) override;
    int Refresh(int bWorldChanged) override;
    // A press on the gold picks up the gold's drag source; it drags while there is gold, and a drop
    // beside the screen's controls asks how much to drop.
    CSDialogItem* ItemAtPoint(int x, int y) override;
    bool GetDragInfo(int nItemId, int nModifiers, SDragInfo& info) override;
    void OnDragStarted(int nItemId) override;
    bool OnDrop(int nItemId, int x, int y, int nModifiers) override;
    // The strip blinks what stands in the way of a take the hero's rules refuse: the gold when the hero
    // lacks it, the weight when it would be exceeded; nothing without a local hero.
    void OnTakeIssued(CStoreable* pObject, int32_t nSourceRef, int32_t nPlace) override;

    const SHeroPurse& GetShown() const { return m_shown; }
    bool CanPadFocus(int nItemId) const;
    // The framework's question about the pad focus gets the same answer.
    bool CanPadFocus(int nItemId, int) override { return CanPadFocus(nItemId); }
    // The gold takes the pad focus while there is some, yet the search for a default goes on (false):
    // the gold is where the focus rests only when no other control offers an item.
    bool SetDefaultPadFocus() override;
    // Asks the amount; false (and nothing opens) while there is no gold.
    bool OpenDropGoldDialog();
    // The gold text; the weight text, the exceeded form once the weight is above the limit.
    void ShowGold();
    void ShowWeight();
    // Draws the eye to the gold text, the weight text or both: they blink a few times.
    void BlinkTexts(bool bGold, bool bWeight);
    // The gold's drag source: the gold item's picture centred on the gold, once; nothing without a gold
    // template or an inventory grid to size its picture.
    void CreateGoldDragItem();

protected:
    // The language key of the gold's tool-tip: what the gold does on this screen.
    virtual const char* GetGoldTooltipKey() const { return "translateInventoryDialogTooltipGold"; }

private:
    void ReadPurse();

    HeroPurseSource m_fnPurse;
    DropGoldDialogOpener m_fnOpenDialog;
    SHeroPurse m_shown;
    CRef<CDropGoldDialog> m_pDialog;
    CRef<CToolTipCtrlEx> m_pGoldTooltip;
    int m_nAnswer = DROP_GOLD_ANSWER_NONE;
    int m_nAmount = 0;
};
