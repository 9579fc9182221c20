#pragma once
// Parameter templates of world objects for tests and the demo data: one group of objects of several
// classes (units, equipment with its artefacts, passive objects, a rolling stone, a missile chain),
// each block laid out as the object code reads it (class id in word 0, model name in word 1, ...).
#include <cstdint>
#include <vector>
#include <initializer_list>
#include <utility>

class CParFileWriter;

// Appends one object template: word 0 the class id, word 1 the model name, then the given words
// (index, value) with every word between them 0. Returns the template's id.
uint32_t AddObjectTemplate(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nClassId,
                           const char* szModel, std::initializer_list<std::pair<int, int32_t>> words);

// Appends a group with the demo's world objects:
//   "Knight" (unit, 120 hit points, equipment mask 1), "Sword" (weapon for slots 0 and 2, shown in
//   the world by "SwordArtefact"), "Helmet" (equipment without artefact), "Chest" (container),
//   "Coin" (simple passive), "Tree" (simple passive, indestructible), "Boulder" (rolling stone),
//   "Arrow" (missile flying straight at 40 units a turn), "Spark" (dynamic chained to "Arrow"), "Crate"
//   (passive with death follower "Spark"),
//   "Signpost" (plain storeable, 40 hit points, variants 1 to 2, scale 110), "Herb" (plain storeable
//   that does not come back after the level's first load), "Hero" (the demo's hero) and "Dummy" (unit of
//   120 hit points with death follower "Spark").
// Returns the group index.
int AddDemoWorldTemplates(CParFileWriter& writer);
// Appends the demo's combat templates to the group (AddDemoWorldTemplates ends with them): "Strike" (a
// missile that strikes at once, the melee weapons' blow), "ArrowShot" (a flying missile of ammunition
// kind 1), the weapons "Longsword" (reach 110, damage 18) and "Axe" (reach 90, damage 31), "Shield" (hand
// 1), "Bow" (shoots ammunition of kind 1 from 200 to 3000 units), "Arrows" (ammunition firing
// "ArrowShot"), and the duellists "Swordsman" and "Axeman" (60 hit points, turn rate 16, strides 64 to
// 100, each with its weapon built in).
void AddDemoCombatTemplates(CParFileWriter& writer, int nGroup);

// A magic card's spell: kind, target mode, school, hit delay divisor, cast animation, the five template
// lists (cast visuals, target visuals, second hits, hit visuals, missiles) and the summoned unit's id.
struct SSpellCardWords {
    int32_t nKind = 1;
    int32_t nTargetMode = 0;
    int32_t nSchool = -1;
    int32_t nHitDelay = 0;
    int32_t nCastAnimation = 1;
    std::vector<int32_t> aLists[5];
    const char* szSummon = nullptr;
};
uint32_t AddSpellCardTemplate(CParFileWriter& writer, int nGroup, const char* szName, const SSpellCardWords& spell);
// Appends the demo's magic: "SparkBolt" (a targeted missile spell throwing "Arrow" with a "Spark" at the
// caster), the caster "Mage" and "SummonKnight" (an
// untargeted spell that summons a "Knight").
void AddDemoMagicTemplates(CParFileWriter& writer, int nGroup);
