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

/* How far the walk may aim along one axis (the sine of its direction times 1024) from a coordinate of a
   level of that size: no farther than the level widened by its size on each side, where a neighbour level
   may lie. A point beyond every level would be clamped to the hero's own level's edge, and the hero would
   stop there instead of walking on into the neighbour. */
static int AxisReach(int position, int sine, int size)
{
    if (size <= 0 || sine == 0)
        return WALK_REACH;
    if (sine > 0)
        return (2 * size - 1 - position) * 1024 / sine;
    return (position + size - 1) * 1024 / -sine;
}

int ZC_STDCALL zc_command_14(struct Data* self, int direction)
{
    GameObject unit = Self(self);
    const int step = ((direction & 255) + 4) >> 3;
    const int sineX = Sine32(step), sineY = Sine32(step + 8);
    const int fromX = GameObject_N1390(unit), fromY = GameObject_N1389(unit);
    int reach = WALK_REACH, axis;
    axis = AxisReach(fromX, sineX, GameObject_N1328(unit));
    reach = axis < reach ? axis : reach;
    axis = AxisReach(fromY, sineY, GameObject_N1327(unit));
    reach = axis < reach ? axis : reach;
    const int x = fromX + sineX * reach / 1024;
    const int y = fromY + sineY * reach / 1024;
    GameObject_N1398(unit, WAIT_FOR_ACTION);
    GameObject_N1321(unit, x, y, GameObject_N1388(unit));
    return 1;
}

int ZC_STDCALL zc_command_15(struct Data* self)
{
    GameObject_N1315(Self(self));
    return 0;
}

/* The attack button with a melee weapon (order 28): the hero attacks the target within a blow's reach
   that the player points at; without one it still swings, along the heading the order carries, so that
   the player sees the blow and what it strikes on its way. */
int ZC_STDCALL zc_command_28(struct Data* self, GameObject target, int direction)
{
    GameObject unit = Self(self);
    GameObject_N1169(unit, 1);
    if (target)
        GameObject_N1196(unit, target, 0);
    else
        GameObject_N1195(unit, 0, direction);
    return 0;
}

/* The armed-mode key (order 33): the hero draws its weapon, or puts it away when it is drawn. */
int ZC_STDCALL zc_command_33(struct Data* self, int mode)
{
    GameObject unit = Self(self);
    (void)mode;
    GameObject_N1169(unit, GameObject_N1161(unit) ? 0 : 1);
    return 0;
}

/* Casting from the command bar. Order 46 casts the spell of a magic slot that needs no target. A
   targeted spell comes in two orders: order 116 raises the spell of the slot (the hero holds it ready)
   when the player presses the slot's key, and order 47, sent when the key is let go, casts it at the
   target (its place in words 4 and 5) or, without one, ahead along the camera's heading (word 2). */
int ZC_STDCALL zc_command_46(struct Data* self, int slot)
{
    GameObject_N1155(Self(self), slot);
    return 0;
}

int ZC_STDCALL zc_command_116(struct Data* self, int slot)
{
    GameObject_N2321(Self(self), slot);
    return 0;
}

