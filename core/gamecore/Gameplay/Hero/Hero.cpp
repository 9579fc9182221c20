/*
 * Runs the hero's side of a unit: its stored form, its bound effect companions and the work it
 * adds to each turn. In a turn the local controller is synchronised first, replayed moves are
 * applied next, and the base unit then acts; effects, sounds and companion visibility follow from
 * the state this leaves behind. The hero owns its local and talk controllers through their setters
 * and holds counted references to the companions and the attached object. Level and player events
 * go to the base class first and are then passed on to the companions. Storing and loading must
 * keep the same field order, with version gates for fields that older archives lack.
 */
#include "gamecore/Gameplay/Hero/Hero.h"

#include <algorithm>

#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/HouseCeilingPlane.h"
#include "gamecore/Gameplay/Movement/LocalHorseCtrl.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/StoredValue.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CHero, CHero::CLASS_ID);

namespace {

// The screen display's title line, and how long a notice to the hero's player stays on it (ticks).
constexpr int SCREEN_LINE_TITLE = 1;
constexpr int HERO_NOTICE_TICKS = 120;

// The versions that added fields: the tags (1.4), the first three companions (1.5), the last order's
// number (1.6), the last three companions (1.11), the trade state (1.12), the day percent (1.27), the
// weight cache (1.28) and the step-sound delay (1.29).
constexpr uint32_t VERSION_TAGS = HeroArchiveVersion(4);
constexpr uint32_t VERSION_COMPANIONS = HeroArchiveVersion(5);
constexpr uint32_t VERSION_COMMAND_NUMBER = HeroArchiveVersion(6);
constexpr uint32_t VERSION_SIX_COMPANIONS = HeroArchiveVersion(11);
constexpr uint32_t VERSION_TRADE = HeroArchiveVersion(12);
constexpr uint32_t VERSION_DAY_PERCENT = HeroArchiveVersion(27);
constexpr uint32_t VERSION_WEIGHT = HeroArchiveVersion(28);
constexpr uint32_t VERSION_STEP_SOUND = HeroArchiveVersion(29);
// The animations of rising into a raised posture and of sinking back out of it.
constexpr int ANIM_POSTURE_RISE = 209;
constexpr int ANIM_POSTURE_SINK = 210;
// Turns from the end of a jump to its landing step.
constexpr uint8_t LANDING_STEP_DELAY = 4;
// The companions that show the hero's state: in deep water moving, riding and moving, in shallow water,
// in deep water standing, riding and standing; and the params word of the water depth that counts deep.
constexpr int COMPANION_DEEP_WATER_MOVING = 1;
constexpr int COMPANION_RIDING_MOVING = 2;
constexpr int COMPANION_SHALLOW_WATER = 3;
constexpr int COMPANION_DEEP_WATER = 4;
constexpr int COMPANION_RIDING_STILL = 5;
constexpr int HERO_WORD_WATER_DEPTH_LIMIT = 75;
// The sound slot that loops while the hero moves near an object one can touch.
constexpr int HERO_SOUND_PROXIMITY = 14;
// The rest animations that replay bit 2 picks: standing, ready, sneaking.
constexpr int ANIM_REPLAY_IDLE = 211;
constexpr int ANIM_REPLAY_READY_IDLE = 212;
// These three numbers must stay consecutive, because UpdateSpeedEffect tests for them as the range
// 211 to 213.
constexpr int ANIM_REPLAY_SNEAK_IDLE = 213;
// The game rules' speed effect: from a mean step of FROM units per turn the hero's own companion shows,
// scaled from LOW_SCALE per cent up to HIGH_SCALE at TO units and above. Only on the two grounds that
// throw up dust (step sounds 1 and 6).
constexpr int GAME_RULES_WORD_SPEED_EFFECT_FROM = 17;
constexpr int GAME_RULES_WORD_SPEED_EFFECT_LOW_SCALE = 18;
constexpr int GAME_RULES_WORD_SPEED_EFFECT_TO = 19;
constexpr int GAME_RULES_WORD_SPEED_EFFECT_HIGH_SCALE = 20;
constexpr int STEP_SOUND_SPEED_GROUND_A = 1;
constexpr int STEP_SOUND_SPEED_GROUND_B = 6;
// Hero params words: the effects made where the hero lands and where it gets on a mount (params ids, 0
// for none).
constexpr int HERO_WORD_LANDING_EFFECT = 91;
constexpr int HERO_WORD_MOUNT_EFFECT = 92;
// The landing shows four turns into the landing wait; its sound is the ground's step entry + 21.
constexpr uint8_t LANDING_WAIT_TURNS = 200 - 4;
// Added to the ground's step slot: ground 6 gives sound slot 27.
constexpr int LANDING_SOUND_FIRST = 21;
constexpr int HERO_REMARK_LANDING = 21;
// Unit flag: the mount effect of this time on a mount has been made.
constexpr uint32_t UNIT_MOUNT_EFFECT_MADE = 0x400000;

bool Gate(const CSArchive& archive, uint32_t nVersion)
{
    return IsArchiveVersionAtLeast(archive, nVersion);
}

void WriteTag(CSArchive& archive, const char* szTag)
{
    CSStringA(szTag).Write(archive);
}

// The tag is read only to move past it; its text is not compared with what WriteTag wrote.
void SkipTag(CSArchive& archive)
{
    CSStringA strTag;
    strTag.Read(archive);
}

// The length comes from the array type and is not stored, so changing the size of such an array
// changes the archive layout.
template <size_t N> void WriteInts(CSArchive& archive, const int32_t (&anValues)[N])
{
    for (int32_t nValue : anValues)
        archive.WriteI32(nValue);
}

template <size_t N> void ReadInts(CSArchive& archive, int32_t (&anValues)[N])
{
    for (int32_t& nValue : anValues)
        archive.ReadI32(nValue);
}

void WritePoint(CSArchive& archive, const CSPoint3D& point)
{
    for (int32_t nValue : {point.x, point.y, point.z})
        archive.WriteI32(nValue);
}

void ReadPoint(CSArchive& archive, CSPoint3D& point)
{
    int32_t x = 0, y = 0, z = 0;
    archive.ReadI32(x);
    archive.ReadI32(y);
    archive.ReadI32(z);
    point = {x, y, z};
}

} // namespace

