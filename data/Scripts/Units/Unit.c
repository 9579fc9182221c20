/* The class script of the demo's units, built into Scripts\Units\Unit.zco by the zco tool. Order 6
   (walk to a place) starts a move action and waits; when the move ends the engine lets the script go
   on, and its state function finishes the order, so that a queued list moves on to its next order. */
#include "ScriptApi.h"

/* A class script that includes this one may add fields of its own (UNIT_DATA_FIELDS) after these. */
#ifndef UNIT_DATA_FIELDS
#define UNIT_DATA_FIELDS
#endif

struct Data {
    int state;
    int flags;
    UNIT_DATA_FIELDS
};
const int zc_instance_size = sizeof(struct Data);

/* Long enough that only the end of an action lets the script go on. */
#define WAIT_FOR_ACTION 1000000

/* The instance record before the data begins with its owner: the unit, as a 32-bit address. */
static GameObject Self(struct Data* self)
{
    return *(GameObject*)((char*)self - 32);
}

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

int ZC_STDCALL zc_command_6(struct Data* self, int x, int y, int z)
{
    GameObject unit = Self(self);
    GameObject_N1398(unit, WAIT_FOR_ACTION);
    GameObject_N1321(unit, x, y, z);
    return 1;
}

/* Conversations: the speaker talks with the line's body and face, the others listen; when the
   conversation lets the unit go, a unit that took the pose ends its face and leaves the pose for what it
   was asked to do meanwhile. */
#define FLAG_TALKING 1

int ZC_STDCALL zc_command_41(struct Data* self, int body, int face, int unused)
{
    (void)unused;
    GameObject_N1117(Self(self), body, face);
    self->flags |= FLAG_TALKING;
    return 0;
}

int ZC_STDCALL zc_command_42(struct Data* self)
{
    GameObject unit = Self(self);
    if (!(self->flags & FLAG_TALKING))
        return 0;
    self->flags &= ~FLAG_TALKING;
    GameObject_N1116(unit);
    GameObject_N1119(unit);
    return 0;
}

/* Runs when nothing is waited for: the order being executed, if any, is done. */
int ZC_STDCALL zc_state_0(struct Data* self)
{
    GameObject_N1393(Self(self), 0);
    return WAIT_FOR_ACTION;
}
