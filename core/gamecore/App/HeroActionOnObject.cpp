/*
 * Asks the hero for its own order first and falls back to another online hero's user menu; opening
 * that menu repeats the hero and channel tests, but not the distance test.
 */
#include "gamecore/App/HeroActionOnObject.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/CursorTargets.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

// The object as another online user's living hero, null when it is none.
const CHero* OnlineUsersHero(const CStoreable* pObject)
{
    // The class test must precede the cast below, which checks nothing itself.
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO) || !pObject->HasFlag(OBJECT_FLAG_ALIVE))
        return nullptr;
    const auto* pHero = static_cast<const CHero*>(pObject);
    // User number 0 counts as an online user; only negative numbers mean none.
    return pHero->m_nOnlineUser >= 0 ? pHero : nullptr;
}

} // namespace

int GetHeroActionOnObject(CHero& hero, CStoreable* pObject)
{
    if (!pObject || pObject == &hero)
        return 0;
    const int nOrder = hero.GetDefaultOrderFor(pObject, 0, 0);
    // A negative order counts as none, just like 0.
    if (nOrder > 0)
        return nOrder;
    const CHero* pOther = OnlineUsersHero(pObject);
    if (!GetSession().m_bChannelGame || !pOther)
        return 0;
    const int nReach = GetGameRulesParams().GetInt(GAME_RULES_WORD_USER_MENU_REACH);
    // The bound is exclusive: with a reach of 500, distance 499 gives the menu and 500 gives 0.
    return ApproxDistance2D(hero.GetPosition(), pOther->GetPosition()) < nReach ? ORDER_PLAYER_MENU : 0;
}

bool OpenPlayerAction(int nAction, CStoreable* pObject)
{
    if (nAction != ORDER_PLAYER_MENU)
        return false;
    if (const CHero* pOther = OnlineUsersHero(pObject); pOther && GetSession().m_bChannelGame)
        ShowZNUserMenuDialog(pOther->m_nOnlineUser);
    // Also true when no menu opened, so this action never goes out as a command.
    return true;
}
