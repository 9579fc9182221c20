/* The demo's rules script, built into Scripts\RPGCompute\RPGCompute.zco by the zco tool: the numbers the
   game asks of its rules by command number. Units start at level 1 with strength 12, dexterity 10,
   vitality 11 and magic 8, 20 magic points and carry 400, level k needs
   50 * k * (k - 1) experience, and regeneration is not limited. In a fight a unit in reach swings (one
   heavy blow in four), goes on with a combination seven times in ten, parries one attack in four,
   staggers when struck, and every special blow lands; the draws come from the game's shared generator.
   A blow or an arrow takes its weapon's damage and half of what the wielder's strength is above 10, less
   the armour the struck unit wears; a spell takes 30 whatever the armour.
   Every magic slot may be cast (reach 2000, cost 5) and a summon makes one unit. The alchemy pot holds ten
   pieces, and any two ingredients brew a healing potion. An item's description names what a piece of
   equipment does in a fight, weighs, is worth and needs (of another item its weight and value); a new piece is worth its template's value. The hero
   screen tells what each parameter does and how the parties of the march see the hero. */
#include "ScriptApi.h"

struct Data {
    int state;
    int flags;
    int levelsGained;
    int damageDealt;
};
const int zc_instance_size = sizeof(struct Data);

/* Positions in the unit statistics block the engine passes. */
#define STATS_LEVEL 0
#define STATS_ATTRIBUTES 20
#define STATS_MAX_MAGIC_POINTS 56
#define STATS_CARRY_CAPACITY 252

/* Attack types: a plain swing, a heavy one, a parry; the stagger of a struck unit. */
#define ATTACK_SWING 1
#define ATTACK_HEAVY 2
#define ATTACK_SHOT 32
#define REACTION_PARRY 18
#define REACTION_STAGGER 23

int ZC_STDCALL zc_command_0(struct Data* self)
{
    self->levelsGained = 0;
    return 0;
}

/* Saved games: the instance's data, written and read back in one order. */
int ZC_STDCALL zc_command_2(struct Data* self)
{
    rootobject_SerializeInt(&self->state);
    rootobject_SerializeInt(&self->flags);
    rootobject_SerializeInt(&self->levelsGained);
    return 0;
}

int ZC_STDCALL zc_command_10(struct Data* self, int unit, int record, char* stats, int value)
{
    (void)self;
    (void)unit;
    (void)record;
    (void)value;
    *(short*)(stats + STATS_LEVEL) = 1;
    /* Strength, dexterity, vitality and magic. */
    *(short*)(stats + STATS_ATTRIBUTES) = 12;
    *(short*)(stats + STATS_ATTRIBUTES + 2) = 10;
    *(short*)(stats + STATS_ATTRIBUTES + 4) = 11;
    *(short*)(stats + STATS_ATTRIBUTES + 6) = 8;
    *(int*)(stats + STATS_MAX_MAGIC_POINTS) = 20;
    *(short*)(stats + STATS_CARRY_CAPACITY) = 400;
    return 0;
}

/* A rider's permissions: it may cast, fight with either kind of weapon and mount. */
int ZC_STDCALL zc_command_54(struct Data* self, int unit, int* cast, int* unused, int* melee, int* ranged, int* mount)
{
    (void)self;
    (void)unit;
    *cast = 1;
    *unused = 0;
    *melee = 1;
    *ranged = 1;
    *mount = 1;
    return 1;
}

/* What a missile carries, in the first two words of its rules record: the hit points it takes and
   whether the struck unit's armour stops part of them. A weapon's missile (its blow or its arrow) takes
   the weapon's damage and half of what the wielder's strength is above 10; a spell 30, which no armour
   stops. A missile nobody armed (one a script looses without a bow) takes 30, less the armour. */
#define CARRIED_DAMAGE 0
#define CARRIED_ARMOURED 2
#define STATS_CURRENT_ATTRIBUTES 28
#define WORD_DAMAGE 60
#define SPELL_DAMAGE 30
#define UNARMED_DAMAGE 30
#define EQUIPMENT_PLACES 13

static int Strength(int unit)
{
    const char* stats = unit ? (const char*)GameObject_N1254((GameObject)unit) : 0;
    int value;
    if (!stats)
        return 0;
    value = *(const short*)(stats + STATS_CURRENT_ATTRIBUTES);
    return value > 0 ? value : *(const short*)(stats + STATS_ATTRIBUTES);
}

