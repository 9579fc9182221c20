// The hero's script natives for its items: a hero changes its inventory only through its unit script,
// which carries the orders of the item, shop, container and loot screens into these natives. Each checks
// its hero word first and does nothing (answering 0) for a word that is no live hero; an object word that
// is no live storage object makes the operation refuse.
#include <cstring>
#include <optional>

#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroReach.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/PotionChoice.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ScriptRuntime/ScriptRoutineSource.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/ScriptSession.h"

namespace {

// Command types whose third further value asks for all pieces of a stack.
constexpr int32_t ORDER_TAKE_FROM_OBJECT = 101;
constexpr int32_t ORDER_STORE_IN_OBJECT = 103;
constexpr int32_t ORDER_MOVE_ON_GRID = 74;
constexpr int32_t ORDER_OFFER = 108;
constexpr int32_t ORDER_USE_ENTRY = 68;
constexpr int32_t ORDER_JOIN_ENTRIES = 73;
constexpr int32_t ORDER_PUT_INTO_POT = 79;
constexpr int32_t ORDER_RETURN_POT_ITEM = 80;
constexpr int32_t ORDER_TAKE_BACK = 109;
constexpr int32_t ORDER_DROP_ENTRY = 93;
constexpr int32_t ORDER_DROP_POT_ITEM = 95;
constexpr int32_t ORDER_DROP_CARD = 94;
constexpr int32_t ORDER_TAKE_CARD = 77;
constexpr int32_t ORDER_MOVE_CARD = 78;
// The agreement order, and its word that carries how many changes of the partner's offer its sender saw.
constexpr int32_t ORDER_AGREE = 111;

// The animations the hero plays before a chest or a body opens, and its remarks on opening.
constexpr int ANIM_OPEN_CONTAINER = 207;
constexpr int ANIM_OPEN_BODY = 208;
constexpr int REMARK_OPEN_CONTAINER = 1;
constexpr int REMARK_FAIL_OPEN_LOCK = 2;
constexpr int REMARK_OPEN_DEAD_BODY = 3;

// The event a unit's talk script object hears when a hero talks to the unit.
constexpr int SCRIPT_EVENT_TALKED_TO = 14;

constexpr int RULES_RAISE_ATTRIBUTE = 45;
constexpr int RULES_RAISE_SKILL = 47;
constexpr int SKILLS_IN_LOW_MASK = 22;
constexpr int SKILL_COUNT = 40;

CHero* Hero(uint32_t nWord)
{
    return GetScriptWorldObjectAs<CHero>(nWord);
}

CStoreable* Storage(uint32_t nWord)
{
    return static_cast<CStoreable*>(GetScriptWorldObject(nWord, CLASS_ID_STOREABLE));
}

// The order whose script command is running asks for all pieces when it is of the type and its third
// further value is set. An immediate order (a trade step among them) never becomes the unit's current
// order: the order the running command executes is the published one.
bool IsAllOrder(const CHero& hero, int32_t nType)
{
    const auto* pExecuting = static_cast<const CCommand*>(GetExecutingOrder().m_pOrder);
    const CCommand* pOrder = pExecuting && pExecuting->GetType() == nType ? pExecuting : hero.GetCurrentOrder();
    return pOrder && pOrder->GetType() == nType && pOrder->GetParam(COMMAND_PARAM_ARG3) != 0;
}

// A reach test of the hero for the object: 1 or 0.
template <bool (*Test)(const CHero&, const CStoreable*)>
int32_t HeroObjectTest(uint32_t nHero, uint32_t nObject)
{
    const CHero* pHero = Hero(nHero);
    return pHero && Test(*pHero, Storage(nObject)) ? 1 : 0;
}

// The reach goes to the script's variable, which must lie in the arena.
int32_t GetStorageReachNative(uint32_t nHero, uint32_t nObject, uint32_t nReachOut)
{
    const CHero* pHero = Hero(nHero);
    int32_t nReach = 0;
    if (!pHero || !nReachOut || !IsGuestRange(nReachOut, sizeof(int32_t)) ||
        !GetStorageReach(*pHero, Storage(nObject), true, nReach))
        return 0;
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(nReachOut)), &nReach, sizeof(nReach));
    return 1;
}

