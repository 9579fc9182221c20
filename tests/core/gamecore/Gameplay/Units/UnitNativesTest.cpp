// The world natives that make objects from an object text, and mounting by script, through a compiled
// unit: plain and mount-and-rider object texts, units kept inside their level, ground fitting.
#include "RidingRulesDouble.h"
#include "core/gamecore/ZarnoC/NativeTestWorld.h"
#include "core/gamecore/ZarnoC/ScriptStringTestUtil.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Session/ParamsInfo.h"

using namespace zctest;

namespace {
// Runs world natives by number through a compiled unit and checks the objects they make or change.
// Arguments and results travel as 32-bit words: texts and objects go in as words, and a returned
// word is turned back into a pointer and checked for its class. Most tests also pass an unfit
// object or value, to show that the native then leaves things as they are or gives its fallback
// answer. The riding rules double is installed by address for the length of each test, and session
// state changed by a test is put back at its end.
class UnitNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        // Every number the tests below hand to Native is in this list; a test that calls another
        // native has to add it here.
        return {916, 917, 918, 1474, 1513, 1512, 1424, 1423, 1268, 1267, 2322, 1118, 1121, 1510, 1403};
    }
    // A passive whose sound (from the demo's sound group, after the object group) plays in periods by day
    // and by night.
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        AddObjectTemplate(writer, nGroup, "Cricket", CLASS_ID_PASSIVE, "Lamp.vdf",
                          {{PARAMS_WORD_SOUND_PACK, EarlierTemplateId(writer, nGroup + 1, "UnitSounds")},
                           {PASSIVE_WORD_DAY_PERIOD_LOW + 1, 5},
                           {PASSIVE_WORD_NIGHT_PERIOD_LOW + 1, 5}});
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        SetMagicRules(&m_rules);
    }
    void TearDown() override
    {
        // Cleared before the world is torn down, as the rules belong to this fixture and end with
        // it.
        SetMagicRules(nullptr);
        CNativeTestWorld::TearDown();
    }
    CUnitBase* Create(const char* szText, int32_t x, int32_t y, int32_t z = 0)
    {
        // A null text is passed on as the word 0, which lets a test ask for an object without a
        // text.
        const uint32_t nWord = U(Native(918, {Level(), szText ? m_texts(szText) : 0, U(x), U(y), U(z), 64}));
        // The word is read as a CStoreable first, because dynamic_cast needs the real base to
        // start from. Both the word 0 and an object that is not a unit come out as null.
        return dynamic_cast<CUnitBase*>(reinterpret_cast<CStoreable*>(static_cast<uintptr_t>(nWord)));
    }
    static const char* TemplateName(const CGeneric* pObject)
    {
        // An empty name for null lets the string comparisons run even when nothing was made.
        return pObject ? GetUpdateInfo(pObject->GetParamsId())->GetName().GetText() : "";
    }

    CRidingRules m_rules;
    sstest::CArenaTexts m_texts;
};
}  // namespace

TEST_F(UnitNatives, AMountAndRiderObjectTextSeatsTheRiderOnANewMount)
{
    CUnitBase* pRider = Create("Horse#Knight", 2000, 2000);
    ASSERT_NE(pRider, nullptr);
    EXPECT_STREQ(TemplateName(pRider), "Knight");
    ASSERT_NE(pRider->GetMount(), nullptr);
    EXPECT_STREQ(TemplateName(pRider->GetMount()), "Horse");
    EXPECT_EQ(pRider->GetMount()->GetRider(), pRider);

    // A blank before '#', or numbers after the mount's name, make the text name one object, not a mount and rider.
    for (const char* szText : {"Horse #Knight", "Horse(1)#Knight"}) {
        // Either outcome is accepted, no unit at all or a unit without a mount; only a knight on a
        // horse would be wrong.
        CUnitBase* pObject = Create(szText, 3000, 2000);
        EXPECT_TRUE(!pObject || !pObject->GetMount()) << szText;
        EXPECT_STRNE(TemplateName(pObject), "Knight") << szText;
    }
    // A mount that may not be ridden gives the rider on foot.
    m_rules.bMayMount = 0;
    // The refusal costs only the mount: the rider is still made and returned.
    pRider = Create("Horse#Knight", 1500, 1500);
    ASSERT_NE(pRider, nullptr);
    EXPECT_EQ(pRider->GetMount(), nullptr);
}