/* The armour a unit wears: every worn piece that is no weapon, each counted once. */
static int Armour(int unit)
{
    const int* worn[EQUIPMENT_PLACES];
    int place, seen, counted = 0, total = 0;
    for (place = 0; unit && place < EQUIPMENT_PLACES; ++place) {
        const int* words = (const int*)GameObject_N1242((GameObject)unit, place);
        const char* name = GameObject_N1243((GameObject)unit, place);
        if (!words || !name || rootobject_IsWeapon(name))
            continue;
        for (seen = 0; seen < counted && worn[seen] != words; ++seen)
            ;
        if (seen < counted)
            continue;
        worn[counted++] = words;
        if (words[WORD_DAMAGE] > 0)
            total += words[WORD_DAMAGE];
    }
    return total;
}

static void Carry(char* rules, int damage, int armoured)
{
    *(short*)(rules + CARRIED_DAMAGE) = (short)(damage < 1 ? 1 : damage);
    *(short*)(rules + CARRIED_ARMOURED) = (short)armoured;
}

/* A weapon's missile: the weapon's damage and the wielder's strength. */
int ZC_STDCALL zc_command_11(struct Data* self, int shooter, char* rules, char* block, char* item,
                             const int* weapon, int target)
{
    (void)self;
    (void)block;
    (void)item;
    (void)target;
    if (rules)
        Carry(rules, (weapon ? weapon[WORD_DAMAGE] : 0) + (Strength(shooter) - 10) / 2, 1);
    return 0;
}

/* A spell's missile. */
int ZC_STDCALL zc_command_12(struct Data* self, int caster, int slot, char* rules, char* block)
{
    (void)self;
    (void)caster;
    (void)slot;
    (void)block;
    if (rules)
        Carry(rules, SPELL_DAMAGE, 0);
    return 0;
}

/* A missile strikes: what it carries, less the struck unit's armour, and never less than 1 hit point,
   whatever the distance from the blast. */
int ZC_STDCALL zc_command_40(struct Data* self, char* rules, int object, int percent, int* damage, int* extra)
{
    int carried = rules ? *(const short*)(rules + CARRIED_DAMAGE) : 0;
    (void)self;
    (void)percent;
    if (carried <= 0)
        carried = UNARMED_DAMAGE - Armour(object);
    else if (*(const short*)(rules + CARRIED_ARMOURED))
        carried -= Armour(object);
    *damage = carried < 1 ? 1 : carried;
    *extra = 0;
    return 0;
}

/* Opening a container (65) and passing a gate (67): every user may, without a sound. */
int ZC_STDCALL zc_command_65(struct Data* self, int user, int object, int first, int notYet, int* o1, int* o2, int* o3)
{
    (void)self;
    (void)user;
    (void)object;
    (void)first;
    (void)notYet;
    *o1 = *o2 = *o3 = 0;
    return 1;
}

int ZC_STDCALL zc_command_67(struct Data* self, int user, int object, int first, int notYet, int* o1, int* o2, int* o3)
{
    return zc_command_65(self, user, object, first, notYet, o1, o2, o3);
}

/* Using a container or a gate (68): every unit may, and nothing is locked. */
int ZC_STDCALL zc_command_68(struct Data* self, int unit, int object, int* locked)
{
    (void)self;
    (void)unit;
    (void)object;
    *locked = 0;
    return 1;
}

int ZC_STDCALL zc_command_42(struct Data* self, int level)
{
    (void)self;
    return 50 * level * (level - 1);
}

int ZC_STDCALL zc_command_43(struct Data* self, int unit, int oldLevel, int newLevel)
{
    (void)unit;
    self->levelsGained += newLevel - oldLevel;
    rootobject_Print("Rules: level ");
    rootobject_PrintInt(newLevel);
    rootobject_Print("\n");
    return 0;
}

int ZC_STDCALL zc_command_84(struct Data* self, int unit)
{
    (void)self;
    (void)unit;
    return 0x7FFFFFFF;
}

int ZC_STDCALL zc_command_85(struct Data* self, int unit)
{
    (void)self;
    (void)unit;
    return 0x7FFFFFFF;
}

/* May the unit fight the target: always. */
int ZC_STDCALL zc_command_30(struct Data* self, int unit, int target)
{
    (void)self;
    (void)unit;
    (void)target;
    return 1;
}

/* The next attack: a swing when the target is in reach, one in four of them heavy. */
int ZC_STDCALL zc_command_31(struct Data* self, int unit, int target, int inReach, int* attack)
{
    (void)self;
    (void)unit;
    (void)target;
    *attack = inReach ? (rootobject_Random(4) == 0 ? ATTACK_HEAVY : ATTACK_SWING) : 0;
    return 0;
}

