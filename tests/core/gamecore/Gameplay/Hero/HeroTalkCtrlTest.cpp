// Remarks of other units near the local hero: who may speak, their intervals and silence, the events
// that make them speak, and the hero's meeting remarks.
#include <gtest/gtest.h>

#include "../LoadedLevelTest.h"
#include "../World/OpenedLevel.h"
#include "core/gamecore/Sound/HeldCueSound.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Gameplay/Units/TargetSearch.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/ParWriter.h"

namespace {

class CLocalHeroPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 1; }
    CStoreable* GetHero(int nSlot) const override { return nSlot == 0 ? m_pHero : nullptr; }
    CStoreable* m_pHero = nullptr;
};

constexpr int UNIT_QUIET_MIN = 10, UNIT_QUIET_MAX = 30, UNIT_DISTANCE = 300;
constexpr int HERO_X = 300;
constexpr int MEETING_GAP = 40;
constexpr uint32_t CREATURE_MONSTER = 0x1;
constexpr int SNOW_TURNS = 3;
constexpr int SIGHT_RANGE = 1000;

class HeroTalkCtrlTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddRemarkSet(writer, nGroup);
        const uint32_t nTalk = writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize());
        writer.AddTemplate(nGroup, "KnightTalk")
            .String("Units\\Ouch.wav").String("Units\\Cry[1-2].wav").String("").String("Units\\Ha.wav")
            .String("").String("");
        for (const auto& [szName, nFlags] : {std::pair{"TalkingKnight", 0u}, std::pair{"TalkingBeast", CREATURE_MONSTER}})
            AddObjectTemplate(writer, nGroup, szName, CLASS_ID_UNIT, "Knight.vdf",
                              {{PARAMS_WORD_MAX_HIT_POINTS, 120}, {UNIT_WORD_TALK_PARAMS, int32_t(nTalk)},
                               {UNIT_WORD_CREATURE_FLAGS, int32_t(nFlags)}});
        // A talker that watches: it sees the hero along its facing out to its sight range.
        AddObjectTemplate(writer, nGroup, "WatchingKnight", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 120}, {UNIT_WORD_TALK_PARAMS, int32_t(nTalk)},
                           {UNIT_WORD_SIGHT_RANGE, SIGHT_RANGE}});
        for (const auto& [szName, nRemarks] :
             {std::pair{"BoltCard", SPELL_REMARK_MAGIC | SPELL_REMARK_ANSWERED | SPELL_REMARK_FOE_MAGIC},
              std::pair{"HealCard", SPELL_REMARK_HEAL_MAGIC}})
            AddObjectTemplate(writer, nGroup, szName, CLASS_ID_MAGIC_CARD, "Card.vdf",
                              {{PARAMS_WORD_SPELL_KIND, SPELL_MISSILE}, {PARAMS_WORD_SPELL_REMARKS, int32_t(nRemarks)}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);

        m_pHero = Place<CHero>("Hero", HERO_X, 600);
        m_pTalk = new CHeroTalkCtrl;
        m_pTalk->Bind(m_pHero, Id("TalkingRemarks"));
        m_pHero->SetTalkCtrl(m_pTalk);
        m_players.m_pHero = m_pHero;
        SetGamePlayers(&m_players);
        GetSession().m_nLocalPlayer = 0;
        GetSession().m_nGameTurn = 100;
        m_pSoundBefore = SetGameSound(&m_sound);
    }
    void TearDown() override
    {
        m_pHero->SetTalkCtrl(nullptr);
        SetGameSound(m_pSoundBefore);
        GetSession().m_nGameTurn = 0;
        GetSession().m_nLocalPlayer = -1;
        SetGamePlayers(nullptr);
        m_pHero->SetTalkCtrl(nullptr);
        CLoadedLevelTest::TearDown();
    }

    // The hero's kinds (silent but for the meetings; the laugh after its landed blow always), then the units' silence, distance and kinds
    // (the dying cry every 50 to 100 turns, the laugh after a landed blow always).
    static void AddRemarkSet(CParFileWriter& writer, int nGroup)
    {
        CParTemplateBuilder block = writer.AddTemplate(nGroup, "TalkingRemarks");
        block.Int(0).Int(0);
        for (int nKind = 0; nKind < HERO_REMARK_KINDS; ++nKind) {
            const bool bMeeting = nKind == HERO_REMARK_MET_MONSTER || nKind == HERO_REMARK_MET_LIVING;
            const bool bWeather = nKind == HERO_REMARK_START_RAINING || nKind == HERO_REMARK_SNOWING;
            block.String(bMeeting ? "Remarks\\Met.wav" : bWeather ? "Remarks\\Weather.wav" : "").Int(0).Int(0).Int(0)
                .Int(nKind == HERO_REMARK_MET_LIVING ? MEETING_GAP : nKind == HERO_REMARK_SNOWING ? SNOW_TURNS
                                                                    : nKind == HERO_REMARK_LAUGH ? 100 : 0);
        }
        block.Int(UNIT_QUIET_MIN).Int(UNIT_QUIET_MAX).Int(UNIT_DISTANCE);
        for (int nKind = 0; nKind < UNIT_REMARK_KINDS; ++nKind)
            block.Int(nKind == UNIT_REMARK_DYING ? 50 : 0).Int(nKind == UNIT_REMARK_DYING ? 100 : 0)
                .Int(nKind == UNIT_REMARK_LAUGH ? 100 : 0);
    }

    CUnit* Speaker(const char* szName, int x, uint8_t nCountdown = 5)
    {
        auto* pUnit = Place<CUnit>(szName, x, 600);
        pUnit->SetShownCountdown(nCountdown);
        return pUnit;
    }
    // A shown talker at x that faces the hero, or (bAway) the other way.
    CUnit* Watcher(const char* szName, int x, bool bAway = false, uint8_t nCountdown = 5)
    {
        const uint8_t nToHero = GetAngleFromTo(HERO_X, 600, x, 600);
        auto* pUnit = Place<CUnit>(szName, x, 600, GROUND, static_cast<uint8_t>(nToHero + (bAway ? 128 : 0)));
        pUnit->SetShownCountdown(nCountdown);
        return pUnit;
    }
    // Remarks are heard on one machine only: they draw from the controller's own generator.
    void MarkSharedGenerator() { s_nGameRandomSeed = 1234; }
    void ExpectSharedGeneratorUntouched() { EXPECT_EQ(s_nGameRandomSeed, 1234) << "the shared generator moved"; }
    // The remarks playing end, and their silence passes.
    void Silence()
    {
        m_sound.EndCues();
        m_pTalk->UpdateTurn();
        while (m_pTalk->GetUnitQuietTurns() > 0)
            m_pTalk->UpdateTurn();
    }

    CHeldCueSound m_sound;
    IGameSound* m_pSoundBefore = nullptr;
    CLocalHeroPlayers m_players;
    CHero* m_pHero = nullptr;
    CHeroTalkCtrl* m_pTalk = nullptr;
};

