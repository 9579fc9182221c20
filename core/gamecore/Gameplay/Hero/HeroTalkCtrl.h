#pragma once
// The hero's voice remarks: short cues the local player's hero speaks when things happen to it (a hit, a
// kill, a level gained). Per remark kind it keeps the cue names to choose from, the earliest turn the
// kind may be heard again, one pending remark with its delay and the silence after a remark.
//
// Only the local machine has this controller, so everything it decides (which cue, the intervals, the
// silences) draws from a generator of its own and never from the game's shared one: peers that run
// the same turns must draw the same shared numbers whether or not their hero speaks.
//
// The remark set is a params record: word 0 and 1 the quiet turns after a remark (minimum, maximum),
// then five words per kind: the sample text, the play delay, the interval minimum and maximum and an
// extra value; a kind without a text has no cue. A sample text is one cue name or a name with a range "[first-last]" standing for one
// name per number. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/StdLib/Object.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"

class CHero;
class CStoreable;
class CUnit;
class CUpdateInfo;

constexpr int HERO_REMARK_KINDS = 27;
// Kinds the hero code asks for.
enum EHeroRemark {
    HERO_REMARK_LEVEL_GAINED = 0,
    HERO_REMARK_FAIL_OPEN_LOCK = 2,
    HERO_REMARK_PICKED_UP = 4,
    HERO_REMARK_ENTER_UNDERGROUND = 5,
    HERO_REMARK_RESURRECTED = 6,
    HERO_REMARK_HIT = 7,
    HERO_REMARK_DYING = 8,
    HERO_REMARK_KILLED_ENEMY = 9,
    HERO_REMARK_MET_MONSTER = 10,
    HERO_REMARK_MET_LIVING = 11,
    HERO_REMARK_MAKE_MAGIC = 12,
    HERO_REMARK_MAKE_HEAL_MAGIC = 13,
    HERO_REMARK_ENEMY_MAKES_MAGIC = 14,
    HERO_REMARK_START_RAINING = 15,
    HERO_REMARK_SNOWING = 16,
    HERO_REMARK_FREE_HAND = 17,
    HERO_REMARK_LAUGH = 18,
    HERO_REMARK_CALL_HORSE = 19,
    HERO_REMARK_START_JUMP = 20,
};
// Kinds other units speak, each a sample text of the unit's own talk params.
enum EUnitRemark {
    UNIT_REMARK_HIT = 0,
    UNIT_REMARK_DYING = 1,
    UNIT_REMARK_KILLED_ENEMY = 2,
    UNIT_REMARK_LAUGH = 3,
    UNIT_REMARK_STEAL_DETECTED = 4,
    UNIT_REMARK_ENEMY_MAKES_MAGIC = 5,
    UNIT_REMARK_KINDS = 6,
};
// Words of a remark set: the hero's silence, its kinds, then the units' silence, the distance their
// remarks carry and their kinds (interval minimum, maximum, extra value).
constexpr int REMARK_WORD_QUIET_MIN = 0;
constexpr int REMARK_WORD_QUIET_MAX = 1;
constexpr int REMARK_WORD_FIRST_KIND = 2;
constexpr int REMARK_WORDS_PER_KIND = 5;
constexpr int REMARK_WORD_UNIT_QUIET_MIN = REMARK_WORD_FIRST_KIND + REMARK_WORDS_PER_KIND * HERO_REMARK_KINDS;
constexpr int REMARK_WORD_UNIT_QUIET_MAX = REMARK_WORD_UNIT_QUIET_MIN + 1;
constexpr int REMARK_WORD_UNIT_DISTANCE = REMARK_WORD_UNIT_QUIET_MIN + 2;
constexpr int REMARK_WORD_FIRST_UNIT_KIND = REMARK_WORD_UNIT_QUIET_MIN + 3;
constexpr int REMARK_WORDS_PER_UNIT_KIND = 3;
// Unit params words: the talk params of a speaking unit, and its creature flags (a nonzero low byte
// marks a monster; CREATURE_FLAG_SILENT_MEETING keeps a living being's meeting unremarked).
constexpr int UNIT_WORD_TALK_PARAMS = 64;
constexpr int UNIT_WORD_CREATURE_FLAGS = 66;
constexpr uint32_t CREATURE_FLAG_SILENT_MEETING = 0x100;

// The names a sample text stands for ("Hit[1-3].wav": Hit1.wav, Hit2.wav, Hit3.wav; a reversed range
// none; a text without a range itself).
std::vector<CSStringA> ExpandSampleText(const char* szText);

class CHeroTalkCtrl : public CSObject {
public:
    static constexpr unsigned CLASS_ID = 0x80001;

    CHeroTalkCtrl();
    // The cues still held go back to the sound.
    ~CHeroTalkCtrl() override;