CHero::CHero()
{
    m_mapAttributes.InitHashTable(17);
    // A new hero runs.
    SetGaitFlags(GAIT_RUN);
}

// The setters delete the controllers, and the local one takes the horse controller with it. The
// attached object is released directly, since ReleaseAttachedObject would also change the hero's
// sleep.
CHero::~CHero()
{
    SetLocalHeroCtrl(nullptr);
    SetTalkCtrl(nullptr);
    for (int i = HERO_COMPANIONS - 1; i >= 0; --i)
        m_apCompanions[i].Release();
    m_pAttachedObject.Release();
}

// Takes ownership of the controller and deletes the previous one, but passing the current pointer
// again deletes nothing. The horse controller exists just as long as there is a local controller,
// and it survives the change from one local controller to another.
void CHero::SetLocalHeroCtrl(CLocalHeroCtrl* pCtrl)
{
    if (m_pLocalHeroCtrl != pCtrl)
        delete m_pLocalHeroCtrl;
    m_pLocalHeroCtrl = pCtrl;
    if (!pCtrl)
        m_pLocalHorseCtrl.reset();
    else if (!m_pLocalHorseCtrl)
        m_pLocalHorseCtrl = std::make_unique<CLocalHorseCtrl>();
}

// Keeps the horse controller on the current mount: it detaches after dismounting, attaches again
// when the mount has changed and ticks only while there is a mount.
void CHero::UpdateLocalRiding()
{
    CUnitBase* pMount = GetMount();
    if (!m_pLocalHorseCtrl)
        return;
    if (!pMount) {
        if (m_pLocalHorseCtrl->GetUnit())
            m_pLocalHorseCtrl->Detach();
        return;
    }
    if (m_pLocalHorseCtrl->GetUnit() != pMount)
        m_pLocalHorseCtrl->Attach(pMount);
    m_pLocalHorseCtrl->Tick();
}

// Picking up is tried before opening, so an object that allows both is picked up. A storage that
// is already being opened counts as success and gives no notice.
bool CHero::UseObject(CStoreable* pObject)
{
    bool bOverLimit = false;
    if (m_Items.CanPickUpObject(pObject, false, bOverLimit)) {
        m_Items.PickUpObject(pObject);
        return true;
    }
    bool bOpening = false;
    if (pObject && (m_Items.OpenStorage(pObject, false, bOpening) || bOpening))
        return true;
    TellLocalPlayer("translateUnablePickupObject");
    return false;
}

// Does nothing for a hero without a local controller, without a screen to show the line or when
// the key has no text.
void CHero::TellLocalPlayer(const char* szKey) const
{
    CSStringW strText;
    IScreenNotices* pHost = GetScreenNotices();
    if (m_pLocalHeroCtrl && pHost && CTranslator::GetText(szKey, strText))
        pHost->SetScreenDisplayLine(SCREEN_LINE_TITLE, strText, HERO_NOTICE_TICKS, {});
}

// Takes ownership in the same way as SetLocalHeroCtrl; null just deletes the current one.
void CHero::SetTalkCtrl(CHeroTalkCtrl* pCtrl)
{
    if (m_pTalkCtrl != pCtrl)
        delete m_pTalkCtrl;
    m_pTalkCtrl = pCtrl;
}

// Installs a CUnitHero as move controller. MovesByReplays recognises that class, so a hero with
// neither an online user nor a local controller then counts as replayed outside network games too.
void CHero::UseReplayMovement()
{
    CRef<CUnitMove> pCtrl(new CUnitHero(GetRadius()));
    SetMoveCtrl(pCtrl.Get());
    UpdateMoveSpeed();
    pCtrl->SetOwner(this);
}

bool CHero::MovesByReplays() const
{
    // This test comes first, so a hero with an online user number is never moved by replays,
    // whatever its controller.
    if (m_nOnlineUser >= 0)
        return false;
    // In a network game the local hero too follows its own position commands, on every copy in the
    // same turn; its controller walks it ahead of them.
    if (m_pLocalHeroCtrl)
        return GetSession().m_bNetworkGame != 0;
    const CUnitMove* pCtrl = GetMoveCtrl();
    return (GetSession().m_bNetworkGame && GetPlayerIndexOfHero(this) >= 0) ||
           (pCtrl && pCtrl->GetClassId() == CUnitHero::CLASS_ID);
}

// ---- stored form ----