TEST_F(HeroTalkCtrlTest, OnlyATalkingUnitWithACountdownNearTheHeroSpeaks)
{
    struct SCase {
        const char* szUnit;
        int x;
        uint8_t nCountdown;
        bool bSpeaks;
    };
    const SCase cases[] = {
        {"Knight", HERO_X + 50, 5, false},                        // no talk params
        {"TalkingKnight", HERO_X + 50, 0, false},                 // not shown
        {"TalkingKnight", HERO_X + UNIT_DISTANCE + 10, 5, false}, // beyond the remark distance
        {"TalkingKnight", HERO_X + UNIT_DISTANCE, 5, true},
    };
    for (const SCase& c : cases) {
        const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
        CUnit* pSpeaker = Speaker(c.szUnit, c.x, c.nCountdown);
        MarkSharedGenerator();
        m_pTalk->PlayUnitRemark(UNIT_REMARK_HIT, pSpeaker);
        ExpectSharedGeneratorUntouched();
        EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + (c.bSpeaks ? 1 : 0)) << c.szUnit << " at " << c.x;
    }
    // The units' silence begins when the remark has been heard to its end.
    m_pTalk->UpdateTurn();
    EXPECT_EQ(m_pTalk->GetUnitQuietTurns(), 0) << "no silence while the remark plays";
    m_sound.EndCues();
    m_pTalk->UpdateTurn();
    EXPECT_GE(m_pTalk->GetUnitQuietTurns(), UNIT_QUIET_MIN - 1);
    EXPECT_LT(m_pTalk->GetUnitQuietTurns(), UNIT_QUIET_MAX - 1);
}