/* Which swing variant. */
int ZC_STDCALL zc_command_32(struct Data* self, int count, int unit, int target)
{
    (void)self;
    (void)unit;
    (void)target;
    return rootobject_Random(count);
}

/* A combination goes on seven times in ten. */
int ZC_STDCALL zc_command_33(struct Data* self, int unit, int target, int type, int index, int length)
{
    (void)self;
    (void)unit;
    (void)target;
    (void)type;
    (void)index;
    (void)length;
    return rootobject_Random(10) < 7;
}

/* A defender parries one attack in four, with its parry animation. */
int ZC_STDCALL zc_command_34(struct Data* self, int defender, int attacker, int type, int* reaction, int* animate)
{
    (void)self;
    (void)defender;
    (void)attacker;
    (void)type;
    *reaction = rootobject_Random(4) == 0 ? REACTION_PARRY : 0;
    *animate = 1;
    return 0;
}

/* An attack ended: the unit does not back off. */
int ZC_STDCALL zc_command_35(struct Data* self, int unit, int target, int type, int landed)
{
    (void)self;
    (void)unit;
    (void)target;
    (void)type;
    (void)landed;
    return 0;
}

/* Hit points a unit took from another. */
int ZC_STDCALL zc_command_36(struct Data* self, int attacker, int victim, int kind, int lost, int a, int b)
{
    (void)attacker;
    (void)victim;
    (void)kind;
    (void)a;
    (void)b;
    self->damageDealt += lost;
    rootobject_Print("Rules: damage dealt ");
    rootobject_PrintInt(self->damageDealt);
    rootobject_Print("\n");
    return 0;
}

/* A struck unit staggers. */
int ZC_STDCALL zc_command_37(struct Data* self, int unit, int attacker, int kind, int* reaction, int* hold)
{
    (void)self;
    (void)unit;
    (void)attacker;
    (void)kind;
    *reaction = REACTION_STAGGER;
    *hold = 0;
    return 0;
}

/* A shot: one arrow at a time, loosed without holding the draw; an aimed shot starts half drawn and
   draws 10 more every other turn. */
int ZC_STDCALL zc_command_38(struct Data* self, int unit, int target, int* attack, int* hold, int* missiles,
                             int* strength, int* interval, int* step)
{
    (void)self;
    (void)unit;
    (void)target;
    *attack = ATTACK_SHOT;
    *hold = 0;
    *missiles = 1;
    *strength = 50;
    *interval = 2;
    *step = 10;
    return 0;
}

/* Special blows land. */
int ZC_STDCALL zc_command_50(struct Data* self, int attacker, int code, int type, int target)
{
    (void)self;
    (void)attacker;
    (void)code;
    (void)type;
    (void)target;
    return 1;
}

/* Magic: every slot may be cast, reaches 2000 units, costs 5 magic points, summons one unit and
   keeps at most one of them; every missile spell's target is valid. */
int ZC_STDCALL zc_command_15(struct Data* self, int unit, int slot)
{
    (void)self;
    (void)unit;
    (void)slot;
    return 2000;
}

int ZC_STDCALL zc_command_16(struct Data* self, int unit, int slot)
{
    (void)self;
    (void)unit;
    (void)slot;
    return 5;
}

int ZC_STDCALL zc_command_17(struct Data* self, int unit, int slot)
{
    (void)self;
    (void)unit;
    (void)slot;
    return 1;
}

int ZC_STDCALL zc_command_18(struct Data* self, int unit, int slot)
{
    (void)self;
    (void)unit;
    (void)slot;
    return 1;
}

int ZC_STDCALL zc_command_22(struct Data* self, int unit, int slot)
{
    (void)self;
    (void)unit;
    (void)slot;
    return 1;
}

int ZC_STDCALL zc_command_23(struct Data* self, int unit, int slot, int target)
{
    (void)self;
    (void)unit;
    (void)slot;
    (void)target;
    return 1;
}

/* What the item screens' tips say of a piece of equipment, from its template: the hit points a blow of a
   weapon takes (the engine's blow word), the armour of any other piece (the same word), its weight, the
   parameters a wearer needs (words 11, 12 and 13 against parameters 2, 1 and 3), and from the piece's own
   block its value (what a trader pays before its factors) and the level it needs. */
#define WORD_BLOW 60
#define WORD_WEIGHT 9
#define WORD_NEEDS 11
#define WORD_VALUE 67
#define BLOCK_VALUE 4
#define BLOCK_LEVEL 14

