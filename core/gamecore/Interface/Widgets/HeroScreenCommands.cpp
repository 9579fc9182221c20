/*
 * Turns each request of the hero screen into a numbered player command and hands it to the local
 * player's order path. The functions mostly differ in which parameter numbers they fill; they all
 * end in Issue, which builds the command, adds the optional target and text, and passes it on.
 * Nothing here changes the hero or waits for a result. SkillBarCommand sends nothing and just maps
 * a skill to a command type, and GetInterfaceLocalHero looks up the hero of the local player.
 */
#include "gamecore/Interface/Widgets/HeroScreenCommands.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

#include <initializer_list>
#include <utility>

namespace {

// Both ends are included: skills 22 to 39 have a bar command, so 21 and 40 already give
// COMMAND_ROW_EMPTY.
constexpr int32_t FIRST_BAR_SKILL = 22;
constexpr int32_t LAST_BAR_SKILL = 39;
constexpr int32_t SKILL_WITH_ALT_66 = 25;
constexpr int32_t SKILL_WITH_ALT_67 = 28;

using ParamList = std::initializer_list<std::pair<int, int32_t>>;

// bForce: the order goes out even where the path would hold back a player's orders.
bool Issue(int32_t nType, ParamList params, CStoreable* pTarget = nullptr, const CSStringW* pText = nullptr,
           int bForce = 0)
{
    // The path is looked up for each order and tested before a command is allocated. A true result
    // means that the command was handed over, not that it was carried out.
    IPlayerOrderPath* pPath = GetPlayerOrderPath();
    if (!pPath)
        return false;
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    for (const auto& [nParam, nValue] : params)
        pCommand->SetParam(nParam, nValue);
    if (pTarget)
        pCommand->SetTarget(pTarget);
    if (pText)
        pCommand->SetText(*pText);
    pPath->IssuePlayerCommand(pCommand.Get(), bForce);
    return true;
}

// Command parameters are integers, so a bool goes out as exactly 1 or 0.
int32_t Flag(bool b)
{
    return b ? 1 : 0;
}

} // namespace

void IssueParameterChange(int32_t nParameter, bool bRaise, int32_t nOpening)
{
    Issue(HERO_COMMAND_PARAMETER, {{1, nParameter}, {2, Flag(bRaise)}, {3, nOpening}});
}

void IssueSkillChange(int32_t nSkill, bool bRaise, int32_t nOpening)
{
    Issue(HERO_COMMAND_SKILL, {{1, nSkill}, {2, Flag(bRaise)}, {3, nOpening}});
}

void IssueAutoArrange()
{
    Issue(HERO_COMMAND_AUTO_ARRANGE, {});
}

void IssueDropGold(int32_t nAmount)
{
    // An amount of 0 or less ends here, before any command exists.
    if (nAmount > 0)
        Issue(HERO_COMMAND_DROP_GOLD, {{7, nAmount}});
}

void IssueTakeOff(int32_t nCell, int32_t nColumn, int32_t nRow, int32_t nOntoEntryId)
{
    Issue(HERO_COMMAND_TAKE_OFF, {{1, nCell}, {2, nColumn}, {3, nRow}, {7, nOntoEntryId}});
}

void IssueEquipmentMove(int32_t nFromCell, int32_t nToCell, bool bJoin)
{
    Issue(HERO_COMMAND_EQUIPMENT_MOVE, {{1, nFromCell}, {2, nToCell}, {3, Flag(bJoin)}});
}

void IssueEquipmentDrop(int32_t nCell)
{
    Issue(HERO_COMMAND_EQUIPMENT_DROP, {{7, nCell}});
}

void IssueEquipmentStore(CStoreable* pContainer, const SHeroEntryRef& entry, int32_t nCell)
{
    // Shares its command type with IssueEntryStore. Parameter 7 tells the two apart: 1 here, with
    // the equipment cell in parameter 2, and 0 there, with parameter 2 left at 0.
    Issue(HERO_COMMAND_STORE, {{1, entry.nEntryId}, {2, nCell}, {3, 0}, {7, 1}, {9, entry.nTemplateId}}, pContainer);
}

