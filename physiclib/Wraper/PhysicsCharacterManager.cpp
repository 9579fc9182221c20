/*
 * Owns the list of physics characters and drives the hero through a tick. m_pHero is a second
 * pointer to an entry of that list, so creation and deletion must keep the two in step. A move
 * probes the ground and displaces the controller; FinishHeroMove then shifts current to previous
 * and reads the new position, and the draw calls blend between the two. ResetLevelPhysics clears
 * the level's contents but keeps the hero and his controller.
 */
#include "physiclib/Wraper/PhysicsCharacterManager.h"

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSceneProbes.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsDynamicElements.h"
#include "physiclib/Wraper/TerrainSoupManager.h"
#include "physiclib/Wraper/WorldScale.h"
#include "platform/physics/PhysicsCharacterController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

// The hero's capsule: the radius and height ratio when none is given, cos 75 degrees as the steepest
// walkable slope, the skin kept to surfaces and the highest step climbed.
constexpr float HERO_DEFAULT_RADIUS = 3.5f;
constexpr float HERO_HEIGHT_PER_RADIUS = 8.5f;
constexpr float HERO_SLOPE_LIMIT_ANGLE = 1.3089969f;
constexpr float HERO_SKIN_WIDTH = 2.0f;
constexpr float HERO_STEP_OFFSET = 5.0f;
// How far the hero's raise lifts its controller, and lowers its drawn position, at 100 per cent.
constexpr float RAISE_LIFT = 42.85f;
constexpr float RAISE_DRAW_DROP = 15.36f;
// Milliseconds of a game tick, for the drawing blend.
// A hero drawn deeper than this under its ground is put back on it.
constexpr float SINK_LIMIT = 35.0f;
// Spreads the clean-up over several calls instead of deleting a crowd at once.
constexpr int FAR_REMOVALS_PER_CALL = 2;
// The ground must be at least this level (normal z) for a jump.
constexpr float JUMP_GROUND_NORMAL_Z = 0.7f;

// In world units. The hero's level width and the clamping of his position both derive from it, so
// it must be set when a level of another size loads.
int s_nLevelSize = 32768;
CPhysicsCharacterManager* s_pInstance = nullptr;

float RaiseOf(const CPhysicsCharacterHero* pHero)
{
    // Accepts a missing hero as no raise; 50 per cent gives 0.5.
    return pHero ? static_cast<float>(pHero->m_nRaisePercent) * 0.01f : 0.0f;
}

} // namespace

int GetPhysicsLevelSize()
{
    return s_nLevelSize;
}

void SetPhysicsLevelSize(int nSize)
{
    s_nLevelSize = nSize;
}

CPhysicsCharacterManager& CPhysicsCharacterManager::GetInstance()
{
    // Made on first use, so a call after DeleteInstance quietly starts a new, empty manager.
    if (!s_pInstance)
        s_pInstance = new CPhysicsCharacterManager;
    return *s_pInstance;
}

void CPhysicsCharacterManager::DeleteInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CPhysicsCharacterManager::~CPhysicsCharacterManager()
{
    // The hero's controller is destroyed along with him, so the lock is held throughout.
    CPhysicsLockScope lock;
    DeleteAllCharacters();
}

CPhysicsCharacter* CPhysicsCharacterManager::MakeCharacter(int nOwnerId, int nKind, const c_VECTOR& position,
                                                           float fRadius, float fLength, int nHeading, int nCount)
{
    // The caller takes ownership of the result; an unknown kind gives null. A blocker's heading
    // isn't applied here but by the SetCharacterPosition call that follows in CreateCharacter.
    switch (nKind) {
    case PHYSICAL_KIND_HERO: {
        SCharacterControllerDesc desc;
        desc.adPosition[0] = position.x;
        desc.adPosition[1] = position.y;
        desc.adPosition[2] = position.z;
        desc.fRadius = fRadius > 0 ? fRadius : HERO_DEFAULT_RADIUS;
        desc.fHeight = fRadius > 0 ? fRadius * HERO_HEIGHT_PER_RADIUS : HERO_HEIGHT_PER_RADIUS;
        // The limit is passed as a cosine, about 0.26, not as an angle.
        desc.fSlopeLimit = std::cos(HERO_SLOPE_LIMIT_ANGLE);
        desc.fSkinWidth = HERO_SKIN_WIDTH;
        desc.fStepOffset = HERO_STEP_OFFSET;
        auto* pHero = new (std::nothrow) CPhysicsCharacterHero(nOwnerId);
        if (pHero) {
            // SetController refuses owners other than 0, which CreateCharacter has already ruled
            // out for the hero kind.
            pHero->SetController(std::make_unique<CPhysicsCharacterController>(GetMainPhysicsScene(), desc));
            ++m_nControllers;
            m_pHero = pHero;
        }
        return pHero;
    }
    case PHYSICAL_KIND_NPC:
        return new (std::nothrow) CPhysicsCharacterNPC(nOwnerId, fRadius);
    case PHYSICAL_KIND_HORSE: {
        auto* pHorse = new (std::nothrow) CPhysicsCharacterHorse(nOwnerId, fRadius, fLength);
        if (pHorse)
            pHorse->SetDirection(static_cast<uint8_t>(nHeading));
        return pHorse;
    }
    case PHYSICAL_KIND_BLOCKER:
        return new (std::nothrow) CPhysicsBlocker(nOwnerId, fRadius, fLength, nCount);
    default:
        return nullptr;
    }
}

