#include "gamecore/App/Input/HeroActionOnObject.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Interface/Online/NetworkInviteDialog.h"
#include "gamecore/Interface/Online/ZNUserMenuDialog.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"
#include "gamecore/network/Online/OnlineConnection.h"

namespace {

// The object as a living hero, null when it is none.
const CHero* LivingHero(const CStoreable* pObject)
{
    if (!pObject || !IsClassIdOf(pObject->GetClassId(), CLASS_ID_HERO) || !pObject->HasFlag(OBJECT_FLAG_ALIVE))
        return nullptr;
    return static_cast<const CHero*>(pObject);
}

// The object as another online user's living hero, null when it is none.
const CHero* OnlineUsersHero(const CStoreable* pObject)
{
    const CHero* pHero = LivingHero(pObject);
    return pHero && pHero->m_nOnlineUser >= 0 ? pHero : nullptr;
}

bool IsWithinRulesReach(const CHero& hero, const CHero& other, int nReachWord)
{
    return ApproxDistance2D(hero.GetPosition(), other.GetPosition()) < GetGameRulesParams().GetInt(nReachWord);
}

// A hero of the player-versus-player kind (its template's flag 0x40): it offers no trade.
bool IsTemplateHero(const CHero& hero)
{
    return (hero.GetParamsWord(UNIT_WORD_CREATURE_FLAGS) & HERO_KIND_NETWORK_PVP) != 0;
}

// Every hero but a template one opens another user's menu; a template one only where the local user has
// an online name that is not that user's guild.
bool MayOpenUserMenu(const CHero& hero, int32_t nUserId)
{
    if (!IsTemplateHero(hero))
        return true;
    const CZNConnection* pConnection = GetOnlineConnection();
    if (!pConnection || pConnection->GetLoginName().empty())
        return false;
    const int nIndex = pConnection->FindGameChannelUserById(nUserId);
    return nIndex < 0 || pConnection->GetGameChannelUsers()[size_t(nIndex)].strGuild != pConnection->GetLoginName();
}

} // namespace

int GetHeroActionOnObject(CHero& hero, CStoreable* pObject)
{
    if (!pObject || pObject == &hero)
        return 0;
    const int nOrder = hero.GetDefaultOrderFor(pObject, 0, 0);
    if (nOrder > 0)
        return nOrder;
    const CHero* pUser = OnlineUsersHero(pObject);
    if (GetSession().m_bChannelGame && pUser && IsWithinRulesReach(hero, *pUser, GAME_RULES_WORD_USER_MENU_REACH) &&
        MayOpenUserMenu(hero, pUser->m_nOnlineUser))
        return ORDER_PLAYER_MENU;
    const CHero* pOther = LivingHero(pObject);
    if (IsNetworkSession() && pOther && !IsTemplateHero(hero) &&
        IsWithinRulesReach(hero, *pOther, GAME_RULES_WORD_TRADE_INVITATION_REACH))
        return ORDER_TRADE_INVITATION;
    return 0;
}

bool OpenPlayerAction(int nAction, CStoreable* pObject)
{
    if (nAction == ORDER_TRADE_INVITATION) {
        if (LivingHero(pObject) && IsNetworkSession())
            ShowNetworkInviteDialog(pObject, INVITE_KIND_CONFIRM_TRADE, -1);
        return true;
    }
    if (nAction != ORDER_PLAYER_MENU)
        return false;
    if (const CHero* pOther = OnlineUsersHero(pObject); pOther && GetSession().m_bChannelGame)
        ShowZNUserMenuDialog(pOther->m_nOnlineUser);
    return true;
}
