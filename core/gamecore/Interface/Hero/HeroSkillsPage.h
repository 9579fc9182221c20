#pragma once
// The rules of the parameters and skills page: which skills the hero's class shows, how a raise or a
// lowering sounds, what each issues and what a skill gives the command bar. The page keeps the values it
// was laid out with as the floor it offers; the rules script that runs the command decides.
#include <cstdint>

constexpr int HERO_PARAMETER_COUNT = 4;
constexpr int HERO_SKILL_COUNT = 40;

// Skill s shows when s is 2 or more and the class's mask has its bit: the first mask for skills 0..21,
// the second (bit s - 22) for the rest.
bool IsHeroSkillAvailable(int nSkill, uint32_t nFirstMask, uint32_t nSecondMask);

// One row of the page: a parameter (nIndex 0..3) or a skill (0..39).
struct SHeroPointRow {
    bool bSkill = false;
    int32_t nIndex = 0;
    int32_t nOpening = 0;  // the value when the page was laid out
    int32_t nCurrent = 0;
    bool bEnabled = false; // the rules let it be raised
};

// Issues the raise or lowering (every time: the rules refuse what is not allowed) with the floor of the
// page's opening value, or in a network game the present value, and answers the
// dialog sound to play: parameter raise 0 / 1 (disabled), lowering 2 / 3 (nothing to take back); the
// skill sounds are the same four plus 4.
int ChangeHeroPointRow(const SHeroPointRow& row, bool bRaise);

// The bar command a hot key of the page's key commands gives a skill: skill 39 and the skills without a
// bar command give 0.
int32_t SkillKeyHotKeyCommand(int32_t nSkill, bool bAlt);
