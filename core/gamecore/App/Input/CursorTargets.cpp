/*
 * Finds the object the hero would act on (the pointer target) and the unit he would strike, shoot
 * or cast at (the aim target), with the cursor number for each. UpdatePointerTarget runs the
 * chain: it refreshes the hovered object, fills an SPickView from the hero, settings and camera,
 * and lets PickCursorTargets turn the objects of the active cells into candidates, of which
 * ChoosePickedTargets keeps at most one per role. The view must be complete first, because angles,
 * distances and sight tests are all measured against it. The result is stored in the user
 * interface, where GetActiveUnit reads it back.
 */
#include "gamecore/App/Input/CursorTargets.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/HeroViewAnchor.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/App/Input/HeroActionOnObject.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Startup/Settings.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Container.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Hero/HeroReach.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Hero/RulesTexts.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Teleport.h"
#include "gamecore/Gameplay/UnitLoot.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

// The cursor of an object with a lock: 14 and up by its level, at most 17.
constexpr int CURSOR_LOCK_FIRST = 14;
constexpr int LOCK_LEVEL_MAX = 3;

// An object that is neither a shop nor a body: the rules script may give it a lock level (and a value
// kept with the target); without one a gate shows its own cursor, a container the one of its players.
int LockedObjectCursor(const CHero& hero, const CStoreable& target, int32_t& nValue)
{
    // Starts at -1 because level 0 already counts as a lock; a level still below zero after the
    // call means the object has none.
    int32_t nLevel = -1, nRulesValue = 0;
    RulesCommand78(&hero, &target, int32_t(RulesWord(target.GetParams())), nLevel, nRulesValue);
    if (nLevel >= 0) {
        nValue = nRulesValue;
        // Level 0 gives 14, level 2 gives 16, and level 5 is held to 3 and gives 17.
        return CURSOR_LOCK_FIRST + std::min(nLevel, LOCK_LEVEL_MAX);
    }
    const uint32_t nClass = target.GetClassId();
    if (IsClassIdOf(nClass, CLASS_ID_GATE))
        return CURSOR_GATE;
    // The class test comes first because it guards the cast; an object that is neither gate nor
    // container ends with the denied cursor.
    const bool bAllowed = IsClassIdOf(nClass, CLASS_ID_CONTAINER) &&
                          static_cast<const CContainer&>(target).IsPlayerAllowed(&hero);
    return bAllowed ? CURSOR_LOOT : CURSOR_LOOT_DENIED;
}

// The cursor of a click that opens something: a shop keeper's goods, a body's loot, a lock.
int StorageCursor(const CHero& hero, const CStoreable& target, int32_t& nValue)
{
    const uint32_t nClass = target.GetClassId();
    // A dead shop keeper fails this test and goes on to the ones below, so he no longer shows the
    // shop cursor.
    if (IsClassIdOf(nClass, CLASS_ID_SHOP_UNIT) && target.HasFlag(OBJECT_FLAG_ALIVE))
        return CURSOR_SHOP;
    if (IsClassIdOf(nClass, CLASS_ID_UNIT_BASE)) {
        const auto& body = static_cast<const CUnitBase&>(target);
        // Emptiness is tested before permission: an empty body shows the empty cursor even to a
        // hero who may not loot it.
        if (body.IsLootEmpty())
            return CURSOR_LOOT_EMPTY;
        return IsHeroPlayerInUnitMask(&hero, body) ? CURSOR_LOOT : CURSOR_LOOT_DENIED;
    }
    return LockedObjectCursor(hero, target, nValue);
}

// A teleport's cursor by its kind: fixed, portal, or one a hero set up.
int TeleportCursor(const CStoreable& target)
{
    if (!IsClassIdOf(target.GetClassId(), CLASS_ID_TELEPORT))
        return -1;
    const uint32_t nKind = target.GetParamsWord(TELEPORT_WORD_KIND);
    // Kinds 0 and 1 give the first and second teleport cursor; every value from 2 up shares the
    // third.
    return CURSOR_TELEPORT_FIRST + (nKind < 2 ? int(nKind) : 2);
}

} // namespace