void CHero::Store(CSArchive& archive)
{
    // Load expects this order: tag, look, base unit, tag, hero fields.
    WriteTag(archive, "CHero_Store_1");
    archive.WriteI32(m_nBodyVariant);
    WriteInts(archive, m_anLookParts);
    WriteInts(archive, m_anLookValues);
    m_afLookA.Store(archive);
    m_afLookB.Store(archive);
    CUnit::Store(archive);
    WriteTag(archive, "CHero_Store_2");
    StoreHeroFields(archive);
}

// Writes the newest layout without any gates. A new field belongs at the end, with a new version
// constant and a gated read in LoadHeroFields, or older archives will be read out of step.
void CHero::StoreHeroFields(CSArchive& archive)
{
    CHeroItems& items = m_Items;
    archive.WriteI32(m_nCharacterId);
    archive.WriteI32(items.m_nMoney);
    StoreItems(archive, items.m_aInventory);
    archive.WriteI32(items.m_nNextEntryId);
    StoreItems(archive, items.m_aSecondInventory);
    for (const CInventoryItem& item : items.m_aEquipped)
        item.Store(archive);
    for (const CInventoryItem& item : items.m_aAlchemyPot)
        item.Store(archive);
    StoreFormulas(archive, items.m_aFormulas);
    m_mapAttributes.Store(archive);
    archive.WriteI32(m_nTally);
    archive.WriteI32(m_nOnlineUser);
    StoreHitSuccess(archive, m_aHitSuccess);
    // Without names or tags in the stream, the position in this list is all that tells the values
    // apart; the matching list in LoadHeroFields must have the same order.
    for (int32_t nValue : {m_nConjuredEntry0, m_nConjuredEntry1, static_cast<int32_t>(m_nChangedEquipMask),
                           m_nRingWeaponTemplate, m_nFreeHandEntry, m_bFreeHandDrawn, m_bFreeHandSneaking,
                           items.m_nMoneyTallyA, items.m_nMoneyTallyB})
        archive.WriteI32(nValue);
    WriteInts(archive, items.m_anPotValues);
    items.m_CurrentFormula.Store(archive);
    archive.WriteI32(items.m_nSelectedFormula);
    archive.WriteObjectRef(m_pLocalHeroCtrl);
    archive.WriteObjectRef(m_pTalkCtrl);
    for (int32_t nValue : {m_nPlacementCount, m_nLastCommandNumber, m_nFootOffset, m_nHeadHeight0, m_nHeadHeight31,
                           m_nHeadAboveFoot84, m_nHeadHeight209, m_nMoveToTurns})
        archive.WriteI32(nValue);
    WritePoint(archive, m_ptMoveTo);
    WritePoint(archive, m_ptLastPos);
    for (int32_t nValue : {m_nLastStep, m_nTeam, m_nTeamValue})
        archive.WriteI32(nValue);
    archive.WriteObjectRef(m_pAttachedObject.Get());
    WriteInts(archive, m_anReserved);
    // Empty places are written too, so the reader can take a fixed number of references, first
    // three and then the rest.
    for (const CRef<CDynamic>& pCompanion : m_apCompanions)
        archive.WriteObjectRef(pCompanion.Get());
    m_Trade.Store(archive);
    archive.WriteI32(m_nLastDayPercent);
    archive.WriteI32(items.GetTotalWeight());
    WriteValue(archive, m_nStepSoundDelay);
}

void CHero::Load(CSArchive& archive)
{
    if (Gate(archive, VERSION_TAGS))
        SkipTag(archive);
    archive.ReadI32(m_nBodyVariant);
    ReadInts(archive, m_anLookParts);
    ReadInts(archive, m_anLookValues);
    m_afLookA.Load(archive);
    m_afLookB.Load(archive);
    // After a failed read the base class is not loaded from a stream that is out of step.
    if (!archive.IsOk())
        return;
    CUnit::Load(archive);
    if (!archive.IsOk())
        return;
    if (Gate(archive, VERSION_TAGS))
        SkipTag(archive);
    LoadHeroFields(archive);
}

