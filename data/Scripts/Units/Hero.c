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
