#pragma once
// The two records the compiled rules script reads and writes by position: a unit's statistics block and
// an active effect. Their layouts are fixed byte for byte (packed, 32-bit fields at even positions).
#include <cstddef>
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"

class CDynamic;
class CSArchive;

#pragma pack(push, 1)
struct SUnitStats {
    int16_t m_nLevel;
    int32_t m_nExperience;
    int16_t m_nExperienceFraction;
    int16_t m_nAttributePoints;
    int16_t m_nSkillPoints;
    int16_t m_anBaseAttributes[4];
    int16_t m_anAttributes[4];
    int16_t m_anStatsA[6];
    // Entry 0 the maximum hit points, entry 4 the maximum magic points.
    int32_t m_anMaxima[6];
    int16_t m_anStatsB[5];
    int16_t m_anStatsC[5];
    int16_t m_anBaseSkills[40];
    int16_t m_anSkills[40];
    int32_t m_nStatsD;
    int32_t m_nStatsE;
    int16_t m_nCarryCapacity;
    int32_t m_nHitPoints;
    int32_t m_nMagicPoints;
    int16_t m_anStatsF[7];

    // Field by field in record order (276 bytes).
    void Store(CSArchive& archive) const;
    void Load(CSArchive& archive);
};
#pragma pack(pop)
static_assert(sizeof(SUnitStats) == 276, "the rules script reads the block by position");
static_assert(offsetof(SUnitStats, m_nExperience) == 2 && offsetof(SUnitStats, m_anMaxima) == 40 &&
                  offsetof(SUnitStats, m_anBaseSkills) == 84 && offsetof(SUnitStats, m_nCarryCapacity) == 252 &&
                  offsetof(SUnitStats, m_nHitPoints) == 254 && offsetof(SUnitStats, m_anStatsF) == 262,
              "statistics positions");
constexpr int STATS_MAX_HIT_POINTS = 0;
constexpr int STATS_MAX_MAGIC_POINTS = 4;

// Effect flags the program reads; the other bits are the rules script's.
constexpr uint32_t EFFECT_CURES_POISON = 0x1;
constexpr uint32_t EFFECT_POISON_IMMUNE = 0x2;
constexpr uint32_t EFFECT_ALL_PARTIES = 0x4;
constexpr uint32_t EFFECT_PARALYSIS = 0x8;
constexpr uint32_t EFFECT_SLEEP = 0x10;
constexpr uint32_t EFFECT_TRAIL = 0x100;
constexpr uint32_t EFFECT_HALF_SPEED = 0x400;
constexpr uint32_t EFFECT_UNUSABLE_POTION = 0x8000;
// The word of a potion block that holds the EFFECT_* flags.
constexpr int POTION_WORD_FLAGS = 9;
// Entries of m_anProtection.
constexpr int PROTECTION_REGEN_TIME_CUT = 0;
constexpr int PROTECTION_MAGIC_SHIELD = 2;
constexpr int PROTECTION_ABSORPTION = 3;
constexpr int PROTECTION_REFLECTED = 4;
constexpr int PROTECTION_SPARED = 5;
// Entries of m_anPulseValues.
constexpr int PULSE_PERIOD = 0;
// A pulse hits its bearer's own parties (mode 1), all but them (mode 2) or every party; it drains the
// creatures of the mask, else deals the rules' damage. A trail's traps last the lifetime.
constexpr int PULSE_PARTY_MODE = 1;
constexpr int PULSE_DRAIN = 2;
constexpr int PULSE_CREATURE_MASK = 3;
constexpr int PULSE_TRAIL_LIFETIME = 4;
constexpr int PULSE_WEAPON_EFFECT = 5;
// Area value 0: the pulse's radius.
constexpr int AREA_PULSE_RADIUS = 0;

// An active effect. The first 216 bytes are the effect data a copy from another record takes; the rest
// is runtime state. The lasting visual is a counted reference kept as its arena address, so the record
// keeps its layout: copying counts it, destroying releases it.
#pragma pack(push, 1)
struct CPotionItem {
    int16_t m_nTurnsLeft = 0;
    uint32_t m_nEffectFlags = 0;
    int16_t m_anAttributeMods[4] = {};
    int16_t m_anModsA[6] = {};
    int16_t m_anModsB[5] = {};
    int16_t m_anSkillMods[40] = {};
    int16_t m_anProtection[6] = {};
    int16_t m_anRulesDataA[8] = {};
    int16_t m_anRulesDataB[9] = {};
    int16_t m_anAreaValues[13] = {};
    int32_t m_nRulesValue = 0;
    int16_t m_anPulseValues[10] = {};
    uint32_t m_nSourceParams = 0;
    int16_t m_nPulseCounter = 0;
    uint8_t m_anPadA[2] = {};
    uint32_t m_nVisualParams = 0;
    uint32_t m_nEndVisualParams = 0;
    uint32_t m_nPulseVisualParams = 0;
    uint32_t m_nVisual = 0;
    uint8_t m_nVisualFacing = 0;
    uint8_t m_anPadB[3] = {};
    uint32_t m_nTrailTrapParams = 0;
    int32_t m_anTrailPoint[3] = {};

    CPotionItem() = default;
    CPotionItem(const CPotionItem& other);
    CPotionItem& operator=(const CPotionItem& other);
    ~CPotionItem();

    CDynamic* GetVisual() const;
    // Where the effect's trail laid its last trap.
    void SetTrailPoint(const CSPoint3D& point);
    // Holds the visual (counted; null releases it).
    void SetVisual(CDynamic* pVisual);
    // The stored form: every field but the trail point; templates by name, the visual as an object.
    void Store(CSArchive& archive) const;
    void Load(CSArchive& archive);
};
#pragma pack(pop)
static_assert(sizeof(CPotionItem) == 256, "the rules script reads effects by position");
static_assert(offsetof(CPotionItem, m_anSkillMods) == 36 && offsetof(CPotionItem, m_anProtection) == 116 &&
                  offsetof(CPotionItem, m_nRulesValue) == 188 && offsetof(CPotionItem, m_nSourceParams) == 212 &&
                  offsetof(CPotionItem, m_nVisual) == 232 && offsetof(CPotionItem, m_nTrailTrapParams) == 240,
              "effect positions");
constexpr int POTION_EFFECT_DATA_BYTES = 216;