int32_t CanPickUp(uint32_t nHero, uint32_t nObject)
{
    const CHero* pHero = Hero(nHero);
    bool bOverLimit = false;
    return pHero && pHero->GetHeroItems().CanPickUpObject(Storage(nObject), false, bOverLimit) ? 1 : 0;
}

void PickUp(uint32_t nHero, uint32_t nObject)
{
    CHero* pHero = Hero(nHero);
    CStoreable* pObject = Storage(nObject);
    if (pHero && IsInPickUpReach(*pHero, pObject))
        pHero->GetHeroItems().PickUpObject(pObject);
}

// Values of the card requests: the card's entry id, its slot and whether it is a booster.
void DropCardFromSlot(uint32_t nHero, int32_t nEntryId, int32_t nSlot, int32_t bBooster)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().DropCardFromSlot(nEntryId, nSlot, bBooster != 0, IsAllOrder(*pHero, ORDER_DROP_CARD));
}

void TakeCardFromSlot(uint32_t nHero, int32_t nSlot, int32_t nEntryId, int32_t bBooster)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().TakeCardFromSlot(nSlot, nEntryId, bBooster != 0, true, IsAllOrder(*pHero, ORDER_TAKE_CARD));
}

// The target slot, the source slot, the booster flag and the card's entry id.
void MoveCardBetweenSlots(uint32_t nHero, int32_t nTarget, int32_t nSource, int32_t bBooster, int32_t nEntryId)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().MoveCardBetweenSlots(nTarget, nSource, bBooster != 0, nEntryId,
                                                   IsAllOrder(*pHero, ORDER_MOVE_CARD));
}

// A usable passive object within use reach is switched: on while it is neither switched on nor lit.
void UsePassive(uint32_t nHero, uint32_t nObject)
{
    const CHero* pHero = Hero(nHero);
    auto* pPassive = dynamic_cast<CPassive*>(Storage(nObject));
    if (!pHero || !pPassive || !IsUsablePassive(*pHero, pPassive) || !IsInUseReach(*pHero, pPassive))
        return;
    pPassive->SetLightSwitch(!pPassive->HasFlag(PASSIVE_STATE_MANUAL_ON) && !pPassive->HasFlag(PASSIVE_STATE_LIT));
}

// A live unit on the hero's level with a talk script: its script object hears the unit's talk value, the
// unit and the hero.
void TalkTo(uint32_t nHero, uint32_t nUnit)
{
    CHero* pHero = Hero(nHero);
    auto* pUnit = dynamic_cast<CUnit*>(Storage(nUnit));
    if (!pHero || !pUnit || !IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT) || !pUnit->HasFlag(OBJECT_FLAG_ALIVE) ||
        pUnit->GetLevel() != pHero->GetLevel() || pUnit->GetTalkScript() < 0)
        return;
    if (CScriptObject* pScript = GetScriptSession().FindScriptObject(pUnit->GetTalkScript()))
        pScript->RaiseEvent(SCRIPT_EVENT_TALKED_TO, {static_cast<uint32_t>(pUnit->GetTalkEventArg()), GuestWord(pUnit),
                                                    GuestWord(pHero)});
}

// The portal a hero looks for when it chooses where its own portal leads: one its player placed, open
// and waiting, in the cells around the hero.
struct SOwnPortalSearch {
    int nPlayer;
    CTeleport* pFound;
};

bool IsOwnOpenPortal(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SOwnPortalSearch*>(pContext);
    auto* pPortal = dynamic_cast<CTeleport*>(pObject);
    if (pPortal && pPortal->IsPortal() && pPortal->GetState() == TELEPORT_STATE_PORTAL_OPEN &&
        pPortal->GetOwnerPlayer() == search.nPlayer)
        search.pFound = pPortal;
    return !search.pFound;
}

