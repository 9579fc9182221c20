#include "gamecore/App/WorldMarkers.h"

#include "gamecore/App/Player.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Session/InterfaceSwitches.h"

namespace {

// The crosshair of a living hero aiming in the current frame; its second form is made with it, so that the
// interface may switch to it without a load in between.
void DrawCrosshair()
{
    const CPlayer* pLocal = GetLocalPlayer();
    const CStoreable* pHero = pLocal ? pLocal->GetHero() : nullptr;
    if (!pHero || !IsClassIdOf(pHero->GetClassId(), CLASS_ID_HERO) || !pHero->HasFlag(OBJECT_FLAG_ALIVE))
        return;
    int bSpell = 0;
    const int nMarker = ChooseCrosshairMarker(static_cast<const CHero*>(pHero)->GetActionState(), bSpell);
    if (nMarker < 0)
        return;
    EnsureMarkerEffect(nMarker + 1);
    if (!EnsureMarkerEffect(nMarker) || !IsScreenMarker(nMarker))
        return;
    KeepMarkerAlive(nMarker + 1, 0);
    DrawScreenMarker(nMarker, 0, MarkerScreenPosX(bSpell), MarkerScreenPosY(bSpell));
}

} // namespace

int ChooseCrosshairMarker(int nActionState, int& bSpell)
{
    bSpell = nActionState == HERO_STATE_AIMING_ALT;
    if (nActionState == HERO_STATE_AIMING)
        return MARKER_WEAPON_CROSSHAIR;
    return bSpell ? MARKER_SPELL_CROSSHAIR : -1;
}

void DrawWorldMarkers()
{
    if (!InterfaceSwitches().m_bMarkers)
        return;
    DrawCrosshair();
    DrawHurtEffect();
}
