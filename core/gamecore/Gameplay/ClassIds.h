#pragma once
// Class ids of the world's classes. Each class's id is its base's id with one more bit set, so an
// object is of class K exactly when (its id & K's id) == K's id (IsClassIdOf). A bit value is reused
// in separate branches (0x10000 is CPassive, CVirtualTail, CUnit and CMagicClub), which is safe because
// a test always compares every bit of the ancestor's id.
#include <cstdint>

#include "enginecore/StdLib/ClassRegistry.h"

constexpr uint32_t CLASS_ID_GENERIC = 0x2;
constexpr uint32_t CLASS_ID_STOREABLE = 0x12;
constexpr uint32_t CLASS_ID_WORLD = 0x21;
constexpr uint32_t CLASS_ID_CAMPAIGN_SCRIPT_OBJECT = 0x4001;
constexpr uint32_t CLASS_ID_WORLD_SCRIPT_OBJECT = 0x8001;
constexpr uint32_t CLASS_ID_GLOBAL_SCRIPT_OBJECT = 0x10001;
constexpr uint32_t CLASS_ID_PLAYER = 0x41;
constexpr uint32_t CLASS_ID_COMMAND = 0x81;
constexpr uint32_t CLASS_ID_VIRTUAL = 0x112;
constexpr uint32_t CLASS_ID_VIRTUAL_TAIL = 0x10112;
constexpr uint32_t CLASS_ID_SIMPLE_PASSIVE = 0x812;
constexpr uint32_t CLASS_ID_PASSIVE = 0x10812;
constexpr uint32_t CLASS_ID_DYNAMIC = 0x412;
constexpr uint32_t CLASS_ID_ROLLING_STONE = 0x30812;
constexpr uint32_t CLASS_ID_TRAIL_CONTROL = 0x401;
constexpr uint32_t CLASS_ID_UNIT_FLYABLE = 0x201;
constexpr uint32_t CLASS_ID_UNIT_LAND = 0x101;
constexpr uint32_t CLASS_ID_UNIT_HERO_MOVE = 0x1000101;
constexpr uint32_t CLASS_ID_UNIT_HORSE = 0x2000101;
constexpr uint32_t CLASS_ID_MISSILE = 0x1012;
constexpr uint32_t CLASS_ID_HERO = 0x1010212;
constexpr uint32_t CLASS_ID_GATE = 0x110812;
constexpr uint32_t CLASS_ID_HOUSE = 0x410812;
constexpr uint32_t CLASS_ID_CONTAINER = 0x810812;
constexpr uint32_t CLASS_ID_PLAYER_INTERFACE = 0x20001;
constexpr uint32_t CLASS_ID_LOCAL_HERO_CTRL = 0x40001;
constexpr uint32_t CLASS_ID_HERO_TALK_CTRL = 0x80001;
constexpr uint32_t CLASS_ID_ARTEFACT = 0x50812;
constexpr uint32_t CLASS_ID_ALCHEMY_FORMULA_ARTEFACT = 0x10050812;
constexpr uint32_t CLASS_ID_TELEPORT = 0x210812;
constexpr uint32_t CLASS_ID_CUSTOM_ARTEFACT = 0x8050812;
constexpr uint32_t CLASS_ID_SHOP_UNIT = 0x2010212;
constexpr uint32_t CLASS_ID_TRAP = 0x90812;
constexpr uint32_t CLASS_ID_POTION_ARTEFACT = 0x2050812;
constexpr uint32_t CLASS_ID_EQUIPMENT_ARTEFACT = 0x1050812;
constexpr uint32_t CLASS_ID_SPECIAL_ARTEFACT = 0x4050812;
constexpr uint32_t CLASS_ID_UNIT_BASE = 0x212;
constexpr uint32_t CLASS_ID_MAGIC_CARD = 0x422;
constexpr uint32_t CLASS_ID_MAGIC_CLUB = 0x10122;
constexpr uint32_t CLASS_ID_UNIT = 0x10212;
constexpr uint32_t CLASS_ID_EQUIPMENT = 0x22;
constexpr uint32_t CLASS_ID_WEAPON = 0x122;

// Words of every parameter block's common head.
constexpr int PARAMS_WORD_CLASS_ID = 0;
constexpr int PARAMS_WORD_MODEL_NAME = 1;
constexpr int PARAMS_WORD_LOOK_FLAGS = 2;
constexpr int PARAMS_WORD_SOUND_PACK = 4;
constexpr int PARAMS_WORD_PLACEMENT_FLAGS = 5;
constexpr int PARAMS_WORD_MAX_HIT_POINTS = 6;
constexpr int PARAMS_WORD_DEATH_FOLLOWER = 7;
constexpr int PARAMS_WORD_FLAGS2 = 8;
// The group of numbered objects the object belongs to (a params id; 0: none).
constexpr int PARAMS_WORD_GROUP = 9;
constexpr int PARAMS_WORD_CHAINED_ID = 13;
// Equipment blocks: the artefact that shows the equipment in the world; the slot mask (bit n: slot n)
// and the equipment mask a unit's mask must share.
constexpr int PARAMS_WORD_EQUIPMENT_ARTEFACT = 19;
constexpr int PARAMS_WORD_EQUIPMENT_SLOT_MASK = 6;
constexpr int PARAMS_WORD_EQUIPMENT_MASK = 7;
// Unit blocks: the equipment mask.
constexpr int PARAMS_WORD_UNIT_EQUIPMENT_MASK = 30;
// A unit's movement params: its flag word (UNIT_PARAMS_FLAG_*), walk, run and slow speed (world units
// per turn) and turn rate (direction steps per turn).
constexpr int PARAMS_WORD_UNIT_MOVE_FLAGS = PARAMS_WORD_FLAGS2;
constexpr int PARAMS_WORD_UNIT_WALK_SPEED = 15;
constexpr int PARAMS_WORD_UNIT_RUN_SPEED = 16;
constexpr int PARAMS_WORD_UNIT_SLOW_SPEED = 17;
constexpr int PARAMS_WORD_UNIT_TURN_RATE = 18;
// A unit's regeneration times: the turns in which its hit points (magic points) fill up; 0 for none.
constexpr int PARAMS_WORD_HIT_POINT_REGEN_TIME = 48;
constexpr int PARAMS_WORD_MAGIC_POINT_REGEN_TIME = 49;
constexpr uint32_t UNIT_PARAMS_FLAG_NO_MOVE = 0x80;
constexpr uint32_t UNIT_PARAMS_FLAG_MOUNT = 0x800 | 0x1000;
// Unit params: the flag word (0x80 animations never move the unit, 0x1000 a mount that can be ridden).
constexpr int PARAMS_WORD_UNIT_FLAGS = 14;
constexpr uint32_t UNIT_PARAMS_NO_ANIMATION_MOVEMENT = 0x80;
constexpr uint32_t UNIT_PARAMS_MOUNT = 0x1000;

// Maximum hit points that mark an indestructible object.
constexpr int32_t INDESTRUCTIBLE_HIT_POINTS = 0x10000000;
// Hero params words: the remark set (params id of the hero's voice remarks, 0 for none), the companion
// made with the hero, the money a character of the template starts with, and the six companion effects
// (params ids, 0 for none) from HERO_WORD_COMPANION_EFFECTS on.
constexpr int HERO_WORD_REMARK_SET = 76;
constexpr int HERO_WORD_COMPANION = 77;
constexpr int HERO_WORD_MONEY = 78;
constexpr int HERO_WORD_COMPANION_EFFECTS = 79;