// The hero chose the teleport its own open portal nearby sends it to.
void LinkOwnTeleport(uint32_t nHero, uint32_t nTeleport)
{
    CHero* pHero = Hero(nHero);
    auto* pTarget = dynamic_cast<CTeleport*>(Storage(nTeleport));
    CWorld* pLevel = pHero ? pHero->GetLevel() : nullptr;
    if (!pLevel || !pTarget)
        return;
    // A radius of one unit reaches the cells on every side of the hero's own.
    SOwnPortalSearch search{GetPlayerIndexOfHero(pHero), nullptr};
    VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, pHero->GetPosition().x, pHero->GetPosition().y, 1), false,
                        &IsOwnOpenPortal, &search);
    if (search.pFound)
        search.pFound->ChoosePortalTarget(pTarget, pHero);
}

void UseTeleport(uint32_t nHero, uint32_t nTeleport)
{
    CHero* pHero = Hero(nHero);
    auto* pTeleport = dynamic_cast<CTeleport*>(Storage(nTeleport));
    if (pHero && CanUseTeleport(*pHero, pTeleport) && IsTeleportInReach(pTeleport, *pHero))
        pTeleport->Enter(pHero);
}

void DropPotItemNative(uint32_t nHero, int32_t nSlot)
{
    if (CHero* pHero = Hero(nHero))
        DropPotItem(*pHero, nSlot, IsAllOrder(*pHero, ORDER_DROP_POT_ITEM));
}

void SetSlotSpell(uint32_t nHero, uint32_t nCardTemplate, int32_t nCount, int32_t nSlot)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().SetSlotSpell(nCardTemplate, nCount, nSlot);
}

void DropEntry(uint32_t nHero, int32_t nEntryId, int32_t /*nIgnored*/)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().DropEntry(nEntryId, IsAllOrder(*pHero, ORDER_DROP_ENTRY));
}

// A value of 0 asks the rules script only while the threshold lies below the base attribute.
void RaiseAttribute(uint32_t nHero, int32_t nAttribute, int32_t nValue, int32_t nThreshold)
{
    CHero* pHero = Hero(nHero);
    if (!pHero)
        return;
    const int32_t nBase = nAttribute >= 0 && nAttribute < 4 ? pHero->GetStats().m_anBaseAttributes[nAttribute] : 0;
    if (nValue == 0 && nThreshold >= nBase)
        return;
    CallRules(RULES_RAISE_ATTRIBUTE, {RulesWord(pHero), static_cast<uint32_t>(nAttribute), static_cast<uint32_t>(nValue)});
}

// Only skills the hero's template lets it raise; a value of 0 asks the rules script only while the
// threshold lies below the base skill.
void RaiseSkill(uint32_t nHero, int32_t nSkill, int32_t nValue, int32_t nThreshold)
{
    CHero* pHero = Hero(nHero);
    if (!pHero || nSkill < 0 || nSkill >= SKILL_COUNT)
        return;
    const bool bLow = nSkill < SKILLS_IN_LOW_MASK;
    const uint32_t nMask = pHero->GetParamsWord(bLow ? HERO_WORD_SKILL_MASK_LOW : HERO_WORD_SKILL_MASK_HIGH);
    if (!(nMask & (1u << (bLow ? nSkill : nSkill - SKILLS_IN_LOW_MASK))))
        return;
    if (nValue == 0 && nThreshold >= pHero->GetStats().m_anBaseSkills[nSkill])
        return;
    CallRules(RULES_RAISE_SKILL, {RulesWord(pHero), static_cast<uint32_t>(nSkill), static_cast<uint32_t>(nValue)});
}

// Values of the store request: the entry id, the item position or magic slot, and the card kind (1 a
// spell, 2 a booster) of a card stored from a slot.
void StoreInObject(uint32_t nHero, uint32_t nObject, uint32_t /*nSecond*/, int32_t nEntryId, int32_t nPosition,
                   int32_t nCardKind, int32_t /*nIgnored*/)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().StoreInObject(Storage(nObject), nEntryId, nPosition, nCardKind,
                                            IsAllOrder(*pHero, ORDER_STORE_IN_OBJECT));
}