void CPhysicsCharacterManager::CreateCharacter(int nOwnerId, int nKind, const c_VECTOR& position, float fRadius,
                                               float fLength, int nHeading, int nCount)
{
    // A second hero would leave the first one's controller orphaned in the list: refused like any
    // other owner that has a character.
    if (nOwnerId < 0 || HasCharacter(nOwnerId))
        return;
    if (m_nControllers > MAX_CONTROLLERS) {
        REPORT_ERROR("PhysX: trying to create to more than 512 character controllers!!!");
        return;
    }
    // SetCharacterPosition takes the lock again while this one is held, so lock scopes must be
    // able to nest on one thread.
    CPhysicsLockScope lock;
    if (nKind == PHYSICAL_KIND_HERO && nOwnerId != 0) {
        REPORT_ERROR("PhysX: cannot create character controller!!!");
        return;
    }
    CPhysicsCharacter* pCharacter = MakeCharacter(nOwnerId, nKind, position, fRadius, fLength, nHeading, nCount);
    if (!pCharacter) {
        REPORT_ERROR("PhysX: cannot set character controller!!!");
        return;
    }
    // Must come before the positioning, which looks the character up by its id.
    m_arrCharacters.Add(pCharacter);
    SetCharacterPosition(position, nOwnerId, nHeading);
}

void CPhysicsCharacterManager::DeleteCharacterAt(int nIndex)
{
    CPhysicsCharacter* pCharacter = m_arrCharacters[nIndex];
    // The pointer is cleared before the delete, so m_pHero never refers to a destroyed hero. Only
    // he counts as a controller.
    if (pCharacter == m_pHero) {
        m_pHero = nullptr;
        --m_nControllers;
    }
    m_arrCharacters.RemoveAt(nIndex);
    delete pCharacter;
}

void CPhysicsCharacterManager::RemoveCharacter(int nOwnerId)
{
    const int nIndex = IndexOfCharacter(nOwnerId);
    if (nIndex >= 0)
        DeleteCharacterAt(nIndex);
}

CPhysicsCharacter* CPhysicsCharacterManager::FindCharacter(int nOwnerId) const
{
    // The hero is answered from the pointer without a search, so id 0 gives null whenever m_pHero
    // is null.
    if (nOwnerId == 0)
        return m_pHero;
    const int nIndex = IndexOfCharacter(nOwnerId);
    return nIndex >= 0 ? m_arrCharacters[nIndex] : nullptr;
}

int CPhysicsCharacterManager::HasCharacter(int nOwnerId) const
{
    return FindCharacter(nOwnerId) != nullptr;
}

int CPhysicsCharacterManager::IndexOfCharacter(int nOwnerId) const
{
    for (int i = 0; i < m_arrCharacters.GetSize(); ++i) {
        if (m_arrCharacters[i]->GetOwnerId() == nOwnerId)
            return i;
    }
    return -1;
}

void CPhysicsCharacterManager::PlaceCharacter(CPhysicsCharacter& character, const c_VECTOR& position)
{
    // All four positions are set alike, or the blend would draw the character gliding over from
    // its old place.
    character.m_requested = character.m_current = character.m_previous = character.m_drawn = position;
    if (&character != m_pHero)
        return;
    m_pHero->ProbeGround();
    if (CPhysicsCharacterController* pController = m_pHero->GetController()) {
        const double adAt[3] = {position.x, position.y, position.z};
        pController->SetPosition(adAt);
    }
}