TEST_F(UnitNatives, ObjectsAreMadeOnTheGroundAndUnitsOnlyInsideTheirLevel)
{
    CUnitBase* pKnight = Create("Knight", 2000, 2000);
    ASSERT_NE(pKnight, nullptr);
    int bInWater = 0;
    // The height is looked up at the x the knight really got, so a small shift in placing does not
    // spoil the comparison.
    EXPECT_EQ(pKnight->GetPosition().z, m_level.GetSurfaceHeight(pKnight->GetPosition().x, 2000, bInWater))
        << "z 0 fits the object to the ground";
    EXPECT_EQ(pKnight->GetLevel(), &m_level);

    // 16 * 256 + 10 = 4106, ten units past a width of 4096.
    EXPECT_EQ(Create("Knight", 16 * 256 + 10, 2000), nullptr) << "a unit beyond the level's width";
    EXPECT_EQ(Create("NoSuchKind", 2000, 2000), nullptr);
    EXPECT_EQ(Create(nullptr, 2000, 2000), nullptr);
    // Called directly because Create fills in the level itself and could not pass 0 for it.
    EXPECT_EQ(Native(918, {0, m_texts("Knight"), 2000, 2000, 0, 0}), 0);
}

// A player's hero comes from the new-character state, or in a network game from the record the player
// brought; it stands in the level where asked, and nothing is made outside the level or without a record.
TEST_F(UnitNatives, APlayersHeroIsMadeFromItsGamesRecordAndPlacedInTheLevel)
{
    const uint32_t nHeroTemplate = GetUpdateIdByName("Hero");
    SCharacterCreationParams params;
    params.m_nTemplateId = nHeroTemplate;
    // Apply puts the template into the shared new-character state, which the native reads when the
    // game is not a network game.
    params.Apply();
    CNetworkGameConfig& config = GetSessionNetworkConfig();
    config.AddPlayer(PLAYER_STATE_LOCAL, CSStringW());
    config.m_arrPlayers[0].m_hero.m_Data.m_nTemplateId = nHeroTemplate;
    // 77 differs from the 50 a new character starts with, so the money tells which source the hero
    // came from.
    config.m_arrPlayers[0].m_hero.m_nMoney = 77;
    const struct {
        const char* szCase;
        int bNetwork;
        uint32_t nLevel;
        int32_t nPlayer, x;
        bool bMade;
        int32_t nMoney;
    } CASES[] = {
        {"a new character", 0, Level(), 3, 2000, true, 50},
        {"the network player's record", 1, Level(), 0, 2000, true, 77},
        {"a network player without a record", 1, Level(), 1, 2000, false, 0},
        {"beyond the level's width", 0, Level(), 3, 16 * 256 + 10, false, 0},
        {"west of the level", 0, Level(), 3, -10, false, 0},
        {"no level", 0, 0, 3, 2000, false, 0},
    };
    for (const auto& c : CASES) {
        // The flag picks the source for each case. Only player 0 was added, so player 1 has no
        // record and gets no hero.
        GetSession().m_bNetworkGame = c.bNetwork;
        const auto nWord = U(Native(916, {c.nLevel, U(c.nPlayer), U(c.x), 1500, 0, 64}));
        auto* pHero = dynamic_cast<CHero*>(reinterpret_cast<CStoreable*>(static_cast<uintptr_t>(nWord)));
        EXPECT_EQ(pHero != nullptr, c.bMade) << c.szCase;
        // Cases that rightly made nothing end here, before the hero is read.
        if (!pHero)
            continue;
        EXPECT_EQ(pHero->GetParamsId(), nHeroTemplate) << c.szCase;
        EXPECT_EQ(pHero->GetHeroItems().m_nMoney, c.nMoney) << c.szCase;
        EXPECT_EQ(pHero->GetLevel(), &m_level) << c.szCase;
        EXPECT_EQ(pHero->GetYaw(), 64) << c.szCase;
        EXPECT_EQ(pHero->GetShownCountdown(), static_cast<uint8_t>(GetSession().m_nGameRate)) << c.szCase;
    }
    // Session, player list and new-character state outlive this test, so all three are reset for
    // the tests that follow.
    GetSession().m_bNetworkGame = 0;
    config.ClearWithoutGuilds();
    SCharacterCreationParams().Apply();
}

