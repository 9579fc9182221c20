/*
 * Gives the interface, tick by tick, a description of what the local hero points at and the state
 * of the end-of-world notice. UpdateHud passes the local hero and the active unit to
 * DescribeHudTarget, which hands them with a name from HudTargetName to the rules script and
 * copies the answer into the SHudTarget that the interface receives.
 */
#include "gamecore/App/Game/HudTarget.h"

#include "gamecore/App/Game/HeroViewAnchor.h"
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

#include <algorithm>

CSStringW HudTargetName(const CStoreable& target)
{
    CSStringW strName;
    // A hero for which no user name can be formatted falls through to the display name.
    if (IsClassIdOf(target.GetClassId(), CLASS_ID_HERO) && FormatUserGuildName(&target, strName, true, true))
        return strName;
    GetObjectDisplayName(target, strName);
    return strName;
}

SHudTarget DescribeHudTarget(CHero* pHero, CStoreable* pTarget)
{
    SHudTarget target;
    if (!pHero)
        return target;
    // The script reads the name through its arena address.
    CSStringW* pName = new CSStringW(pTarget ? HudTargetName(*pTarget) : CSStringW());
    const SRulesHudTarget described = RulesCommand77Text(RulesWord(pHero), RulesWord(pTarget),
                                                         RulesWord(pTarget ? pTarget->GetParams() : nullptr),
                                                         RulesWord(pName));
    // The name has to live until the script call has returned.
    delete pName;
    target.m_strInfo = described.m_strInfo;
    target.m_nObject = described.m_nObject;
    std::copy(described.m_anValues.begin(), described.m_anValues.end(), target.m_anValues);
    return target;
}

void UpdateHud()
{
    IUserInterface& ui = GetUserInterface();
    if (!ui.IsInterfaceEnabled()) {
        // Starting from the interface's present target keeps its text and bar values; a fresh
        // SHudTarget would blank them too.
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
    // Without a hero pLevel is null, so the test stops before pHero is dereferenced.
    GetUserInterface().ShowEndOfWorldNotice(pLevel && pLevel->IsInClosedEdgeBand(ViewPositionOf(*pHero), true));
}
