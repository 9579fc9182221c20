#pragma once
// Parameter templates of world objects for tests and the demo data: one group of objects of several
// classes (units, equipment with its artefacts, passive objects, a rolling stone, a missile chain),
// each block laid out as the object code reads it (class id in word 0, model name in word 1, ...).
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "enginecore/StdLib/StringA.h"

class CParFileWriter;

// The word of an equipment template that the demo rules read a new piece's value from (what a trader pays
// for it before his factors); every equipment template holds it.
constexpr int DEMO_EQUIPMENT_WORD_VALUE = 67;
// The armour the demo's tips give a piece that is no weapon: the word a weapon's blow damage stands in.
constexpr int DEMO_EQUIPMENT_WORD_ARMOUR = 60;

// Appends one object template: word 0 the class id, word 1 the model name, then the given words
// (index, value) with every word between them 0; a missile's template holds at least its whole missile
// block, an equipment template at least its value word. Returns the template's id.
uint32_t AddObjectTemplate(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nClassId,
                           const char* szModel, std::initializer_list<std::pair<int, int32_t>> words);

// The id of a template added to the group earlier; 0 for none.
int32_t EarlierTemplateId(CParFileWriter& writer, int nGroup, const char* szName);

// The same with int list words (index, values) in place of plain words, and string list words.
uint32_t AddObjectTemplate(CParFileWriter& writer, int nGroup, const char* szName, uint32_t nClassId,
                           const char* szModel, std::initializer_list<std::pair<int, int32_t>> words,
                           std::initializer_list<std::pair<int, std::initializer_list<int32_t>>> lists,
                           const std::map<int, std::vector<CSStringA>>& stringLists = {});

// Appends an animation table named szName: the value list of animation i for each i (an empty list for
// none). Returns its id.
uint32_t AddAnimationTable(CParFileWriter& writer, int nGroup, const char* szName,
                           std::initializer_list<std::initializer_list<int32_t>> lists);
// The same, followed by entries at the given (ascending) indexes past the lists, empty ones between.
uint32_t AddAnimationTable(CParFileWriter& writer, int nGroup, const char* szName,
                           std::initializer_list<std::initializer_list<int32_t>> lists,
                           std::initializer_list<std::pair<int, std::initializer_list<int32_t>>> later);

// Value lists of animations by number.
using CAnimationLists = std::map<int, std::vector<int32_t>>;
// Appends an animation table named szName with the lists by number, an empty list for each number
// between them. Returns its id.
uint32_t AddAnimationTable(CParFileWriter& writer, int nGroup, const char* szName, const CAnimationLists& lists);

// The animations a fighter of the demo plays besides walking and talking, in the table's range form
// (a transition length, first and last frame, then the event frames; negative: a strike, or the second
// hand's blow): steps, hit reactions, drawing and sheathing, swings and their combination, dodges,
// shots, casts, mounting, calling the mount, gestures, waits, sneaking, traps and the shove.
const CAnimationLists& DemoCombatAnimations();
// The lists with each combat animation they lack added.
CAnimationLists WithCombatAnimations(CAnimationLists lists);

// Appends the animation table "UnitAnimations" (the value lists of a unit's animations, word i + 1 for
// animation i): the idle range 0 to 30 and the five death animations 20 to 24 with their fall frames,
// and the combat animations. Returns its id.
uint32_t AddDemoAnimationTable(CParFileWriter& writer, int nGroup);
// Appends the table "CombatAnimations": the combat animations alone. Returns its id.
uint32_t AddCombatAnimationTable(CParFileWriter& writer, int nGroup);

// Appends a group with the demo's world objects:
//   "Knight" (unit, 120 hit points, equipment mask 1), "Sword" (weapon for slots 0 and 2, shown in
//   the world by "SwordArtefact"), "Helmet" (equipment without artefact), "Chest" (container),
//   "Coin" (simple passive), "Tree" (simple passive, indestructible), "Boulder" (rolling stone),
//   "Arrow" (missile flying straight at 40 units a turn), "Spark" (dynamic chained to "Arrow"), "Crate"
//   (passive with death follower "Spark"),
//   "Signpost" (plain storeable, 40 hit points, variants 1 to 2, scale 110), "Herb" (plain storeable
//   that does not come back after the level's first load) and "Dummy" (unit of
//   120 hit points with death follower "Spark" and the animations of "UnitAnimations").
// Every piece of equipment has its size in a hero's carried grid, so that a hero can be given it.
// The units and missiles sound with the templates of AddDemoSoundTemplates, in a group of their own
// after this one. Then the passive objects of AddDemoPassiveTemplates, the magic of AddDemoMagicTemplates
// and the trade goods of AddDemoTradeTemplates. Returns the group index.
int AddDemoWorldTemplates(CParFileWriter& writer);