// Maps an order to its cursor, or -1 for an order without one. Several orders need a look at the
// target, so the same order can give different cursors on different objects.
int PointerTargetCursor(const CHero& hero, const CStoreable& target, int nOrder, int32_t& nValue)
{
    // Cleared here because most branches never touch it; otherwise the value of an earlier
    // target's lock would remain.
    nValue = 0;
    switch (nOrder) {
    case COMMAND_MOUNT:
        return CURSOR_MOUNT;
    case COMMAND_GATE:
    case ORDER_INTERACT:
        return StorageCursor(hero, target, nValue);
    case ORDER_PICK_UP:
        return CURSOR_PICK_UP;
    case ORDER_PICK_UP_FORCED:
        return CURSOR_PICK_UP_FORCED;
    case ORDER_USE_PASSIVE:
        return CURSOR_USE;
    case ORDER_TALK:
        return TalkCursor(target);
    case ORDER_USE_TELEPORT:
        return TeleportCursor(target);
    case ORDER_TRADE_INVITATION:
    case ORDER_PLAYER_MENU:
        return CURSOR_PLAYER;
    default:
        return -1;
    }
}

int TalkCursor(const CStoreable& target)
{
    // Eight team cursors follow the talk cursor; a unit of no team shows the plain one.
    constexpr int TEAM_LAST = 7;
    if (!IsClassIdOf(target.GetClassId(), CLASS_ID_UNIT))
        return CURSOR_TALK;
    // The clamp keeps the result within eight consecutive cursors: index -1 or 0 gives the plain
    // one, 3 the third after it, and 9 is held to 7.
    return CURSOR_TALK + std::clamp(TeamIndexOf(target), 0, TEAM_LAST);
}

// Ranks a candidate by kind first and angle second. Melee scores 17, or 18 within its tolerance;
// everything else scores 33 or 34. A shot target outside its angle (33) therefore still beats a
// melee target straight ahead (18).
int PickPriority(const SPickCandidate& candidate)
{
    const bool bWithin = candidate.nAngleOff <= candidate.nAngleTolerance;
    return 17 + (bWithin ? 1 : 0) + (candidate.nKind != AIM_KIND_MELEE ? 16 : 0);
}

namespace {

// Any candidate beats an empty slot. On equal priority the nearer one wins, and on equal distance
// the held one stays, so the earlier in the list is kept.
bool Outranks(const SPickCandidate& candidate, const SPickCandidate* pHeld)
{
    if (!pHeld)
        return true;
    const int nPriority = PickPriority(candidate), nHeld = PickPriority(*pHeld);
    return nPriority > nHeld || (nPriority == nHeld && candidate.nDistance < pHeld->nDistance);
}

// Hostility outweighs priority and distance: a hostile melee target replaces a friendly spell
// target however near that is, and is never replaced by a friendly one. Between two of the same
// side, Outranks decides.
bool TakesAimSlot(const SPickCandidate& candidate, const SPickCandidate* pHeld)
{
    if (pHeld && pHeld->bHostile && !candidate.bHostile)
        return false;
    if (candidate.bHostile && pHeld && !pHeld->bHostile)
        return true;
    return Outranks(candidate, pHeld);
}

} // namespace

// One pass over the list fills both slots with indices into pCandidates, negative for none, so the
// array must stay unchanged while the choice is in use. An empty list leaves both slots empty.
SPickChoice ChoosePickedTargets(const SPickCandidate* pCandidates, int nCount)
{
    SPickChoice choice;
    for (int i = 0; i < nCount; ++i) {
        const SPickCandidate& c = pCandidates[i];
        // For candidates that need the angle it is a hard limit; for the others it merely costs
        // one point of priority.
        if (c.bAngleRequired && c.nAngleOff > c.nAngleTolerance)
            continue;
        if (c.bPointer) {
            if (Outranks(c, choice.nPointer < 0 ? nullptr : &pCandidates[choice.nPointer]))
                choice.nPointer = i;
        } else if (c.nKind >= 0 && TakesAimSlot(c, choice.nAim < 0 ? nullptr : &pCandidates[choice.nAim])) {
            choice.nAim = i;
        }
    }
    if (choice.nAim >= 0 && choice.nPointer >= 0) {
        const SPickCandidate& aim = pCandidates[choice.nAim];
        // A friendly melee target gives way when the pointer has a living creature, so that a
        // creature the hero can talk to or deal with is not shown beside a blow at a bystander. A
        // hostile aim target, a shot or a spell stays.
        if (aim.nKind == AIM_KIND_MELEE && pCandidates[choice.nPointer].bLivingCreature && !aim.bHostile)
            choice.nAim = -1;
    }
    return choice;
}