// Stops at the first part that fails and leaves the later fields as they were. Fields that came
// with later versions get a default or are worked out from what has already been read.
bool CHero::LoadHeroFields(CSArchive& archive)
{
    CHeroItems& items = m_Items;
    archive.ReadI32(m_nCharacterId);
    archive.ReadI32(items.m_nMoney);
    if (!LoadItems(archive, items.m_aInventory))
        return false;
    archive.ReadI32(items.m_nNextEntryId);
    if (!LoadItems(archive, items.m_aSecondInventory))
        return false;
    for (CInventoryItem& item : items.m_aEquipped)
        if (!item.Restore(archive))
            return false;
    for (CInventoryItem& item : items.m_aAlchemyPot)
        if (!item.Restore(archive))
            return false;
    if (!LoadFormulas(archive, items.m_aFormulas))
        return false;
    m_mapAttributes.Load(archive);
    archive.ReadI32(m_nTally);
    archive.ReadI32(m_nOnlineUser);
    if (!LoadHitSuccess(archive, m_aHitSuccess))
        return false;
    // The mask is unsigned but is stored as a signed word, so it passes through this local
    // variable and is converted afterwards.
    int32_t nChangedMask = 0;
    for (int32_t* pValue : {&m_nConjuredEntry0, &m_nConjuredEntry1, &nChangedMask, &m_nRingWeaponTemplate,
                            &m_nFreeHandEntry, &m_bFreeHandDrawn, &m_bFreeHandSneaking, &items.m_nMoneyTallyA,
                            &items.m_nMoneyTallyB})
        archive.ReadI32(*pValue);
    m_nChangedEquipMask = static_cast<uint32_t>(nChangedMask);
    ReadInts(archive, items.m_anPotValues);
    if (!items.m_CurrentFormula.Restore(archive))
        return false;
    archive.ReadI32(items.m_nSelectedFormula);
    LoadControllers(archive);
    for (int32_t* pValue : {&m_nPlacementCount, &m_nLastCommandNumber, &m_nFootOffset, &m_nHeadHeight0,
                            &m_nHeadHeight31, &m_nHeadAboveFoot84, &m_nHeadHeight209, &m_nMoveToTurns})
        archive.ReadI32(*pValue);
    // The word is read at every version to keep the stream in step, but from archives older than
    // this version its value is discarded.
    if (!Gate(archive, VERSION_COMMAND_NUMBER))
        m_nLastCommandNumber = 0;
    ReadPoint(archive, m_ptMoveTo);
    ReadPoint(archive, m_ptLastPos);
    for (int32_t* pValue : {&m_nLastStep, &m_nTeam, &m_nTeamValue})
        archive.ReadI32(*pValue);
    // The old reference is given up before the member is filled again.
    m_pAttachedObject.Release();
    LoadElement(archive, m_pAttachedObject);
    ReadInts(archive, m_anReserved);
    // An archive of version 1.7, for example, passes this gate but not the next: it supplies
    // companions 0 to 2, and then 1 and 2 are marked as hidden secondary ones. From 1.11 on, the
    // stored flags are used as they are.
    if (Gate(archive, VERSION_COMPANIONS))
        LoadCompanions(archive, 0, 3);
    if (Gate(archive, VERSION_SIX_COMPANIONS))
        LoadCompanions(archive, 3, HERO_COMPANIONS);
    else
        SetUpSecondaryCompanions();
    if (Gate(archive, VERSION_TRADE) && !m_Trade.Restore(archive))
        return false;
    m_nLastDayPercent = 0;
    if (Gate(archive, VERSION_DAY_PERCENT))
        archive.ReadI32(m_nLastDayPercent);
    int32_t nWeight = 0;
    if (Gate(archive, VERSION_WEIGHT))
        archive.ReadI32(nWeight);
    else
        nWeight = items.ComputeTotalWeight();
    items.SetTotalWeight(nWeight);
    m_nStepSoundDelay = 0;
    if (Gate(archive, VERSION_STEP_SOUND))
        ReadValue(archive, m_nStepSoundDelay);
    return archive.IsOk();
}

void CHero::LoadControllers(CSArchive& archive)
{
    CSObject* pLocal = nullptr;
    CSObject* pTalk = nullptr;
    // Both references are read even when they are dropped below, because skipping them would shift
    // everything that follows.
    archive.ReadObjectRef(pLocal, CLocalHeroCtrl::CLASS_ID);
    archive.ReadObjectRef(pTalk, CHeroTalkCtrl::CLASS_ID);
    SetLocalHeroCtrl(static_cast<CLocalHeroCtrl*>(pLocal));
    SetTalkCtrl(static_cast<CHeroTalkCtrl*>(pTalk));
    // A hero without a remark set never keeps a talk controller; a game state restored from memory
    // (not a save file) gives the controllers to whoever makes them anew.
    if (GetParamsWord(HERO_WORD_REMARK_SET) == 0 || GetSession().m_bReadingHostState)
        SetTalkCtrl(nullptr);
    if (GetSession().m_bReadingHostState)
        SetLocalHeroCtrl(nullptr);
}

void CHero::LoadCompanions(CSArchive& archive, int nFirst, int nEnd)
{
    // The end index is exclusive, so the calls with 0 to 3 and 3 to HERO_COMPANIONS meet without
    // overlapping.
    for (int i = nFirst; i < nEnd; ++i) {
        m_apCompanions[i].Release();
        LoadElement(archive, m_apCompanions[i]);
    }
}

void CHero::SetUpSecondaryCompanions()
{
    for (int i = 1; i <= 2; ++i) {
        CDynamic* pCompanion = m_apCompanions[i].Get();
        if (!pCompanion)
            continue;
        uint32_t nFlags = pCompanion->GetFlags() | COMPANION_FLAG_HIDDEN | COMPANION_FLAG_SECONDARY;
        // The clearing mask is applied last, so it wins over bits set on the line before.
        pCompanion->SetFlags(nFlags & ~COMPANION_FLAGS_CLEARED);
    }
}

// ---- binding and the turn ----