// The sound templates of the demo's objects (the params words of gamecore/Sound/SoundDefinitions.h):
// plain "StepSound" ("Step"), "PainSound" ("Pain"), "ShoutSound" ("Shout") and "ImpactSound" ("Impact"),
// and the compound sets "UnitSounds" (slots 0 to 6 the steps of each ground, 17 the cry of pain, 18
// the battle shout) and "MissileSounds" (slots 3 and 4 the impact on a unit).
struct SDemoSoundIds {
    uint32_t nUnit = 0;
    uint32_t nMissile = 0;
};
SDemoSoundIds AddDemoSoundTemplates(CParFileWriter& writer, int nGroup);
// The looks of the demo's characters (look records of gamecore/Gameplay/Character/CharacterParams.h),
// all on the bodies "Character/Body[1-2].vdf" (drawn ten times their modelled size, to the game's scale)
// with "Character/Head.vdf" and the humanoid's rag doll:
// "SoldierLook" (hair or hood, cloth or metal by the seed), "HeroLook" (gold-trimmed, hair) and the
// record "HumanLocators" that names the locators their models carry.
struct SDemoLookIds {
    int32_t nSoldier = 0;
    int32_t nHero = 0;
    int32_t nLocators = 0;
    // The online swordswoman's.
    int32_t nHeroine = 0;
};
SDemoLookIds AddDemoLookTemplates(CParFileWriter& writer, int nGroup);
// Appends the demo's combat templates to the group (AddDemoWorldTemplates ends with them): "Strike" (a
// missile that strikes at once, the melee weapons' blow), "ArrowShot" (a flying missile of ammunition
// kind 1), the weapons "Longsword" (reach 110, damage 18) and "Axe" (reach 90, damage 31), "Shield" (hand
// 1), "Bow" (shoots ammunition of kind 1 from 200 to 3000 units), "Arrows" (ammunition firing
// "ArrowShot"), the duellists "Swordsman" and "Axeman" (60 hit points, turn rate 16, strides 64 to
// 100, each with its weapon built in), and the demo's hero "Hero" (100 hit points, the longsword built
// in, the remark set "HeroRemarks" and 50 pieces of starting money); units and missiles sound with the
// given sets.
// The units wear the given looks; the duellists fight with the animation table nCombatAnimations.
// Each weapon, the shield and the arrows drop as an artefact of their own ("LongswordArtefact",
// "AxeArtefact", "ShieldArtefact", "BowArtefact" for both bows, "ArrowsArtefact"), appended to
// nDroppedGroup.
void AddDemoCombatTemplates(CParFileWriter& writer, int nGroup, int nDroppedGroup, const SDemoSoundIds& sounds,
                            const SDemoLookIds& looks, int32_t nCombatAnimations);
// The demo hero as the online service's fighter ("Fighter", a man) and swordswoman ("Swordswoman"), added
// last to the group.
void AddDemoNetworkHero(CParFileWriter& writer, int nGroup, uint32_t nSounds, const SDemoLookIds& looks);
// Appends the first level's hostile creatures after the network hero, so the templates before keep their
// ids: "RaiderAxe" (reach 90, damage 2) and "Raider" (16 hit points, a duellist's moves with that axe
// built in, the look "RaiderLook" added to the look group, a healing potion and a gold pouch as loot).
void AddDemoRaiders(CParFileWriter& writer, int nGroup, int nLookGroup, uint32_t nSounds, const SDemoLookIds& looks,
                    int32_t nCombatAnimations);
// Appends the online service's role-playing hero after the raiders, so the templates before keep their
// ids: "Wanderer", a man who keeps what he finds from one game to the next; he starts with a spark bolt's
// card ("SparkBolt", given as the artefact it lies as) and a healing potion in his backpack.
void AddDemoRolePlayingHero(CParFileWriter& writer, int nGroup, uint32_t nSounds, const SDemoLookIds& looks);
// Appends the demo's passive objects to the group: "Door" (a gate of state frames 0, 0, 8, passable from
// frame 4, closing by itself 90 turns after a scripted opening), "SpikeTrap" (a trap touched by units that
// holds its victim 20 turns), "Gateway" (a fixed teleport that units enter by touch), "Lamp" (a passive
// lit through the whole night) and "LootChest" (a container that units open by touch).
void AddDemoPassiveTemplates(CParFileWriter& writer, int nGroup);
// A magic card's spell: kind, target mode, school, hit delay divisor, cast animation, the five template
// lists (cast visuals, target visuals, second hits, hit visuals, missiles) and the summoned unit's id;
// and the card's model, which is also the name its picture is found by.
struct SSpellCardWords {
    int32_t nKind = 1;
    int32_t nTargetMode = 0;
    int32_t nSchool = -1;
    int32_t nHitDelay = 0;
    int32_t nCastAnimation = 1;
    std::vector<int32_t> aLists[5];
    const char* szSummon = nullptr;
    const char* szModel = "Card.vdf";
    // Column and row on the magic book's page; none when empty.
    std::vector<int32_t> place;
};
uint32_t AddSpellCardTemplate(CParFileWriter& writer, int nGroup, const char* szName, const SSpellCardWords& spell);
// Appends the demo's magic: "SparkBolt" (a targeted missile spell throwing "Arrow" with a "Spark" at the
// caster), the caster "Mage" (casting with the animation table nCombatAnimations) and "SummonKnight" (an
// untargeted spell that summons a "Knight", its card a "SummonGlow" effect); the two cards take the first two
// places of the book's page.
void AddDemoMagicTemplates(CParFileWriter& writer, int nGroup, int32_t nCombatAnimations);
// Appends the demo's trade goods: "HealingPotion" (potion, weight 1, stacks of 5, value 12),
// "Mandrake" (custom artefact, an ingredient, weight 1, stacks of 10, value 4), "GoldPouch" (gold worth
// 25), "MandrakeBrew" (alchemy formula of two "Mandrake") and the shop unit "Trader" (with the animation
// table nCombatAnimations).
void AddDemoTradeTemplates(CParFileWriter& writer, int nGroup, int32_t nCombatAnimations);