TEST_F(HeroTalkCtrlTest, AUnitKindWaitsItsIntervalAndAllUnitsTheSilence)
{
    CUnit* pKnight = Speaker("TalkingKnight", HERO_X + 100);
    MarkSharedGenerator();
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    m_pTalk->PlayUnitRemark(UNIT_REMARK_DYING, pKnight);
    ASSERT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1);
    EXPECT_GE(m_pTalk->GetNextUnitTurn(UNIT_REMARK_DYING), 150);
    EXPECT_LT(m_pTalk->GetNextUnitTurn(UNIT_REMARK_DYING), 200);

    m_pTalk->PlayUnitRemark(UNIT_REMARK_HIT, pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "another unit's remark still plays";
    m_sound.EndCues();
    m_pTalk->UpdateTurn();
    m_pTalk->PlayUnitRemark(UNIT_REMARK_HIT, pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "the units' silence";
    Silence();
    m_pTalk->PlayUnitRemark(UNIT_REMARK_DYING, pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "the kind's interval";
    m_pTalk->PlayUnitRemark(UNIT_REMARK_HIT, pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2);
    Silence();
    m_pTalk->PlayUnitRemark(UNIT_REMARK_KILLED_ENEMY, pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2) << "an empty sample text plays nothing";
    ExpectSharedGeneratorUntouched();
}

TEST_F(HeroTalkCtrlTest, AUnitCriesWhenHitAndWhenItDiesNearTheLocalHero)
{
    CUnit* pKnight = Speaker("TalkingKnight", HERO_X + 100);
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    pKnight->OnHit(nullptr, nullptr, 0, 10, 0, 0, 0);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "hit and alive";
    Silence();
    pKnight->Die(nullptr, nullptr, 0);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2) << "the dying cry";

    m_pHero->SetTalkCtrl(nullptr);
    m_pTalk = nullptr;
    Speaker("TalkingKnight", HERO_X + 100)->OnHit(nullptr, nullptr, 0, 10, 0, 0, 0);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2) << "a hero without remarks hears none";
}

TEST_F(HeroTalkCtrlTest, MeetingsNeedFriendsAndTheGapSinceTheLastMeeting)
{
    CUnit* pKnight = Speaker("TalkingKnight", HERO_X + 100);
    CUnit* pBeast = Speaker("TalkingBeast", HERO_X + 150);
    MarkSharedGenerator();
    m_pTalk->OnUnitMet(*pKnight);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_MET_LIVING), 0) << "not friends";

    for (CUnit* pUnit : {static_cast<CUnit*>(m_pHero), pKnight, pBeast})
        pUnit->GetPartyNums().AddSorted(7);
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    m_pTalk->OnUnitMet(*pBeast);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "a monster met";
    m_pTalk->StopRemark();
    GetSession().m_nGameTurn += MEETING_GAP;
    m_pTalk->OnUnitMet(*pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "too soon after the last meeting";
    GetSession().m_nGameTurn += MEETING_GAP + 1;
    m_pTalk->OnUnitMet(*pKnight);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2) << "a living being met";
    ExpectSharedGeneratorUntouched();
}

} // namespace

namespace {

TEST_F(HeroTalkCtrlTest, TheHeroLaughsOverAKillOnlyWithNoFriendNear)
{
    CUnit* pHidden = Speaker("Knight", HERO_X + 50, 0);
    CUnit* pVictim = Speaker("Knight", HERO_X + 60);
    CUnit* pFriend = Speaker("Knight", HERO_X + 900);
    MarkSharedGenerator();
    m_pTalk->OnKill(pHidden);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_LAUGH), 0) << "a unit never shown is not remarked on";

    m_pTalk->OnKill(pVictim);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_LAUGH), 100);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_KILLED_ENEMY), 0);

    for (CUnit* pUnit : {static_cast<CUnit*>(m_pHero), pFriend})
        pUnit->GetPartyNums().AddSorted(7);
    GetSession().m_nGameTurn = 200;
    m_pTalk->OnKill(pVictim);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_KILLED_ENEMY), 200) << "a friend within 1280";
    ExpectSharedGeneratorUntouched();
}

