#include "gamecore/App/WorldMarkers.h"

#include "3dengineex/Renderer/DrawMatrix.h"
#include "gamecore/App/LocalHero.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"

namespace {

// The crosshair of a living hero aiming in the current frame; its second form is made with it, so that the
// interface may switch to it without a load in between.
void DrawCrosshair(const CHero& hero)
{
    int bSpell = 0;
    const int nMarker = ChooseCrosshairMarker(hero.GetActionState(), bSpell);
    if (nMarker < 0)
        return;
    EnsureMarkerEffect(nMarker + 1);
    if (!EnsureMarkerEffect(nMarker) || !IsScreenMarker(nMarker))
        return;
    KeepMarkerAlive(nMarker + 1, 0);
    DrawScreenMarker(nMarker, 0, MarkerScreenPosX(bSpell), MarkerScreenPosY(bSpell));
}

// The head height of the hero's pose when it differs from standing (riding, sitting on its mount, the
// slot-8 weapon drawn); false while it stands.
bool PoseHeadHeight(CHero& hero, int& nHead)
{
    const CUnitMove* pCtrl = hero.GetMoveCtrl();
    if (pCtrl && pCtrl->IsRiding())
        nHead = hero.GetHeadHeightFrame209();
    else if (hero.GetMount())
        nHead = hero.GetHeadAboveFootFrame84();
    else if (hero.IsSlot8WeaponDrawn())
        nHead = hero.GetHeadHeightFrame31();
    else
        return false;
    return true;
}

// Where a mark over the local hero sits (world units): over the unit it rides when it rides, raised by
// its pose's head and then to the centre locator or the top of its box.
void LocalHeroMarkerPoint(CHero& hero, int32_t (&p)[3])
{
    const CSPoint3D& at = hero.GetMount() ? hero.GetMount()->GetPosition() : hero.GetPosition();
    p[0] = at.x;
    p[1] = at.y;
    p[2] = at.z;
    int nHead = 0;
    if (PoseHeadHeight(hero, nHead))
        p[2] += nHead - hero.GetHeadHeightFrame0();
    const CGameMeshParams* pParams = hero.GetEntityHolder().GetMeshParams();
    if (!pParams)
        return;
    int32_t centre[3] = {};
    if (GetSlotPosition(*pParams, LOCATOR_CENTER, hero.GetDirection()[0], centre)) {
        for (int i = 0; i < 3; ++i)
            p[i] += centre[i];
    } else {
        p[2] += pParams->unionBox.top;
    }
}

// The mark over the local hero while the level-up countdown runs.
void DrawLevelUpMarker(CHero& hero)
{
    if (!PresentationVars().LevelUpMarker || GetPresentationState().m_nLevelUpTicks <= 0)
        return;
    if (!EnsureMarkerEffect(MARKER_LEVEL_UP) || !IsScreenMarker(MARKER_LEVEL_UP))
        return;
    int32_t p[3];
    LocalHeroMarkerPoint(hero, p);
    SWorldTextPlace place;
    PushDrawMatrix();
    const bool bOnScreen = PlaceWorldText(p[0], p[1], p[2], 0, 0, 0, 0, place);
    PopDrawMatrix();
    if (bOnScreen)
        DrawScreenMarker(MARKER_LEVEL_UP, MarkerCopyFor(&hero), int(place.x), int(place.y));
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
    if (CHero* pHero = GetLocalHero(); pHero && pHero->HasFlag(OBJECT_FLAG_ALIVE)) {
        DrawLevelUpMarker(*pHero);
        DrawCrosshair(*pHero);
    }
    DrawHurtEffect();
}