void CHero::BindParams(uint32_t nParamsId)
{
    CUnit::BindParams(nParamsId);
    // In this kind of game the hero gets no companions, so code that uses them must accept empty
    // places.
    if (GetSession().m_nGameKind == GAME_KIND_STILL)
        return;
    for (int i = 0; i < HERO_COMPANIONS; ++i) {
        // The effect ids lie in consecutive params words, one for each companion index. A zero id
        // or an object that is not a CDynamic leaves the place as it was.
        const uint32_t nCompanionId = GetParamsWord(HERO_WORD_COMPANION_EFFECTS + i);
        CDynamic* pCompanion = nCompanionId ? dynamic_cast<CDynamic*>(CreateObjectFromParamsBound(nCompanionId)) : nullptr;
        if (!pCompanion)
            continue;
        m_apCompanions[i].Release();
        m_apCompanions[i].Share(pCompanion);
        // Share has given the hero its own reference, so the one from creation is dropped here;
        // otherwise the companion would never be freed.
        pCompanion->Release();
        pCompanion->SetSource(this, 0, 0);
        // The first follows the hero in sight; the others wait hidden for the state that shows them.
        if (i > 0)
            pCompanion->SetFlags((pCompanion->GetFlags() | COMPANION_FLAG_HIDDEN | COMPANION_FLAG_SECONDARY));
    }
}

// The hero is woken only if something was attached, so a call without an attached object does not
// end a sleep that has another cause.
void CHero::ReleaseAttachedObject()
{
    if (!m_pAttachedObject)
        return;
    m_pAttachedObject.Release();
    SetSleep(0);
}

void CHero::ReleaseEntity(int nKeepCompanions)
{
    CUnit::ReleaseEntity(nKeepCompanions);
    m_aHitSuccess.clear();
    ReleaseAttachedObject();
    // With a non-zero argument the companions survive, while the hit records and the attached
    // object have gone in either case.
    if (nKeepCompanions)
        return;
    for (CRef<CDynamic>& pCompanion : m_apCompanions) {
        // Links are cleared before the release, because releasing drops only this reference and
        // the companion may live on elsewhere.
        if (pCompanion)
            pCompanion->ClearLinks();
        pCompanion.Release();
    }
}

void CHero::OnLevelRemoved(CWorld* pLevel)
{
    CUnit::OnLevelRemoved(pLevel);
    // Hit records that point into the level being removed must go, or they would refer to objects
    // of a level that no longer exists. Records without an object stay.
    std::erase_if(m_aHitSuccess, [pLevel](const CHitSuccessData& entry) {
        return entry.m_pObject && entry.m_pObject->GetLevel() == pLevel;
    });
    if (m_pAttachedObject && m_pAttachedObject->GetLevel() == pLevel)
        ReleaseAttachedObject();
    ForEachCompanion([pLevel](CDynamic& companion) { companion.OnLevelRemoved(pLevel); });
}

void CHero::OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy)
{
    CUnit::OnLevelShift(pOld, pNew, nDx, nDy);
    ForEachCompanion([&](CDynamic& companion) { companion.OnLevelShift(pOld, pNew, nDx, nDy); });
    // Going down from the open sky is remarked; coming back up is not.
    if (m_pTalkCtrl && pOld && pNew && pOld->GetLevelType() == 0 && pNew->GetLevelType() != 0)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_ENTER_UNDERGROUND);
}

void CHero::OnPlayerLeft(int nPlayer)
{
    CUnit::OnPlayerLeft(nPlayer);
    ForEachCompanion([nPlayer](CDynamic& companion) { companion.OnPlayerLeft(nPlayer); });
}

void CHero::OnPlayerSlotCleared(int nPlayer)
{
    CUnit::OnPlayerSlotCleared(nPlayer);
    ForEachCompanion([nPlayer](CDynamic& companion) { companion.OnPlayerSlotCleared(nPlayer); });
}

void CHero::UpdateLinkedObject()
{
    const CStoreable* pBefore = GetLinkedObject();
    CUnit::UpdateLinkedObject();
    // The blocking planes depend on the linked object, so they are brought up to date only when it
    // has changed.
    if (GetLinkedObject() != pBefore)
        UpdateLocalBlockingPlanes(*this);
}

int CHero::UpdateTurn()
{
    if (m_pLocalHeroCtrl)
        m_pLocalHeroCtrl->SyncFromHero(*this, 0);
    StepDirectedWalk();
    if (m_pTalkCtrl)
        m_pTalkCtrl->UpdateTurn();
    CUnitMove* pOwn = GetMoveCtrl();
    if (pOwn)
        pOwn->ApplyReplay();
    // The chain's controller may be the hero's own; the comparison keeps one replay from being
    // applied twice in a turn.
    if (CUnitMove* pChain = GetChainMoveCtrl(); pChain && pChain != pOwn)
        pChain->ApplyReplay();
    const int nResult = CUnit::UpdateTurn();
    // The local controller finishes its turn whatever the base unit returned, to match the
    // synchronisation at the start.
    if (m_pLocalHeroCtrl)
        m_pLocalHeroCtrl->FinishTurn(*this);
    // These steps read the position, action state and animation that the base turn has just set,
    // so they must come after it. They are skipped when the base unit reports 0.
    if (nResult != 0) {
        UpdateSpeedEffect();
        UpdateMountEffect();
        UpdateLandingEffect();
        StepDelayedStepSound();
        UpdateCompanionVisibility();
        UpdateProximitySound();
        // An object that is no longer linked into the world is let go, which also wakes the hero.
        if (m_pAttachedObject && !m_pAttachedObject->HasFlag(OBJECT_FLAG_LINKED))
            ReleaseAttachedObject();
        AskBystandersAside();
        if (CWorld* pLevel = GetLevel())
            pLevel->RevealAroundHero(*this);
    }
    // Companions are updated last and even when the unit's turn returned 0, so a change of
    // visibility made above already counts in this turn.
    for (const CRef<CDynamic>& pCompanion : m_apCompanions)
        if (pCompanion)
            pCompanion->UpdateTurn();
    return nResult != 0 ? 1 : 0;
}