// A unit near the hero that kills laughs with no friend of the hero near, else speaks its kill remark;
// the hero's own kills are not its business.
TEST_F(HeroTalkCtrlTest, AKillerNearTheHeroLaughsOnlyWithNoFriendNear)
{
    CUnit* pKiller = Speaker("TalkingKnight", HERO_X + 100);
    CUnit* pVictim = Speaker("Knight", HERO_X + 60);
    CUnit* pFriend = Speaker("Knight", HERO_X + 900);
    MarkSharedGenerator();
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    m_pTalk->OnUnitKill(m_pHero, pVictim);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed);
    m_pTalk->OnUnitKill(pKiller, pVictim);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "the laugh";
    EXPECT_EQ(m_pTalk->GetNextUnitTurn(UNIT_REMARK_KILLED_ENEMY), 0);

    for (CUnit* pUnit : {static_cast<CUnit*>(m_pHero), pFriend})
        pUnit->GetPartyNums().AddSorted(7);
    Silence();
    m_pTalk->OnUnitKill(pKiller, pVictim);
    EXPECT_EQ(m_pTalk->GetNextUnitTurn(UNIT_REMARK_KILLED_ENEMY), 100) << "a friend within 1280";
    ExpectSharedGeneratorUntouched();
}

} // namespace

// Rain starting over the hero is remarked once while it lasts and again when it starts anew; snow over
// the idle hero once it lasted its count of turns, and the count starts again.
TEST_F(HeroTalkCtrlTest, RainStartingAndLastingSnowAreRemarked)
{
    SSessionEnvironment& weather = GetScriptSession().GetEnvironment();
    // Remarks end at once here, and the hero's silence is none.
    m_sound.m_bHold = false;
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    MarkSharedGenerator();
    weather.m_nRain = 50;
    for (int i = 0; i < 3; ++i)
        m_pTalk->UpdateTurn();
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1) << "lasting rain is remarked once";
    weather.m_nRain = 0;
    m_pTalk->UpdateTurn();
    weather.m_nRain = 50;
    m_pTalk->UpdateTurn();
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2) << "rain that starts again";
    weather.m_nRain = 0;
    weather.m_nSnow = 50;
    for (int nRound = 1; nRound <= 2; ++nRound) {
        for (int i = 0; i < SNOW_TURNS; ++i)
            m_pTalk->UpdateTurn();
        EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1 + nRound) << "not before the count " << nRound;
        m_pTalk->UpdateTurn();
        EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2 + nRound) << nRound;
    }
    weather.m_nSnow = 0;
    ExpectSharedGeneratorUntouched();
}

// The hero's life speaks: a level gained (not one lost), a revival, and its orders cleared.
TEST_F(HeroTalkCtrlTest, ALevelGainedARevivalAndClearedOrdersAskForTheirRemarks)
{
    MarkSharedGenerator();
    m_pHero->OnLevelValueChanged(2, 1);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_LEVEL_GAINED), 0) << "a level lost";
    m_pHero->OnLevelValueChanged(1, 2);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_LEVEL_GAINED), 100);
    m_pHero->OnRevived();
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_RESURRECTED), 100);
    m_pHero->ClearOrders();
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_DYING), 100);
    ExpectSharedGeneratorUntouched();
}

// Shifting from a level under the open sky to one under ground is remarked; the way back up, a shift
// between two levels of one type and a shift without both levels are not.
TEST_F(HeroTalkCtrlTest, GoingUnderGroundIsRemarked)
{
    CLevelFileBuilder builder(16, 16);
    builder.Header().m_nHeaderValue2 = 3;
    std::vector<uint8_t> arrBytes;
    ASSERT_TRUE(builder.WriteContent(arrBytes));
    CWorld underground, cave;
    ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadOpenedLevel, &underground));
    ASSERT_TRUE(ReadFromBytes(arrBytes, &ReadOpenedLevel, &cave));
    ASSERT_NE(underground.GetLevelType(), 0);
    MarkSharedGenerator();
    const struct {
        CWorld* pFrom;
        CWorld* pTo;
        bool bRemarked;
    } cases[] = {{&underground, &m_level, false},
                 {&underground, &cave, false},
                 {&m_level, nullptr, false},
                 {nullptr, &underground, false},
                 {&m_level, &underground, true}};
    for (const auto& c : cases) {
        m_pHero->OnLevelShift(c.pFrom, c.pTo, 0, 0);
        EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_ENTER_UNDERGROUND), c.bRemarked ? 100 : 0)
            << (c.pFrom == &m_level) << " " << (c.pTo == &underground);
    }
    ExpectSharedGeneratorUntouched();
}

