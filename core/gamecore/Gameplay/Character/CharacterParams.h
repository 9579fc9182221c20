#pragma once
// Where the character models read their parameters: the look record of a unit (its body part models,
// skin, scalers, colours and rag doll), the fields of item templates that say how an item is worn, and
// the unit params that name looks, animation sets and the unit kind's model record.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/ParamsSimpleArray.h"

class CUpdateInfo;
class CUnit;
struct SCharacterMesh;

// Look record: word 0 a flag word, then eight model-name lists (one per look part 0..7), the skin
// texture, the head animation, the head and body scaler name patterns, six colour lists (ARGB), and the
// rag doll's description file, force set and impact percentage.
constexpr int LOOK_WORD_FLAGS = 0;
constexpr int LOOK_WORD_MODEL_LISTS = 1;
constexpr int LOOK_WORD_SKIN_TEXTURE = 9;
constexpr int LOOK_WORD_HEAD_ANIMATION = 10;
constexpr int LOOK_WORD_HEAD_SCALERS = 11;
constexpr int LOOK_WORD_BODY_SCALERS = 12;
constexpr int LOOK_WORD_COLOUR_LISTS = 13;
constexpr int LOOK_WORD_RAG_DOLL = 19;
constexpr int LOOK_WORD_FORCE_SET = 20;
constexpr int LOOK_WORD_IMPACT = 21;
constexpr uint32_t LOOK_FLAG_LIP_SYNC = 0x1;
constexpr int LOOK_PART_COUNT = 8;
// The look parts of the face and of the neck under it (the two head parts).
constexpr int LOOK_PART_HEAD = 0;
constexpr int LOOK_PART_NECK = 2;
constexpr int LOOK_COLOUR_LIST_COUNT = 6;

// Item templates: how the item shows on its wearer.
// A weapon that shows its own quiver: the ammunition worn beside it is not drawn.
constexpr int ITEM_WORD_OWN_QUIVER = 89;
constexpr int ITEM_WORD_MESH_FLAGS = 90;
constexpr int ITEM_WORD_HIDE = 91;
constexpr int ITEM_WORD_SKIN_TEXTURE = 92;
// The two back-slot numbers of a carried weapon: low byte the first, next byte the second.
constexpr int ITEM_WORD_BACK_SLOTS = 93;
// The item's equipment look (params id; 0: lying in the world it shows nothing) and its colours (ARGB,
// one per colour slot of its model).
constexpr int ITEM_WORD_EQUIPMENT_LOOK = 94;
constexpr int ITEM_WORD_COLOURS = 95;
// How hard the item's blows push a falling body, in percent; 0 (not given) pushes at full strength.
constexpr int ITEM_WORD_IMPACT = 96;
constexpr uint32_t ITEM_MESH_NO_PART = 0x04;
constexpr uint32_t ITEM_MESH_LOOK_COLOURS = 0x200;
// Bit of the slot mask that marks a left-handed weapon.
constexpr uint32_t ITEM_SLOT_LEFT_HANDED = 0x40000000;

// Equipment look record: a second model (the main body part under the item), an animation under
// "Models\", and the frames a dropped item shows first and last.
constexpr int EQUIPMENT_LOOK_WORD_SECOND_MODEL = 0;
constexpr int EQUIPMENT_LOOK_WORD_ANIMATION = 1;
constexpr int EQUIPMENT_LOOK_WORD_FIRST_FRAME = 2;
constexpr int EQUIPMENT_LOOK_WORD_LAST_FRAME = 3;

// Unit params: the animation params (the animation table; its first word an animation set: a list of
// animation file names) and the first of the tables the unit takes with weapons or gear in hand (an
// entry of a group of tables, the items choosing the entry); then the look ids, the equipment
// name-prefix index, an alternative animation params id, and the unit kind's model record (a list of
// the locator names its models carry).
constexpr int UNIT_WORD_ANIMATION_PARAMS = 12;
constexpr int UNIT_WORD_HELD_ANIMATION_PARAMS = 13;
constexpr int UNIT_WORD_LOOKS = 96;
constexpr int UNIT_WORD_NAME_PREFIX = 97;
constexpr int UNIT_WORD_ALT_ANIMATION_PARAMS = 99;
constexpr int UNIT_WORD_MODEL_RECORD = 100;
// Unit params flag: weapons carried on the back are not drawn.
constexpr uint32_t UNIT_PARAMS_HIDE_CARRIED_WEAPONS = 0x8000;

// The look record at the look index (clamped into the list, negative giving 0); null without looks.
const CUpdateInfo* GetLookRecord(const CUpdateInfo* pUnitParams, int nLookIndex);
// The unit's look at its own look index.
const CUpdateInfo* GetUnitLookRecord(const CUnit& unit);
// The model list of look part nPart in the unit's look becomes the one model (null: none), and the
// unit's body is let go so that it is built anew. The look is shared: every unit wearing it shows the
// change when its body is next built. False when the unit has no look.
bool SetUnitLookModel(CUnit& unit, int nPart, const char* szModel);
// The animation set of the unit's animation params (their first word), 0 for none.
uint32_t GetUnitAnimationSet(const CUnit& unit);
// A string of a record, null when the word holds none or is empty.
const char* GetRecordString(const CUpdateInfo* pRecord, int nWord);
// A string list and a colour list of a record; null when the word holds none.
const CParamsSimpleArray<CSStringA>* GetRecordNames(const CUpdateInfo* pRecord, int nWord);
const CParamsSimpleArray<uint32_t>* GetRecordColours(const CUpdateInfo* pRecord, int nWord);
// Word n of a record, 0 without record.
uint32_t GetRecordWord(const CUpdateInfo* pRecord, int nWord);
// Entry nChoice of a list of nCount: negative the first, beyond the end the last.
int ClampChoice(int nChoice, int nCount);

// A deferred build starts loading the mesh's current body animation, without waiting for it, so that
// the finishing build finds it loaded.
void PreloadCharacterBodyTree(SCharacterMesh& mesh);
