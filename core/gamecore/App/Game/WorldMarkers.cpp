#include "gamecore/App/Game/WorldMarkers.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "gamecore/App/Game/EntityStreaming.h"
#include "gamecore/App/Game/HeroViewAnchor.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Game/LocalHero.h"
#include "gamecore/Gameplay/Character/UnitRagDoll.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectEntity.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Graph/AimCorrection.h"
#include "gamecore/Graph/FloatingNumbers.h"
#include "gamecore/Graph/GameFrame.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Graph/HeroCamera.h"
#include "gamecore/Graph/MarkerEffects.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Graph/PresentationHelpers.h"
#include "gamecore/Graph/SelectionMarker.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Session/UserInterface.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The markers drawn over objects in this frame and in the last one (the objects only compared, never
// reached through).
struct SDrawnMarker {
    int m_nNumber;
    const CStoreable* m_pObject;
};
std::vector<SDrawnMarker> s_arrDrawn, s_arrLastDrawn;

// Unit params flag (PARAMS_WORD_UNIT_FLAGS): the unit never shows the strike mark.
constexpr uint32_t UNIT_PARAMS_NO_STRIKE_MARK = 0x4000;
// The mesh locator kind where the editor's selection bar sits ("SELECT").
constexpr int LOCATOR_SELECT = 22;
constexpr float WORLD_UNITS_PER_SQUARE = 256.0f;
// The selection marker's distance is the camera's in squares over this.
constexpr float SELECTION_DISTANCE_UNIT = 14.0f;

// The crosshair of a living hero aiming in the current frame; its other form is made with it, so that the
// interface may switch to it without a load in between.
void DrawCrosshair(const CHero& hero, const SCursorTargets& targets)
{
    int nOther = -1, bSpell = 0;
    const int nMarker = ChooseCrosshairMarker(hero.GetActionState(), targets, nOther, bSpell);
    if (nMarker < 0)
        return;
    EnsureMarkerEffect(nOther);
    if (!EnsureMarkerEffect(nMarker) || !IsScreenMarker(nMarker))
        return;
    KeepMarkerAlive(nOther, 0);
    DrawScreenMarker(nMarker, 0, MarkerScreenPosX(bSpell), MarkerScreenPosY(bSpell));
    UpdateAimCorrection(bSpell);
}

// Where a marker over an object sits (world units): the local hero's at its view anchor (the saddle of the
// unit it rides), a hero's raised by its pose's head; a fallen unit's at its hips; otherwise at its centre
// locator, or raised to the top of its box (bAtTop) or to half of it, no higher than the local hero's top.
void ObjectMarkerPoint(CStoreable& object, bool bAtTop, int32_t (&p)[3])
{
    CHero* pLocalHero = GetLocalHero();
    const CSPoint3D at = ViewPositionOf(object);
    p[0] = at.x;
    p[1] = at.y;
    p[2] = at.z;
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_HERO))
        p[2] += static_cast<CHero&>(object).GetPoseHeadShift();
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE) && !object.HasFlag(OBJECT_FLAG_ALIVE)) {
        if (SCharacterMesh* pMesh = GetDrawnCharacterMesh(&object))
            GetHipsPosition(*pMesh, p);
        return;
    }
    const CGameMeshParams* pParams = object.GetEntityHolder().GetMeshParams();
    if (!pParams)
        return;
    int32_t centre[3] = {};
    if (GetSlotPosition(*pParams, LOCATOR_CENTER, object.GetDirection()[0], centre)) {
        for (int i = 0; i < 3; ++i)
            p[i] += centre[i];
        return;
    }
    int32_t nRaise = bAtTop ? pParams->unionBox.top : pParams->unionBox.top / 2;
    const CGameMeshParams* pHeroParams = pLocalHero ? pLocalHero->GetEntityHolder().GetMeshParams() : nullptr;
    if (!bAtTop && pHeroParams)
        nRaise = std::min<int32_t>(nRaise, pHeroParams->unionBox.top);
    p[2] += nRaise;
}

