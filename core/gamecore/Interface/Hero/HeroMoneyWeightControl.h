#pragma once
// The hero screen's strip of gold and carried weight with the inventory's auto-arrange button. The gold
// is dropped by a right click, by dragging it out of the screen or with the pad: the drop-gold dialog asks
// how much, and the next refresh issues the drop once the dialog has answered. Arranging and dropping are
// player commands. Main thread only.
#include "gamecore/Interface/Hero/DropGoldDialog.h"
#include "gamecore/Interface/Hero/ItemsControl.h"

#include "enginecore/StdLib/Ref.h"

#include <cstdint>
#include <functional>

constexpr int HERO_MONEY_CONTROL_ID = 2;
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
    bool OnMessage(int nMessage, int nWParam, int nLParam) override;
    void OnClose() override;
    bool OnItemCommand(int nItemId) override;
    bool OnPadButton(int nItemId, int nCode) override;
    int Refresh(int bWorldChanged) override;

    const SHeroPurse& GetShown() const { return m_shown; }
    bool CanPadFocus(int nItemId) const;
    // Asks the amount; false (and nothing opens) while there is no gold.
    bool OpenDropGoldDialog();

private:
    void ReadPurse();

    HeroPurseSource m_fnPurse;
    DropGoldDialogOpener m_fnOpenDialog;
    SHeroPurse m_shown;
    CRef<CDropGoldDialog> m_pDialog;
    int m_nAnswer = DROP_GOLD_ANSWER_NONE;
    int m_nAmount = 0;
};