// Replay bit 2 picks its own rest animations, but only on foot; riding or having a mount falls
// back to the base choice. Sneaking comes before the ready posture, which also needs its animation
// to exist.
int CHero::GetStateAnimation() const
{
    const CUnitMove* pMove = GetMoveCtrl();
    if (!pMove || !pMove->GetReplayBit2() || pMove->IsRiding() || GetMount())
        return CUnit::GetStateAnimation();
    if (IsSneaking())
        return ANIM_REPLAY_SNEAK_IDLE;
    if (IsRidingReady() && HasAnimation(ANIM_READY_IDLE))
        return ANIM_REPLAY_READY_IDLE;
    return ANIM_REPLAY_IDLE;
}

int CHero::UpdateMovement()
{
    const int nGoesOn = CUnit::UpdateMovement();
    // Outside a jump each call sets the delay back to 4. StepDelayedStepSound counts it down, so
    // the sound comes only after four countdowns with no reset in between.
    if (GetActionState() != ACTION_STATE_JUMP)
        m_nStepSoundDelay = LANDING_STEP_DELAY;
    return nGoesOn;
}

namespace {

// Shows or hides an effect object (the hidden flag) when it exists.
void ShowEffectObject(CDynamic* pCompanion, bool bShow)
{
    // Hidden equal to wanted visible means that the state is wrong, so flags are written only when
    // something changes.
    if (pCompanion && pCompanion->HasFlag(COMPANION_FLAG_HIDDEN) == bShow)
        pCompanion->SetFlags(bShow ? pCompanion->GetFlags() & ~COMPANION_FLAG_HIDDEN
                                   : pCompanion->GetFlags() | COMPANION_FLAG_HIDDEN);
}

} // namespace

void CHero::ShowCompanion(int nIndex, bool bShow)
{
    ShowEffectObject(m_apCompanions[nIndex].Get(), bShow);
}

// Picks the companions that fit the hero's state, riding first and water second. The free-hand
// flag shows whether the change on mounting or dismounting has been made, so the other group is
// hidden once at the change and not every turn.
void CHero::UpdateCompanionVisibility()
{
    const CUnitMove* pOwn = GetMoveCtrl();
    const bool bMoving = IsInMovingAction();
    if (pOwn && pOwn->IsRiding()) {
        if (!(GetUnitFlags() & UNIT_FREE_HAND)) {
            SetFreeHandMode(true);
            for (int nIndex : {COMPANION_DEEP_WATER_MOVING, COMPANION_SHALLOW_WATER, COMPANION_DEEP_WATER})
                ShowCompanion(nIndex, false);
        }
        ShowCompanion(COMPANION_RIDING_MOVING, bMoving);
        ShowCompanion(COMPANION_RIDING_STILL, !bMoving);
        return;
    }
    if (GetUnitFlags() & UNIT_FREE_HAND) {
        SetFreeHandMode(false);
        ShowCompanion(COMPANION_RIDING_MOVING, false);
        ShowCompanion(COMPANION_RIDING_STILL, false);
    }
    int bInWater = 0;
    const int32_t nSurface = GetLevel() ? GetLevel()->GetSurfaceHeight(GetPosition().x, GetPosition().y, bInWater) : 0;
    // Depth is the water surface minus the hero's z: surface 300 and z 180 give 120, which is deep
    // when the limit is 100. Without a level or outside water it is 0, and the three water
    // companions are hidden.
    const int32_t nDepth = bInWater ? nSurface - GetPosition().z : 0;
    const bool bDeep = nDepth >= static_cast<int32_t>(GetParamsWord(HERO_WORD_WATER_DEPTH_LIMIT));
    // The test for a depth above 0 is needed because a limit of 0 would make even dry ground count
    // as deep.
    ShowCompanion(COMPANION_DEEP_WATER_MOVING, nDepth > 0 && bDeep && bMoving);
    ShowCompanion(COMPANION_SHALLOW_WATER, nDepth > 0 && !bDeep && !bMoving);
    ShowCompanion(COMPANION_DEEP_WATER, nDepth > 0 && bDeep && !bMoving);
}

void CHero::UpdateProximitySound()
{
    const CUnitMove* pOwn = GetMoveCtrl();
    const CUnitMove* pChain = GetChainMoveCtrl();
    // Only a living hero triggers the sound, and it must be moving, turning, jumping or have
    // replay bit 3 set.
    const bool bTrigger = HasFlag(OBJECT_FLAG_ALIVE) &&
                          (IsInMovingAction() || (pChain && pChain->IsTurning()) ||
                           (pOwn && (pOwn->GetReplayBit3() || pOwn->IsJumping())));
    // A mounted hero lets the mount make the sound, but nearness is still measured from the hero's
    // own position and radius.
    CGeneric* pSounding = GetMount() ? static_cast<CGeneric*>(GetMount()) : this;
    SSoundPackState& state = pSounding->GetSoundPackState();
    const uint32_t nBit = 1u << HERO_SOUND_PROXIMITY;
    // The slot counts as playing only when it is both requested and looping; this keeps the loop
    // from being requested again every turn.
    const bool bPlaying = (state.m_nRequested & nBit) && (state.m_nLooping & nBit);
    const CSPoint3D& p = GetPosition();
    if (bTrigger && GetLevel() && IsNearTouchObject(*GetLevel(), p.x, p.y, GetRadius())) {
        if (!bPlaying && pSounding->HasSoundSlot(HERO_SOUND_PROXIMITY))
            pSounding->RequestSound(HERO_SOUND_PROXIMITY, true);
    } else if (bPlaying && pSounding->HasSoundSlot(HERO_SOUND_PROXIMITY)) {
        state.StopSlot(HERO_SOUND_PROXIMITY);
    }
}