/* One line: a translated format with one number, appended after a line break. */
static void AppendLine(zc_stringW_var* text, const char* format, int value)
{
    zc_stringW_var pattern, line;
    stringW_Construct(&pattern, 0);
    stringW_Construct(&line, 0);
    stringW_SetTranslation(&pattern, format);
    stringW_Format_I(&line, stringW_Value(&pattern, 0), value);
    stringW_Append(text, u"\n");
    stringW_Append(text, stringW_Value(&line, 0));
    stringW_Destroy(&line);
    stringW_Destroy(&pattern);
}

/* "Needs <parameter> <value>" with the parameter's own name from the hero screen. */
static void AppendNeed(zc_stringW_var* text, int parameter, int value)
{
    char key[] = "translateHeroParameterName0";
    zc_stringW_var pattern, name, line;
    key[sizeof(key) - 2] = (char)('0' + parameter);
    stringW_Construct(&pattern, 0);
    stringW_Construct(&name, 0);
    stringW_Construct(&line, 0);
    stringW_SetTranslation(&pattern, "translateDemoItemNeeds");
    stringW_SetTranslation(&name, key);
    stringW_Format_SI(&line, stringW_Value(&pattern, 0), stringW_Value(&name, 0), value);
    stringW_Append(text, u"\n");
    stringW_Append(text, stringW_Value(&line, 0));
    stringW_Destroy(&line);
    stringW_Destroy(&name);
    stringW_Destroy(&pattern);
}

static void AppendEquipment(zc_stringW_var* text, const char* name, const char* block)
{
    const int* words = (const int*)rootobject_GetEquipmentParams(name);
    int i;
    if (!words)
        return;
    if (words[WORD_BLOW] > 0 && !rootobject_IsMagicCard(name))
        AppendLine(text, rootobject_IsWeapon(name) ? "translateDemoItemDamage" : "translateDemoItemArmour",
                   words[WORD_BLOW]);
    if (words[WORD_WEIGHT] > 0)
        AppendLine(text, "translateDemoItemWeight", words[WORD_WEIGHT]);
    if (block && *(const int*)(block + BLOCK_VALUE) > 0)
        AppendLine(text, "translateDemoItemValue", *(const int*)(block + BLOCK_VALUE));
    if (block && *(const short*)(block + BLOCK_LEVEL) > 1)
        AppendLine(text, "translateDemoItemNeedsLevel", *(const short*)(block + BLOCK_LEVEL));
    for (i = 0; i < 3; ++i)
        if (words[WORD_NEEDS + i] > 0)
            AppendNeed(text, i == 0 ? 2 : i == 1 ? 1 : 3, words[WORD_NEEDS + i]);
}

/* Any other item, by its own block or else its template's: its weight in the first word and its value in
   the fifth; a potion's twelfth gives the hit points it restores. */
#define OWN_BLOCK_VALUE 4
#define POTION_HIT_POINTS 11

static const int* ItemBlock(const char* name, const char* block)
{
    if (rootobject_IsPotionArtefact(name))
        return (const int*)rootobject_GetPotionInfo(name, (rootobject)block);
    if (rootobject_IsCustomArtefact(name))
        return (const int*)rootobject_GetCustomArtefactInfo(name, (rootobject)block);
    if (rootobject_IsSpecialArtefact(name))
        return (const int*)rootobject_GetSpecialArtefactInfo(name, (rootobject)block);
    if (rootobject_IsTrap(name))
        return (const int*)rootobject_GetTrapInfo(name, (rootobject)block);
    return 0;
}

static void AppendItem(zc_stringW_var* text, const char* name, const char* block)
{
    const int* words = ItemBlock(name, block);
    if (!words)
        return;
    if (rootobject_IsPotionArtefact(name) && words[POTION_HIT_POINTS] > 0)
        AppendLine(text, "translateDemoItemHeals", words[POTION_HIT_POINTS]);
    if (words[0] > 0)
        AppendLine(text, "translateDemoItemWeight", words[0]);
    if (words[OWN_BLOCK_VALUE] > 0)
        AppendLine(text, "translateDemoItemValue", words[OWN_BLOCK_VALUE]);
}

/* A new piece of equipment (4) or weapon (5) is worth what its template says. */
int ZC_STDCALL zc_command_4(struct Data* self, char* block, const int* words, int a, int b, int look)
{
    (void)self;
    (void)a;
    (void)b;
    (void)look;
    if (block && words)
        *(int*)(block + BLOCK_VALUE) = words[WORD_VALUE];
    return 0;
}