void TakeAllFromObject(uint32_t nHero, uint32_t nObject)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().TakeAllFromObject(Storage(nObject));
}

// Values of the take request: the source reference, the packed grid place (-1 anywhere; the item position
// or magic slot when the piece goes onto the hero), the entry or position it joins into, whether it goes
// onto the hero, and its template (which the screens send along).
void TakeItemFromObject(uint32_t nHero, uint32_t nObject, int32_t nSourceRef, int32_t nPlace, int32_t nJoinTarget,
                        int32_t bToPosition, int32_t /*nTemplate*/)
{
    CHero* pHero = Hero(nHero);
    bool bGold = false;
    if (pHero)
        pHero->GetHeroItems().TakeItemFromObject(nPlace, Storage(nObject), nSourceRef,
                                                 IsAllOrder(*pHero, ORDER_TAKE_FROM_OBJECT), bGold,
                                                 {nJoinTarget, bToPosition != 0});
}

void RequestRemark(const CHero& hero, int nKind)
{
    if (CHeroTalkCtrl* pTalk = hero.GetTalkCtrl())
        pTalk->RequestRemark(nKind);
}

bool IsDeadUnit(const CStoreable& object)
{
    return IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE) && !object.HasFlag(OBJECT_FLAG_ALIVE);
}

// A chest the rules let the hero open, or a body with loot, is opened by an animation first: 0 while it
// starts, 1 when the hero may not open it (locked or riding), -1 to open at once.
int StartOpeningAnimation(CHero& hero, CStoreable& object)
{
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_CONTAINER)) {
        bool bLocked = false;
        if (!RulesCommand68(hero, object, bLocked) || (bLocked && hero.GetMount()))
            return 1;
        return hero.StartSequenceAction(ANIM_OPEN_CONTAINER) ? 0 : -1;
    }
    if (IsDeadUnit(object)) {
        if (hero.GetMount())
            return 1;
        if (!static_cast<CUnitBase&>(object).IsLootEmpty() && hero.StartSequenceAction(ANIM_OPEN_BODY))
            return 0;
    }
    return -1;
}

// The storage's screen opens for the player whose hero opened it on that player's own order; a storage a
// script opens for its own course shows none, and the other machines of a network game show none.
void OpenStorageScreen(const CHero& hero, CStoreable* pObject)
{
    const CCommand* pOrder = hero.GetCurrentOrder();
    IScreenNotices* pHost = GetScreenNotices();
    if (hero.GetLocalHeroCtrl() && pOrder && pOrder->GetType() == ORDER_INTERACT && pHost)
        pHost->OpenInventoryForObject(pObject);
}

// The hero opens a storage object: 1 when handled (opened, refused or out of reach), 0 while it waits for
// its opening animation or the storage is still opening. bOpen asks for the opening animation; a hero
// whose animation reached its mark opens at once. A body whose loot no script guards is emptied into
// the hero's inventory as it opens; anything else opened shows its screen (OpenStorageScreen).
int32_t OpenStorageNative(CHero& hero, CStoreable* pObject, bool bOpen)
{
    int32_t nReach = 0;
    if (!GetStorageReach(hero, pObject, false, nReach)) {
        hero.EndSequenceMarks();
        return 1;
    }
    if (bOpen) {
        const int nStarted = StartOpeningAnimation(hero, *pObject);
        if (nStarted >= 0)
            return nStarted;
    } else if (hero.GetActionState() == ACTION_STATE_SEQUENCE) {
        if (!hero.IsAtSequenceMark())
            return 0;
        // The mark is consumed here, so the animation plays out instead of holding at it.
        hero.EndSequenceMarks();
        if (hero.GetUnitFlags() & UNIT_ROOT_MOTION) {
            hero.SetUnitFlags(hero.GetUnitFlags() & ~UNIT_ROOT_MOTION);
            bOpen = true;
        }
    }
    CHeroItems& items = hero.GetHeroItems();
    bool bOpening = false;
    const bool bContainer = IsClassIdOf(pObject->GetClassId(), CLASS_ID_CONTAINER);
    if (items.OpenStorage(pObject, bOpen, bOpening)) {
        if (IsDeadUnit(*pObject)) {
            RequestRemark(hero, REMARK_OPEN_DEAD_BODY);
            if (static_cast<CUnitBase*>(pObject)->IsLootEmpty()) {
                items.TakeAllFromObject(pObject);
                return 1;
            }
        }
        OpenStorageScreen(hero, pObject);
        return 1;
    }
    if (bOpening) {
        if (bContainer && bOpen)
            RequestRemark(hero, REMARK_OPEN_CONTAINER);
        return 0;
    }
    if (bContainer && bOpen)
        RequestRemark(hero, REMARK_FAIL_OPEN_LOCK);
    hero.EndSequenceMarks();
    return 1;
}

