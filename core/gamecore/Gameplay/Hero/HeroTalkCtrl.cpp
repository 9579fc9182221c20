/*
 * Plays the spoken remarks of the hero and of units nearby, in answer to kills, hits, casts,
 * meetings and weather. The event methods decide whether a remark fits, then call RequestRemark
 * for the hero or PlayUnitRemark for another unit, which check the waiting times and the quiet
 * spell. Bind has to supply the hero and the remark set first, since texts, chances and times come
 * from that set. UpdateTurn runs the delays and quiet spells down. Waiting times are stored, while
 * Load has Bind rebuild the lists and the random state.
 */
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/GameSound.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CHeroTalkCtrl, CHeroTalkCtrl::CLASS_ID);

namespace {

// Fields of a kind's record in the remark set.
enum ERemarkField { FIELD_TEXT = 0, FIELD_DELAY = 1, FIELD_MIN = 2, FIELD_MAX = 3, FIELD_EXTRA = 4 };
// Fields of a unit kind's record.
enum EUnitRemarkField { UNIT_FIELD_MIN = 0, UNIT_FIELD_MAX = 1, UNIT_FIELD_EXTRA = 2 };
// Rain or snow above this strength is remarked.
constexpr int32_t WEATHER_REMARK_STRENGTH = 10;
// The two distances remark cues play with, the hero's and other units'; console variables.
int s_nHeroRemarkNear;
int s_nHeroRemarkFar;
int s_nUnitRemarkNear;
int s_nUnitRemarkFar;

bool RegisterRemarkConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Remarks.HeroCueNear", s_nHeroRemarkNear, 256, "distance a hero's remark is heard at full volume"),
        ConsoleVar("Remarks.HeroCueFar", s_nHeroRemarkFar, 2560, "distance a hero's remark is heard to"),
        ConsoleVar("Remarks.UnitCueNear", s_nUnitRemarkNear, 256, "distance a unit's remark is heard at full volume"),
        ConsoleVar("Remarks.UnitCueFar", s_nUnitRemarkFar, 2560, "distance a unit's remark is heard to"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bRemarkConsoleRegistered = RegisterRemarkConsoleEntries();
// The sound slot of a hero remark.
constexpr int REMARK_SOUND_SLOT = 0;

int s_nPlayed = 0;

int32_t CurrentTurn()
{
    return GetSession().m_nGameTurn;
}

// How near a friend must stand for a kill to be taken calmly.
constexpr int FRIEND_NEAR_DISTANCE = 1280;

struct SFriendSearch {
    CUnit* pUnit;
    CUnit* pFriend = nullptr;
};

// Returns false on a match, which ends the walk at the first friend found. The unit test has to
// come before the cast to CUnit, which checks nothing itself.
bool VisitFriendCandidate(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SFriendSearch*>(pContext);
    const CUnit& unit = *search.pUnit;
    if (pObject == &unit || !IsUnitObject(pObject) || !pObject->IsAlive(nullptr, 0) ||
        (pObject->GetLinkedObject() != nullptr) != (unit.GetLinkedObject() != nullptr))
        return true;
    auto* pCandidate = static_cast<CUnit*>(pObject);
    if (CWorld::GetDistance(unit.GetLevel(), unit.GetPosition(), pObject->GetPosition(), pObject->GetLevel()) >
            FRIEND_NEAR_DISTANCE ||
        !pCandidate->IsFriend(&unit))
        return true;
    search.pFriend = pCandidate;
    return false;
}

// The first living unit within the friend distance, on the same side of a house's walls, that counts the
// unit a friend; null for none.
CUnit* FindFriendNear(CUnit& unit)
{
    SFriendSearch search{&unit};
    if (CWorld* pLevel = unit.GetLevel()) {
        const CSPoint3D& at = unit.GetPosition();
        VisitObjectsInCells(*pLevel, GetCellRangeAround(*pLevel, at.x, at.y, FRIEND_NEAR_DISTANCE), true,
                            VisitFriendCandidate, &search);
    }
    return search.pFriend;
}

} // namespace

// Turns a text with a number range into one name per number: "hit[1-3]a" gives hit1a, hit2a and
// hit3a. The numbers are written without padding, so [01-03] gives the same three. A text without
// a readable range is returned as the only name; a null or empty text, or a range that runs
// backwards, gives an empty list.
std::vector<CSStringA> ExpandSampleText(const char* szText)
{
    std::vector<CSStringA> arrNames;
    if (!szText || !*szText)
        return arrNames;
    const char* pOpen = std::strchr(szText, '[');
    const char* pClose = pOpen ? std::strchr(pOpen, ']') : nullptr;
    int nFirst = 0, nLast = 0;
    if (!pClose || std::sscanf(pOpen, "[%d-%d]", &nFirst, &nLast) != 2) {
        arrNames.emplace_back(szText);
        return arrNames;
    }
    const std::string strPrefix(szText, pOpen);
    const std::string strSuffix(pClose + 1);
    for (int n = nFirst; n <= nLast; ++n)
        arrNames.emplace_back((strPrefix + std::to_string(n) + strSuffix).c_str());
    return arrNames;
}

CHeroTalkCtrl::CHeroTalkCtrl() = default;

CHeroTalkCtrl::~CHeroTalkCtrl()
{
    GetGameSound().ReleaseCue(m_nHeroCue);
    GetGameSound().ReleaseCue(m_nUnitCue);
}

int CHeroTalkCtrl::GetPlayedCount()
{
    return s_nPlayed;
}

void CHeroTalkCtrl::Store(CSArchive& archive)
{
    archive.WriteObjectRef(m_pHero);
    for (int32_t nValue : {m_bRaining, m_nLastMeetingTurn, m_nSnowTurns})
        archive.WriteI32(nValue);
    for (int32_t nValue : m_anNextHeroTurn)
        archive.WriteI32(nValue);
    for (int32_t nValue : {m_nPendingKind, m_nPendingCountdown, m_nHeroQuiet})
        archive.WriteI32(nValue);
    for (int32_t nValue : m_anNextUnitTurn)
        archive.WriteI32(nValue);
    archive.WriteI32(m_nUnitQuiet);
}

void CHeroTalkCtrl::Load(CSArchive& archive)
{
    // The hero holds this controller; the controller only points back.
    CSObject* pHero = nullptr;
    archive.ReadObjectRef(pHero, CHero::CLASS_ID);
    m_pHero = static_cast<CHero*>(pHero);
    for (int32_t* pValue : {&m_bRaining, &m_nLastMeetingTurn, &m_nSnowTurns})
        archive.ReadI32(*pValue);
    for (int32_t& nValue : m_anNextHeroTurn)
        archive.ReadI32(nValue);
    for (int32_t* pValue : {&m_nPendingKind, &m_nPendingCountdown, &m_nHeroQuiet})
        archive.ReadI32(*pValue);
    for (int32_t& nValue : m_anNextUnitTurn)
        archive.ReadI32(nValue);
    archive.ReadI32(m_nUnitQuiet);
    // The pending kind is used later to pick a list, so a value out of range becomes -1, meaning
    // that nothing is pending.
    if (m_nPendingKind >= HERO_REMARK_KINDS || m_nPendingKind < -1)
        m_nPendingKind = -1;
    if (m_pHero)
        Bind(m_pHero, m_pHero->GetParamsWord(HERO_WORD_REMARK_SET));
}

// Without a set, the lists come out empty and every word reads as 0, so the hero stays silent. The
// same set starts the same random sequence each time it is bound.
void CHeroTalkCtrl::Bind(CHero* pHero, uint32_t nRemarkSet)
{
    m_pHero = pHero;
    m_pRemarkSet = nRemarkSet ? GetUpdateInfo(nRemarkSet) : nullptr;
    // Each machine's own sequence; it never needs to agree with a peer's.
    m_nRandomState = nRemarkSet ^ 0x5EED;
    BuildRemarkLists();
}

// The records of the kinds follow one another at a fixed size, so field 3 of kind 2 lies two
// records and three words after the first.
int32_t CHeroTalkCtrl::KindWord(int nKind, int nField) const
{
    return m_pRemarkSet ? m_pRemarkSet->GetInt(REMARK_WORD_FIRST_KIND + REMARK_WORDS_PER_KIND * nKind + nField) : 0;
}

int32_t CHeroTalkCtrl::UnitKindWord(int nKind, int nField) const
{
    return SetWord(REMARK_WORD_FIRST_UNIT_KIND + REMARK_WORDS_PER_UNIT_KIND * nKind + nField);
}

int32_t CHeroTalkCtrl::SetWord(int nWord) const
{
    return m_pRemarkSet ? m_pRemarkSet->GetInt(nWord) : 0;
}

int CHeroTalkCtrl::Draw()
{
    return StepRandomState(m_nRandomState);
}

// The upper bound is left out: 10 and 15 give 10 to 14. The span is at least 1, so equal or
// reversed bounds give nMin and there is no division by zero.
int32_t CHeroTalkCtrl::DrawSpan(int32_t nMin, int32_t nMax)
{
    return nMin + Draw() % std::max(1, nMax - nMin);
}

void CHeroTalkCtrl::BuildRemarkLists()
{
    for (int nKind = 0; nKind < HERO_REMARK_KINDS; ++nKind) {
        const char* szText = m_pRemarkSet
                                 ? m_pRemarkSet->GetString(REMARK_WORD_FIRST_KIND + REMARK_WORDS_PER_KIND * nKind)
                                 : nullptr;
        // A kind without a text stays silent; the kinds after it are still built.
        m_arrLists[nKind] = ExpandSampleText(szText);
    }
}

// A request that comes at the wrong time is dropped and not queued. It must find its kind's wait
// over, no remark pending, no quiet spell running and the hero's last cue finished.
void CHeroTalkCtrl::RequestRemark(int nKind)
{
    if (nKind < 0 || nKind >= HERO_REMARK_KINDS || GetSession().m_bCutscene)
        return;
    if (CurrentTurn() < m_anNextHeroTurn[nKind] || m_nPendingKind >= 0 || m_nHeroQuiet > 0 ||
        GetGameSound().IsCuePlaying(m_nHeroCue))
        return;
    // The wait counts from the request and not from the sound. Asked on turn 500 with bounds of
    // 100 and 200, the kind is free again between turns 600 and 699.
    m_anNextHeroTurn[nKind] = CurrentTurn() + DrawSpan(KindWord(nKind, FIELD_MIN), KindWord(nKind, FIELD_MAX));
    const int32_t nDelay = KindWord(nKind, FIELD_DELAY);
    if (nDelay > 0) {
        m_nPendingKind = nKind;
        m_nPendingCountdown = nDelay;
    } else {
        PlayRemark(nKind);
    }
}

// Checks no waiting times, as RequestRemark has already done so. The test for an empty list also
// guards the remainder below against a division by zero.
void CHeroTalkCtrl::PlayRemark(int nKind)
{
    if (nKind < 0 || nKind >= HERO_REMARK_KINDS || m_arrLists[nKind].empty() || !m_pHero)
        return;
    const std::vector<CSStringA>& arrNames = m_arrLists[nKind];
    const CSStringA& strName = arrNames[static_cast<size_t>(Draw()) % arrNames.size()];
    // The old handle is released before it is overwritten, or it would be lost.
    GetGameSound().ReleaseCue(m_nHeroCue);
    m_nHeroCue = GetGameSound().PlayCueAtObject(strName.GetText(), m_pHero, s_nHeroRemarkNear, s_nHeroRemarkFar,
                                                REMARK_SOUND_SLOT);
    ++s_nPlayed;
}

// Drops the running cue, the pending remark and the quiet spell, but keeps each kind's next
// allowed turn, so a kind heard lately still has to wait.
void CHeroTalkCtrl::StopRemark()
{
    GetGameSound().StopCue(m_nHeroCue);
    GetGameSound().ReleaseCue(m_nHeroCue);
    m_nHeroCue = 0;
    m_nPendingKind = -1;
    m_nPendingCountdown = 0;
    m_nHeroQuiet = 0;
}

// Starts the quiet spell when a cue has ended, not when it began. Clearing the handle makes this
// happen once per cue.
void CHeroTalkCtrl::EndCueWhenSilent(uint32_t& nCue, int32_t& nQuiet, int nMinWord, int nMaxWord)
{
    if (!nCue || GetGameSound().IsCuePlaying(nCue))
        return;
    GetGameSound().ReleaseCue(nCue);
    nCue = 0;
    nQuiet = DrawSpan(SetWord(nMinWord), SetWord(nMaxWord));
}

void CHeroTalkCtrl::UpdateTurn()
{
    // A delay of 3 plays on the third call. The pending kind is cleared before playing, and the
    // rest of the turn's work, weather included, is skipped on that turn.
    if (m_nPendingKind >= 0 && --m_nPendingCountdown <= 0) {
        const int nKind = m_nPendingKind;
        m_nPendingKind = -1;
        m_nPendingCountdown = 0;
        PlayRemark(nKind);
        return;
    }
    EndCueWhenSilent(m_nHeroCue, m_nHeroQuiet, REMARK_WORD_QUIET_MIN, REMARK_WORD_QUIET_MAX);
    // A spell drawn just above already loses its first turn here, so 5 becomes 4 at once.
    if (m_nHeroQuiet > 0)
        --m_nHeroQuiet;
    EndCueWhenSilent(m_nUnitCue, m_nUnitQuiet, REMARK_WORD_UNIT_QUIET_MIN, REMARK_WORD_UNIT_QUIET_MAX);
    if (m_nUnitQuiet > 0)
        --m_nUnitQuiet;
    UpdateWeather();
}

bool CHeroTalkCtrl::IsUnderOpenSky() const
{
    const CWorld* pLevel = m_pHero ? m_pHero->GetLevel() : nullptr;
    return pLevel && pLevel->GetLevelType() == 0 && !m_pHero->GetLinkedObject();
}

void CHeroTalkCtrl::UpdateWeather()
{
    const SSessionEnvironment& weather = GetScriptSession().GetEnvironment();
    const bool bOpenSky = IsUnderOpenSky();
    const int32_t bRaining = weather.m_nRain > WEATHER_REMARK_STRENGTH && bOpenSky ? 1 : 0;
    // Asks only when rain begins for the hero. Shelter clears the flag, so stepping back out into
    // the rain counts as a new beginning. A strength of 10 is still ignored, 11 is not.
    if (bRaining && !m_bRaining)
        RequestRemark(HERO_REMARK_START_RAINING);
    m_bRaining = bRaining;
    if (weather.m_nSnow <= WEATHER_REMARK_STRENGTH || !bOpenSky) {
        m_nSnowTurns = 0;
        return;
    }
    // Only an idle hero notices the snow.
    if (m_pHero->GetActionState() != 0)
        return;
    // With a limit of 50 the remark is asked for on the 51st idle turn in the snow. The count
    // starts over even if the request is turned down.
    if (++m_nSnowTurns > KindWord(HERO_REMARK_SNOWING, FIELD_EXTRA)) {
        RequestRemark(HERO_REMARK_SNOWING);
        m_nSnowTurns = 0;
    }
}

void CHeroTalkCtrl::OnKill(CStoreable* pVictim)
{
    if (!IsUnitObject(pVictim) || pVictim->GetShownCountdown() == 0 || !m_pHero)
        return;
    // The hero laughs over its kill only with no friend near to hear it.
    const bool bPlain = Draw() % 100 < KindWord(HERO_REMARK_KILLED_ENEMY, FIELD_EXTRA);
    RequestRemark(bPlain || FindFriendNear(*m_pHero) ? HERO_REMARK_KILLED_ENEMY : HERO_REMARK_LAUGH);
}

bool CHeroTalkCtrl::IsWithinUnitRemarkDistance(const CStoreable& speaker) const
{
    return m_pHero && CWorld::GetDistance(m_pHero->GetLevel(), m_pHero->GetPosition(), speaker.GetPosition(),
                                          speaker.GetLevel()) <= SetWord(REMARK_WORD_UNIT_DISTANCE);
}

// The words come from the speaker's own talk parameters, while the waiting times come from the
// hero's remark set. Those times are kept per kind and shared by all units, so one speaker holds
// back the others. Nothing is delayed or queued.
void CHeroTalkCtrl::PlayUnitRemark(int nKind, CStoreable* pSpeaker)
{
    if (nKind < 0 || nKind >= UNIT_REMARK_KINDS || !pSpeaker || !m_pRemarkSet || GetSession().m_bCutscene)
        return;
    const uint32_t nTalkParams = pSpeaker->GetParamsWord(UNIT_WORD_TALK_PARAMS);
    const CUpdateInfo* pTalk = nTalkParams ? GetUpdateInfo(nTalkParams) : nullptr;
    if (!pTalk || pSpeaker->GetShownCountdown() == 0 || !IsWithinUnitRemarkDistance(*pSpeaker))
        return;
    if (CurrentTurn() < m_anNextUnitTurn[nKind] || m_nUnitQuiet > 0 || GetGameSound().IsCuePlaying(m_nUnitCue))
        return;
    // Set before the names are looked at, so a speaker without a text for this kind starts the
    // wait too.
    m_anNextUnitTurn[nKind] =
        CurrentTurn() + DrawSpan(UnitKindWord(nKind, UNIT_FIELD_MIN), UnitKindWord(nKind, UNIT_FIELD_MAX));
    const std::vector<CSStringA> arrNames = ExpandSampleText(pTalk->GetString(nKind));
    if (arrNames.empty())
        return;
    const CSStringA& strName = arrNames[static_cast<size_t>(Draw()) % arrNames.size()];
    GetGameSound().ReleaseCue(m_nUnitCue);
    m_nUnitCue = GetGameSound().PlayCueAtObject(strName.GetText(), pSpeaker, s_nUnitRemarkNear, s_nUnitRemarkFar,
                                                REMARK_SOUND_SLOT);
    ++s_nPlayed;
}

void CHeroTalkCtrl::OnHeroHitLanded()
{
    // As for the units: without a chance nothing is drawn.
    const int32_t nChance = KindWord(HERO_REMARK_LAUGH, FIELD_EXTRA);
    if (nChance > 0 && Draw() % 100 < nChance)
        RequestRemark(HERO_REMARK_LAUGH);
}

void CHeroTalkCtrl::OnUnitHitLanded(CStoreable* pUnit)
{
    // A set without the chance draws nothing, so the hero's own remarks keep their sequence.
    const int32_t nChance = UnitKindWord(UNIT_REMARK_LAUGH, UNIT_FIELD_EXTRA);
    if (nChance > 0 && Draw() % 100 < nChance)
        PlayUnitRemark(UNIT_REMARK_LAUGH, pUnit);
}

void CHeroTalkCtrl::OnUnitKill(CStoreable* pAttacker, CStoreable* pVictim)
{
    if (!m_pHero || !pAttacker || pAttacker == m_pHero || !IsUnitObject(pVictim))
        return;
    const bool bPlain = Draw() % 100 < UnitKindWord(UNIT_REMARK_KILLED_ENEMY, UNIT_FIELD_EXTRA);
    // The friend is looked for around the hero, not around the attacker who will speak.
    PlayUnitRemark(bPlain || FindFriendNear(*m_pHero) ? UNIT_REMARK_KILLED_ENEMY : UNIT_REMARK_LAUGH, pAttacker);
}

void CHeroTalkCtrl::OnUnitMet(CUnit& unit)
{
    // Friendship in either direction is enough.
    if (!m_pHero || (!unit.IsFriend(m_pHero) && !m_pHero->IsFriend(&unit)) || unit.GetShownCountdown() == 0)
        return;
    if (CurrentTurn() - m_nLastMeetingTurn > KindWord(HERO_REMARK_MET_LIVING, FIELD_EXTRA)) {
        const uint32_t nCreatureFlags = unit.GetParamsWord(UNIT_WORD_CREATURE_FLAGS);
        // Any bit in the low byte makes the unit a monster for this remark, and the silent flag is
        // then not consulted.
        if (nCreatureFlags & 0xFF)
            RequestRemark(HERO_REMARK_MET_MONSTER);
        else if (!(nCreatureFlags & CREATURE_FLAG_SILENT_MEETING))
            RequestRemark(HERO_REMARK_MET_LIVING);
    }
    // Set at each meeting, with or without a remark, so the limit measures time without company.
    // With a limit of 100, a friend met every 50 turns brings no further remark.
    m_nLastMeetingTurn = CurrentTurn();
}

// ---- casts ----

void CHeroTalkCtrl::OnHeroCast(int nSlot)
{
    if (!m_pHero)
        return;
    const uint32_t nFlags = GetSpellRemarkFlags(*m_pHero, nSlot);
    if (nFlags & SPELL_REMARK_MAGIC)
        RequestRemark(HERO_REMARK_MAKE_MAGIC);
    else if (nFlags & SPELL_REMARK_HEAL_MAGIC)
        RequestRemark(HERO_REMARK_MAKE_HEAL_MAGIC);
    // Runs whichever remark was chosen, so a unit nearby may answer the hero's cast as well.
    OnFoeHeroCast(nSlot);
}

void CHeroTalkCtrl::OnFoeHeroCast(int nSlot)
{
    if (!m_pHero || !(GetSpellRemarkFlags(*m_pHero, nSlot) & SPELL_REMARK_ANSWERED))
        return;
    if (CUnit* pSpeaker = FindRemarkSpeaker(SetWord(REMARK_WORD_UNIT_DISTANCE)))
        PlayUnitRemark(UNIT_REMARK_ENEMY_MAKES_MAGIC, pSpeaker);
}

void CHeroTalkCtrl::OnFoeCast(int nSlot, CUnit& caster)
{
    // SeesHero uses the hero pointer without testing it, so the test for a hero has to stay first.
    if (!m_pHero || &caster == m_pHero || caster.GetShownCountdown() == 0 ||
        !(GetSpellRemarkFlags(caster, nSlot) & SPELL_REMARK_FOE_MAGIC) || !SeesHero(caster))
        return;
    RequestRemark(HERO_REMARK_ENEMY_MAKES_MAGIC);
}

// ---- the speaker of a unit remark ----

bool CHeroTalkCtrl::SeesHero(const CUnit& unit) const
{
    // The sight test measures within one level.
    return unit.GetLevel() && unit.GetLevel() == m_pHero->GetLevel() && CheckTargetInReach(GetUnitSight(unit), *m_pHero);
}

namespace {

struct SSpeakerSearch {
    const CHeroTalkCtrl* pCtrl;
    const CHero* pHero;
    int32_t nDistance;
    CUnit* pBest = nullptr;
    // Only means something once pBest is set.
    int32_t nBest = 0;
};

// Keeps the nearest unit that has talk parameters and sees the hero. It returns true throughout,
// as each candidate must be compared. At equal distance the one found first stays, and sight is
// tested last, only for a unit that would win.
bool VisitSpeakerCandidate(CStoreable* pObject, void* pContext)
{
    auto& search = *static_cast<SSpeakerSearch*>(pContext);
    const CHero& hero = *search.pHero;
    if (pObject == &hero || !IsUnitObject(pObject) || !pObject->IsAlive(nullptr, 0) ||
        (pObject->GetLinkedObject() != nullptr) != (hero.GetLinkedObject() != nullptr) ||
        !pObject->GetParamsWord(UNIT_WORD_TALK_PARAMS) || pObject->GetShownCountdown() == 0)
        return true;
    const int32_t nDistance =
        CWorld::GetDistance(hero.GetLevel(), hero.GetPosition(), pObject->GetPosition(), pObject->GetLevel());
    auto* pUnit = static_cast<CUnit*>(pObject);
    if (nDistance > search.nDistance || (search.pBest && nDistance >= search.nBest) || !search.pCtrl->SeesHero(*pUnit))
        return true;
    search.pBest = pUnit;
    search.nBest = nDistance;
    return true;
}

} // namespace

CUnit* CHeroTalkCtrl::FindRemarkSpeaker(int32_t nDistance) const
{
    // Without a remark set the distance reads as 0, so no speaker is searched for.
    if (!m_pHero || !m_pHero->GetLevel() || nDistance <= 0)
        return nullptr;
    SSpeakerSearch search{this, m_pHero, nDistance};
    const CSPoint3D& at = m_pHero->GetPosition();
    VisitObjectsInCells(*m_pHero->GetLevel(), GetCellRangeAround(*m_pHero->GetLevel(), at.x, at.y, nDistance), true,
                        VisitSpeakerCandidate, &search);
    return search.pBest;
}

// Null when the local player has no valid slot or the slot holds no hero, so callers have to test
// the result.
CHeroTalkCtrl* GetLocalTalkCtrl()
{
    const int nLocal = GetSession().m_nLocalPlayer;
    if (nLocal < 0 || nLocal >= GetGamePlayers().GetSlotCount())
        return nullptr;
    const auto* pHero = dynamic_cast<const CHero*>(GetGamePlayers().GetHero(nLocal));
    return pHero ? pHero->GetTalkCtrl() : nullptr;
}
