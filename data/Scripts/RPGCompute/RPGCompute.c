/* The demo's rules script, built into Scripts\RPGCompute\RPGCompute.zco by the zco tool: the numbers the
   game asks of its rules by command number. Units start at level 1 with 20 magic points, level k needs
   50 * k * (k - 1) experience, and regeneration is not limited. */
#include "ScriptApi.h"

struct Data {
    int state;
    int flags;
    int levelsGained;
};
const int zc_instance_size = sizeof(struct Data);

/* Positions in the unit statistics block the engine passes. */
#define STATS_LEVEL 0
#define STATS_MAX_MAGIC_POINTS 56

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
    return 0;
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