int32_t OpenStorage(uint32_t nHero, uint32_t nObject, int32_t bOpen)
{
    CHero* pHero = Hero(nHero);
    return pHero ? OpenStorageNative(*pHero, Storage(nObject), bOpen != 0) : 0;
}

void ArrangeInventory(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().ArrangeInventory();
}

void MoveEntryOnGrid(uint32_t nHero, int32_t nEntryId, int32_t x, int32_t y)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().MoveInventoryItem(nEntryId, x, y, IsAllOrder(*pHero, ORDER_MOVE_ON_GRID));
}

void EndTrade(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        pHero->m_Trade.m_bTradeEnded = 1;
}

// The partner's offer changes the running agreement order's sender saw; none outside such an order.
std::optional<int32_t> SeenOfferChanges()
{
    const auto* pExecuting = static_cast<const CCommand*>(GetExecutingOrder().m_pOrder);
    if (!pExecuting || pExecuting->GetType() != ORDER_AGREE)
        return std::nullopt;
    return pExecuting->GetParam(COMMAND_PARAM_EXTRA);
}

void SetTradeAgreement(uint32_t nHero, int32_t nValue)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().RunAgreementStep(nValue != 0, SeenOfferChanges());
}

void ReturnTradeOffer(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().ReturnTradeOffer();
}

// Values of the take-back request: the packed grid place (or item position), the offer entry id, and the
// join and equip forms as in the take request.
void TakeBackFromOffer(uint32_t nHero, int32_t nPlace, int32_t nOfferEntryId, int32_t nJoinTarget, int32_t bToPosition,
                       int32_t /*nTemplate*/)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().RunTakeBackStep(nPlace, nOfferEntryId, IsAllOrder(*pHero, ORDER_TAKE_BACK),
                                              {nJoinTarget, bToPosition != 0});
}

// Values of the offer request: the template (gold offers an amount), the item position or magic slot, the
// card kind (1 a spell, 2 a booster) of a card offered from a slot, the from-slots flag, and the entry id
// or the amount of gold.
void Offer(uint32_t nHero, int32_t nTemplate, int32_t nPosition, int32_t nCardKind, int32_t bFromSlots,
           int32_t nEntryOrAmount)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().RunOfferStep({static_cast<uint32_t>(nTemplate), nPosition, nCardKind, bFromSlots != 0,
                                            nEntryOrAmount, IsAllOrder(*pHero, ORDER_OFFER)});
}

void NextWeapon(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().CycleWeaponRing(true);
}

void PreviousWeapon(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().CycleWeaponRing(false);
}

void DrinkMagicPotion(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        DrinkBestMagicPointPotion(*pHero);
}

void DrinkHealthPotion(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        DrinkBestHitPointPotion(*pHero);
}

void EmptyPotNative(uint32_t nHero, int32_t /*nIgnored*/)
{
    if (CHero* pHero = Hero(nHero)) {
        EmptyPot(*pHero);
        pHero->GetHeroItems().m_nSelectedFormula = -1;
    }
}

void FillPotFromFormulaNative(uint32_t nHero, int32_t nFormulaId)
{
    if (CHero* pHero = Hero(nHero))
        FillPotFromFormula(*pHero, nFormulaId);
}