void CHero::StepDelayedStepSound()
{
    // Zero means that nothing is waiting, so the sound plays once when the count drops from 1 to 0
    // and the counter then rests.
    if (m_nStepSoundDelay > 0 && --m_nStepSoundDelay == 0)
        PlayStepSound(0, 2);
}

void CHero::TakeWalkStep(const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    // The local controller may take the step itself; the base step runs when there is no
    // controller or it declines, so a step is not taken twice.
    if (!m_pLocalHeroCtrl || !m_pLocalHeroCtrl->WalkStep(*this, position, anDir))
        CUnit::TakeWalkStep(position, anDir);
}

void CHero::TakeShiftStep(CWorld* pLevel, const CSPoint3D& position, int32_t dx, int32_t dy)
{
    if (!m_pLocalHeroCtrl || !m_pLocalHeroCtrl->ShiftStep(*this, dx, dy))
        CUnit::TakeShiftStep(pLevel, position, dx, dy);
}

// Swimming needs the params flag and a hero who is able to act: riding, death, paralysis and sleep
// each give 0.
int CHero::GetSwimLevel() const
{
    if (IsRidingOrDead() || GetParalysisTurns() > 0 || GetSleepTurns() > 0)
        return 0;
    return (GetParamsWord(PARAMS_WORD_UNIT_MOVE_FLAGS) & UNIT_MOVES_SWIMMING) ? 1 : 0;
}

int CHero::GetPosturePercent() const
{
    const int nAnim = GetAnimIndex();
    if (nAnim != ANIM_POSTURE_RISE && nAnim != ANIM_POSTURE_SINK)
        return 0;
    // Frame 15 of 60 gives 25 while rising and 75 while sinking, so the value always tells how far
    // the hero is raised. A length of 0 is treated as 1 to avoid dividing by zero.
    const int nPercent = std::clamp(GetAnimFrame() * 100 / std::max(1, GetAnimationLength()), 0, 100);
    return nAnim == ANIM_POSTURE_RISE ? nPercent : 100 - nPercent;
}

bool CHero::IsWalkingPace() const
{
    return (GetGaitFlags() & GAIT_RUN) == 0;
}

bool CHero::IsSlowedByEffect() const
{
    return FindEffectByFlags(EFFECT_HALF_SPEED) >= 0;
}

bool CHero::IsBurdened() const
{
    // Carrying exactly the capacity is not yet a burden. The weight is the stored total, not a new
    // sum over the items.
    return m_Items.GetTotalWeight() > GetStats().m_nCarryCapacity;
}

// Gives the size of the speed effect in per cent, or -1 for no effect. It also stores this turn's
// step for the next mean, so it should be called once a turn and before m_ptLastPos is moved on.
int CHero::GetSpeedEffectScale()
{
    const CSPoint3D& position = GetPosition();
    // A position of all zeros means that no earlier position is known, so there is no step to
    // measure yet.
    if (m_ptLastPos.x == 0 && m_ptLastPos.y == 0 && m_ptLastPos.z == 0)
        return -1;
    const int32_t nStep = PlanarDistance(m_ptLastPos, position);
    // Averaging with the previous step evens out single turns: steps of 30 and 50 give 40.
    const int32_t nMean = (nStep + m_nLastStep) / 2;
    m_nLastStep = nStep;
    const CUpdateInfo& rules = GetGameRulesParams();
    const int32_t nFrom = rules.GetInt(GAME_RULES_WORD_SPEED_EFFECT_FROM);
    const int32_t nLowScale = rules.GetInt(GAME_RULES_WORD_SPEED_EFFECT_LOW_SCALE);
    const int32_t nTo = rules.GetInt(GAME_RULES_WORD_SPEED_EFFECT_TO);
    const int32_t nHighScale = rules.GetInt(GAME_RULES_WORD_SPEED_EFFECT_HIGH_SCALE);
    if (nMean < nFrom)
        return -1;
    // Linear between the two ends: with 20 to 60 units mapped to 50 to 150 per cent, a mean of 40
    // gives 50 + 20 * 100 / 40 = 100. A mean of 80 is capped at 60 and gives 150. The divisor is
    // at least 1, so equal ends do not divide by zero.
    const int64_t nScale = nLowScale + int64_t(std::min(nMean, nTo) - nFrom) * (nHighScale - nLowScale) /
                                           std::max<int64_t>(1, int64_t(nTo) - nFrom);
    return int(std::clamp<int64_t>(nScale, INT32_MIN, INT32_MAX));
}

