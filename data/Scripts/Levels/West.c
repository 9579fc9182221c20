/* The west level's script, built into Scripts\Levels\West.zco by the zco tool: it gives the level the
   script object through which the campaign places its knights and reads the patrol markers. */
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