void CookPotionNative(uint32_t nHero)
{
    if (CHero* pHero = Hero(nHero))
        CookPotion(*pHero);
}

void MovePotItemNative(uint32_t nHero, int32_t nFrom, int32_t nTo)
{
    if (CHero* pHero = Hero(nHero))
        MovePotItem(*pHero, nFrom, nTo);
}

void SaveWorkingFormulaNative(uint32_t nHero, uint32_t nName)
{
    if (CHero* pHero = Hero(nHero))
        SaveWorkingFormula(*pHero, nName ? GetScriptTextW(nName, GetRunningNative()) : nullptr);
}

void RenameFormulaNative(uint32_t nHero, int32_t nId, uint32_t nName)
{
    if (CHero* pHero = Hero(nHero))
        RenameAlchemyFormula(*pHero, nId, nName ? GetScriptTextW(nName, GetRunningNative()) : nullptr);
}

void DeleteFormulaNative(uint32_t nHero, int32_t nId)
{
    if (CHero* pHero = Hero(nHero))
        DeleteAlchemyFormula(*pHero, nId);
}

void MoveFormulaUpNative(uint32_t nHero, int32_t nId)
{
    if (CHero* pHero = Hero(nHero))
        MoveFormulaUp(*pHero, nId);
}

void MoveFormulaDownNative(uint32_t nHero, int32_t nId)
{
    if (CHero* pHero = Hero(nHero))
        MoveFormulaDown(*pHero, nId);
}

// Values of the return request: the pot slot and a grid place the pieces go to when they fit anywhere.
void ReturnPotItemNative(uint32_t nHero, int32_t nSlot, int32_t /*x*/, int32_t /*y*/, int32_t /*nIgnored*/)
{
    if (CHero* pHero = Hero(nHero))
        ReturnPotItem(*pHero, nSlot, IsAllOrder(*pHero, ORDER_RETURN_POT_ITEM));
}

void PutIntoPotNative(uint32_t nHero, int32_t nEntryId, int32_t nSlot, int32_t /*nIgnored*/)
{
    CHero* pHero = Hero(nHero);
    if (pHero && nSlot >= 0)
        PutIntoPot(*pHero, nEntryId, nSlot, IsAllOrder(*pHero, ORDER_PUT_INTO_POT));
}

// Values of the use request: the entry id, the item position equipment goes to (-1 its own choice), the
// join flag, an ignored value and the potion's target.
void UseEntry(uint32_t nHero, int32_t nEntryId, int32_t nPosition, int32_t bJoin, int32_t /*nIgnored*/,
              int32_t /*nTarget*/)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().UseEntry(nEntryId, nPosition, bJoin != 0, IsAllOrder(*pHero, ORDER_USE_ENTRY));
}

void MovePosition(uint32_t nHero, int32_t nFrom, int32_t nTo, int32_t bJoin)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().MovePosition(nFrom, nTo, bJoin != 0);
}

void UnequipToGrid(uint32_t nHero, int32_t nPosition, int32_t x, int32_t y, int32_t nJoinEntryId)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().UnequipToGrid(nPosition, x, y, nJoinEntryId);
}

void JoinEntries(uint32_t nHero, int32_t nSourceId, int32_t nTargetId)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().JoinEntryIntoEntry(nSourceId, nTargetId, IsAllOrder(*pHero, ORDER_JOIN_ENTRIES));
}

void DropMoney(uint32_t nHero, int32_t nAmount)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().DropMoney(nAmount);
}

void DropPosition(uint32_t nHero, int32_t nPosition)
{
    if (CHero* pHero = Hero(nHero))
        pHero->GetHeroItems().DropItemAtPosition(nPosition);
}

// ---- the pot natives the rules script calls while it cooks ----

int32_t GetPotCountNative(uint32_t nHero, int32_t nSlot)
{
    const CHero* pHero = Hero(nHero);
    return pHero ? GetPotItemCount(*pHero, nSlot) : 0;
}