void CHero::PlaceEffect(int nParamsWord, const CSPoint3D& position)
{
    const uint32_t nEffectId = GetParamsWord(nParamsWord);
    CWorld* pLevel = GetLevel();
    if (nEffectId == 0 || !pLevel)
        return;
    CRef<CStoreable> effect;
    // Attach takes over the reference from creation, so no separate Release is needed here, unlike
    // after Share in BindParams. The result is null when creation gives no CDynamic.
    effect.Attach(dynamic_cast<CDynamic*>(CreateObjectFromParamsBound(nEffectId)));
    if (effect)
        effect->PlaceInLevel(pLevel, position, GetDirection(), 0, 0, 0);
}

void CHero::UpdateMountEffect()
{
    const CUnitMove* pMove = GetMoveCtrl();
    if (!pMove || (!pMove->IsRiding() && !pMove->GetReplayBit1())) {
        // Neither riding nor replay bit 1 ends this time on the mount, so the next one may show
        // the effect again.
        SetUnitFlags(GetUnitFlags() & ~UNIT_MOUNT_EFFECT_MADE);
        return;
    }
    if (GetUnitFlags() & UNIT_MOUNT_EFFECT_MADE)
        return;
    // The flag is set before the conditions below are tested. They are thus judged only in the
    // first turn of a ride, and an effect that is refused then does not appear later in the same
    // ride.
    SetUnitFlags(GetUnitFlags() | UNIT_MOUNT_EFFECT_MADE);
    const int nState = GetActionState();
    if (!pMove->GetReplayBit3() && nState != ACTION_STATE_WAIT_B && nState != ACTION_STATE_JUMP && !pMove->IsJumping())
        return;
    CSPoint3D position = GetPosition();
    // The effect never lies below the ground: a hero at z 90 over ground at 120 gets it at 120.
    position.z = std::max<int32_t>(position.z, int32_t(GetLevel() ? GetLevel()->GetAltitude(position.x, position.y) : 0));
    PlaceEffect(HERO_WORD_MOUNT_EFFECT, position);
}

// First starts the wait that the replay bits ask for, and in a later turn of that wait plays the
// landing. Starting a wait returns at once, so starting and showing never happen in the same turn.
void CHero::UpdateLandingEffect()
{
    CUnitMove* pMove = GetMoveCtrl();
    if (!pMove)
        return;
    const int nState = GetActionState();
    // The state test keeps a hero already in this wait from starting it again each turn while the
    // bit stays set.
    if (pMove->GetReplayBit4() && nState != ACTION_STATE_WAIT_A) {
        StartWait(false);
        return;
    }
    if (pMove->GetReplayBit3() && !pMove->IsJumping() && nState != ACTION_STATE_WAIT_A && nState != ACTION_STATE_WAIT_B) {
        StartWait(true);
        return;
    }
    // The exact comparison with 196 picks a single moment of the wait; a range would repeat the
    // effect, sound and remark over several turns.
    if (nState != ACTION_STATE_WAIT_A || GetWaitTurns() != LANDING_WAIT_TURNS || pMove->IsJumping())
        return;
    const int nGround = GetStepSoundSlot(0);
    if (nGround == STEP_SOUND_SPEED_GROUND_A || nGround == STEP_SOUND_SPEED_GROUND_B)
        PlaceEffect(HERO_WORD_LANDING_EFFECT, GetPosition());
    // A negative slot means that there is no step sound for this ground, so nothing is added to
    // it. The sound plays on every ground that has one, the effect only on the two dusty ones.
    if (nGround >= 0)
        TriggerSoundSlot(nGround + LANDING_SOUND_FIRST);
    if (m_pTalkCtrl)
        m_pTalkCtrl->RequestRemark(HERO_REMARK_LANDING);
}

void CHero::UpdateSpeedEffect()
{
    CDynamic* pCompanion = GetCompanion();
    if (!pCompanion)
        return;
    const CUnitMove* pMove = GetChainMoveCtrl();
    const int nAnim = GetAnimIndex();
    const int nGround = GetStepSoundSlot(0);
    if (!pMove || !pMove->GetReplayBit2() || nAnim < ANIM_REPLAY_IDLE || nAnim > ANIM_REPLAY_SNEAK_IDLE ||
        (nGround != STEP_SOUND_SPEED_GROUND_A && nGround != STEP_SOUND_SPEED_GROUND_B)) {
        // Forgetting the position keeps the distance covered without the effect from counting as
        // one huge step. In the first turn that qualifies again the scale is therefore -1 and the
        // effect stays hidden; from the second turn on there is a step to measure.
        m_ptLastPos = {0, 0, 0};
        ShowEffectObject(pCompanion, false);
        return;
    }
    const int nScale = GetSpeedEffectScale();
    // A negative scale means hide, so it must not reach the emitters.
    if (nScale >= 0)
        if (CParticlesEmiter* pEffect = pCompanion->GetEntityHolder().GetParticleEffect())
            pEffect->SetEmitersScale(nScale);
    // Must follow the scale computation, which measures from the old position; done earlier, each
    // step would be 0.
    m_ptLastPos = GetPosition();
    ShowEffectObject(pCompanion, nScale >= 0);
}

// Accepts null, and the class id test also lets classes derived from CHero through.
bool IsHeroObject(const CStoreable* pObject)
{
    return pObject && IsClassIdOf(pObject->GetClassId(), CHero::CLASS_ID);
}

// The class test comes before the cast, so any other object gives -1 and is never read as a hero.
int TeamIndexOf(const CStoreable& object)
{
    return IsHeroObject(&object) ? static_cast<const CHero&>(object).m_nTeam : -1;
}