    // Stored form: the hero, then the schedule (raining, last meeting, snow turns, next turn per kind,
    // pending kind and countdown, quiet turns, next turn per unit kind, unit quiet).
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Binds the hero and its remark set (params id) and builds the cue lists.
    void Bind(CHero* pHero, uint32_t nRemarkSet);
    void BuildRemarkLists();
    // Asks for a remark of the kind: dropped while one waits, plays or the silence lasts, and before
    // the kind's next turn.
    void RequestRemark(int nKind);
    void PlayRemark(int nKind);
    // The hero's remark stops at once; nothing waits and no silence follows.
    void StopRemark();
    // A remark's silence starts when its cue has ended; the pending remark's delay and the silence count
    // down; rain starting over the hero and lasting snow
    // over the idle hero are remarked.
    void UpdateTurn();
    // The hero's damage killed a shown unit: the kill remark by the kind's chance or with a friend of
    // the hero's near, else the laugh.
    void OnKill(CStoreable* pVictim);
    // A blow of the hero landed: the laugh, by the kind's chance.
    void OnHeroHitLanded();

    // ---- other units' remarks ----
    // A unit near the hero speaks: it needs talk params, a positive shown countdown and the hero within
    // the set's remark distance; the kind's next turn must have come and the units' silence be over.
    void PlayUnitRemark(int nKind, CStoreable* pSpeaker);
    // The unit was hit and lives on; a blow of the unit landed (a laugh, by the kind's chance).
    void OnUnitHit(CStoreable* pUnit) { PlayUnitRemark(UNIT_REMARK_HIT, pUnit); }
    void OnUnitHitLanded(CStoreable* pUnit);
    // Another unit's damage killed a unit: the killer speaks its kill remark by the kind's chance or
    // with a friend of the hero near, else it laughs. The hero's own kills are OnKill's.
    void OnUnitKill(CStoreable* pAttacker, CStoreable* pVictim);
    // A unit met the hero (a script reports it): when either counts the other a friend, the meeting
    // remark (monsters and living beings apart) once enough turns passed since the last meeting.
    void OnUnitMet(CUnit& unit);
    // A unit caught the hero stealing (a script reports it).
    void OnStealDetected(CStoreable* pUnit) { PlayUnitRemark(UNIT_REMARK_STEAL_DETECTED, pUnit); }
    // The hero finished a cast from the slot: the spell's remark flags pick the magic or the healing
    // remark, and a unit near that sees the hero may answer it.
    void OnHeroCast(int nSlot);
    // Only the answer of a unit near the hero to a spell with the answer flag.
    void OnFoeHeroCast(int nSlot);
    // Another unit finished a cast from the slot: a shown caster whose spell is marked for it and that
    // sees the hero makes the hero remark on it.
    void OnFoeCast(int nSlot, CUnit& caster);
    // The nearest unit within nDistance of the hero that could speak a remark to it: alive, under the
    // same roof, with talk params and a shown countdown, and the hero in its sight. Null for none.
    CUnit* FindRemarkSpeaker(int32_t nDistance) const;
    // The hero lies in the unit's sight (its sight range, view angle and close range).
    bool SeesHero(const CUnit& unit) const;
    int32_t GetNextUnitTurn(int nKind) const { return m_anNextUnitTurn[nKind]; }
    int32_t GetUnitQuietTurns() const { return m_nUnitQuiet; }

    const std::vector<CSStringA>& GetRemarkList(int nKind) const { return m_arrLists[nKind]; }
    int32_t GetNextTurn(int nKind) const { return m_anNextHeroTurn[nKind]; }
    int32_t GetPendingKind() const { return m_nPendingKind; }
    int32_t GetQuietTurns() const { return m_nHeroQuiet; }
    // Remarks played by every controller of this process.
    static int GetPlayedCount();

private:
    int32_t KindWord(int nKind, int nField) const;
    int32_t UnitKindWord(int nKind, int nField) const;
    int32_t SetWord(int nWord) const;
    // A quiet span of the set: min + a draw below max - min (at least 1).
    int32_t DrawSpan(int32_t nMin, int32_t nMax);
    // The held cue, when it plays no more, is let go and the silence of its range begins.
    void EndCueWhenSilent(uint32_t& nCue, int32_t& nQuiet, int nMinWord, int nMaxWord);
    bool IsWithinUnitRemarkDistance(const CStoreable& speaker) const;
    // Rain or snow reaches the hero: on an open-sky level and not inside a house.
    bool IsUnderOpenSky() const;
    void UpdateWeather();
    // The next value of the controller's own generator, 0..32767.
    int Draw();

    CHero* m_pHero = nullptr;
    const CUpdateInfo* m_pRemarkSet = nullptr;
    int32_t m_bRaining = 0;
    int32_t m_nLastMeetingTurn = 0;
    int32_t m_nSnowTurns = 0;
    int32_t m_anNextHeroTurn[HERO_REMARK_KINDS] = {};
    int32_t m_nPendingKind = -1;
    int32_t m_nPendingCountdown = 0;
    int32_t m_nHeroQuiet = 0;
    int32_t m_anNextUnitTurn[6] = {};
    int32_t m_nUnitQuiet = 0;
    // The cues of the hero's and of another unit's remark while they are held (0: none); not stored.
    uint32_t m_nHeroCue = 0;
    uint32_t m_nUnitCue = 0;
    std::vector<CSStringA> m_arrLists[HERO_REMARK_KINDS];
    uint32_t m_nRandomState = 1;
};

// The remark controller of the local player's hero, or null.
CHeroTalkCtrl* GetLocalTalkCtrl();
