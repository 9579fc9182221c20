/* The demo's rules script, built into Scripts\RPGCompute\RPGCompute.zco by the zco tool: the numbers the
   game asks of its rules by command number. Units start at level 1 with 20 magic points and carry 400, level k needs
   50 * k * (k - 1) experience, and regeneration is not limited. In a fight a unit in reach swings (one
   heavy blow in four), goes on with a combination seven times in ten, parries one attack in four,
   staggers when struck, and every special blow lands; the draws come from the game's shared generator.
   Every magic slot may be cast (reach 2000, cost 5) and a summon makes one unit. The alchemy pot holds ten
   pieces, and any two ingredients brew a healing potion. An item's description is its name. The hero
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

/* A missile strikes: every arrow takes 30 hit points, whatever the distance from the blast. */
int ZC_STDCALL zc_command_40(struct Data* self, char* rules, int object, int percent, int* damage, int* extra)
{
    (void)self;
    (void)rules;
    (void)object;
    (void)percent;
    *damage = 30;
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

/* An item's description (its tool-tip on the item screens): the display name the screen passes. */
int ZC_STDCALL zc_command_71(struct Data* self, int hero, int a, int b, int stats, int templateName, int block,
                             int list, zc_stringW_var* name, int mode, zc_stringW_var* text)
{
    (void)self;
    (void)hero;
    (void)a;
    (void)b;
    (void)stats;
    (void)templateName;
    (void)block;
    (void)list;
    (void)mode;
    stringW_Append(text, stringW_Value(name, 0));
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

/* The HUD's line about what the player points at: its name; a target with hit points shows its bars with
   its points and their maximum (no borrowed points). */
int ZC_STDCALL zc_command_77(struct Data* self, int hero, int target, int params, zc_stringW_var* name, int* object,
                             int* points, int* borrowed, int* maximum, zc_stringW_var* info)
{
    int most = target ? GameObject_N1369((GameObject)target) : 0;
    (void)self;
    (void)hero;
    (void)params;
    stringW_Append(info, stringW_Value(name, 0));
    if (most > 0) {
        *object = target;
        *points = GameObject_N1370((GameObject)target);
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