void IssueUse(const SHeroEntryRef& entry, int32_t nSlot, bool bJoin, bool bWholeStack)
{
    // The join flag needs a real slot: bJoin with nSlot -1 sends 0 in parameter 3, while bJoin
    // with slot 4 sends 1.
    Issue(HERO_COMMAND_USE, {{1, entry.nEntryId},
                             {2, nSlot},
                             {3, Flag(bJoin && nSlot >= 0)},
                             {6, Flag(bWholeStack)},
                             {7, 0},
                             {9, entry.nTemplateId}});
}

void IssueJoin(int32_t nSourceEntryId, int32_t nTargetEntryId, bool bWholeStack)
{
    Issue(HERO_COMMAND_JOIN, {{1, nSourceEntryId}, {2, nTargetEntryId}, {6, Flag(bWholeStack)}});
}

void IssueGridMove(int32_t nEntryId, int32_t nColumn, int32_t nRow, bool bWholeStack)
{
    Issue(HERO_COMMAND_GRID_MOVE, {{1, nEntryId}, {2, nColumn}, {3, nRow}, {6, Flag(bWholeStack)}});
}

void IssueIntoPot(const SHeroEntryRef& entry, int32_t nPotSlot, bool bWholeStack)
{
    Issue(HERO_COMMAND_INTO_POT, {{1, entry.nEntryId}, {2, nPotSlot}, {6, Flag(bWholeStack)}, {9, entry.nTemplateId}});
}

void IssueLearnFormula(const SHeroEntryRef& entry, bool bWholeStack)
{
    // Learning is an ordinary use without a slot, so it goes out as HERO_COMMAND_USE with
    // parameter 2 at -1 and parameter 3 at 0.
    IssueUse(entry, -1, false, bWholeStack);
}

void IssueEntryDrop(const SHeroEntryRef& entry, bool bWholeStack)
{
    // The entry id travels in parameter 7 here, not in parameter 1 as for the other entry
    // commands.
    Issue(HERO_COMMAND_ENTRY_DROP, {{6, Flag(bWholeStack)}, {7, entry.nEntryId}, {9, entry.nTemplateId}});
}

void IssueEntryStore(CStoreable* pContainer, const SHeroEntryRef& entry, bool bWholeStack)
{
    Issue(HERO_COMMAND_STORE,
          {{1, entry.nEntryId}, {2, 0}, {3, 0}, {6, Flag(bWholeStack)}, {7, 0}, {9, entry.nTemplateId}}, pContainer);
}

void IssueScreenClosed(CStoreable* pSecondParty)
{
    if (pSecondParty)
        // The party must learn it is no longer shown, whatever holds the player's orders back.
        Issue(HERO_COMMAND_SCREEN_CLOSED, {}, pSecondParty, nullptr, 1);
}

int32_t SkillBarCommand(int32_t nSkill, bool bAlt)
{
    if (nSkill < FIRST_BAR_SKILL || nSkill > LAST_BAR_SKILL)
        return COMMAND_ROW_EMPTY;
    // The Alt cases must come before the general mapping, which knows nothing of Alt. Skill 25
    // with Alt gives 66; without Alt it falls through to CommandRowCommandType(25).
    if (bAlt && nSkill == SKILL_WITH_ALT_66)
        return 66;
    if (bAlt && nSkill == SKILL_WITH_ALT_67)
        return 67;
    return CommandRowCommandType(nSkill);
}

bool IssueHeroScreenCommand(int32_t nType, HeroCommandParams params, CStoreable* pTarget, const CSStringW* pText)
{
    // bForce stays 0, so the path may hold these orders back, unlike the one from
    // IssueScreenClosed.
    return Issue(nType, params, pTarget, pText);
}

CHero* GetInterfaceLocalHero()
{
    // The cast also yields null when the player's object is not a CHero.
    return dynamic_cast<CHero*>(GetGamePlayers().GetHero(GetSession().m_nLocalPlayer));
}
