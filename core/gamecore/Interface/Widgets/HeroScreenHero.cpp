/*
 * Finds the local player's object and returns it as a hero after checking its class id.
 */
#include "gamecore/Interface/Widgets/HeroScreenHero.h"

#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

CHero* GetHeroScreenHero()
{
    const int nSlot = GetSession().m_nLocalPlayer;
    // A negative slot means no local player, so GetHero is not asked for it. The class id test
    // then makes the static_cast valid.
    CStoreable* pObject = nSlot >= 0 ? GetGamePlayers().GetHero(nSlot) : nullptr;
    return pObject && IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO) ? static_cast<CHero*>(pObject) : nullptr;
}
