/*
 * Turns a control kind into a newly allocated control, handed to the caller as a raw pointer. Of
 * the four kinds built, the container page alone depends on the second party, taking its object
 * and its loot flag.
 */
#include "gamecore/Interface/Hero/MagicAlchemyControls.h"

#include "gamecore/Interface/Hero/HeroAlchemyControl.h"
#include "gamecore/Interface/Hero/HeroMagicInventoryControl.h"
#include "gamecore/Interface/Hero/HeroMagicSlotsControl.h"
#include "gamecore/Interface/Widgets/HeroTabs.h"
#include "gamecore/Interface/Inventory/ContainerObjectControl.h"

CItemsControl* MakeMagicAlchemyContainerControl(int nKind, const SHeroSecondParty& party)
{
    switch (nKind) {
    case HERO_CONTROL_ALCHEMY:
        return new CHeroAlchemyControl;
    case HERO_CONTROL_MAGIC_SLOTS:
        return new CHeroMagicSlotsControl;
    case HERO_CONTROL_MAGIC_INVENTORY:
        return new CHeroMagicInventoryControl;
    case HERO_CONTROL_CONTAINER:
        return party.pObject ? new CContainerObjectControl(party.pObject, party.bLoot) : nullptr;
    default:
        return nullptr;
    }
}