void CPhysicsCharacterManager::SetCharacterPosition(const c_VECTOR& position, int nOwnerId, int nHeading)
{
    CPhysicsCharacter* pCharacter = nOwnerId >= 0 ? FindCharacter(nOwnerId) : nullptr;
    if (!pCharacter)
        return;
    CPhysicsLockScope lock;
    c_VECTOR raised = position;
    // The hero's raise is added for whichever character is placed, not just for him: at 50 per
    // cent z grows by 21.4.
    raised.z += RaiseOf(m_pHero) * RAISE_LIFT;
    const int nKind = pCharacter->GetKind();
    // The cast below holds for both kinds because a blocker derives from the horse class. Both
    // need their axis turned along with the position.
    if (nKind == PHYSICAL_KIND_HORSE || nKind == PHYSICAL_KIND_BLOCKER) {
        pCharacter->m_requested = pCharacter->m_current = pCharacter->m_previous = pCharacter->m_drawn = raised;
        static_cast<CPhysicsCharacterHorse*>(pCharacter)->SetDirection(static_cast<uint8_t>(nHeading));
        return;
    }
    PlaceCharacter(*pCharacter, raised);
}

void CPhysicsCharacterManager::ResetCharacters()
{
    // Runs backwards, so a removal doesn't shift the entries still to be visited.
    for (int i = m_arrCharacters.GetSize() - 1; i >= 0; --i) {
        if (m_arrCharacters[i] != m_pHero)
            DeleteCharacterAt(i);
    }
}

void CPhysicsCharacterManager::RemoveFarCharacters()
{
    if (!m_pHero)
        return;
    const c_VECTOR& hero = m_pHero->m_current;
    int nRemoved = 0;
    // The index stays where it is after a removal, because the next entry moves into the freed
    // place.
    for (int i = 0; i < m_arrCharacters.GetSize() && nRemoved < FAR_REMOVALS_PER_CALL;) {
        const CPhysicsCharacter* pCharacter = m_arrCharacters[i];
        if (pCharacter->GetOwnerId() != 0 &&
            (std::fabs(pCharacter->m_current.x - hero.x) > REACH || std::fabs(pCharacter->m_current.y - hero.y) > REACH)) {
            DeleteCharacterAt(i);
            ++nRemoved;
        } else {
            ++i;
        }
    }
}

void CPhysicsCharacterManager::DeleteAllCharacters()
{
    while (m_arrCharacters.GetSize() > 0)
        DeleteCharacterAt(m_arrCharacters.GetSize() - 1);
}

void CPhysicsCharacterManager::MoveHero(const c_VECTOR& displacement)
{
    if (!m_pHero)
        return;
    m_pHero->ProbeGround();
    // Run before the choice below, because it decides whether the hero swims during this very
    // move.
    m_pHero->GetWaterAdjust();
    if (m_pHero->m_bSwimming)
        m_pHero->MoveBy(displacement);
    else
        m_pHero->Move(displacement, 0, 0, -100, -100);
}

void CPhysicsCharacterManager::MoveHeroSteered(const c_VECTOR& displacement, int bSlow, int /*bIgnored*/, float x,
                                               float y)
{
    if (!m_pHero)
        return;
    m_pHero->ProbeGround();
    // Takes the walking path even for a swimmer. The water flags are still renewed, inside Move.
    m_pHero->Move(displacement, 1, bSlow, x, y);
}

void CPhysicsCharacterManager::StartTick()
{
    // Call this when a tick begins: GetHeroWorldPosition adds frame times to the clock until the
    // next reset.
    m_fTickTime = 0;
    m_fBlend = 0;
}

void CPhysicsCharacterManager::FinishHeroMove()
{
    if (!m_pHero || !m_pHero->GetController())
        return;
    // The old current position has to be saved before the controller's replaces it. A second call
    // without a move between them would make both equal and the drawn hero stand still.
    m_pHero->m_previous = m_pHero->m_drawn = m_pHero->m_current;
    const double* p = m_pHero->GetController()->GetPosition();
    m_pHero->m_current = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 0};
}