int AimTargetCursor(int nKind, bool bCasting, bool bHostile)
{
    switch (nKind) {
    case AIM_KIND_MELEE:
        return CURSOR_MELEE;
    case AIM_KIND_SHOT:
        return CURSOR_SHOT;
    case AIM_KIND_SPELL:
        // While casting, the casting cursor hides the difference between friend and foe.
        return bCasting ? CURSOR_SPELL_CASTING : bHostile ? CURSOR_SPELL_FOE : CURSOR_SPELL_FRIEND;
    default:
        return -1;
    }
}

// Either side being able to attack the other is enough, so a unit the hero may not strike still
// counts as hostile if it may strike him. Objects that are not units, and the hero himself, never
// do.
bool IsHostileToHero(const CHero& hero, const CStoreable& object)
{
    if (&object == &hero || !IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT))
        return false;
    return hero.CanAttack(&object) || static_cast<const CUnit&>(object).CanAttack(&hero);
}

// The place is a fraction of the screen given as part and whole, so it holds at any resolution. A
// whole of zero means the middle, which also avoids a division by zero.
SCrosshairPoint CrosshairPoint(bool bSpell, int nWidth, int nHeight)
{
    const SPresentationVars& v = PresentationVars();
    const int nX = bSpell ? v.CrosshairSpellX : v.CrosshairShotX;
    const int nXWhole = bSpell ? v.CrosshairSpellXWhole : v.CrosshairShotXWhole;
    const int nY = bSpell ? v.CrosshairSpellY : v.CrosshairShotY;
    const int nYWhole = bSpell ? v.CrosshairSpellYWhole : v.CrosshairShotYWhole;
    SCrosshairPoint at;
    // Multiplying before dividing keeps the fraction in whole numbers: 1 of 3 on a width of 900
    // gives 300, where 1 / 3 alone would give 0.
    at.x = nXWhole ? nWidth * nX / nXWhole : nWidth / 2;
    at.y = nYWhole ? nHeight * nY / nYWhole : nHeight / 2;
    // Seen from the hero's eyes without a zoom the crosshair is the middle of the screen.
    const SHeroCamera& camera = GetHeroCamera();
    if (camera.m_bFirstPerson && camera.m_nFovState == 0)
        at.y = nHeight / 2;
    return at;
}

namespace {

// Pixels the screen test widens the screen by on every side.
constexpr int PICK_SCREEN_MARGIN = 32;

bool IsLivingCreature(const CStoreable& object)
{
    return IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT) && object.HasFlag(OBJECT_FLAG_ALIVE);
}

// The kind of blow, shot or spell the hero would aim at a unit (-1: none).
int AimKindOf(CHero& hero, const SPickView& view, CStoreable& object)
{
    if (view.bGameChannel || !IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE))
        return -1;
    // With a target locked, every other unit is refused, so the aim cannot slip to a neighbour.
    if (view.pLocked)
        return &object == view.pLocked ? AIM_KIND_SHOT : -1;
    if (view.bRanged)
        return IsInShotReach(hero, &object) ? AIM_KIND_SHOT : -1;
    if (view.bCasting)
        return SpellTargetKind(hero, view.nSpellSlot, object);
    // Unlike the casting branch, a unit the spell cannot be cast at is not refused here; it may
    // still be a shot or melee target.
    if (view.bAutoAimMagic && SpellTargetKind(hero, view.nSpellSlot, object) == AIM_KIND_SPELL)
        return AIM_KIND_SPELL;
    if (IsInShotReach(hero, &object))
        return AIM_KIND_SHOT;
    const bool bNear = ApproxDistance2D(hero.GetPosition(), object.GetPosition()) < view.nMeleeDistance;
    return IsLivingCreature(object) && bNear ? AIM_KIND_MELEE : -1;
}

int AngleToleranceOf(const SPickView& view, bool bPointer, int nKind)
{
    // Tested before the kind because a pointer candidate's kind holds an order number, which must
    // not be read as an aim kind.
    if (bPointer)
        return view.nOtherAngle;
    switch (nKind) {
    case AIM_KIND_SPELL: return view.nSpellAngle;
    case AIM_KIND_SHOT: return view.nShotAngle;
    case AIM_KIND_MELEE: return view.nMeleeAngle;
    default: return view.nOtherAngle;
    }
}

// The boxes below this kind outline the body; the others mark places of the model.
constexpr uint32_t AIM_BOX_KIND_LIMIT = 22;

} // namespace

// A negative slot means no spell is at hand and gives -1 for every object.
int SpellTargetKind(CHero& hero, int nSlot, CStoreable& object)
{
    if (nSlot < 0 || !IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE))
        return -1;
    return hero.CanCastAtTarget(nSlot, &object) ? AIM_KIND_SPELL : -1;
}