// A landed blow of the hero asks for its laugh; one of a unit near the hero makes the unit laugh.
TEST_F(HeroTalkCtrlTest, ALandedBlowMakesTheHeroOrTheStrikingUnitLaugh)
{
    CUnit* pKnight = Speaker("TalkingKnight", HERO_X + 100);
    MarkSharedGenerator();
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    m_pHero->NotifyHeroSees();
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_LAUGH), 100);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed) << "the hero is not a unit answering itself";
    pKnight->NotifyHeroSees();
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1);
    ExpectSharedGeneratorUntouched();
}

// Calling the horse and starting a jump speak, without touching the shared generator.
TEST_F(HeroTalkCtrlTest, CallingTheHorseAndJumpingAskForTheirRemarks)
{
    MarkSharedGenerator();
    const struct {
        void (CHero::*pEvent)();
        int nKind;
    } cases[] = {{&CHero::OnCallHorse, HERO_REMARK_CALL_HORSE}, {&CHero::OnJumpStart, HERO_REMARK_START_JUMP}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_pTalk->GetNextTurn(c.nKind), 0) << c.nKind;
        (m_pHero->*c.pEvent)();
        EXPECT_EQ(m_pTalk->GetNextTurn(c.nKind), 100) << c.nKind;
    }
    ExpectSharedGeneratorUntouched();
}

// Of the units that could answer the hero, the nearest that talks, is shown and sees the hero.
TEST_F(HeroTalkCtrlTest, TheRemarkSpeakerIsTheNearestShownTalkerThatSeesTheHero)
{
    Watcher("Knight", HERO_X + 40);
    Watcher("WatchingKnight", HERO_X + 50, false, 0);
    Watcher("WatchingKnight", HERO_X + 60, true);
    CUnit* pNear = Watcher("WatchingKnight", HERO_X + 100);
    Watcher("WatchingKnight", HERO_X + 200);
    const struct {
        int32_t nDistance;
        CUnit* pExpected;
    } cases[] = {{80, nullptr}, {150, pNear}, {UNIT_DISTANCE, pNear}};
    for (const auto& c : cases)
        EXPECT_EQ(m_pTalk->FindRemarkSpeaker(c.nDistance), c.pExpected) << c.nDistance;
}

// The end of a cast: the hero's own spell asks for the magic or healing remark by its flags and a
// watcher near answers a spell marked for it; a foe's marked cast that sees the hero makes it remark.
TEST_F(HeroTalkCtrlTest, FinishedCastsAskForTheRemarksTheirSpellsAreMarkedFor)
{
    CUnit* pWatcher = Watcher("WatchingKnight", HERO_X + 100);
    CUnit* pBlind = Watcher("WatchingKnight", HERO_X + 150, true);
    for (CUnit* pCaster : {static_cast<CUnit*>(m_pHero), pWatcher, pBlind})
        ASSERT_EQ(pCaster->AddMagicCard(Id("BoltCard"), 0, 0, 0, 0), 1);
    ASSERT_EQ(m_pHero->AddMagicCard(Id("HealCard"), 1, 0, 0, 0), 1);
    MarkSharedGenerator();

    m_pHero->NotifyHeroEvent(1, nullptr);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_MAKE_HEAL_MAGIC), 100);
    EXPECT_EQ(m_pTalk->GetNextUnitTurn(UNIT_REMARK_ENEMY_MAKES_MAGIC), 0) << "a healing spell is not answered";
    m_pHero->NotifyHeroEvent(0, nullptr);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_MAKE_MAGIC), 100);
    EXPECT_EQ(m_pTalk->GetNextUnitTurn(UNIT_REMARK_ENEMY_MAKES_MAGIC), 100) << "the watcher answers";

    pBlind->NotifyHeroEvent(0, nullptr);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_ENEMY_MAKES_MAGIC), 0) << "a caster that does not see the hero";
    pWatcher->NotifyHeroEvent(1, nullptr);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_ENEMY_MAKES_MAGIC), 0) << "an empty slot";
    pWatcher->NotifyHeroEvent(0, nullptr);
    EXPECT_EQ(m_pTalk->GetNextTurn(HERO_REMARK_ENEMY_MAKES_MAGIC), 100);

    m_pTalk->OnStealDetected(pWatcher);
    EXPECT_EQ(m_pTalk->GetNextUnitTurn(UNIT_REMARK_STEAL_DETECTED), 100) << "caught stealing";
    ExpectSharedGeneratorUntouched();
}