// Made with a count, an ambient sound object plays that many periods more (cut to 16 bits), starting at
// once; other objects are made as without one.
TEST_F(UnitNatives, AnAmbientObjectMadeWithACountPlaysThatManyPeriods)
{
    // 70000 does not fit 16 bits: 70000 - 65536 = 4464 is what remains. The crate shows -1, the
    // counter of an object made without periods to play.
    const struct {
        const char* szText;
        int32_t nCount;
        int16_t nRepeats;
        bool bStartsAtOnce;
    } CASES[] = {{"Cricket", 3, 3, true}, {"Cricket", 70000, 4464, true}, {"Crate", 3, -1, false}};
    for (const auto& c : CASES) {
        const uint32_t nWord = U(Native(917, {Level(), m_texts(c.szText), 2000, 2000, 0, 64, U(c.nCount)}));
        const auto* pPassive = dynamic_cast<CPassive*>(reinterpret_cast<CStoreable*>(static_cast<uintptr_t>(nWord)));
        ASSERT_NE(pPassive, nullptr) << c.szText;
        EXPECT_EQ(pPassive->GetRepeatCounter(), c.nRepeats) << c.szText << " " << c.nCount;
        if (c.bStartsAtOnce) {
            // Zero seconds left is what starting at once means here, instead of waiting out a
            // first period.
            EXPECT_EQ(pPassive->GetSoundSeconds(), 0) << c.szText;
        }
    }
    CUnitBase* pKnight = reinterpret_cast<CUnitBase*>(
        static_cast<uintptr_t>(U(Native(917, {Level(), m_texts("Knight"), 2500, 2000, 0, 64, 3}))));
    ASSERT_NE(pKnight, nullptr);
    // Shifting by 8 compares squares of 256 units: 2500 >> 8 is 9, so any x from 2304 to 2559
    // passes.
    EXPECT_EQ(pKnight->GetPosition().x >> 8, 2500 >> 8) << "a unit is made as without a count";
    EXPECT_EQ(Native(917, {Level(), m_texts("NoSuchKind"), 2000, 2000, 0, 64, 3}), 0);
}

TEST_F(UnitNatives, AUnitMountsARideableMountByScript)
{
    CUnitBase* pKnight = Create("Knight", 2000, 2000);
    CUnitBase* pHorse = Create("Horse", 2100, 2000);
    CUnitBase* pOther = Create("Knight", 2200, 2000);
    ASSERT_TRUE(pKnight && pHorse && pOther);
    // The native's answer is not looked at; whether it worked is read from the knight.
    Native(1474, {W(pKnight), W(pOther)});
    EXPECT_EQ(pKnight->GetMount(), nullptr) << "a knight is no mount";
    Native(1474, {W(pKnight), W(pHorse)});
    EXPECT_EQ(pKnight->GetMount(), pHorse);
}

TEST_F(UnitNatives, AUnitKeepsItsScriptValuesInTheirWidths)
{
    CUnitBase* pUnit = Place<CUnitBase>("Knight", 1000, 1000);
    ASSERT_NE(pUnit, nullptr);
    const uint32_t nUnit = W(pUnit);
    EXPECT_EQ(Native(1512, {nUnit}), -1) << "a new unit's byte";
    EXPECT_EQ(Native(1423, {nUnit}), -1) << "a new unit's 16-bit value";
    // Each pair writes with one native and reads with the other. A byte keeps 300 - 256 = 44, 16
    // bits keep 70000 - 65536 = 4464, and small negative values survive because both are signed.
    // The last pair turns -7 into 0.
    const struct {
        int nSet, nGet;
        int32_t nValue, nRead;
    } CASES[] = {
        {1513, 1512, 300, 44}, {1513, 1512, -2, -2}, {1424, 1423, 70000, 4464},
        {1424, 1423, -5, -5},  {1268, 1267, 12, 12}, {1268, 1267, -7, 0},
    };
    for (const auto& c : CASES) {
        Native(c.nSet, {nUnit, U(c.nValue)});
        EXPECT_EQ(Native(c.nGet, {nUnit}), c.nRead) << c.nSet << " " << c.nValue;
    }
    const CStoreable* pCrate = Place("Crate", 1500, 1000);
    Native(1513, {W(pCrate), 5});
    // The same -1 as for a new unit, so the answer alone does not tell an unset byte from an
    // object of the wrong class.
    EXPECT_EQ(Native(1512, {W(pCrate)}), -1) << "a crate is no unit";

    EXPECT_EQ(Native(2322, {nUnit}), 0);
    pUnit->SetActionState(ACTION_STATE_AIMED_SHOT);
    EXPECT_EQ(Native(2322, {nUnit}), 100) << "full aim while the shot is held";
    // Back to the plain state, so the flag checks below do not run on a unit still holding its
    // shot.
    pUnit->SetActionState(0);
    // The bit is added to the flags already set; the two natives below then give different answers
    // for the same unit.
    pUnit->SetFlags(pUnit->GetFlags() | 0x800);
    EXPECT_EQ(Native(1121, {nUnit}), 1);
    EXPECT_EQ(Native(1118, {nUnit}), 0);
}