// Draws marker nNumber over the object with the object's own copy, in the pass its effect belongs to:
// screen effects over the finished picture, world effects among the frame's effects.
void DrawObjectMarker(int nNumber, CStoreable& object, bool bScreenSpace, bool bAtTop)
{
    const int nCopy = MarkerCopyFor(&object);
    if (!EnsureMarkerEffect(nNumber) || !GetMarkerCopy(nNumber, nCopy) || IsScreenMarker(nNumber) != bScreenSpace)
        return;
    KeepMarkerAlive(nNumber, nCopy);
    if (!object.HasFlag(OBJECT_FLAG_LINKED))
        return;
    int32_t p[3];
    ObjectMarkerPoint(object, bAtTop, p);
    bool bDrawn = false;
    if (!bScreenSpace) {
        bDrawn = DrawWorldMarker(nNumber, nCopy, p, object.GetDirection());
    } else {
        SWorldTextPlace place;
        PushDrawMatrix();
        const bool bOnScreen = PlaceWorldText(p[0], p[1], p[2], 0, 0, 0, 0, place);
        PopDrawMatrix();
        bDrawn = bOnScreen && DrawScreenMarker(nNumber, nCopy, int(place.x), int(place.y));
    }
    if (bDrawn)
        s_arrDrawn.push_back({nNumber, &object});
}

} // namespace

void EndMarkerFrame()
{
    s_arrLastDrawn.swap(s_arrDrawn);
    s_arrDrawn.clear();
}

std::vector<int> MarkersDrawnOver(const CStoreable* pObject)
{
    std::vector<int> arrNumbers;
    for (const SDrawnMarker& drawn : s_arrLastDrawn) {
        if (pObject && drawn.m_pObject == pObject)
            arrNumbers.push_back(drawn.m_nNumber);
    }
    return arrNumbers;
}

int ChooseCrosshairMarker(int nActionState, const SCursorTargets& targets, int& nOther, int& bSpell)
{
    int nMarker = -1;
    if (!targets.m_bAlternateAim && nActionState == HERO_STATE_AIMING)
        nMarker = MARKER_WEAPON_CROSSHAIR;
    else if (nActionState == HERO_STATE_AIMING_ALT)
        nMarker = MARKER_SPELL_CROSSHAIR;
    bSpell = nMarker == MARKER_SPELL_CROSSHAIR;
    nOther = nMarker < 0 ? -1 : nMarker + 1;
    if (nMarker >= 0 && targets.m_pAimTarget && targets.m_nAimMarker == nOther)
        std::swap(nMarker, nOther);
    return nMarker;
}

int ChooseUnitLevelMarkers(CStoreable& object, CHero* pHero, int (&anMarkers)[2])
{
    if (!pHero || !pHero->IsSlot8WeaponDrawn() || !IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE) ||
        !object.HasFlag(OBJECT_FLAG_ALIVE))
        return 0;
    auto& unit = static_cast<CUnitBase&>(object);
    if (!CPartyNumsArray::Intersects(unit.GetPartyNums(), pHero->GetPartyNums()))
        return 0;
    int nCount = 0;
    if (!(unit.GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_NO_STRIKE_MARK) &&
        IsClassIdOf(unit.GetClassId(), CLASS_ID_UNIT) &&
        GetCombatRules().CheckAction(static_cast<CUnit&>(unit), RULES_ACTION_THIRD_WEAPON_ATTACK, 0, pHero))
        anMarkers[nCount++] = MARKER_UNIT_STRIKE;
    anMarkers[nCount++] = MARKER_UNIT_LEVEL_FIRST + GetAttackLevelToReach(&unit, pHero);
    return nCount;
}

int ChooseObjectMarkers(CStoreable& object, CHero* pHero, const SCursorTargets& targets, SObjectMarker (&arrMarkers)[2])
{
    const bool bLivingUnit = IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE) && object.HasFlag(OBJECT_FLAG_ALIVE);
    const int nTeam = bLivingUnit ? TeamIndexOf(object) : -1;
    if (nTeam >= 0 && nTeam < MARKER_TEAM_COUNT) {
        arrMarkers[0] = {MARKER_TEAM_FIRST + nTeam, false};
        return 1;
    }
    int anLevelMarkers[2];
    const int nLevelMarkers = ChooseUnitLevelMarkers(object, pHero, anLevelMarkers);
    for (int i = 0; i < nLevelMarkers; ++i)
        arrMarkers[i] = {anLevelMarkers[i], true};
    if (nLevelMarkers > 0)
        return nLevelMarkers;
    // The crosshair's second forms are drawn by the crosshair, not over the target.
    const int nAim = targets.m_nAimMarker;
    const bool bCrosshairShowsAim =
        nAim == MARKER_SPELL_CROSSHAIR_ALT || (nAim == MARKER_WEAPON_CROSSHAIR_ALT && !targets.m_bAlternateAim);
    if (&object == targets.m_pAimTarget && nAim >= 0 && !bCrosshairShowsAim) {
        arrMarkers[0] = {nAim, false};
        return 1;
    }
    if (&object == targets.m_pPointerTarget && targets.m_nPointerMarker >= 0) {
        arrMarkers[0] = {targets.m_nPointerMarker, false};
        return 1;
    }
    if (&object == pHero && bLivingUnit && PresentationVars().LevelUpMarker &&
        GetPresentationState().m_nLevelUpTicks > 0) {
        arrMarkers[0] = {MARKER_LEVEL_UP, true};
        return 1;
    }
    return 0;
}

