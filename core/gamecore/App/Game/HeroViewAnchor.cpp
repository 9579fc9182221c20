#include "gamecore/App/Game/HeroViewAnchor.h"

#include <algorithm>
#include <iterator>

#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/UnitBase.h"

namespace {

void Take(const CSPoint3D& point, SHeroViewAnchor& anchor)
{
    anchor.position = anchor.target = point;
}

// The mount's saddle where the riding controller has it this frame; false while the controller holds
// another mount or none (it takes the mount at the next frame).
bool AtSaddle(const CHero& hero, SHeroViewAnchor& anchor)
{
    CUnitBase* pMount = hero.GetMount();
    const CLocalHorseCtrl* pHorse = hero.GetLocalHorseCtrl();
    if (!pMount || !pHorse || pHorse->GetUnit() != pMount)
        return false;
    const uint8_t anDir[3] = {pHorse->GetDirection(), pHorse->GetTiltA(), pHorse->GetTiltB()};
    CSPoint3D seat;
    uint8_t nHeading = 0;
    GetObjectMeshPointPosition(hero, pMount, pHorse->GetPosition(), anDir, seat, nHeading);
    Take(seat, anchor);
    std::copy(std::begin(anDir), std::end(anDir), anchor.anDir);
    return true;
}

// The place the local controller keeps; false while it keeps none in the hero's level (a controller that
// has not seen the hero yet, or one whose hero just went elsewhere).
bool AtController(const CHero& hero, SHeroViewAnchor& anchor)
{
    const CLocalHeroCtrl* pCtrl = hero.GetLocalHeroCtrl();
    if (!pCtrl || !pCtrl->Physics().pLevel || pCtrl->Physics().pLevel != hero.GetLevel())
        return false;
    const SLocalHeroPhysics& kept = pCtrl->Physics();
    anchor.position = kept.position;
    anchor.target = {int32_t(kept.afPosition[0]), int32_t(kept.afPosition[1]), int32_t(kept.afPosition[2])};
    std::copy(std::begin(kept.anDir), std::end(kept.anDir), anchor.anDir);
    return true;
}

} // namespace

SHeroViewAnchor GetHeroViewAnchor(CHero& hero)
{
    SHeroViewAnchor anchor;
    if (!AtSaddle(hero, anchor) && !AtController(hero, anchor)) {
        Take(hero.GetPosition(), anchor);
        std::copy(std::begin(hero.GetDirection()), std::end(hero.GetDirection()), anchor.anDir);
    }
    // A body lying as a rag doll keeps the view's direction; the view stands where the doll lies.
    int32_t anHips[3] = {};
    if (GetFallenBodyHips(&hero, anHips))
        Take({anHips[0], anHips[1], anHips[2]}, anchor);
    return anchor;
}

CSPoint3D ViewPositionOf(const CStoreable& object)
{
    CHero* pLocalHero = GetLocalHero();
    return &object == pLocalHero ? GetHeroViewAnchor(*pLocalHero).position : object.GetPosition();
}
