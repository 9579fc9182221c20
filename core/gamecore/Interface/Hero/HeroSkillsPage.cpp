#include "gamecore/Interface/Hero/HeroSkillsPage.h"

#include "gamecore/Interface/Widgets/HeroScreenCommands.h"

namespace {

constexpr int FIRST_SECOND_MASK_SKILL = 22;
constexpr int FIRST_SHOWN_SKILL = 2;
constexpr int SKILL_WITHOUT_KEY_HOT_KEY = 39;
constexpr int SKILL_SOUND_OFFSET = 4;

} // namespace

bool IsHeroSkillAvailable(int nSkill, uint32_t nFirstMask, uint32_t nSecondMask)
{
    if (nSkill < FIRST_SHOWN_SKILL || nSkill >= HERO_SKILL_COUNT)
        return false;
    if (nSkill < FIRST_SECOND_MASK_SKILL)
        return (nFirstMask >> nSkill) & 1u;
    return (nSecondMask >> (nSkill - FIRST_SECOND_MASK_SKILL)) & 1u;
}

int ChangeHeroPointRow(const SHeroPointRow& row, bool bRaise)
{
    // The floor is the value the page opened with, in a network game too: the order carries it, so
    // every machine that runs it lets a raise made on this page be taken back to it.
    if (row.bSkill)
        IssueSkillChange(row.nIndex, bRaise, row.nOpening);
    else
        IssueParameterChange(row.nIndex, bRaise, row.nOpening);
    const int nSound = bRaise ? (row.bEnabled ? 0 : 1) : (row.nCurrent > row.nOpening ? 2 : 3);
    return row.bSkill ? nSound + SKILL_SOUND_OFFSET : nSound;
}

int32_t SkillKeyHotKeyCommand(int32_t nSkill, bool bAlt)
{
    return nSkill == SKILL_WITHOUT_KEY_HOT_KEY ? 0 : SkillBarCommand(nSkill, bAlt);
}
