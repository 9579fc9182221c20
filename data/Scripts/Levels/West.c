/* The west level's script, built into Scripts\Levels\West.zco by the zco tool: it gives the level the
   script object through which the campaign places its knights and reads the patrol markers, and counts
   the units that come into its level (world event 20). */
#include "ScriptApi.h"

struct Data {
    int state;
    int flags;
};
const int zc_instance_size = sizeof(struct Data);

int ZC_STDCALL zc_command_0(struct Data* self)
{
    (void)self;
    return 0;
}

/* Saved games: the instance's data, written and read back in one order. */
int ZC_STDCALL zc_command_2(struct Data* self)
{
    rootobject_SerializeInt(&self->state);
    rootobject_SerializeInt(&self->flags);
    return 0;
}

/* World event 20: a unit came into the level. */
int ZC_STDCALL zc_event_20(struct Data* self, GameObject unit, int value)
{
    (void)unit;
    (void)value;
    ++self->state;
    return 0;
}