TEST_F(UnitNatives, TheMapSignSettingShowsItsKindAtTheUnitsSquare)
{
    CUnitBase* pUnit = Place<CUnitBase>("Knight", 1000, 1300);
    ASSERT_NE(pUnit, nullptr);
    // A reference to the level's own list, so each check sees the signs as the last call left
    // them.
    const CArray<CMapSign>& signs = m_level.GetMapSigns();
    const struct {
        int32_t nSetting;
        int nSigns;
        int32_t nKind;
        bool bSameSign;
    } CASES[] = {
        {5, 1, 5, false},      // a kind shows a sign at the unit's square
        {5, 1, 5, true},       // the same kind keeps the sign
        {7, 1, 7, false},      // another kind replaces it
        {-1, 0, 0, false},     // no kind of its own and none in its params: no sign
        {0x10003, 1, 3, false} // 16 bits are kept
    };
    // Holds the sign of the previous case that had one. The case without a sign leaves it alone,
    // so the last case is compared with the sign of kind 7.
    int32_t nLastId = -1;
    for (const auto& c : CASES) {
        Native(1403, {W(pUnit), U(c.nSetting)});
        ASSERT_EQ(signs.GetSize(), c.nSigns) << c.nSetting;
        if (!c.nSigns)
            continue;
        EXPECT_EQ(signs[0].m_anValues[MAP_SIGN_KIND], c.nKind) << c.nSetting;
        // Signs count in squares of 256 units: 1000 / 256 gives 3 and 1300 / 256 gives 5.
        EXPECT_EQ(signs[0].m_anValues[MAP_SIGN_X], 3) << c.nSetting;
        EXPECT_EQ(signs[0].m_anValues[MAP_SIGN_Y], 5) << c.nSetting;
        EXPECT_EQ(signs[0].m_anValues[MAP_SIGN_ID], pUnit->GetMapSignId()) << c.nSetting;
        EXPECT_EQ(pUnit->GetMapSignId() == nLastId, c.bSameSign) << c.nSetting;
        nLastId = pUnit->GetMapSignId();
    }
    // Off its level the unit keeps the setting and shows it once placed again.
    pUnit->RemoveFromLevel(0);
    Native(1403, {W(pUnit), 9});
    // Leaving the level took the sign away, and a new setting does not bring it back while the
    // unit has no level.
    EXPECT_EQ(signs.GetSize(), 0);
    pUnit->PlaceInLevel(&m_level, {1000, 1300, 0}, pUnit->GetDirection(), 0, 0, 0);
    ASSERT_EQ(signs.GetSize(), 1);
    EXPECT_EQ(signs[0].m_anValues[MAP_SIGN_KIND], 9);

    const CStoreable* pCrate = Place("Crate", 1500, 1000);
    Native(1403, {W(pCrate), 4});
    EXPECT_EQ(signs.GetSize(), 1) << "a crate is no unit";
}

TEST_F(UnitNatives, ANamedCardGoesIntoItsSlotOrTheFirstWithRoom)
{
    CUnit* pUnit = Place<CUnit>("Knight", 1000, 1000);
    ASSERT_NE(pUnit, nullptr);
    const uint32_t nCard = GetUpdateIdByName("SparkBolt");
    Native(1510, {W(pUnit), m_texts("SparkBolt"), 1, 3, 4, 5});
    ASSERT_EQ(pUnit->GetMagicSlots().size(), 3u);
    // Slots count from 0, so asking for slot 1 fills the second of three and leaves the first
    // empty, which reads as 0.
    EXPECT_EQ(pUnit->GetMagicSlotCard(1), nCard);
    EXPECT_EQ(pUnit->GetMagicSlotCard(0), 0u);
    // The valid slots are 0 to 2. Slot 0 is still empty at this point, so the card goes there.
    Native(1510, {W(pUnit), m_texts("SparkBolt"), 9, 0, 0, 0});
    EXPECT_EQ(pUnit->GetMagicSlotCard(0), nCard) << "slot 9 is none: the first slot with room";
    // Slot 2 exists and is empty, so only the kind of object can be the reason for the refusal.
    Native(1510, {W(pUnit), m_texts("Crate"), 2, 0, 0, 0});
    EXPECT_EQ(pUnit->GetMagicSlotCard(2), 0u) << "a crate is no card";
}
