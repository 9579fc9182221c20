/* The class script of the demo's hero, built into Scripts\Units\Hero.zco: the hero carries out its
   player's orders as every unit of the demo does, and the steps of a trade with another player's hero.
   A trade step arrives with the command's words 1, 2, 3, 7 and 9 (offers and take-backs), word 7
   (agreeing) or none; word 6, the whole-stack flag, is read by the natives from the order itself.
   Interacting with a storage within reach (a chest, a body to loot, a trader's shop, command 100) opens
   it: the hero's opening animation plays first, and its opening state asks again every turn until the
   storage opened or was refused; the natives show the storage's screen to the hero's own player. */
/* The storage the hero is opening (interaction, command 100); not saved: a game loaded meanwhile lets
   the opening go. */
#define UNIT_DATA_FIELDS GameObject opening;
#include "Unit.c"

static Hero SelfHero(struct Data* self)
{
    return (Hero)Self(self);
}

/* Offer: entry id (or the gold amount), slot or slot row, card kind (1 spell, 2 booster), the
   equipment-or-slot flag, the template. */
int ZC_STDCALL zc_command_108(struct Data* self, int entry, int slot, int card, int fromSlots, int item)
{
    Hero_Offer(SelfHero(self), item, slot, card, fromSlots, entry);
    return 0;
}

/* Take back: entry id, the packed grid place or the slot, the entry to join, the slot flag, the template. */
int ZC_STDCALL zc_command_109(struct Data* self, int entry, int place, int join, int toSlot, int item)
{
    Hero_TakeBackFromOffer(SelfHero(self), place, entry, join, toSlot, item);
    return 0;
}

int ZC_STDCALL zc_command_110(struct Data* self)
{
    Hero_ReturnTradeOffer(SelfHero(self));
    return 0;
}

int ZC_STDCALL zc_command_111(struct Data* self, int agree)
{
    Hero_SetTradeAgreement(SelfHero(self), agree);
    return 0;
}

int ZC_STDCALL zc_command_112(struct Data* self)
{
    Hero_EndTrade(SelfHero(self));
    return 0;
}

/* Walking by the movement keys or the pad's stick: order 14 sends the hero walking in its direction (a
   turn in 256 steps, 0 along +y, 64 along +x), far ahead, until order 15 stops it or a new direction
   comes. The direction is taken to the nearest 32nd of a turn. */
#define WALK_REACH 4096
static const int SINE_QUARTER[9] = {0, 200, 392, 569, 724, 851, 946, 1004, 1024};

/* The sine of a 32nd of a turn, times 1024. */
static int Sine32(int step)
{
    step &= 31;
    if (step <= 8)
        return SINE_QUARTER[step];
    if (step <= 16)
        return SINE_QUARTER[16 - step];
    if (step <= 24)
        return -SINE_QUARTER[step - 16];
    return -SINE_QUARTER[32 - step];
}

int ZC_STDCALL zc_command_14(struct Data* self, int direction)
{
    GameObject unit = Self(self);
    const int step = ((direction & 255) + 4) >> 3;
    const int x = GameObject_N1390(unit) + Sine32(step) * WALK_REACH / 1024;
    const int y = GameObject_N1389(unit) + Sine32(step + 8) * WALK_REACH / 1024;
    GameObject_N1398(unit, WAIT_FOR_ACTION);
    GameObject_N1321(unit, x, y, GameObject_N1388(unit));
    return 1;
}

int ZC_STDCALL zc_command_15(struct Data* self)
{
    GameObject_N1315(Self(self));
    return 0;
}

/* The attack button with a melee weapon (order 28): the hero draws its weapon and attacks the target the
   player points at; a blow without a target finds nothing to strike and is left out. */
int ZC_STDCALL zc_command_28(struct Data* self, GameObject target, int direction)
{
    GameObject unit = Self(self);
    (void)direction;
    if (!target)
        return 0;
    GameObject_N1169(unit, 1);
    GameObject_N1196(unit, target, 0);
    return 0;
}

#define STATE_OPENING 1

int ZC_STDCALL zc_command_100(struct Data* self, GameObject storage, int x, int y, int z)
{
    (void)x;
    (void)y;
    (void)z;
    /* The order may come from another machine: a storage out of reach stays shut. */
    if (!Hero_CanReachStorage(SelfHero(self), storage) || Hero_OpenStorage(SelfHero(self), storage, 1))
        return 0;
    self->opening = storage;
    GameObject_N1395(Self(self), STATE_OPENING, 0);
    return 1;
}

/* A hero sent elsewhere meanwhile no longer reaches the storage and lets it be. */
int ZC_STDCALL zc_state_1(struct Data* self)
{
    GameObject unit = Self(self);
    Hero hero = SelfHero(self);
    if (self->opening && Hero_CanReachStorage(hero, self->opening) && !Hero_OpenStorage(hero, self->opening, 0))
        return 1;
    self->opening = 0;
    GameObject_N1396(unit, 0);
    GameObject_N1393(unit, 0);
    return WAIT_FOR_ACTION;
}