int CPhysicsCharacterManager::GetHeroWorldPosition(float fMilliseconds, c_VECTOR& out, c_VECTOR& outClamped)
{
    out = outClamped = {};
    if (!m_pHero)
        return 0;
    CPhysicsCharacterHero& hero = *m_pHero;
    // Adds the frame's time to the tick clock, so call this once per frame. Half a tick draws the
    // hero midway between previous and current; past a full tick he waits at current.
    m_fTickTime += fMilliseconds;
    m_fBlend = std::clamp(m_fTickTime / TICK_MILLISECONDS, 0.0f, 1.0f);
    hero.m_drawn = BlendedHeroPoint(m_fBlend);
    bool bSunk = false;
    out = HeroWorldPoint(hero.m_drawn, bSunk);
    // Just inside the level's far edge, so that the clamped position never equals the level size.
    // The other result keeps the raw position.
    const float fEdge = static_cast<float>(s_nLevelSize) - 0.1f;
    outClamped = out;
    outClamped.x = std::clamp(out.x, 0.0f, fEdge);
    outClamped.y = std::clamp(out.y, 0.0f, fEdge);
    if (bSunk) {
        c_VECTOR back = hero.m_drawn;
        const float fGround = hero.m_fGroundValue - HERO_Z_OFFSET;
        // Reverses the height conversion of HeroWorldPoint and adds the raise, as
        // SetCharacterPosition does. The hero goes back to the ground where he is drawn, and his
        // controller is moved there too.
        back.z = (fGround + HERO_Z_OFFSET - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD + RaiseOf(m_pHero) * RAISE_LIFT;
        CPhysicsLockScope lock;
        PlaceCharacter(hero, back);
    }
    return 1;
}

bool CPhysicsCharacterManager::GetHeroDrawPosition(float fMilliseconds, c_VECTOR& out) const
{
    out = {};
    if (!m_pHero)
        return false;
    bool bSunk = false;
    // Here the time is counted from the start of the tick, not from the last frame. Neither the
    // clock nor the hero changes, so this may be called any number of times; a sunken hero is only
    // drawn on the ground, not put back.
    out = HeroWorldPoint(BlendedHeroPoint(std::clamp(fMilliseconds / TICK_MILLISECONDS, 0.0f, 1.0f)), bSunk);
    return true;
}

c_VECTOR CPhysicsCharacterManager::BlendedHeroPoint(float fBlend) const
{
    // Reads the hero without a test, so callers must have checked that there is one.
    const c_VECTOR& a = m_pHero->m_previous;
    const c_VECTOR& b = m_pHero->m_current;
    return {a.x + (b.x - a.x) * fBlend, a.y + (b.y - a.y) * fBlend, a.z + (b.z - a.z) * fBlend, a.w + (b.w - a.w) * fBlend};
}

c_VECTOR CPhysicsCharacterManager::HeroWorldPoint(const c_VECTOR& physics, bool& bSunk) const
{
    const float fRaise = RaiseOf(m_pHero);
    float fWorldZ = physics.z * WORLD_PER_PHYSICS - HERO_Z_OFFSET + WORLD_Z_ORIGIN;
    const float fGround = m_pHero->m_fGroundValue - HERO_Z_OFFSET;
    // With the ground at 100 a height of 66 is kept, while 64 is flagged and drawn at 100. The
    // raise is subtracted only after this test, so it never counts as sinking.
    bSunk = fWorldZ < fGround - SINK_LIMIT;
    if (bSunk)
        fWorldZ = fGround;
    return {physics.x * WORLD_PER_PHYSICS, physics.y * WORLD_PER_PHYSICS, fWorldZ - fRaise * RAISE_DRAW_DROP, 0};
}

void CPhysicsCharacterManager::Jump_()
{
    if (!m_pHero) {
        REPORT_ERROR("PhysX: CPhysicsCharacterManager::Jump_( %i ) - character not exists!!!", 0);
        return;
    }
    if (m_pHero->m_fLastNormalZ > JUMP_GROUND_NORMAL_Z)
        m_pHero->RequestJump();
}

void ResetLevelPhysics()
{
    CPhysicsLockScope lock;
    CTerrainSoupManager::GetInstance().Clear();
    CreatePhysicsDynamicElementManager();
    DeleteAllElements();
    CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    // Removes everyone but the hero, whose state and statistics are then reset in place. His
    // position isn't touched, so he has to be placed anew in the next level.
    manager.ResetCharacters();
    if (CPhysicsCharacterHero* pHero = manager.GetHero()) {
        pHero->Reset();
        pHero->ResetStatistics();
    }
}