void ChooseUnitMarkers(CStoreable& object, bool bScreenSpace)
{
    if (!InterfaceSwitches().m_bMarkers)
        return;
    SObjectMarker arrMarkers[2];
    const int nCount = ChooseObjectMarkers(object, GetLocalHero(), GetUserInterface().GetCursorTargets(), arrMarkers);
    for (int i = 0; i < nCount; ++i)
        DrawObjectMarker(arrMarkers[i].m_nNumber, object, bScreenSpace, arrMarkers[i].m_bAtTop);
}

void DrawSelectionMarker(const CStoreable& object, int nNumber)
{
    // The anchor in the object's own frame: its select locator as stored, else the top of its box.
    float afAnchor[3] = {0.0f, 0.0f, 0.0f};
    if (const CGameMeshParams* pParams = object.GetEntityHolder().GetMeshParams()) {
        afAnchor[2] = float(pParams->unionBox.top);
        for (const CGameMeshParams::SSlot& slot : pParams->slots) {
            if (slot.locatorKind == LOCATOR_SELECT) {
                afAnchor[0] = float(slot.x);
                afAnchor[1] = float(slot.y);
                afAnchor[2] = float(slot.z);
                break;
            }
        }
    }
    const CSPoint3D& p = object.GetPosition();
    const uint8_t* pDir = object.GetDirection();
    PushDrawMatrix();
    SetDrawMatrixPosition(float(p.x) / WORLD_UNITS_PER_SQUARE, float(p.y) / WORLD_UNITS_PER_SQUARE,
                          float(p.z) / WORLD_UNITS_PER_SQUARE);
    SetDrawMatrixAngles(pDir[2], pDir[1], pDir[0]);
    UpdateDrawWorldViewProj();
    c_VECTOR vScreen{afAnchor[0] / WORLD_UNITS_PER_SQUARE, afAnchor[1] / WORLD_UNITS_PER_SQUARE,
                     afAnchor[2] / WORLD_UNITS_PER_SQUARE, 1.0f};
    ProjectDrawPointToScreen(vScreen, 1);
    PopDrawMatrix();
    float afEye[3] = {};
    GetCameraEyePoint(afEye[0], afEye[1], afEye[2]);
    const float fDistance = ApproxLength3(std::fabs(afEye[0] - float(p.x) / WORLD_UNITS_PER_SQUARE),
                                          std::fabs(afEye[1] - float(p.y) / WORLD_UNITS_PER_SQUARE),
                                          std::fabs(afEye[2] - float(p.z) / WORLD_UNITS_PER_SQUARE)) /
                            SELECTION_DISTANCE_UNIT;
    DrawSelectionQuads(SelectionMarkerQuads(vScreen.x, vScreen.y, fDistance, GetScreenWidth(), nNumber));
}

void DrawWorldMarkers(const std::vector<CStoreable*>& arrCandidates)
{
    // Only a crosshair drawn in this frame corrects the aim.
    SetCameraAimCorrection(0);
    if (!InterfaceSwitches().m_bMarkers)
        return;
    // The editor marks the object under the pointer with the selection bar and draws nothing else. No
    // object carries an editor number, so the bar stands alone.
    if (GetSession().m_nGameKind == GAME_KIND_STILL) {
        for (CStoreable* pCandidate : arrCandidates) {
            if (pCandidate == GetHoveredObject() && pCandidate->HasFlag(OBJECT_FLAG_LINKED))
                DrawSelectionMarker(*pCandidate, -1);
        }
        return;
    }
    CHero* pHero = GetLocalHero();
    for (CStoreable* pCandidate : arrCandidates) {
        if (pCandidate != pHero && pCandidate->HasFlag(OBJECT_FLAG_LINKED))
            ChooseUnitMarkers(*pCandidate, true);
    }
    if (pHero) {
        ChooseUnitMarkers(*pHero, true);
        if (pHero->HasFlag(OBJECT_FLAG_ALIVE))
            DrawCrosshair(*pHero, GetUserInterface().GetCursorTargets());
    }
    DrawHurtEffect();
}
