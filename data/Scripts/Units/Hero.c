/* The class script of the demo's hero, built into Scripts\Units\Hero.zco: the hero carries out its
   player's orders as every unit of the demo does, and the steps of a trade with another player's hero.
   A trade step arrives with the command's words 1, 2, 3, 7 and 9 (offers and take-backs), word 7
   (agreeing) or none; word 6, the whole-stack flag, is read by the natives from the order itself. */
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
