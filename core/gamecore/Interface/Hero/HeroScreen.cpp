/*
 * Builds the hero screen and picks what stands beside the hero. OpenHeroScreen settles the
 * partner, turns it into an SHeroSecondParty and hands the dialog a factory that passes this party
 * to MakeHeroScreenControl for a requested kind. ShowHeroScreenTab comes first for a tab key: it
 * reuses a created hero dialog from the interface stack and falls back to OpenHeroScreen when
 * there is none.
 */
#include "gamecore/Interface/Hero/HeroScreen.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Hero/HeroInventoryControl.h"
#include "gamecore/Interface/Hero/MagicAlchemyControls.h"
#include "gamecore/Interface/Hero/HeroMoneyWeightControl.h"
#include "gamecore/Interface/Hero/HeroReputationControl.h"
#include "gamecore/Interface/Widgets/HeroScreenHero.h"
#include "gamecore/Interface/Hero/HeroSkillsControl.h"
#include "gamecore/Interface/Hero/HeroStatisticsControl.h"
#include "gamecore/Interface/Hero/HeroSubObjectsControl.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Quests/HeroTabAccess.h"
#include "gamecore/Interface/Quests/QuestsLogControl.h"
#include "gamecore/Interface/Quests/QuestsMapControl.h"
#include "gamecore/Session/InterfaceGameTurn.h"

namespace {

// Handed to the money and weight control as a function, so a call looks the hero up afresh.
// Without a hero the purse comes back value-initialised, without the leading true.
SHeroPurse LocalHeroPurse()
{
    const CHero* pHero = GetHeroScreenHero();
    if (!pHero)
        return {};
    const CHeroItems& items = pHero->GetHeroItems();
    return {true, items.m_nMoney, items.GetTotalWeight(), pHero->GetStats().m_nCarryCapacity};
}

} // namespace

// The control is allocated with new and returned as a plain pointer. The party matters just to the
// default branch; the kinds named here ignore it.
CItemsControl* MakeHeroScreenControl(int nKind, const SHeroSecondParty& party)
{
    switch (nKind) {
    case HERO_CONTROL_MONEY_WEIGHT:
        return new CHeroMoneyWeightControl(LocalHeroPurse);
    case HERO_CONTROL_STATISTICS:
        return new CHeroStatisticsControl;
    case HERO_CONTROL_SKILLS:
        return new CHeroSkillsControl;
    case HERO_CONTROL_EQUIPMENT:
        return new CHeroSubObjectsControl;
    case HERO_CONTROL_INVENTORY:
        return new CHeroInventoryControl;
    case HERO_CONTROL_REPUTATION:
        return new CHeroReputationControl;
    case HERO_CONTROL_QUESTS_MAP:
        return new CQuestsMapControl;
    case HERO_CONTROL_QUESTS_LOG:
        return new CQuestsLogControl;
    default:
        return MakeMagicAlchemyContainerControl(nKind, party);
    }
}

// A null partner gives the default party, with pObject and kind as the struct initialises them.
SHeroSecondParty HeroSecondPartyOf(CStoreable* pPartner)
{
    SHeroSecondParty party;
    if (!pPartner)
        return party;
    const uint32_t nClassId = pPartner->GetClassId();
    party.pObject = pPartner;
    // Must be set before the classification below, which takes it as input. A unit with the alive
    // flag, or an object that is no unit, gives false.
    party.bLoot = IsClassIdOf(nClassId, CLASS_ID_UNIT_BASE) && !pPartner->HasFlag(OBJECT_FLAG_ALIVE);
    party.kind = ClassifyHeroSecondParty(true, nClassId, party.bLoot, pPartner->GetParamsWord(PARAMS_WORD_UNIT_FLAGS));
    return party;
}

CStoreable* BagsBesideHero(const CHero& hero)
{
    const auto livingWithBags = [](CStoreable* pUnit) {
        return pUnit && IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT_BASE) && pUnit->HasFlag(OBJECT_FLAG_ALIVE) &&
               HasSaddleBags(pUnit);
    };
    // The mount wins over the pointer target, but a mount that is dead or has no bags does not end
    // the search.
    if (CStoreable* pMount = hero.GetMount(); livingWithBags(pMount))
        return pMount;
    CStoreable* pPointed = GetInterfaceGameTurn().GetCursorTargets().m_pPointerTarget;
    return livingWithBags(pPointed) ? pPointed : nullptr;
}

CRef<CHeroDialog> OpenHeroScreen(CStoreable* pPartner, int nTab)
{
    const CHero* pHero = GetHeroScreenHero();
    if (!pHero || !pHero->HasFlag(OBJECT_FLAG_ALIVE))
        return {};
    // A partner given by the caller is kept; the bags are looked for on null alone, and may leave
    // it null.
    if (!pPartner)
        pPartner = BagsBesideHero(*pHero);
    const SHeroSecondParty party = HeroSecondPartyOf(pPartner);
    // The party is captured by value, so the factory does not refer to this call's local variable.
    const auto fnMakeControl = [party](int nKind) { return MakeHeroScreenControl(nKind, party); };
    CRef<CHeroDialog> pDialog(new CHeroDialog(nTab, party, fnMakeControl));
    pDialog->SetTabAccess(LocalHeroTabAccess());
    // OpenDialog runs only if the creation succeeded. When either fails, the local reference is
    // dropped on return and the caller gets an empty one.
    if (!CreateDialogFromResource(*pDialog, HERO_DIALOG_TEMPLATE, nullptr, 0, nullptr) ||
        !pDialog->OpenDialog(AcceptOpeningAndTyping, 1, 0, 0))
        return {};
    pDialog->RaiseDragLayer();
    return pDialog;
}

void ShowHeroScreenTab(int nTab)
{
    const auto& arrStack = InterfaceRoot().arrStack;
    // Searched from the end of the stack, so with several hero dialogs the one added last is
    // taken. Dialogs not yet created are passed over.
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pOpen = dynamic_cast<CHeroDialog*>(arrStack[i].Get());
        if (pOpen && pOpen->IsCreated()) {
            // Selecting the tab already shown may close the dialog and release the stack's
            // reference; this one keeps the object alive until SelectTab has returned.
            CRef<CHeroDialog> pHeld;
            pHeld.Share(pOpen);
            pOpen->SelectTab(nTab, 1, 0);
            return;
        }
    }
    OpenHeroScreen(nullptr, nTab);
}