// What lies in a slot: its template's name, its equipment block (equipment only), the own block of the
// other kinds that carry one, and its count; 1. An empty slot or another number empties the name, clears
// the rest and answers 0. Missing outputs are skipped.
int32_t ReadPotItemNative(uint32_t nHero, int32_t nSlot, uint32_t nName, uint32_t* pBlock, uint32_t* pObject,
                          int32_t* pCount)
{
    const CHero* pHero = Hero(nHero);
    if (!pHero)
        return 0;
    CSStringA* pName = nName ? GetScriptStringVariable(nName, GetRunningNative()) : nullptr;
    const CInventoryItem* pItem = GetPotItem(*pHero, nSlot);
    const CUpdateInfo* pInfo = pItem ? GetUpdateInfo(pItem->m_nTemplateId) : nullptr;
    if (pName)
        *pName = pInfo ? pInfo->GetName() : CSStringA();
    if (pBlock)
        *pBlock = pItem ? GuestWord(pItem->GetEquipmentBlock()) : 0;
    if (pObject)
        *pObject = pItem ? GuestWord(pItem->GetSlotObject()) : 0;
    if (pCount)
        *pCount = pItem ? pItem->m_nCount : 0;
    return pItem ? 1 : 0;
}

void ConsumePotItemNative(uint32_t nHero, int32_t nSlot, int32_t nTake, int32_t bRecord, int32_t nRecordedCount,
                          int32_t nValue)
{
    if (CHero* pHero = Hero(nHero))
        ConsumePotItem(*pHero, nSlot, nTake, bRecord != 0, nRecordedCount, nValue);
}

// A block word must address the block's bytes inside the arena; anything else counts as no block.
const uint8_t* ScriptBlock(uint32_t nWord, uint32_t nBytes)
{
    return nWord && IsGuestRange(nWord, nBytes) ? reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(nWord))
                                                      : nullptr;
}

void SetPotResultNative(uint32_t nHero, uint32_t nName, int32_t nCount, int32_t bOwnBlock, uint32_t nSource,
                        uint32_t nEquipmentBlock, uint32_t nOtherBlock)
{
    CHero* pHero = Hero(nHero);
    if (!pHero)
        return;
    const int nNative = GetRunningNative();
    SetPotResult(*pHero, GetScriptText(nName, nNative), nCount, bOwnBlock != 0, nSource ? GetScriptText(nSource, nNative) : nullptr,
                 ScriptBlock(nEquipmentBlock, ITEM_EQUIPMENT_BLOCK_SIZE), ScriptBlock(nOtherBlock, ITEM_POTION_BLOCK_SIZE));
}

void SetAlchemyNameNative(uint32_t nHero, uint32_t nName)
{
    if (CHero* pHero = Hero(nHero))
        SetWorkingFormulaName(*pHero, nName ? GetScriptText(nName, GetRunningNative()) : nullptr);
}