// A fallen body can lie away from the unit's position, so angle and distance are measured to its
// hips where they are known.
CSPoint3D PickReferencePoint(CStoreable& object)
{
    int32_t arrHips[3] = {};
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT) && GetFallenBodyHips(&object, arrHips))
        return CSPoint3D{arrHips[0], arrHips[1], arrHips[2]};
    return object.GetPosition();
}

// Takes the middle of the box that encloses all body boxes, turned by the object's yaw and added
// to its position. Without mesh params or body boxes it is the position raised by half the mesh
// height.
CSPoint3D AimPointOf(const CStoreable& object)
{
    CSPoint3D point = object.GetPosition();
    const CGameMeshParams* pParams = object.GetFootprintParams();
    bool bAny = false;
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    for (int i = 0; pParams && i < pParams->boxes.GetSize(); ++i) {
        const SMeshParamsBox& box = pParams->boxes[i];
        if (GetBoxKindBits(box) >= AIM_BOX_KIND_LIMIT)
            continue;
        // The first box sets the bounds instead of widening them: starting from 0, boxes from 10
        // to 30 would give a middle of 15 instead of 20.
        x0 = bAny ? std::min<int32_t>(x0, box.x0) : box.x0;
        x1 = bAny ? std::max<int32_t>(x1, box.x1) : box.x1;
        y0 = bAny ? std::min<int32_t>(y0, box.y0) : box.y0;
        y1 = bAny ? std::max<int32_t>(y1, box.y1) : box.y1;
        z0 = bAny ? std::min<int32_t>(z0, box.bottom) : box.bottom;
        z1 = bAny ? std::max<int32_t>(z1, box.top) : box.top;
        bAny = true;
    }
    if (!bAny) {
        point.z += object.GetMeshHeight() / 2;
        return point;
    }
    int32_t dx = 0, dy = 0;
    // The boxes are in the model's own axes, so the offset is turned before it is added. Height is
    // unaffected by yaw and is added as it is.
    TurnMeshPoint((x0 + x1) / 2, (y0 + y1) / 2, object.GetYaw(), dx, dy);
    point.x += dx;
    point.y += dy;
    point.z += (z0 + z1) / 2;
    return point;
}

CStoreable* LockedShotTarget(const CHero& hero)
{
    const CLocalHeroCtrl* pCtrl = hero.GetLocalHeroCtrl();
    // A pending shot comes before the aimed state: its pursued unit is returned even if null,
    // without a look at the aim lock.
    if (pCtrl && pCtrl->GetPendingActionType() == COMMAND_SHOT_A)
        return pCtrl->GetPursuedUnit();
    return hero.GetActionState() == ACTION_STATE_AIMED_SHOT ? hero.GetAimLockedTarget() : nullptr;
}

// Fills everything but the ray and screen tests, which MakeHeroPickView adds. The order matters:
// the crosshair depends on the ranged flag, and the spell slot on the casting and auto-aim flags.
void FillHeroAim(CHero& hero, SPickView& view)
{
    const bool bAlive = hero.HasFlag(OBJECT_FLAG_ALIVE);
    const bool bDrawn = (hero.GetUnitFlags() & UNIT_WEAPONS_DRAWN) != 0;
    view.bRanged = bAlive && bDrawn && GetShotReach(hero) > 0 && hero.GetActionState() == ACTION_STATE_AIMED_SHOT;
    view.bCrosshair = view.bRanged && !GetCurrentSettings().m_nAutoAimShoot;
    view.bCasting = bAlive && hero.GetActionState() == ACTION_STATE_CAST_READY;
    view.bGameChannel = GetOnlineService().IsInGameChannel();
    view.pLocked = LockedShotTarget(hero);
    view.bAutoAimMagic = GetCurrentSettings().m_nAutoAimMagic != 0;
    // A spell being cast comes before the one on the command bar; -1 makes SpellTargetKind refuse
    // every object.
    view.nSpellSlot = view.bCasting ? hero.GetCastSlot() : view.bAutoAimMagic ? GetCommandBarSpellSlot() : -1;
    const SPresentationVars& vars = PresentationVars();
    view.nSpellAngle = vars.PickAngleSpell;
    view.nShotAngle = vars.PickAngleShot;
    view.nMeleeAngle = vars.PickAngleMelee;
    view.nOtherAngle = vars.PickAngleOther;
    view.nMeleeDistance = static_cast<int32_t>(GetGameRulesParams().GetWord(GAME_RULES_WORD_MELEE_DISTANCE));
    // The pick looks from where the player's view is anchored: the saddle of a ridden mount, the place the
    // local controller keeps ahead of the hero's own turn, a fallen body's hips.
    const SHeroViewAnchor anchor = GetHeroViewAnchor(hero);
    view.ptView = anchor.position;
    // Raised from the anchor to the hero's height, because sight lines start at this point.
    view.ptView.z += hero.GetMeshHeight();
    view.nDirection = anchor.anDir[0];
    // A rider aiming through the crosshair or casting looks where the camera looks.
    if (hero.GetMount() && (view.bCrosshair || view.bCasting))
        view.nDirection = CameraAngleToDirection(GetHeroCamera().m_fYaw);
}