int ZC_STDCALL zc_command_47(struct Data* self, GameObject target, int slot, int heading, int angle, int x, int y,
                             int z)
{
    (void)angle;
    (void)z;
    GameObject_N1154(Self(self), target, slot, target ? x : 0, target ? y : 0, heading, 0);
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

/* The hero screen's orders (the inventory, the equipment, the magic slots, the alchemy pot, a storage
   beside the hero, the parameters and skills): each passes the command's words on to the native that
   carries it out; the natives read the whole-stack flag from the order. */

/* Use or put on: entry id, equipment position (-1 its own choice), join flag, unused, template. */
int ZC_STDCALL zc_command_68(struct Data* self, int entry, int position, int join, int unused, int item)
{
    Hero_UseEntry(SelfHero(self), entry, position, join, unused, item);
    return 0;
}

/* Join: the source entry into the target entry. */
int ZC_STDCALL zc_command_73(struct Data* self, int source, int target, int unused)
{
    (void)unused;
    Hero_JoinEntries(SelfHero(self), source, target);
    return 0;
}

/* Move on the grid: entry id, column, row. */
int ZC_STDCALL zc_command_74(struct Data* self, int entry, int x, int y)
{
    Hero_MoveEntryOnGrid(SelfHero(self), entry, x, y);
    return 0;
}

/* Take off: equipment position, column, row (-1 anywhere), the entry it joins (-1 none). */
int ZC_STDCALL zc_command_75(struct Data* self, int position, int x, int y, int onto)
{
    Hero_UnequipToGrid(SelfHero(self), position, x, y, onto);
    return 0;
}

/* Move between equipment positions, joining when asked. */
int ZC_STDCALL zc_command_76(struct Data* self, int from, int to, int join)
{
    Hero_MovePosition(SelfHero(self), from, to, join);
    return 0;
}

/* Take a card out of a magic slot: slot, booster flag, the booster's entry id. */
int ZC_STDCALL zc_command_77(struct Data* self, int slot, int booster, int entry)
{
    Hero_TakeCardFromSlot(SelfHero(self), slot, entry, booster);
    return 0;
}

/* Move a card between magic slots: source slot, target slot, booster flag, the card's entry id. */
int ZC_STDCALL zc_command_78(struct Data* self, int source, int target, int booster, int entry)
{
    Hero_MoveCardBetweenSlots(SelfHero(self), target, source, booster, entry);
    return 0;
}

/* Into the alchemy pot: entry id, pot slot. */
int ZC_STDCALL zc_command_79(struct Data* self, int entry, int slot, int unused, int unused2, int item)
{
    (void)unused2;
    (void)item;
    Hero_PutIntoPot(SelfHero(self), entry, slot, unused);
    return 0;
}

/* Out of the pot into the inventory: pot slot, column, row, the entry it joins. */
int ZC_STDCALL zc_command_80(struct Data* self, int slot, int x, int y, int onto, int item)
{
    (void)item;
    Hero_ReturnPotItem(SelfHero(self), slot, x, y, onto);
    return 0;
}

/* Within the pot: from one slot to another. */
int ZC_STDCALL zc_command_81(struct Data* self, int from, int to, int unused, int unused2, int item)
{
    (void)unused;
    (void)unused2;
    (void)item;
    Hero_MovePotItem(SelfHero(self), from, to);
    return 0;
}

int ZC_STDCALL zc_command_82(struct Data* self)
{
    Hero_CookPotion(SelfHero(self));
    return 0;
}

/* The alchemy formulas: the brewed recipe saved under a name, one renamed, one deleted. */
int ZC_STDCALL zc_command_83(struct Data* self, int unused, const unsigned short* name)
{
    (void)unused;
    Hero_SaveWorkingFormula(SelfHero(self), name);
    return 0;
}

int ZC_STDCALL zc_command_84(struct Data* self, int formula, const unsigned short* name)
{
    Hero_RenameFormula(SelfHero(self), formula, name);
    return 0;
}

int ZC_STDCALL zc_command_85(struct Data* self, int formula)
{
    Hero_DeleteFormula(SelfHero(self), formula);
    return 0;
}

/* A formula chosen fills the pot with its ingredients; deselected, the pot is emptied. */
int ZC_STDCALL zc_command_86(struct Data* self, int formula)
{
    Hero_FillPotFromFormula(SelfHero(self), formula);
    return 0;
}

int ZC_STDCALL zc_command_87(struct Data* self, int formula)
{
    Hero_EmptyPot(SelfHero(self), formula);
    return 0;
}

int ZC_STDCALL zc_command_90(struct Data* self)
{
    Hero_ArrangeInventory(SelfHero(self));
    return 0;
}

/* Drops: equipment from its position, an amount of gold, an inventory entry (template, entry id). */
int ZC_STDCALL zc_command_91(struct Data* self, int position)
{
    Hero_DropPosition(SelfHero(self), position);
    return 0;
}

int ZC_STDCALL zc_command_92(struct Data* self, int amount)
{
    Hero_DropMoney(SelfHero(self), amount);
    return 0;
}

int ZC_STDCALL zc_command_93(struct Data* self, int item, int entry)
{
    Hero_DropEntry(SelfHero(self), entry, item);
    return 0;
}

/* A card dropped from a magic slot: slot, booster flag, entry id. */
int ZC_STDCALL zc_command_94(struct Data* self, int slot, int booster, int entry)
{
    Hero_DropCardFromSlot(SelfHero(self), entry, slot, booster);
    return 0;
}

int ZC_STDCALL zc_command_95(struct Data* self, int slot, int unused, int unused2)
{
    (void)unused;
    (void)unused2;
    Hero_DropPotItem(SelfHero(self), slot);
    return 0;
}

/* A storage beside the hero: take one piece or a stack (source, place, the entry it joins, onto the hero,
   template), take everything, or store (or sell to a shop) the hero's entry, position or slot card. */
int ZC_STDCALL zc_command_101(struct Data* self, GameObject storage, int source, int place, int join, int onto,
                              int item)
{
    Hero_TakeItemFromObject(SelfHero(self), storage, source, place, join, onto, item);
    return 0;
}

int ZC_STDCALL zc_command_102(struct Data* self, GameObject storage)
{
    Hero_TakeAllFromObject(SelfHero(self), storage);
    return 0;
}

/* Using a gateway within reach (the Act key or a click on it): the hero steps into it, which carries it
   to the gateway's destination as walking in does. */
int ZC_STDCALL zc_command_104(struct Data* self, GameObject teleport)
{
    Hero_UseTeleport(SelfHero(self), teleport);
    return 0;
}

int ZC_STDCALL zc_command_103(struct Data* self, GameObject storage, int entry, int position, int card, int fromSlots,
                              int item)
{
    Hero_StoreInObject(SelfHero(self), storage, fromSlots, entry, position, card, item);
    return 0;
}

/* A parameter or a skill raised (1) or lowered (0), with the value the screen showed. */
int ZC_STDCALL zc_command_106(struct Data* self, int attribute, int raise, int shown)
{
    Hero_RaiseAttribute(SelfHero(self), attribute, raise, shown);
    return 0;
}

int ZC_STDCALL zc_command_107(struct Data* self, int skill, int raise, int shown)
{
    Hero_RaiseSkill(SelfHero(self), skill, raise, shown);
    return 0;
}