const SScriptRoutine HERO_ROUTINES[] = {
    {"HeroGetPotCount", NativeCallback<&GetPotCountNative>()},
    {"N1430", NativeCallback<&ReadPotItemNative>()},
    {"HeroConsumePotItem", NativeCallback<&ConsumePotItemNative>()},
    {"HeroSetPotResult", NativeCallback<&SetPotResultNative>()},
    {"HeroSetAlchemyName", NativeCallback<&SetAlchemyNameNative>()},
    {"HeroEmptyPot", NativeCallback<&EmptyPotNative>()},
    {"HeroFillPotFromFormula", NativeCallback<&FillPotFromFormulaNative>()},
    {"HeroCookPotion", NativeCallback<&CookPotionNative>()},
    {"HeroMovePotItem", NativeCallback<&MovePotItemNative>()},
    {"HeroSaveWorkingFormula", NativeCallback<&SaveWorkingFormulaNative>()},
    {"HeroRenameFormula", NativeCallback<&RenameFormulaNative>()},
    {"HeroDeleteFormula", NativeCallback<&DeleteFormulaNative>()},
    {"HeroMoveFormulaUp", NativeCallback<&MoveFormulaUpNative>()},
    {"HeroMoveFormulaDown", NativeCallback<&MoveFormulaDownNative>()},
    {"HeroReturnPotItem", NativeCallback<&ReturnPotItemNative>()},
    {"HeroPutIntoPot", NativeCallback<&PutIntoPotNative>()},
    {"HeroUseEntry", NativeCallback<&UseEntry>()},
    {"HeroMovePosition", NativeCallback<&MovePosition>()},
    {"HeroUnequipToGrid", NativeCallback<&UnequipToGrid>()},
    {"HeroJoinEntries", NativeCallback<&JoinEntries>()},
    {"HeroDropPosition", NativeCallback<&DropPosition>()},
    {"HeroDropMoney", NativeCallback<&DropMoney>()},
    {"HeroIsInPickUpReach", NativeCallback<&HeroObjectTest<&IsInPickUpReach>>()},
    {"HeroIsInUseReach", NativeCallback<&HeroObjectTest<&IsInUseReach>>()},
    {"HeroIsUsablePassive", NativeCallback<&HeroObjectTest<&IsUsablePassive>>()},
    {"HeroCanReachStorage", NativeCallback<&HeroObjectTest<&CanReachStorage>>()},
    {"HeroGetStorageReach", NativeCallback<&GetStorageReachNative>()},
    {"HeroCanPickUp", NativeCallback<&CanPickUp>()},
    {"HeroPickUp", NativeCallback<&PickUp>()},
    {"HeroDropEntry", NativeCallback<&DropEntry>()},
    {"HeroDropCardFromSlot", NativeCallback<&DropCardFromSlot>()},
    {"HeroTakeCardFromSlot", NativeCallback<&TakeCardFromSlot>()},
    {"HeroMoveCardBetweenSlots", NativeCallback<&MoveCardBetweenSlots>()},
    {"HeroSetSlotSpell", NativeCallback<&SetSlotSpell>()},
    {"HeroDropPotItem", NativeCallback<&DropPotItemNative>()},
    {"HeroUseTeleport", NativeCallback<&UseTeleport>()},
    {"HeroLinkOwnTeleport", NativeCallback<&LinkOwnTeleport>()},
    {"HeroUsePassive", NativeCallback<&UsePassive>()},
    {"HeroIsInTalkReach", NativeCallback<&HeroObjectTest<&IsInTalkReach>>()},
    {"HeroTalkTo", NativeCallback<&TalkTo>()},
    {"HeroRaiseAttribute", NativeCallback<&RaiseAttribute>()},
    {"HeroRaiseSkill", NativeCallback<&RaiseSkill>()},
    {"HeroDrinkMagicPotion", NativeCallback<&DrinkMagicPotion>()},
    {"HeroDrinkHealthPotion", NativeCallback<&DrinkHealthPotion>()},
    {"HeroNextWeapon", NativeCallback<&NextWeapon>()},
    {"HeroPreviousWeapon", NativeCallback<&PreviousWeapon>()},
    {"HeroEndTrade", NativeCallback<&EndTrade>()},
    {"HeroSetTradeAgreement", NativeCallback<&SetTradeAgreement>()},
    {"HeroReturnTradeOffer", NativeCallback<&ReturnTradeOffer>()},
    {"HeroTakeBackFromOffer", NativeCallback<&TakeBackFromOffer>()},
    {"HeroOffer", NativeCallback<&Offer>()},
    {"HeroStoreInObject", NativeCallback<&StoreInObject>()},
    {"HeroTakeAllFromObject", NativeCallback<&TakeAllFromObject>()},
    {"HeroTakeItemFromObject", NativeCallback<&TakeItemFromObject>()},
    {"HeroOpenStorage", NativeCallback<&OpenStorage>()},
    {"HeroArrangeInventory", NativeCallback<&ArrangeInventory>()},
    {"HeroMoveEntryOnGrid", NativeCallback<&MoveEntryOnGrid>()},
};

const SScriptRoutine* GetHeroRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(HERO_ROUTINES));
    return HERO_ROUTINES;
}

const CScriptRoutineSource s_heroRoutines(&GetHeroRoutines);

} // namespace
