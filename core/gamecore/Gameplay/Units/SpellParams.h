#pragma once
// The spell a magic card carries, read from the card template's params: its kind, target mode, school,
// the delay of area hits, the cast animation, the template lists of its visuals, missiles and summons,
// and the object id of the unit it summons. Every template a list names is checked when it is picked:
// an entry that names no loaded template is refused with a report, never handed on as an object.
#include <cstdint>
#include <vector>

class CUnit;

// Params words of a magic card template.
constexpr int PARAMS_WORD_SPELL_KIND = 70;
constexpr int PARAMS_WORD_SPELL_TARGET_MODE = 71;
constexpr int PARAMS_WORD_SPELL_SCHOOL = 72;
constexpr int PARAMS_WORD_SPELL_HIT_DELAY = 73;
constexpr int PARAMS_WORD_SPELL_CAST_ANIMATION = 74;
constexpr int PARAMS_WORD_SPELL_CAST_VISUALS = 75;
constexpr int PARAMS_WORD_SPELL_TARGET_VISUALS = 76;
constexpr int PARAMS_WORD_SPELL_SECOND_HITS = 77;
constexpr int PARAMS_WORD_SPELL_HIT_VISUALS = 78;
constexpr int PARAMS_WORD_SPELL_MISSILES = 79;
constexpr int PARAMS_WORD_SPELL_SUMMON = 80;
// The card's place on the magic book's page: an int list (column, row), 112 bytes after its school word.
constexpr int PARAMS_WORD_SPELL_CARD_PLACE = PARAMS_WORD_SPELL_SCHOOL + 28;
// The remarks a finished cast of the spell gives rise to (SPELL_REMARK_*).
constexpr int PARAMS_WORD_SPELL_REMARKS = 81;
constexpr uint32_t SPELL_REMARK_FOE_MAGIC = 0x100;
constexpr uint32_t SPELL_REMARK_MAGIC = 0x200;
constexpr uint32_t SPELL_REMARK_HEAL_MAGIC = 0x400;
constexpr uint32_t SPELL_REMARK_ANSWERED = 0x800;
// Unit params: turns between two casts at least.
constexpr int PARAMS_WORD_UNIT_CAST_COOLDOWN = 41;

enum ESpellKind : int32_t {
    SPELL_BOOSTER = 0,
    SPELL_MISSILE = 1,
    SPELL_SUMMON = 2,
    SPELL_HERO = 3,
    SPELL_EFFECT = 4,
};
enum ESpellTargetMode : int32_t {
    SPELL_UNTARGETED = 0,
    SPELL_TARGETED = 1,
};
// Animations of a cast: the spell's cast animation plus these, on foot and riding.
constexpr int CAST_ANIMATION_BASE = 153;
constexpr int CAST_ANIMATION_BASE_RIDING = 157;

enum ESpellList {
    SPELL_LIST_CAST_VISUALS,
    SPELL_LIST_TARGET_VISUALS,
    SPELL_LIST_SECOND_HITS,
    SPELL_LIST_HIT_VISUALS,
    SPELL_LIST_MISSILES,
    SPELL_LIST_COUNT,
};

struct SSpellParams {
    int32_t m_nKind = -1;
    int32_t m_nTargetMode = 0;
    int32_t m_nSchool = -1;
    int32_t m_nHitDelay = 0;
    int32_t m_nCastAnimation = 0;
    std::vector<uint32_t> m_aLists[SPELL_LIST_COUNT];
    const char* m_szSummon = nullptr;
    uint32_t m_nRemarkFlags = 0;
};

// The remark flags of the spell the unit's magic slot holds (0 for an empty slot).
uint32_t GetSpellRemarkFlags(const CUnit& unit, int nSlot);
// The spell of a card template; false (m_nKind -1) for a template that is no magic card.
bool ReadSpellParams(uint32_t nCardTemplate, SSpellParams& spell);
// One template of a list: the only entry, else the one the rules script picks for the caster's slot;
// 0 for an empty list, and 0 with a report for a pick outside the list or an entry that names no
// template.
uint32_t PickSpellTemplate(const SSpellParams& spell, ESpellList nList, CUnit& caster, int nSlot);
