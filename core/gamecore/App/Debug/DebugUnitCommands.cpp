#include "gamecore/App/Debug/DebugUnitCommands.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/App/Debug/CommandArguments.h"
#include "gamecore/App/Debug/DebugCommandTargets.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

namespace {

// Capacity of an item or card name word, and of a model name.
constexpr int MAX_ITEM_WORD = 259;
constexpr int MAX_MODEL_WORD = 255;
// The first magic skill; the five magic schools follow it.
constexpr int MAGIC_SKILL_FIRST = 17;
constexpr int MAGIC_SKILLS = 5;
constexpr int UNIT_ATTRIBUTES = 4;
constexpr int UNIT_SKILLS = 40;
constexpr int ATTRIBUTE_OF_SET_PARAM2 = 2;
constexpr int ATTRIBUTE_OF_MAGIC_GROUP = 3;
// The command type the units' scripts read as "use this update at this place".
constexpr int32_t COMMAND_TYPE_UPDATE_AT = 45;
constexpr int8_t UNIT_ACTION_KIND_1 = 1;

int16_t Clamp16(int64_t nValue)
{
    return static_cast<int16_t>(
        std::clamp<int64_t>(nValue, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// The level is checked against the experience again and the derived values recomputed.
void RefreshUnit(CUnit& unit)
{
    unit.CheckLevelUp();
    unit.InvalidateStats();
}

CUnit* PointedUnitOrHero()
{
    return static_cast<CUnit*>(GetDebugPointedOrHero(CLASS_ID_UNIT));
}

// ---- the hero's points, attributes and skills ----

int AddHeroPoints(int16_t SUnitStats::*pPoints, int nAmount)
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    int16_t& nPoints = pHero->GetStats().*pPoints;
    nPoints = Clamp16(int64_t{nPoints} + std::max(nAmount, 0));
    return 1;
}

int CmdAddParamPoints(int nAmount)
{
    return AddHeroPoints(&SUnitStats::m_nAttributePoints, nAmount);
}

int CmdAddSkillPoints(int nAmount)
{
    return AddHeroPoints(&SUnitStats::m_nSkillPoints, nAmount);
}

int CmdSetParam2(int nValue)
{
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    pHero->GetStats().m_anBaseAttributes[ATTRIBUTE_OF_SET_PARAM2] = Clamp16(nValue);
    RefreshUnit(*pHero);
    return 1;
}

// An index and an amount, both required: the amount joins the unit's attribute or skill of that index;
// another index changes nothing but still refreshes.
int AddToStat(const char* szCommand, const char* szText, int16_t* (*pfnStat)(SUnitStats&, int))
{
    CCommandArguments args(szCommand, szText);
    int nIndex = 0, nAmount = 0;
    CUnit* pUnit = PointedUnitOrHero();
    if (!pUnit || !args.Int(nIndex) || !args.Int(nAmount))
        return 0;
    if (int16_t* pStat = pfnStat(pUnit->GetStats(), nIndex))
        *pStat = Clamp16(int64_t{*pStat} + nAmount);
    RefreshUnit(*pUnit);
    return 1;
}

int16_t* BaseAttribute(SUnitStats& stats, int nIndex)
{
    return nIndex >= 0 && nIndex < UNIT_ATTRIBUTES ? &stats.m_anBaseAttributes[nIndex] : nullptr;
}

int16_t* BaseSkill(SUnitStats& stats, int nIndex)
{
    return nIndex >= 0 && nIndex < UNIT_SKILLS ? &stats.m_anBaseSkills[nIndex] : nullptr;
}

int CmdAddToParam(const char* szText)
{
    return AddToStat("Debug.AddToParam", szText, BaseAttribute);
}

int CmdAddToSkill(const char* szText)
{
    return AddToStat("Debug.AddToSkill", szText, BaseSkill);
}

int CmdSetAllSkills(int nValue)
{
    CUnit* pUnit = PointedUnitOrHero();
    if (!pUnit)
        return 0;
    std::fill(std::begin(pUnit->GetStats().m_anBaseSkills), std::end(pUnit->GetStats().m_anBaseSkills), Clamp16(nValue));
    RefreshUnit(*pUnit);
    return 1;
}

// The magic attribute, then one value for every magic school's skill.
int CmdSetMagicGroup(const char* szText)
{
    CCommandArguments args("Debug.SetMagicGroup", szText);
    int nAttribute = 0, nSkill = 0;
    CUnit* pUnit = PointedUnitOrHero();
    if (!pUnit || !args.Int(nAttribute) || !args.Int(nSkill))
        return 0;
    SUnitStats& stats = pUnit->GetStats();
    stats.m_anBaseAttributes[ATTRIBUTE_OF_MAGIC_GROUP] = Clamp16(nAttribute);
    std::fill_n(stats.m_anBaseSkills + MAGIC_SKILL_FIRST, MAGIC_SKILLS, Clamp16(nSkill));
    RefreshUnit(*pUnit);
    return 1;
}

// Magic school n (0..4) is learnt: its skill becomes 1.
int CmdLearnMagicSkill(int nSchool)
{
    CUnit* pUnit = PointedUnitOrHero();
    if (!pUnit || nSchool < 0 || nSchool >= MAGIC_SKILLS)
        return 0;
    pUnit->GetStats().m_anBaseSkills[MAGIC_SKILL_FIRST + nSchool] = 1;
    RefreshUnit(*pUnit);
    return 1;
}

int CmdHurtHeroPercent(int nPercent)
{
    CHero* pHero = GetDebugHero();
    if (pHero && pHero->GetLocalHeroCtrl())
        pHero->HurtByPercentOfMax(nPercent);
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// ---- hit and magic points of the pointed unit or the hero ----

int CmdRestoreUnit()
{
    CStoreable* pObject = GetDebugPointedOrHero(CLASS_ID_STOREABLE);
    if (!pObject)
        return IsDebugCommandGateOpen() ? 1 : 0;
    pObject->SetHitPoints(pObject->GetMaxHitPoints());
    if (auto* pUnit = dynamic_cast<CUnit*>(pObject)) {
        pUnit->SetMagicPoints(pUnit->GetMaxMagicPoints());
        pUnit->ResetDamage();
    }
    return 1;
}

// The points less n percent of their maximum (in 64 bits), never below 0.
int32_t LessPercent(int32_t nPoints, int32_t nMaximum, int nPercent)
{
    return static_cast<int32_t>(std::max<int64_t>(0, nPoints - int64_t{nPercent} * nMaximum / 100));
}

int CmdDamagePercent(int nPercent)
{
    CStoreable* pObject = GetDebugPointedOrHero(CLASS_ID_STOREABLE);
    if (pObject)
        pObject->SetHitPoints(LessPercent(pObject->GetHitPoints(), pObject->GetMaxHitPoints(), nPercent));
    return IsDebugCommandGateOpen() ? 1 : 0;
}

int CmdDrainMagicPercent(int nPercent)
{
    if (CUnit* pUnit = PointedUnitOrHero())
        pUnit->SetMagicPoints(LessPercent(pUnit->GetMagicPoints(), pUnit->GetMaxMagicPoints(), nPercent));
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// Damage over time of n percent of the greatest hit points: nothing is taken before the unit's countdown
// ends.
int CmdAddPendingDamagePercent(int nPercent)
{
    if (auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedOrHero(CLASS_ID_UNIT_BASE)))
        pUnit->AddDamage(
            static_cast<int>(std::clamp<int64_t>(int64_t{nPercent} * pUnit->GetMaxHitPoints() / 100,
                                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
            nullptr);
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// ---- poses and animations of the pointed unit or the hero ----

// The two lean values, then whether the lean decays (default: it does); an aiming unit, or a busy one
// for a decaying lean, keeps its own.
int CmdSetUnitPose(const char* szText)
{
    CCommandArguments args("Debug.SetUnitPose", szText);
    int nLeanA = 0, nLeanB = 0, bDecays = 1;
    CUnit* pUnit = PointedUnitOrHero();
    if (pUnit && args.Int(nLeanA) && args.Int(nLeanB)) {
        args.Int(bDecays);
        pUnit->SetLean(bDecays != 0, static_cast<int8_t>(nLeanA), static_cast<int8_t>(nLeanB));
    }
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// An animation index, then whether the unit holds it where it ends (default: it does not); an index the
// unit has no animation for changes nothing.
int CmdPlayUnitAnimation(const char* szText)
{
    CCommandArguments args("Debug.PlayUnitAnimation", szText);
    int nAnimation = -1, bHold = 0;
    CUnit* pUnit = PointedUnitOrHero();
    if (pUnit && args.Int(nAnimation)) {
        args.Int(bHold);
        if (nAnimation >= 0 && pUnit->HasAnimation(nAnimation) && pUnit->StartAnimation(nAnimation))
            pUnit->StartAnimationAction(bHold != 0);
    }
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// ---- items and magic cards ----

// One piece of the item an object-id text names joins the array (its entry id from the counter); the
// index it went to, -1 when the text names no item.
int AddItemFromText(const char* szCommand, const char* szText, CInventoryItems& arrItems, int32_t& nEntryCounter)
{
    CCommandArguments args(szCommand, szText);
    CSStringA strObjectId;
    SUnitCreateParams description;
    InitUnitCreateParams(description);
    if (!args.Word(strObjectId, MAX_ITEM_WORD) || !ParseScriptObjectId(strObjectId, description))
        return -1;
    return BuildItemsFromTemplateEntry(description, arrItems, nEntryCounter);
}

int CmdAddContainerItem(const char* szText)
{
    auto* pContainer = static_cast<CContainer*>(GetDebugPointedOrHero(CLASS_ID_CONTAINER));
    if (pContainer)
        AddItemFromText("Debug.AddContainerItem", szText, pContainer->GetItems(), pContainer->GetNextEntryId());
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// The unit's first (or second) item array; both share the unit's entry ids.
int AddUnitItem(const char* szCommand, const char* szText, int nList)
{
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedOrHero(CLASS_ID_UNIT_BASE));
    if (pUnit) {
        int32_t nEntryId = pUnit->TakeLootEntryId();
        AddItemFromText(szCommand, szText, pUnit->GetLoot(nList), nEntryId);
    }
    return IsDebugCommandGateOpen() ? 1 : 0;
}

int CmdAddUnitItem(const char* szText)
{
    return AddUnitItem("Debug.AddUnitItem", szText, 0);
}

int CmdAddUnitItemB(const char* szText)
{
    return AddUnitItem("Debug.AddUnitItemB", szText, 1);
}

// Every entry of the unit template's item list joins the unit's first item array.
int CmdGiveTemplateItems()
{
    if (auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedOrHero(CLASS_ID_UNIT_BASE)))
        pUnit->FillLootFromParams(-1);
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// Two numbers and an update's name (an empty word: none): the pointed unit or the hero gets a command of
// type 45 with them; an unknown name sends nothing.
int CmdIssueCommand45(const char* szText)
{
    CCommandArguments args("Debug.IssueCommand45", szText);
    int nFirst = 0, nSecond = 0;
    CSStringA strUpdate;
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedOrHero(CLASS_ID_UNIT_BASE));
    if (!pUnit || !args.Int(nFirst) || !args.Int(nSecond))
        return IsDebugCommandGateOpen() ? 1 : 0;
    const bool bNamed = args.Word(strUpdate, MAX_ITEM_WORD);
    if (args.IsRefused())
        return 0;
    const uint32_t nUpdate = bNamed ? GetUpdateIdByName(strUpdate.GetText()) : 0;
    if (bNamed && !nUpdate)
        return 1;
    CRef<CCommand> pOrder(new CCommand(COMMAND_TYPE_UPDATE_AT));
    pOrder->SetParam(COMMAND_PARAM_X, nFirst);
    pOrder->SetParam(COMMAND_PARAM_Y, nSecond);
    pOrder->SetParam(COMMAND_PARAM_PARAMS_ID, static_cast<int32_t>(nUpdate));
    pUnit->IssueCommand(pOrder.Get(), 0, 1, 0);
    return 1;
}

// The item an object-id text names goes to the hero, or lies down beside it when it finds no room.
int CmdGiveHeroItem(const char* szText)
{
    CCommandArguments args("Debug.GiveHeroItem", szText);
    CSStringA strObjectId;
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    CHero* pHero = GetDebugHero();
    if (!pHero)
        return 0;
    int32_t nEntryId = 0;
    CRef<CStoreable> dropped;
    if (args.Word(strObjectId, OBJECT_ID_MAX_NAME) && ParseScriptObjectId(strObjectId, record))
        pHero->GetHeroItems().AddItemFromRecord(record, true, nEntryId, dropped);
    return 1;
}

// An item's name and whether cards in the magic slots and carried equipment count: 1 when the hero's
// inventory or spare weapons hold one, 2 when only a slot or the equipment does, else 0.
int CmdHeroHasItem(const char* szText)
{
    CCommandArguments args("Debug.HeroHasItem", szText);
    CSStringA strName;
    int bAlso = 0;
    uint32_t nTemplate = 0;
    const CHero* pHero = GetDebugHero();
    if (!pHero || !args.Word(strName, MAX_ITEM_WORD) || !args.Int(bAlso) ||
        !FindUpdateIdByName(strName.GetText(), nTemplate))
        return 0;
    return pHero->GetHeroItems().HasItemOfTemplate(nTemplate, bAlso != 0);
}

// An item's name, whether it is laid down, and whether a card of a magic slot or carried equipment may go:
// one item leaves the hero; bit 0 when it came from the inventory or the spare weapons, bit 1 when from a
// slot or the equipment.
int CmdRemoveHeroItem(const char* szText)
{
    CCommandArguments args("Debug.RemoveHeroItem", szText);
    CSStringA strName;
    int bDrop = 0, bAlso = 0;
    uint32_t nTemplate = 0;
    CHero* pHero = GetDebugHero();
    if (!pHero || !args.Word(strName, MAX_ITEM_WORD) || !args.Int(bDrop) || !args.Int(bAlso) ||
        !FindUpdateIdByName(strName.GetText(), nTemplate))
        return 0;
    return pHero->GetHeroItems().RemoveItemsOfTemplate(nTemplate, bDrop != 0, bAlso != 0, 1);
}

// The new item's index, -1 when nothing was added, 0 without a pointed shop.
int CmdAddShopItem(const char* szText)
{
    auto* pShop = static_cast<CShopUnit*>(GetDebugPointedObject(CLASS_ID_SHOP_UNIT));
    return pShop ? AddItemFromText("Debug.AddShopItem", szText, pShop->GetStock(), pShop->GetNextEntryId()) : 0;
}

int CmdClearShop()
{
    auto* pShop = static_cast<CShopUnit*>(GetDebugPointedObject(CLASS_ID_SHOP_UNIT));
    if (!pShop)
        return 0;
    pShop->GetStock().clear();
    return 1;
}

int CmdSetShopFlag(int bTrades)
{
    auto* pShop = static_cast<CShopUnit*>(GetDebugPointedObject(CLASS_ID_SHOP_UNIT));
    if (!pShop)
        return 0;
    pShop->SetTrades(bTrades != 0);
    return 1;
}

// A card's name (refused when longer than its capacity) and the magic slot it goes to (outside 0..2: the
// first with room).
int CmdAddMagicCard(const char* szText)
{
    CCommandArguments args("Debug.AddMagicCard", szText);
    CSStringA strCard;
    int nSlot = 0;
    auto* pUnit = static_cast<CUnit*>(GetDebugPointedObject(CLASS_ID_UNIT));
    if (!pUnit || !args.Word(strCard, MAX_ITEM_WORD) || !args.Int(nSlot))
        return 0;
    uint32_t nCard = 0;
    if (FindUpdateIdByName(strCard.GetText(), nCard) && IsClassIdOf(GetTemplateClassId(nCard), CLASS_ID_MAGIC_CARD))
        pUnit->AddMagicCard(nCard, nSlot, 0, 0, 0);
    return 1;
}

int CmdClearMagicSlot(int nSlot)
{
    auto* pUnit = static_cast<CUnit*>(GetDebugPointedObject(CLASS_ID_UNIT));
    if (!pUnit)
        return 0;
    pUnit->ClearMagicSlot(nSlot, true, true);
    return 1;
}

// The pointed unit's single pending action becomes one of kind 1, without a target, and runs.
int CmdStartUnitAction1()
{
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE));
    if (pUnit) {
        pUnit->SetPendingAction(UNIT_ACTION_KIND_1, 0, 0, 0);
        pUnit->ExecuteQueuedCommands(0);
    }
    return IsDebugCommandGateOpen() ? 1 : 0;
}

// ---- party numbers ----

// The unit's parties become just the number; a negative number leaves it in none.
int CmdSetUnitParty(const char* szText)
{
    CCommandArguments args("Debug.SetUnitParty", szText);
    int nParty = 0;
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedOrHero(CLASS_ID_UNIT_BASE));
    if (!pUnit || !args.Int(nParty))
        return IsDebugCommandGateOpen() ? 1 : 0;
    pUnit->GetPartyNums().RemoveAll();
    if (nParty >= 0)
        pUnit->GetPartyNums().Add(nParty);
    return 1;
}

// A party number and whether the pointed unit joins (not 0) or leaves it.
int CmdChangeUnitParty(const char* szText)
{
    CCommandArguments args("Debug.ChangeUnitParty", szText);
    int nParty = 0, bJoin = 0;
    auto* pUnit = static_cast<CUnitBase*>(GetDebugPointedObject(CLASS_ID_UNIT_BASE));
    if (!pUnit || !args.Int(nParty) || !args.Int(bJoin))
        return 0;
    if (nParty >= 0) {
        if (bJoin)
            pUnit->GetPartyNums().AddSorted(nParty);
        else
            pUnit->GetPartyNums().RemoveSorted(nParty);
    }
    return 1;
}

// ---- looks ----

// The face the default-face command puts on: model, then colour and bump texture choices.
constexpr const char* DEFAULT_FACE = "Characters\\HUMAN\\FACES\\SKN_HUMAN_MALE_FACE_01.chv:SKN_HUMAN_MALE_FACE_01.dds|"
                                     "SKN_HUMAN_MALE_FACE_11.dds!SKN_HUMAN_MALE_FACE_01_bump.dds|"
                                     "SKN_HUMAN_MALE_FACE_11_bump.dds";

// The look part of the pointed unit (else the hero) becomes the one model a text names, its
// slashes made backslashes; "null" leaves the part empty.
int SetLookPartModel(const char* szCommand, const char* szText, int nPart)
{
    CCommandArguments args(szCommand, szText);
    CSStringA strModel;
    CUnit* pUnit = PointedUnitOrHero();
    if (!pUnit || !args.Word(strModel, MAX_MODEL_WORD))
        return 0;
    const CSStringA strPath = strModel.Replace("/", "\\");
    return SetUnitLookModel(*pUnit, nPart, IsNullWord(strModel) ? nullptr : strPath.GetText()) ? 1 : 0;
}

int CmdSetHeadMesh(const char* szText)
{
    return SetLookPartModel("SetHeadMesh", szText, LOOK_PART_HEAD);
}

int CmdSetNeckMesh(const char* szText)
{
    return SetLookPartModel("SetNeckMesh", szText, LOOK_PART_NECK);
}

// The text is not read.
int CmdSetDefaultFace(const char*)
{
    return SetLookPartModel("Debug.SetDefaultFace", DEFAULT_FACE, LOOK_PART_HEAD);
}

// Leaving needs no gate: the main loop ends at its next pass.
void CmdQuit()
{
    GetSession().m_nQuitCode = QUIT_CODE;
}

} // namespace

std::vector<SConsoleDecl> DescribeDebugUnitCommands()
{
    return {
        ConsoleCommand("Debug.AddParamPoints", CmdAddParamPoints, "adds attribute points to the hero"),
        ConsoleCommand("Debug.AddSkillPoints", CmdAddSkillPoints, "adds skill points to the hero"),
        ConsoleCommand("Debug.SetParam2", CmdSetParam2, "sets the hero's second base attribute"),
        ConsoleCommand("Debug.AddToParam", CmdAddToParam,
                       "an attribute index and an amount added to the pointed unit's or the hero's attribute"),
        ConsoleCommand("Debug.AddToSkill", CmdAddToSkill,
                       "a skill index and an amount added to the pointed unit's or the hero's skill"),
        ConsoleCommand("Debug.SetAllSkills", CmdSetAllSkills, "sets every base skill of the pointed unit or the hero"),
        ConsoleCommand("Debug.SetMagicGroup", CmdSetMagicGroup,
                       "the magic attribute, then one value for every magic school's skill"),
        ConsoleCommand("Debug.LearnMagicSkill", CmdLearnMagicSkill,
                       "magic school n (0..4) is learnt: its skill becomes 1"),
        ConsoleCommand("Debug.HurtHeroPercent", CmdHurtHeroPercent,
                       "hurts the local hero by that percent of its greatest hit points"),
        ConsoleCommand("Debug.RestoreUnit", CmdRestoreUnit,
                       "full hit and magic points for the pointed object or the hero"),
        ConsoleCommand("Debug.DamagePercent", CmdDamagePercent,
                       "takes that percent of its greatest hit points from the pointed object or the hero"),
        ConsoleCommand("Debug.DrainMagicPercent", CmdDrainMagicPercent,
                       "takes that percent of its greatest magic points from the pointed unit or the hero"),
        ConsoleCommand("Debug.AddContainerItem", CmdAddContainerItem, "an item text added to the pointed container"),
        ConsoleCommand("Debug.AddUnitItem", CmdAddUnitItem,
                       "an item text added to the pointed unit's first item array"),
        ConsoleCommand("Debug.AddShopItem", CmdAddShopItem,
                       "the new item's index, -1 when nothing was added, 0 without a pointed shop"),
        ConsoleCommand("Debug.ClearShop", CmdClearShop, "empties the pointed shop's stock"),
        ConsoleCommand("Debug.SetShopFlag", CmdSetShopFlag, "whether the pointed shop trades"),
        ConsoleCommand("Debug.AddMagicCard", CmdAddMagicCard,
                       "a card's name (refused when longer than its capacity) and the magic slot it goes to (outside "
                       "0..2: the first with room)"),
        ConsoleCommand("Debug.ClearMagicSlot", CmdClearMagicSlot, "clears that magic slot of the pointed unit"),
        ConsoleCommand("Debug.SetUnitParty", CmdSetUnitParty,
                       "the unit's parties become just the number; a negative number leaves it in none"),
        ConsoleCommand("Debug.ChangeUnitParty", CmdChangeUnitParty,
                       "a party number and whether the pointed unit joins (not 0) or leaves it"),
        ConsoleCommand("SetHeadMesh", CmdSetHeadMesh,
                       "a model text (\"null\": none) becomes the face of the look the pointed unit or the "
                       "hero wears, for every unit wearing it"),
        ConsoleCommand("SetNeckMesh", CmdSetNeckMesh,
                       "a model text (\"null\": none) becomes the neck of the look the pointed unit or the "
                       "hero wears, for every unit wearing it"),
        ConsoleCommand("Debug.SetDefaultFace", CmdSetDefaultFace,
                       "the look the pointed unit or the hero wears gets the default human face"),
        ConsoleCommand("Debug.Quit", CmdQuit, "leaving needs no gate: the main loop ends at its next pass"),
        ConsoleCommand("Debug.AddUnitItemB", CmdAddUnitItemB,
                       "an item text added to the pointed unit's second item array"),
        ConsoleCommand("Debug.GiveTemplateItems", CmdGiveTemplateItems,
                       "every entry of the unit template's item list joins the unit's first item array"),
        ConsoleCommand("Debug.IssueCommand45", CmdIssueCommand45,
                       "two numbers and an update's name (an empty word: none): the pointed unit or the hero gets a "
                       "command of type 45 with them; an unknown name sends nothing"),
        ConsoleCommand("Debug.StartUnitAction1", CmdStartUnitAction1,
                       "the pointed unit's single pending action becomes one of kind 1, without a target, and runs"),
        ConsoleCommand("Debug.GiveHeroItem", CmdGiveHeroItem,
                       "the item an object-id text names goes to the hero (laid down beside it without room)"),
        ConsoleCommand("Debug.HeroHasItem", CmdHeroHasItem,
                       "an item name and whether slots and equipment count: 1 in the inventory, 2 only in a slot or "
                       "the equipment, else 0"),
        ConsoleCommand("Debug.RemoveHeroItem", CmdRemoveHeroItem,
                       "an item name, whether it is laid down, and whether slots and equipment may give: one item "
                       "leaves the hero (bit 0 from the inventory, bit 1 from a slot or the equipment)"),
        ConsoleCommand("Debug.AddPendingDamagePercent", CmdAddPendingDamagePercent,
                       "damage over time of that percent of the greatest hit points of the pointed unit or the hero"),
        ConsoleCommand("Debug.SetUnitPose", CmdSetUnitPose,
                       "two lean values and whether the lean decays (default 1), for the pointed unit or the hero"),
        ConsoleCommand("Debug.PlayUnitAnimation", CmdPlayUnitAnimation,
                       "an animation index and whether it is held (default 0), for the pointed unit or the hero"),
    };
}

namespace {

bool RegisterDebugUnitCommands()
{
    return RegisterConsoleDecls(DescribeDebugUnitCommands());
}

[[maybe_unused]] const bool s_bDebugUnitCommandsRegistered = RegisterDebugUnitCommands();

} // namespace