namespace {

// The pointer target's fields of a candidate the hero has an order for.
void SetPointerTarget(const CHero& hero, CStoreable* pTarget, int nOrder, SCursorTargets& targets)
{
    targets.m_pPointerTarget = pTarget;
    targets.m_nPointerOrder = nOrder;
    targets.m_nPointerMarker = PointerTargetCursor(hero, *pTarget, nOrder, targets.m_nPointerValue);
}

// An order the hero would give on the hovered object (0: none, or nothing to point at).
int HoveredOrder(CHero& hero, CStoreable* pHovered)
{
    if (!pHovered || pHovered == &hero || pHovered == hero.GetMount())
        return 0;
    return GetHeroActionOnObject(hero, pHovered);
}

// Carries the typed arguments through the visitor's untyped pointer. It holds references, so it
// must not outlive the call that visits the cells.
struct SGatherContext {
    CHero& hero;
    const SPickView& view;
    std::vector<SPickCandidate>& arrCandidates;
};

bool GatherCandidate(CStoreable* pObject, void* pContext)
{
    auto& gather = *static_cast<SGatherContext*>(pContext);
    SPickCandidate candidate;
    // The order is required: the sight test reads the kind and angle flag that MakePickCandidate
    // sets, and may replace the distance.
    if (MakePickCandidate(gather.hero, gather.view, *pObject, candidate) &&
        IsPickCandidateInSight(gather.view, *pObject, candidate))
        gather.arrCandidates.push_back(candidate);
    return true;
}

} // namespace

// When no ray can be had it returns false with the aim fields filled but the two tests unset, and
// IsPickCandidateInSight would then refuse every candidate.
bool MakeHeroPickView(CHero& hero, SPickView& view)
{
    FillHeroAim(hero, view);
    SRay ray;
    // The aim must be filled by now, as the casting flag chooses between the spell and the shot
    // crosshair.
    const SCrosshairPoint at = CrosshairPoint(view.bCasting, GetScreenWidth(), GetScreenHeight());
    if (!GetCameraScreenRay(at.x, at.y, ray))
        return false;
    // The ray is captured by value because the function outlives this local variable.
    view.rayDistance = [ray](CStoreable& object) { return RayHitsObjectInWorldUnits(&object, ray); };
    const int nMargin = static_cast<int>(PICK_SCREEN_MARGIN * GetInterfaceScaleX());
    view.isOnScreen = [nMargin](const CSPoint3D& point) { return IsWorldPointOnScreen(point, nMargin); };
    return true;
}