int ZC_STDCALL zc_command_5(struct Data* self, char* block, const int* words, int a, int b, int look)
{
    return zc_command_4(self, block, words, a, b, look);
}

/* An item's description (its tool-tip on the item screens): the display name the screen passes, then for
   equipment what it does in a fight, its weight, its value and what its wearer needs. */
int ZC_STDCALL zc_command_71(struct Data* self, int hero, int a, int b, int stats, zc_string_var* templateName,
                             const char* block, int list, zc_stringW_var* name, int mode, zc_stringW_var* text)
{
    const char* template_ = templateName ? string_Value(templateName, 0) : 0;
    (void)self;
    (void)hero;
    (void)a;
    (void)b;
    (void)stats;
    (void)list;
    (void)mode;
    stringW_Append(text, stringW_Value(name, 0));
    if (template_ && rootobject_IsEquipment(template_))
        AppendEquipment(text, template_, block);
    else if (template_)
        AppendItem(text, template_, block);
    return 1;
}

/* The alchemy pot takes up to ten pieces, ten in a slot. */
int ZC_STDCALL zc_command_80(struct Data* self, int unit, const char* name, int equipment, int own, int* perSlot,
                             int* total)
{
    (void)self;
    (void)unit;
    (void)name;
    (void)equipment;
    (void)own;
    *perSlot = 10;
    *total = 10;
    return 1;
}

/* Cooking: any two or more ingredients brew one healing potion; every ingredient is used up and recorded
   in the working formula, which is named the house brew. */
int ZC_STDCALL zc_command_70(struct Data* self, int hero, int trial)
{
    GameObject cook = (GameObject)hero;
    int slot, total = 0;
    (void)self;
    (void)trial;
    for (slot = 0; slot < 5; ++slot)
        total += GameObject_GetPotCount(cook, slot);
    if (total < 2)
        return 0;
    for (slot = 0; slot < 5; ++slot) {
        int count = GameObject_GetPotCount(cook, slot);
        if (count > 0)
            GameObject_ConsumePotItem(cook, slot, count, 1, count, 0);
    }
    GameObject_SetPotResult(cook, "HealingPotion", 1, 0, 0, 0, 0);
    /* The mixture's name until the player gives it one of their own. */
    GameObject_SetAlchemyName(cook, "translateDemoBrewedRecipe");
    return 1;
}

/* Points that stand for "cannot be destroyed": a gateway's or a chest's, which no bar should show. */
#define INDESTRUCTIBLE_POINTS 0x10000000

/* The HUD's line about what the player points at: its name; a target that can be struck and has hit points
   shows its bars with its points and their maximum (no borrowed points). A unit struck down (a body the
   hero could search) shows its empty bars, so its line never reads as a living target whose bars are
   missing. A gateway or a chest cannot be struck: its points are a stand-in no bar should show. */
int ZC_STDCALL zc_command_77(struct Data* self, int hero, int target, int params, zc_stringW_var* name, int* object,
                             int* points, int* borrowed, int* maximum, zc_stringW_var* info)
{
    int most = target ? GameObject_N1369((GameObject)target) : 0;
    int alive = target && GameObject_N1367((GameObject)target);
    int points_left = target ? GameObject_N1370((GameObject)target) : 0;
    (void)self;
    (void)hero;
    (void)params;
    stringW_Append(info, stringW_Value(name, 0));
    if (most > 0 && most != INDESTRUCTIBLE_POINTS && (alive || points_left <= 0)) {
        *object = target;
        *points = alive ? points_left : 0;
        *borrowed = 0;
        *maximum = most;
    }
    return 0;
}

/* A parameter's tip on the hero screen (its name stands beside it): what the parameter does. */
int ZC_STDCALL zc_command_72(struct Data* self, int hero, int parameter, zc_stringW_var* text)
{
    char key[] = "translateDemoParameterTip0";
    (void)self;
    (void)hero;
    if (parameter < 0 || parameter > 3)
        return 0;
    key[sizeof(key) - 2] = (char)('0' + parameter);
    stringW_SetTranslation(text, key);
    return 0;
}

/* The reputation page: how the parties of the march stand towards the hero. */
int ZC_STDCALL zc_command_76(struct Data* self, int hero, zc_stringW_var* text)
{
    (void)self;
    (void)hero;
    stringW_SetTranslation(text, "translateDemoReputation");
    return 0;
}
