#include "gamecore/App/Game/HudTarget.h"

#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Game/WorldMarkers.h"
#include "gamecore/App/Input/CursorTargets.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Interface/Game/UserGuildName.h"

CSStringW HudTargetName(const CStoreable& target)
{
    CSStringW strName;
    if (IsClassIdOf(target.GetClassId(), CLASS_ID_HERO) && FormatUserGuildName(&target, strName, true, true))
        return strName;
    GetObjectDisplayName(target, strName);
    return strName;
}

namespace {

// The object word and the three bar values.
constexpr int HUD_TARGET_WORDS = 4;

} // namespace

SHudTarget DescribeHudTarget(CHero* pHero, CStoreable* pTarget)
{
    SHudTarget target;
    if (!pHero)
        return target;
    // The script reads the name and writes through arena addresses: the object word and after it the
    // three values the target's bars draw (its hit points, a second value and their maximum).
    CSStringW* pName = new CSStringW(pTarget ? HudTargetName(*pTarget) : CSStringW());
    int32_t* pObject = new int32_t[HUD_TARGET_WORDS]{};
    std::array<CSStringW, 4> astrTexts;
    RulesCommand77Text({RulesWord(pName), RulesWord(pObject), RulesWord(pHero), RulesWord(pTarget),
                        RulesWord(pTarget ? pTarget->GetParams() : nullptr)},
                       astrTexts);
    target.m_strInfo = astrTexts[0];
    target.m_nObject = pObject[0];
    for (int i = 1; i < HUD_TARGET_WORDS; ++i)
        target.m_anValues[i - 1] = pObject[i];
    delete[] pObject;
    delete pName;
    return target;
}

void UpdateHud()
{
    IUserInterface& ui = GetUserInterface();
    if (!ui.IsInterfaceEnabled()) {
        SHudTarget target = ui.GetHudTarget();
        target.m_nObject = 0;
        ui.SetHudTarget(target);
        return;
    }
    ui.SetHudTarget(DescribeHudTarget(GetLocalHero(), GetActiveUnit()));
}

void UpdateEndOfWorldNotice()
{
    const CHero* pHero = GetLocalHero();
    const CWorld* pLevel = pHero ? pHero->GetLevel() : nullptr;
    GetUserInterface().ShowEndOfWorldNotice(pLevel && pLevel->IsInClosedEdgeBand(ViewPositionOf(*pHero), true));
}