bool MakePickCandidate(CHero& hero, const SPickView& view, CStoreable& object, SPickCandidate& candidate)
{
    // Rules out the hero, his mount, unlinked objects and those of another level before any
    // costlier test.
    if (&object == &hero || &object == hero.GetMount() || !object.HasFlag(OBJECT_FLAG_LINKED) ||
        object.GetLevel() != hero.GetLevel())
        return false;
    const bool bUnit = IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE);
    if (bUnit && static_cast<const CUnitBase&>(object).GetLinkedUnit())
        return false;
    candidate.pObject = &object;
    const int nOrder = GetHeroActionOnObject(hero, &object);
    candidate.bPointer = nOrder > 0;
    // An object the hero has an order for is never an aim candidate. The one field holds an order
    // for the pointer and an aim kind otherwise, so bPointer must be checked before it is read.
    candidate.nKind = candidate.bPointer ? nOrder : AimKindOf(hero, view, object);
    if (candidate.nKind < 0)
        return false;
    const CSPoint3D at = PickReferencePoint(object);
    const uint8_t nToward = GetAngleFromTo(at.x, at.y, view.ptView.x, view.ptView.y);
    // The byte difference wraps and is read as signed, which gives the shorter way round: 250
    // against 5 leaves 245, read as -11, so 11 off. The result runs from 0 to 128.
    candidate.nAngleOff = std::abs(static_cast<int8_t>(static_cast<uint8_t>(nToward - view.nDirection)));
    candidate.nAngleTolerance = AngleToleranceOf(view, candidate.bPointer, candidate.nKind);
    candidate.nDistance = ApproxDistance2D(view.ptView, at);
    candidate.bHostile = IsHostileToHero(hero, object);
    candidate.bLivingCreature = IsLivingCreature(object);
    // Shots through the crosshair and readied spells are aimed by the player, so being roughly
    // near is not enough: they must keep the angle and lie on the crosshair's ray.
    candidate.bAngleRequired = !candidate.bPointer && ((candidate.nKind == AIM_KIND_SHOT && view.bCrosshair) ||
                                                       (candidate.nKind == AIM_KIND_SPELL && view.bCasting));
    return true;
}

bool IsPickCandidateInSight(const SPickView& view, CStoreable& object, SPickCandidate& candidate)
{
    const CSPoint3D aim = AimPointOf(object);
    if (candidate.bAngleRequired) {
        const float fAlong = view.rayDistance ? view.rayDistance(object) : -1.0f;
        if (fAlong < 0.0f)
            return false;
        // The distance along the ray replaces the flat one, so among targets under the crosshair
        // the first one the ray meets wins.
        candidate.nDistance = static_cast<int>(fAlong);
    } else if (!view.isOnScreen || !view.isOnScreen(aim)) {
        return false;
    }
    // A body to loot lies on the ground, where anything may hide it.
    if (candidate.bPointer && candidate.nKind == ORDER_INTERACT && !object.HasFlag(OBJECT_FLAG_ALIVE))
        return true;
    CSPoint3D stop;
    return object.GetLevel() && IsSegmentClearOfObjects(*object.GetLevel(), view.ptView, aim, stop, &object);
}

// Without a hero or a level the targets come back empty. The pointer and aim targets are set
// independently, so either can be present alone.
SCursorTargets PickCursorTargets(CHero* pHero, const SPickView& view, CStoreable* pHovered)
{
    SCursorTargets targets;
    if (!pHero || !pHero->GetLevel())
        return targets;
    std::vector<SPickCandidate> arrCandidates;
    SGatherContext gather{*pHero, view, arrCandidates};
    VisitObjectsInActiveCells(*pHero->GetLevel(), &GatherCandidate, &gather);
    const SPickChoice choice = ChoosePickedTargets(arrCandidates.data(), int(arrCandidates.size()));
    if (choice.nAim >= 0) {
        const SPickCandidate& aim = arrCandidates[size_t(choice.nAim)];
        targets.m_pAimTarget = aim.pObject;
        targets.m_nAimKind = aim.nKind;
        targets.m_nAimMarker = AimTargetCursor(aim.nKind, view.bCasting, aim.bHostile);
    }
    // What lies under the cursor comes before the best gathered candidate, and skips its angle and
    // sight tests.
    if (const int nOrder = HoveredOrder(*pHero, pHovered); nOrder > 0)
        SetPointerTarget(*pHero, pHovered, nOrder, targets);
    else if (choice.nPointer >= 0)
        SetPointerTarget(*pHero, arrCandidates[size_t(choice.nPointer)].pObject,
                         arrCandidates[size_t(choice.nPointer)].nKind, targets);
    return targets;
}

void UpdatePointerTarget()
{
    // Must run before GetHoveredObject is read below, or the choice would use the previous hover.
    PickHoveredObject();
    CHero* pHero = GetLocalHero();
    SPickView view;
    const bool bView = pHero && MakeHeroPickView(*pHero, view);
    // Without a hero or a view, empty targets are stored, so pointers to earlier objects do not
    // linger in the interface.
    GetUserInterface().SetCursorTargets(bView ? PickCursorTargets(pHero, view, GetHoveredObject()) : SCursorTargets{});
}

// The aim target comes before the pointer target; null when neither is set. It returns the targets
// last stored and does no pick of its own.
CStoreable* GetActiveUnit()
{
    const SCursorTargets targets = GetUserInterface().GetCursorTargets();
    return targets.m_pAimTarget ? targets.m_pAimTarget : targets.m_pPointerTarget;
}
