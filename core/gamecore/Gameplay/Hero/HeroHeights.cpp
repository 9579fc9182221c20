// The hero's drawn base height and head heights, measured from its character mesh in fixed poses. Posing
// the mesh is costly, so each value is measured once, on first demand, and kept for the hero's lifetime.
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Movement/UnitMove.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/Session.h"

namespace {

constexpr int GAME_RULES_WORD_RIDING_LIFT = 75;
constexpr const char* HEAD_LOCATOR = "Head";
constexpr const char* FOOT_LOCATOR = "LeftFoot";
// The poses (animations of the hero's table): standing, sneaking, sitting on a mount, riding.
constexpr int POSE_STANDING = 0;
constexpr int POSE_SNEAKING = 31;
constexpr int POSE_ON_MOUNT = 84;
constexpr int POSE_RIDING = 209;

} // namespace

int GetRidingLift()
{
    return GetGameRulesParams().GetInt(GAME_RULES_WORD_RIDING_LIFT) * GetSession().m_nDayStatePercent / 100;
}

int CHero::GetBaseHeight()
{
    if (m_nFootOffset == HERO_HEIGHT_UNKNOWN) {
        int32_t nFoot = 0;
        if (!GetCharacterMesh().MeasureLocatorHeight(FOOT_LOCATOR, POSE_STANDING, nFoot))
            return 0;
        m_nFootOffset = -nFoot;
    }
    const CUnitMove* pCtrl = GetMoveCtrl();
    return pCtrl && pCtrl->IsRiding() ? m_nFootOffset + GetRidingLift() : m_nFootOffset;
}

// Ground fitting asks through a const interface; the caches it fills are not part of the hero's state
// that callers see change.
int CHero::GetHeightOffset() const
{
    return const_cast<CHero*>(this)->GetBaseHeight();
}

void CHero::RefreshLook(int a, int b)
{
    CUnit::RefreshLook(a, b);
    for (const CRef<CDynamic>& pCompanion : m_apCompanions)
        if (pCompanion)
            pCompanion->RefreshLook(a, b);
    if (m_nFootOffset != HERO_HEIGHT_UNKNOWN || !(GetCharacterMesh().flags & CHARACTER_BUILT))
        return;
    GetBaseHeight();
    GetHeadHeightFrame0();
    SetFlags(GetFlags() | OBJECT_FLAG_POSITION_CHANGED);
    UpdateEntityTransform();
}

int CHero::CachedHeadHeight(int32_t& nCache, int nAnimation, bool bAboveFoot)
{
    if (nCache == HERO_HEIGHT_UNKNOWN) {
        SCharacterMesh& mesh = GetCharacterMesh();
        int32_t nHead = 0, nFoot = 0;
        if (!mesh.MeasureLocatorHeight(HEAD_LOCATOR, nAnimation, nHead) ||
            (bAboveFoot && !mesh.MeasureLocatorHeight(FOOT_LOCATOR, nAnimation, nFoot)))
            return 0;
        nCache = nHead - nFoot;
    }
    return GetBaseHeight() + nCache;
}

int CHero::GetHeadHeightFrame0()
{
    return CachedHeadHeight(m_nHeadHeight0, POSE_STANDING, false);
}

int CHero::GetHeadHeightFrame31()
{
    return CachedHeadHeight(m_nHeadHeight31, POSE_SNEAKING, false);
}

int CHero::GetHeadAboveFootFrame84()
{
    return CachedHeadHeight(m_nHeadAboveFoot84, POSE_ON_MOUNT, true);
}

int CHero::GetHeadHeightFrame209()
{
    return CachedHeadHeight(m_nHeadHeight209, POSE_RIDING, false);
}

bool CHero::GetPoseHeadHeight(int& nHead)
{
    const CUnitMove* pCtrl = GetMoveCtrl();
    if (pCtrl && pCtrl->IsRiding())
        nHead = GetHeadHeightFrame209();
    else if (GetMount())
        nHead = GetHeadAboveFootFrame84();
    else if (IsSlot8WeaponDrawn())
        nHead = GetHeadHeightFrame31();
    else
        return false;
    return true;
}

int CHero::GetPoseHeadShift()
{
    int nHead = 0;
    return GetPoseHeadHeight(nHead) ? nHead - GetHeadHeightFrame0() : 0;
}
