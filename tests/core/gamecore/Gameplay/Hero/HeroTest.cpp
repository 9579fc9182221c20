// The hero record: its stored form in the current and the older forms, the jumps it counts, the orders
// it takes, its damage records and the experience share of a kill.
#include "gamecore/Gameplay/Hero/Hero.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "../ActionUpdatesTestSupport.h"
#include "../CommandPoolFull.h"
#include "../LoadedLevelTest.h"
#include "HeroRulesLevelTest.h"
#include "core/gamecore/Graph/PresentationTestHost.h"
#include "common/ArchiveBytes.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/ReplayQueue.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Passive.h"
#include "gamecore/Gameplay/Units/ShopUnit.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"
#include "gamecore/Session/Session.h"
#include "gamecore/Sound/SoundDefinitions.h"

namespace {

constexpr uint32_t SAVE_VERSION = 0x24015653;

uint32_t ArchiveVersion(int nVersion)
{
    return (static_cast<uint32_t>(nVersion) << 24) | (1u << 16) | 0x5653;
}

// The unit part of a hero that stands in no level and holds no objects, as an archive of the version
// holds it: the newest form without the linked unit (1.22) and the level number (1.33) at the end of
// the base part, and without the animation's owed movement (1.36) at the end of the unit's own part.
std::vector<uint8_t> OlderUnitPart(CHero& hero, int nVersion)
{
    CArchiveBytes base, unit;
    base.Write([&](CSArchive& archive) { hero.CUnitBase::Store(archive); });
    unit.Write([&](CSArchive& archive) { hero.CUnit::Store(archive); });
    const int nBaseEnd = base.Size();
    const int nLinkedAt = nBaseEnd - 6;
    std::vector<uint8_t> arrBytes(unit.Data(), unit.Data() + nLinkedAt);
    if (nVersion >= 22)
        arrBytes.insert(arrBytes.end(), unit.Data() + nLinkedAt, unit.Data() + nLinkedAt + 4);
    if (nVersion >= 33)
        arrBytes.insert(arrBytes.end(), unit.Data() + nLinkedAt + 4, unit.Data() + nBaseEnd);
    // The unit's own part; before 1.36 it ends without the movement a playing animation owes (5 bytes),
    // its markers still to come (an empty list: count, growth and index, 9 bytes) and its scripts' record
    // (kind, two values and a duration, 11 bytes).
    constexpr int ANIMATION_MOVEMENT_BYTES = 5 + 9 + 11;
    const int nUnitEnd = nVersion >= 36 ? unit.Size() : unit.Size() - ANIMATION_MOVEMENT_BYTES;
    arrBytes.insert(arrBytes.end(), unit.Data() + nBaseEnd, unit.Data() + nUnitEnd);
    return arrBytes;
}

// The hero's stored form as an archive of the given version holds it, written field by field here
// (not by CHero::Store), so that reading it checks the version gates against an independent writer.
void WriteOlderHeroForm(CSArchive& archive, CHero& hero, int nVersion)
{
    const bool bTags = nVersion >= 4;
    archive.WriteU32(1000);
    CSArchive::WriteClassId(archive, &hero);
    if (bTags)
        CSStringA("CHero_Store_1").Write(archive);
    archive.WriteI32(hero.m_nBodyVariant);
    for (int32_t n : hero.m_anLookParts)
        archive.WriteI32(n);
    for (int32_t n : hero.m_anLookValues)
        archive.WriteI32(n);
    hero.m_afLookA.Store(archive);
    hero.m_afLookB.Store(archive);
    const std::vector<uint8_t> arrUnit = OlderUnitPart(hero, nVersion);
    ArchiveWrite(archive, arrUnit.data(), static_cast<int>(arrUnit.size()));
    if (bTags)
        CSStringA("CHero_Store_2").Write(archive);
    archive.WriteI32(hero.m_nCharacterId);
    archive.WriteI32(hero.GetHeroItems().m_nMoney);
    StoreItems(archive, hero.GetHeroItems().m_aInventory);
    archive.WriteI32(hero.GetHeroItems().m_nNextEntryId);
    StoreItems(archive, hero.GetHeroItems().m_aSecondInventory);
    for (const CInventoryItem& item : hero.GetHeroItems().m_aEquipped)
        item.Store(archive);
    for (const CInventoryItem& item : hero.GetHeroItems().m_aAlchemyPot)
        item.Store(archive);
    StoreFormulas(archive, hero.GetHeroItems().m_aFormulas);
    hero.m_mapAttributes.Store(archive);
    archive.WriteI32(hero.m_nTally);
    archive.WriteI32(hero.m_nOnlineUser);
    StoreHitSuccess(archive, hero.m_aHitSuccess);
    for (int i = 0; i < 15; ++i)
        archive.WriteI32(i == 0 ? 77 : 0);
    hero.GetHeroItems().m_CurrentFormula.Store(archive);
    archive.WriteI32(-1);
    archive.WriteObjectRef(nullptr);
    archive.WriteObjectRef(nullptr);
    archive.WriteI32(hero.GetPlacementCount());
    archive.WriteI32(hero.GetLastCommandNumber());
    for (int i = 0; i < 5; ++i)
        archive.WriteI32(HERO_HEIGHT_UNKNOWN);
    for (int i = 0; i < 4 + 6; ++i)
        archive.WriteI32(0);
    archive.WriteObjectRef(nullptr);
    for (int i = 0; i < 5; ++i)
        archive.WriteI32(0);
    if (nVersion >= 5)
        for (int i = 0; i < 3; ++i)
            archive.WriteObjectRef(hero.GetCompanionEffect(i));
    if (nVersion >= 11)
        for (int i = 3; i < 6; ++i)
            archive.WriteObjectRef(hero.GetCompanionEffect(i));
    if (nVersion >= 12)
        hero.m_Trade.Store(archive);
    if (nVersion >= 27)
        archive.WriteI32(hero.m_nLastDayPercent);
    if (nVersion >= 28)
        archive.WriteI32(hero.GetHeroItems().GetTotalWeight());
    if (nVersion >= 29)
        archive.WriteU8(hero.m_nStepSoundDelay);
}

std::vector<uint8_t> Bytes(const CArchiveBytes& bytes)
{
    return std::vector<uint8_t>(bytes.Data(), bytes.Data() + bytes.Size());
}

// Player slots of the test: the heroes given.
class CTestPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return static_cast<int>(m_arrHeroes.size()); }
    CStoreable* GetHero(int nSlot) const override { return m_arrHeroes[static_cast<size_t>(nSlot)]; }
    std::vector<CStoreable*> m_arrHeroes;
};

} // namespace

class HeroTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        SetGamePlayers(&m_players);
    }
    void TearDown() override
    {
        SetGamePlayers(nullptr);
        CLoadedLevelTest::TearDown();
    }

    CHero* PlaceHero(int x, int y)
    {
        return Place<CHero>("Hero", x, y);
    }

    CSObject* ReadBack(CArchiveBytes& bytes, uint32_t nVersion)
    {
        CSObject* pObject = nullptr;
        bytes.Read([&](CSArchive& archive) {
            archive.SetVersion(nVersion);
            archive.ReadObjectRef(pObject, CHero::CLASS_ID);
            EXPECT_TRUE(archive.IsOk());
        });
        return pObject;
    }

    CTestPlayers m_players;
};

// Sound 14 loops while the hero jumps near a bell (touch radius 50) and stops when it stands still.
TEST_F(HeroTest, TheProximitySoundLoopsWhileTheHeroMovesNearATouchObject)
{
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    // The sound templates stand in a group of their own.
    int32_t nImpact = 0;
    for (int g = 0; g < writer.Groups().GetSize() && !nImpact; ++g)
        nImpact = EarlierTemplateId(writer, g, "ImpactSound");
    ASSERT_NE(nImpact, 0);
    const auto nPack = static_cast<int32_t>(writer.TemplateId(nGroup, writer.Groups()[nGroup].m_arrTemplates.GetSize()));
    writer.AddTemplate(nGroup, "BellSounds").Int(SOUND_PARAMS_KIND_COMPOUND).IntList({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nImpact});
    AddObjectTemplate(writer, nGroup, "BellHero", CLASS_ID_HERO, "Hero.vdf",
                      {{PARAMS_WORD_SOUND_PACK, nPack}, {PARAMS_WORD_MAX_HIT_POINTS, 100}});
    AddObjectTemplate(writer, nGroup, "Bell", CLASS_ID_PASSIVE, "Crate.vdf", {{PARAMS_WORD_MAX_HIT_POINTS, 1}, {15, 50}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    Place("Bell", 1100, 1000);
    auto* pHero = Place<CHero>("BellHero", 1060, 1000);
    pHero->UseReplayMovement();
    const uint32_t nBit = 1u << 14;
    pHero->UpdateTurn();
    EXPECT_FALSE(pHero->GetSoundPackState().m_nRequested & nBit) << "standing still";
    pHero->GetMoveCtrl()->StartJump();
    pHero->UpdateTurn();
    EXPECT_TRUE(pHero->GetSoundPackState().m_nRequested & pHero->GetSoundPackState().m_nLooping & nBit);
    pHero->GetMoveCtrl()->ResetSteering();
    pHero->UpdateTurn();
    EXPECT_FALSE(pHero->GetSoundPackState().m_nRequested & nBit);
}

// Companions 1 to 5 show the hero's state: none on dry ground, 4 standing in deep water, 3 in shallow
// water, and riding (free-hand mode) 5 while it stands; the water ones go.
TEST_F(HeroTest, TheHerosCompanionsShowWhetherItRidesAndHowDeepItStandsInWater)
{
    m_level.UnloadLevelData();
    ASSERT_TRUE(ReadLevel(CLevelFileBuilder(16, 16).WaterSurface(0, 0, 8, 4, GROUND + 150).WaterSurface(8, 0, 12, 4, GROUND + 50),
                          m_level));
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    const int32_t nSpark = EarlierTemplateId(writer, nGroup, "Spark");
    AddObjectTemplate(writer, nGroup, "WaderHero", CLASS_ID_HERO, "Hero.vdf",
                      {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {75, 100}, {HERO_WORD_COMPANION_EFFECTS + 1, nSpark},
                       {HERO_WORD_COMPANION_EFFECTS + 2, nSpark}, {HERO_WORD_COMPANION_EFFECTS + 3, nSpark},
                       {HERO_WORD_COMPANION_EFFECTS + 4, nSpark}, {HERO_WORD_COMPANION_EFFECTS + 5, nSpark}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    auto* pHero = Place<CHero>("WaderHero", 3500, 3500);
    const auto shown = [pHero] {
        std::vector<int> arrShown;
        for (int i = 1; i < 6; ++i)
            if (pHero->GetCompanionEffect(i) && !pHero->GetCompanionEffect(i)->HasFlag(COMPANION_FLAG_HIDDEN))
                arrShown.push_back(i);
        return arrShown;
    };
    const auto standAt = [pHero](int x, int y) {
        pHero->SetPosition({x, y, GROUND}, pHero->GetDirection());
        pHero->UpdateTurn();
    };
    standAt(3500, 3500);
    EXPECT_EQ(shown(), std::vector<int>{}) << "dry";
    standAt(500, 500);
    EXPECT_EQ(shown(), std::vector<int>{4}) << "150 deep, the limit 100";
    standAt(2300, 500);
    EXPECT_EQ(shown(), std::vector<int>{3}) << "50 deep";

    pHero->UseReplayMovement();
    SHeroReplay replay;
    replay.nState = 1;
    replay.position = {2300, 500, GROUND};
    replay.nPlacement = pHero->GetPlacementCount();
    replay.nStamp = 1;
    CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
    WriteHeroReplay(*pRecord, replay);
    pHero->IssueCommand(pRecord.Get(), 0, 0, 0);
    pHero->UpdateTurn();
    ASSERT_TRUE(pHero->GetMoveCtrl()->IsRiding());
    EXPECT_TRUE(pHero->GetUnitFlags() & UNIT_FREE_HAND);
    EXPECT_EQ(shown(), std::vector<int>{5}) << "riding and standing";
}

// A level whose western half (x below 2048) is dusty ground (step sound 1), the game rules of the speed
// effect (from 20 units a turn, 50 % up to 150 % at 120), and a hero whose landing and mount effects are
// sparks, standing there; its replays say what it does.
class HeroEffectsTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        m_level.UnloadLevelData();
        CLevelFileBuilder builder(16, 16);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
                builder.Terrain().arrStepSounds.Set(x, y, 2);
        ASSERT_TRUE(ReadLevel(builder, m_level));
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        m_nSpark = EarlierTemplateId(writer, nGroup, "Spark");
        const auto nRules = static_cast<int32_t>(
            AddObjectTemplate(writer, nGroup, "Rules", 0, "", {{17, 20}, {18, 50}, {19, 120}, {20, 150}}));
        const int32_t nAnimations = EarlierTemplateId(writer, nGroup, "HeroAnimations");
        AddObjectTemplate(writer, nGroup, "DustyHero", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {91, m_nSpark}, {92, m_nSpark},
                           {UNIT_WORD_ANIMATION_PARAMS, nAnimations}});
        AddSpecialUpdateGroup(writer, {{SPECIAL_UPDATE_GAME_RULES, uint32_t(nRules)}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        m_pHero = Place<CHero>("DustyHero", 1000, 1000);
        m_pHero->UseReplayMovement();
    }

    // A replay record of the hero where it stands with these state bits.
    void Replay(int32_t nStateBits)
    {
        SHeroReplay replay = ReplayRecordOf(*m_pHero);
        replay.nState = nStateBits;
        replay.nPlacement = m_pHero->GetPlacementCount();
        replay.nStamp = ++m_nStamp;
        CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
        WriteHeroReplay(*pRecord, replay);
        m_pHero->IssueCommand(pRecord.Get(), 0, 0, 0);
    }

    int32_t m_nSpark = 0;
    int32_t m_nStamp = 0;
    CHero* m_pHero = nullptr;
};

// The hero's own companion shows its pace while a replayed rest animation plays on dusty ground: not on
// the first turn (no step yet), while the mean of two steps reaches the rules' threshold, and never off
// that ground.
TEST_F(HeroEffectsTest, TheSpeedEffectShowsThePaceOnDustyGroundFromTheSecondTurn)
{
    CRef<CDynamic> companion;
    companion.Attach(dynamic_cast<CDynamic*>(CreateObjectFromParamsBound(uint32_t(m_nSpark))));
    ASSERT_TRUE(companion);
    companion->SetSource(m_pHero, 0, 0);
    m_pHero->SetCompanion(companion.Get());
    Replay(1 << 2);  // the rest variant: the replayed idle animations
    const auto turnAt = [this](int x) {
        m_pHero->SetPosition({x, 1000, GROUND}, m_pHero->GetDirection());
        m_pHero->SetAnimIndex(211);
        m_pHero->UpdateTurn();
        return !m_pHero->GetCompanion()->HasFlag(COMPANION_FLAG_HIDDEN);
    };
    turnAt(1000);
    ASSERT_NE(m_pHero->GetMoveCtrl()->GetReplayBit2(), 0);
    EXPECT_FALSE(turnAt(1000)) << "standing";
    EXPECT_TRUE(turnAt(1064)) << "a mean of 32 units a turn";
    EXPECT_TRUE(turnAt(1064)) << "the last step still counts half";
    EXPECT_FALSE(turnAt(1064)) << "still for two turns";
    EXPECT_FALSE(turnAt(3000)) << "no dust in the east";
    EXPECT_FALSE(turnAt(1000)) << "back in the west the first turn only measures";
    EXPECT_TRUE(turnAt(1100));
}

// The landing bit starts wait A; four turns into it the landing effect appears once, on dusty ground.
// The waiting bit starts wait B.
TEST_F(HeroEffectsTest, ALandingWaitShowsItsEffectOnceOnDustyGround)
{
    const int nObjects = m_level.CountObjects();
    Replay(1 << 4);
    m_pHero->UpdateTurn();
    ASSERT_EQ(m_pHero->GetActionState(), ACTION_STATE_WAIT_A);
    Replay(0);
    int nTurns = 0;
    while (m_pHero->GetActionState() == ACTION_STATE_WAIT_A && nTurns < 20) {
        m_pHero->UpdateTurn();
        ++nTurns;
    }
    EXPECT_GT(nTurns, 4) << "the wait lasts its animation";
    EXPECT_EQ(m_level.CountObjects(), nObjects + 1) << "one landing effect";


    m_pHero = Place<CHero>("DustyHero", 1500, 1000);
    m_pHero->UseReplayMovement();
    Replay(1 << 3);
    m_pHero->UpdateTurn();
    EXPECT_EQ(m_pHero->GetActionState(), ACTION_STATE_WAIT_B);
    for (int i = 0; i < 6; ++i)
        m_pHero->UpdateTurn();
    EXPECT_EQ(m_level.CountObjects(), nObjects + 2) << "the second hero, but no landing in wait B";
}

// Riding makes the mount effect once while the hero is held in its second wait; it takes getting off and
// on again for another.
TEST_F(HeroEffectsTest, TheMountEffectShowsOnceEachTimeTheHeroGetsOnAMount)
{
    const int nObjects = m_level.CountObjects();
    Replay(1 | 1 << 3);
    for (int i = 0; i < 3; ++i)
        m_pHero->UpdateTurn();
    ASSERT_TRUE(m_pHero->GetMoveCtrl()->IsRiding());
    EXPECT_EQ(m_level.CountObjects(), nObjects + 1);
    Replay(0);
    m_pHero->UpdateTurn();
    Replay(1 << 1 | 1 << 3);
    m_pHero->UpdateTurn();
    EXPECT_EQ(m_level.CountObjects(), nObjects + 2) << "the replay's mount-effect bit counts as riding";
}

TEST_F(HeroTest, HeroTemplatesMakeHeroesThatRunAndCrossLevels)
{
    CHero* pHero = PlaceHero(1000, 1000);
    ASSERT_TRUE(IsHeroObject(pHero));
    EXPECT_FALSE(IsHeroObject(Place("Knight", 1200, 1000)));
    EXPECT_EQ(pHero->GetGaitFlags(), GAIT_RUN);
    EXPECT_EQ(pHero->CanCrossLevels(), 1);
    EXPECT_EQ(pHero->m_Trade.m_nPartnerMode, 1);
    EXPECT_EQ(pHero->m_Trade.m_nPartnerPlayer, -1);
    EXPECT_EQ(pHero->GetHeroItems().m_nNextEntryId, 1);
    EXPECT_EQ(pHero->GetHeroItems().m_nSelectedFormula, -1);
}

TEST_F(HeroTest, StoredHeroWritesBackTheBytesItWasReadFrom)
{
    CRef<CHero> pHolder(static_cast<CHero*>(CreateObjectFromParamsBound(Id("Hero"))));
    CHero* pHero = pHolder.Get();
    pHero->m_nBodyVariant = 2;
    pHero->m_anLookParts[7] = 9;
    pHero->m_afLookA.Add(0.5f);
    pHero->GetHeroItems().m_nMoney = 345;
    CInventoryItem coin;
    coin.SetFromTemplate(Id("Coin"), CSStringW(), -1, nullptr, 4, 1, 2);
    pHero->GetHeroItems().m_aInventory.push_back(coin);
    pHero->GetHeroItems().m_aFormulas.emplace_back();
    pHero->GetHeroItems().m_aFormulas.back().m_nId = 5;
    pHero->GetHeroItems().m_aFormulas.back().m_aIngredients.push_back(coin);
    pHero->m_mapAttributes.SetAt("Guild", "Lantern");
    pHero->m_Trade.m_aOffer.push_back(coin);
    pHero->m_Trade.m_strPartnerName = CSStringW(u"Ada");
    pHero->m_nStepSoundDelay = 3;
    pHero->m_nLastDayPercent = 61;
    CArchiveBytes first;
    first.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(pHero);
    });

    auto* pLoaded = dynamic_cast<CHero*>(ReadBack(first, SAVE_VERSION));
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_EQ(pLoaded->m_nBodyVariant, 2);
    EXPECT_EQ(pLoaded->GetHeroItems().m_nMoney, 345);
    ASSERT_EQ(pLoaded->GetHeroItems().m_aFormulas.size(), 1u);
    EXPECT_EQ(pLoaded->GetHeroItems().m_aFormulas[0].m_aIngredients.size(), 1u);
    CSStringA strGuild;
    EXPECT_TRUE(pLoaded->m_mapAttributes.Lookup("guild", strGuild));
    EXPECT_STREQ(strGuild.GetText(), "Lantern");
    EXPECT_EQ(pLoaded->m_Trade.m_aOffer.size(), 1u);
    EXPECT_EQ(pLoaded->m_nStepSoundDelay, 3);
    EXPECT_EQ(pLoaded->GetTalkCtrl(), nullptr);
    CArchiveBytes second;
    second.Write([&](CSArchive& archive) {
        archive.SetVersion(SAVE_VERSION);
        archive.WriteObjectRef(pLoaded);
    });
    EXPECT_EQ(Bytes(first), Bytes(second));
    pLoaded->ReleaseEntity(0);
    pLoaded->Release();
    pHero->ReleaseEntity(0);
}

// Older archives: the fields they lack get their defaults, and the total weight is computed.
TEST_F(HeroTest, OlderArchivesReadThroughEveryVersionGate)
{
    struct SCase {
        int nVersion;
        bool bCommandNumberKept;
        bool bFirstCompanions;
        bool bLastCompanions;
        bool bTrade;
        bool bWeightStored;
    };
    const SCase cases[] = {
        {3, false, false, false, false, false}, {5, false, true, false, false, false},
        {10, true, true, false, false, false},  {12, true, true, true, true, false},
        {28, true, true, true, true, true},     {36, true, true, true, true, true},
    };
    for (const SCase& c : cases) {
        CRef<CHero> pHero(static_cast<CHero*>(CreateObjectFromParamsBound(Id("Hero"))));
        // The hand-written form holds no objects of the unit's (they would point back at the hero).
        pHero->SetMoveCtrl(nullptr);
        while (!pHero->GetItems().empty())
            pHero->RemoveItem(pHero->GetItems().front().Get());
        CInventoryItem coin;
        coin.SetFromTemplate(Id("Coin"), CSStringW(), -1, nullptr, 4, 0, 0);
        pHero->GetHeroItems().m_aInventory.push_back(coin);
        for (int i = 0; i < HERO_COMPANIONS; ++i) {
            CGeneric* pSpark = CreateObjectFromParamsBound(Id("Spark"));
            pHero->SetCompanionEffect(i, static_cast<CDynamic*>(pSpark));
            pSpark->Release();
        }
        pHero->m_Trade.m_nPartnerPlayer = 3;
        pHero->m_nStepSoundDelay = 5;
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& archive) {
            archive.SetVersion(ArchiveVersion(c.nVersion));
            WriteOlderHeroForm(archive, *pHero.Get(), c.nVersion);
        });
        auto* pLoaded = dynamic_cast<CHero*>(ReadBack(bytes, ArchiveVersion(c.nVersion)));
        ASSERT_NE(pLoaded, nullptr) << c.nVersion;
        EXPECT_EQ(pLoaded->m_nConjuredEntry0, 77) << c.nVersion;
        EXPECT_EQ(pLoaded->GetHeroItems().m_aInventory.size(), 1u) << c.nVersion;
        EXPECT_EQ(pLoaded->GetCompanionEffect(0) != nullptr, c.bFirstCompanions) << c.nVersion;
        EXPECT_EQ(pLoaded->GetCompanionEffect(5) != nullptr, c.bLastCompanions) << c.nVersion;
        if (c.bFirstCompanions && !c.bLastCompanions) {
            const uint32_t nFlags = pLoaded->GetCompanionEffect(1)->GetFlags();
            EXPECT_TRUE(nFlags & COMPANION_FLAG_SECONDARY) << c.nVersion;
            EXPECT_TRUE(nFlags & COMPANION_FLAG_HIDDEN) << c.nVersion;
            EXPECT_FALSE(pLoaded->GetCompanionEffect(0)->GetFlags() & COMPANION_FLAG_SECONDARY) << c.nVersion;
        }
        EXPECT_EQ(pLoaded->m_Trade.m_nPartnerPlayer, c.bTrade ? 3 : -1) << c.nVersion;
        EXPECT_EQ(pLoaded->m_nStepSoundDelay, c.nVersion >= 29 ? 5 : 0) << c.nVersion;
        // The weight is computed from the items when the archive has none.
        EXPECT_EQ(pLoaded->GetHeroItems().GetTotalWeight(), c.bWeightStored ? pHero->GetHeroItems().GetTotalWeight() : pLoaded->GetHeroItems().ComputeTotalWeight())
            << c.nVersion;
        pLoaded->ReleaseEntity(0);
        pLoaded->Release();
        pHero->ReleaseEntity(0);
    }
}

TEST_F(HeroTest, EveryJumpOfTheHeroIsCountedOnce)
{
    CHero* pHero = PlaceHero(1000, 1000);
    const int32_t nStart = pHero->GetPlacementCount();
    pHero->TeleportTo(nullptr, {1500, 1500, GROUND}, 64);
    EXPECT_EQ(pHero->GetPlacementCount(), nStart + 1);
    EXPECT_EQ(pHero->GetPosition().x, 1500);
    auto* pHorse = Place<CUnit>("Horse", 1600, 1500);
    ASSERT_EQ(pHero->MountAtOnce(pHorse), 1);
    EXPECT_EQ(pHero->GetPlacementCount(), nStart + 2) << "mounting";
    pHero->DismountHere();
    EXPECT_EQ(pHero->GetPlacementCount(), nStart + 3) << "dismounting";
    pHero->Die(nullptr, nullptr, 0);
    EXPECT_EQ(pHero->GetPlacementCount(), nStart + 4);
}

// An area counts as obstructed when a square of it is taken or lies beyond the level; a bystander
// steps aside ahead of the hero's facing, else to a side.
TEST_F(HeroTest, BystandersStepAsideAlongAFreeWay)
{
    const struct {
        const char* szCase;
        int32_t x, y;
        int nHalfSize;
        int nObstructed;
    } areas[] = {{"open ground", 1000, 1000, 64, 0},
                 {"reaching past the edge", 10, 1000, 64, 1},
                 {"outside", -5, 100, 0, 1},
                 {"by the locked door", 2000, 2000, 64, 1}};
    Place<CGate>("Door", 2000, 2000)->SetLocked(true);
    for (const auto& c : areas)
        EXPECT_EQ(IsAreaObstructed(c.nHalfSize, {c.x, c.y, GROUND}, m_level), c.nObstructed) << c.szCase;

    CHero* pHero = Place<CHero>("Hero", 1000, 1000, GROUND, 64);
    auto* pBystander = Place<CUnitBase>("Knight", 1100, 1000);
    CSPoint3D aside;
    ASSERT_TRUE(FindStepAsidePoint(*pHero, *pBystander, aside));
    EXPECT_EQ(aside.x, 1100 + 224) << "the last point before the way's end ahead";
    EXPECT_EQ(aside.y, 1000);

    Place("Knight", 1250, 1000);
    ASSERT_TRUE(FindStepAsidePoint(*pHero, *pBystander, aside));
    EXPECT_EQ(aside.x, 1100) << "ahead is taken: to a side";
    EXPECT_EQ(std::abs(aside.y - 1000), 224);
}

// A walking hero asks a bystander hemmed in by the level's edge aside; while the command pool is full the
// request is dropped, and the next turn with room asks again.
TEST_F(HeroTest, ABystanderIsAskedAsideOnlyWhenTheCommandPoolHasRoom)
{
    CHero* pHero = Place<CHero>("Hero", 1000, 50, GROUND, 64);
    auto* pBystander = Place<CUnitBase>("Knight", 1336, 50);
    pHero->SetPendingActionEx(ACTION_MOVE_TO, 2000, 50, GROUND, -1);
    // The bystander runs its order at once (it has no script to carry it on): the executed orders count it.
    const int64_t nOrders = GetExecutedOrderCount();
    // The hero sets off while the pool has room.
    pHero->UpdateTurn();
    ASSERT_TRUE(pHero->GetMoveCtrl()->IsMoving());
    ASSERT_EQ(GetExecutedOrderCount(), nOrders) << "the bystander is still far ahead";
    {
        CCommandPoolFull full;
        // The hero comes up to the bystander, whom it would ask aside.
        for (int nTurn = 0; nTurn < 64 && !full.Refused(); ++nTurn)
            pHero->UpdateTurn();
        ASSERT_TRUE(full.Refused()) << "the hero reaches the bystander";
        EXPECT_EQ(GetExecutedOrderCount(), nOrders) << "no order without room";
        EXPECT_EQ(pBystander->GetActionState(), ACTION_STATE_IDLE);
    }
    // The hero walks 64 a turn and looks 48 ahead of itself, so the turn that found the bystander was its
    // only one: the bystander is set one step further on, in the way of the hero's next turn.
    const uint8_t anDir[3] = {0, 0, 0};
    pBystander->SetPosition({1400, 50, GROUND}, anDir);
    pHero->UpdateTurn();
    EXPECT_EQ(GetExecutedOrderCount(), nOrders + 1) << "asked aside";
}

TEST_F(HeroTest, ARestrictedHeroRefusesItemOrdersAndRemembersNumbers)
{
    CHero* pHero = PlaceHero(1000, 1000);
    pHero->SetUnitFlags(pHero->GetUnitFlags() | UNIT_RESTRICTED_HERO);
    struct SCase {
        int32_t nType;
        int32_t nNumber;
        bool bRefused;
        int32_t nLastNumber;
    };
    const SCase cases[] = {{50, 7, true, 7}, {116, 0, true, 7}, {COMMAND_HERO_REPLAY, 0, false, 7}};
    for (const SCase& c : cases) {
        CRef<CCommand> pOrder(new CCommand(c.nType));
        pOrder->SetParam(COMMAND_PARAM_NUMBER, c.nNumber);
        const int nTaken = pHero->IssueCommand(pOrder.Get(), 0, 0, 0);
        EXPECT_EQ(nTaken == 0, c.bRefused) << c.nType;
        EXPECT_EQ(pHero->GetLastCommandNumber(), c.nLastNumber) << c.nType;
    }
}

TEST_F(HeroTest, SteeringFollowsLifeParalysisAndSleep)
{
    CHero* pHero = PlaceHero(1000, 1000);
    int bDead = 0;
    EXPECT_EQ(pHero->CanSteer(bDead), 1);
    pHero->SetSleep(5);
    EXPECT_EQ(pHero->CanSteer(bDead), 0);
    pHero->SetSleep(0);
    pHero->SetParalysis(5);
    EXPECT_EQ(pHero->CanSteer(bDead), 0) << "paralysed while idle";
    pHero->SetParalysis(0);
    pHero->SetFlags(pHero->GetFlags() & ~OBJECT_FLAG_ALIVE);
    EXPECT_EQ(pHero->CanSteer(bDead), 0);
    EXPECT_EQ(bDead, 0);
}

// Damage below the lowest value seen counts; a kill shares experience by the damage and the level.
TEST_F(HeroTest, DamageRecordsShareTheExperienceOfAKill)
{
    CHero* pHero = PlaceHero(1000, 1000);
    CHero* pOther = PlaceHero(1500, 1000);
    m_players.m_arrHeroes = {pHero, pOther};
    auto* pVictim = Place<CUnit>("Knight", 1200, 1000);
    pVictim->GetStats().m_nLevel = 30;
    pVictim->GetStats().m_anMaxima[STATS_MAX_HIT_POINTS] = 200;
    pHero->OnDamageDealt(pVictim, nullptr, 100, 60, 0);
    pHero->OnDamageDealt(pVictim, nullptr, 90, 50, 0);
    pHero->OnDamageDealt(pVictim, nullptr, 50, 70, 0);
    ASSERT_EQ(pHero->m_aHitSuccess.size(), 1u);
    EXPECT_EQ(pHero->m_aHitSuccess[0].m_nDamage, 50) << "40, then only the 10 below the lowest 60";
    EXPECT_EQ(pHero->m_aHitSuccess[0].m_nLowestHitPoints, 50);

    const int32_t nExperience = pHero->GetStats().m_nExperience;
    const int32_t nFraction = pHero->GetStats().m_nExperienceFraction;
    pHero->OnDamageDealt(pVictim, nullptr, 50, 50, 1);
    // 50 * 30 * 100 / 200 = 750 hundredths.
    EXPECT_EQ(pHero->GetStats().m_nExperience * 100 + pHero->GetStats().m_nExperienceFraction,
              nExperience * 100 + nFraction + 750);
    EXPECT_TRUE(pHero->m_aHitSuccess.empty());
    EXPECT_EQ(+pOther->GetStats().m_nExperience, 0) << "a hero that never hit gains nothing";
}

// A summoned unit's hits count for the hero that summoned it, and for no other.
TEST_F(HeroTest, ASummonedUnitsHitsCountForItsSummoner)
{
    CHero* pBystander = PlaceHero(1000, 1000);
    CHero* pSummoner = PlaceHero(1500, 1000);
    m_players.m_arrHeroes = {pBystander, pSummoner};
    auto* pSummon = Place<CUnit>("Knight", 1300, 1000);
    auto* pVictim = Place<CUnit>("Knight", 1200, 1000);
    pSummoner->AddSummonedUnit(pSummon, 0);
    pSummon->OnDamageDealt(pVictim, nullptr, 100, 60, 0);
    EXPECT_TRUE(pSummoner->m_aHitSuccess.empty()) << "a unit without the summoned flag counts for nobody";

    pSummon->SetFlags(pSummon->GetFlags() | OBJECT_FLAG_SUMMONED);
    pSummon->OnDamageDealt(pVictim, nullptr, 100, 60, 0);
    ASSERT_EQ(pSummoner->m_aHitSuccess.size(), 1u);
    EXPECT_EQ(pSummoner->m_aHitSuccess[0].m_nDamage, 40);
    EXPECT_TRUE(pBystander->m_aHitSuccess.empty());
}

TEST_F(HeroTest, EquipmentOfTheSpecialStateTakesTheHerosMovementSkill)
{
    FreeParameters();
    CParFileWriter writer;
    const int nGroup = AddDemoWorldTemplates(writer);
    AddObjectTemplate(writer, nGroup, "Fetters", CLASS_ID_EQUIPMENT, "Fetters.vdf",
                      {{ITEM_WORD_FLAGS, static_cast<int32_t>(ITEM_FLAG_SPECIAL_STATE)}});
    AddObjectTemplate(writer, nGroup, "Boots", CLASS_ID_EQUIPMENT, "Boots.vdf", {});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    CHero* pHero = PlaceHero(1000, 1000);
    pHero->GetStats().m_anSkills[3] = 6;
    for (const char* szItem : {"Boots", "Fetters"}) {
        CRef<CGeneric> item;
        item.Attach(CreateObjectFromParamsBound(GetUpdateIdByName(szItem)));
        ASSERT_TRUE(item) << szItem;
        EXPECT_FALSE(pHero->IsInSpecialState());
        EXPECT_EQ(pHero->GetMovementSkill(), 6);
        pHero->AddItem(item.Get());
    }
    EXPECT_TRUE(pHero->IsInSpecialState());
    EXPECT_EQ(pHero->GetMovementSkill(), 0);
}

// A hidden hero turned at once has jumped; any turn stops the hero and puts its weapons away.
TEST_F(HeroTest, FacingADirectionCountsAJumpOnlyWhileHidden)
{
    CHero* pHero = PlaceHero(1000, 1000);
    pHero->SetUnitFlags(pHero->GetUnitFlags() | UNIT_WEAPONS_DRAWN);
    const int32_t nStart = pHero->GetPlacementCount();
    pHero->FaceDirection(64);
    EXPECT_EQ(pHero->GetYaw(), 64);
    EXPECT_EQ(pHero->GetUnitFlags() & UNIT_WEAPONS_DRAWN, 0u);
    EXPECT_EQ(pHero->GetPlacementCount(), nStart);
    pHero->SetFlags(pHero->GetFlags() | 0x800);
    pHero->FaceDirection(128);
    EXPECT_EQ(pHero->GetYaw(), 128);
    EXPECT_EQ(pHero->GetPlacementCount(), nStart + 1);
}

// Only the local player feels the hurt; the wound is taken all the same.
TEST_F(HeroTest, OnlyTheLocalHeroFeelsItsHurt)
{
    CTestPresentationHost host;
    CHero* pHero = PlaceHero(1000, 1000);
    const int nHitPoints = pHero->GetHitPoints();
    pHero->HurtByPercentOfMax(10);
    EXPECT_EQ(host.m_nHurtShown, 0) << "no local controller";
    EXPECT_EQ(pHero->GetHitPoints(), nHitPoints - pHero->GetMaxHitPoints() / 10);
    pHero->SetLocalHeroCtrl(new CLocalHeroCtrl);
    pHero->HurtByPercentOfMax(10);
    EXPECT_EQ(host.m_nHurtShown, 1);
    pHero->SetLocalHeroCtrl(nullptr);
}

class HeroDefaultOrderTest : public CHeroRulesLevelTest {
protected:
    static constexpr int32_t TRADING_REACH = 200;
    static constexpr int32_t PICK_UP_REACH = 150;
    static constexpr int32_t USE_REACH = 250;
    static constexpr int16_t TALK_DISTANCE = 180;

    void SetUp() override
    {
        CHeroRulesLevelTest::SetUp();
        LoadParameters({{26, TRADING_REACH}, {29, PICK_UP_REACH}, {30, USE_REACH}}, [](CParFileWriter& writer, int nGroup) {
            AddObjectTemplate(writer, nGroup, "Lantern", CLASS_ID_PASSIVE, "Lamp.vdf",
                              {{PARAMS_WORD_MAX_HIT_POINTS, 40}, {PASSIVE_WORD_FLAGS, PASSIVE_SWITCHABLE}});
            return 0u;
        });
        m_pHero = Place<CHero>("Hero", 1000, 1000);
    }
    CUnit* Talker(int32_t x, int32_t y)
    {
        auto* pUnit = Place<CUnit>("Knight", x, y);
        pUnit->SetTalk(3, 7, TALK_DISTANCE);
        return pUnit;
    }

    CHero* m_pHero = nullptr;
};

// A click picks the order that fits the target, and the unit's choice when the target is out of reach.
TEST_F(HeroDefaultOrderTest, AClickChoosesTheOrderOfTheTargetWithinItsReach)
{
    const struct {
        const char* szCase;
        CStoreable* pTarget;
        int nOrder;
        int nType;
        int32_t nReach;
    } cases[] = {
        {"nothing", nullptr, 0, 98, 0},
        {"an item at hand", Place("HealingPotion", 1000 + PICK_UP_REACH / 2, 1000), 97, 97, PICK_UP_REACH},
        {"an item far away", Place("HealingPotion", 3000, 3000), 0, 97, PICK_UP_REACH},
        {"a lantern within use reach", Place("Lantern", 1000, 1000 + USE_REACH / 2), 98, 98, USE_REACH},
        {"a lantern beyond", Place("Lantern", 1000, 1000 + USE_REACH * 2), 0, 98, USE_REACH},
        {"a unit with words", Talker(1000 + TALK_DISTANCE / 2, 1000), 99, 99, TALK_DISTANCE},
        {"a unit too far to talk", Talker(1000 - TALK_DISTANCE * 2, 1000), 0, 99, TALK_DISTANCE},
        {"a shop", Place("Trader", 1000, 1000 - TRADING_REACH / 2), 100, 100, TRADING_REACH},
        {"a knight to talk to is no lantern", Talker(1200, 1200), 0, 98, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_pHero->GetDefaultOrderFor(c.pTarget, 1, 0), c.nOrder) << c.szCase;
        EXPECT_EQ(m_pHero->GetOrderValue(c.nType, 0, c.pTarget), c.nReach) << c.szCase;
    }
}

// An online hero sent to a point that it does not reach is set down at the free place nearest to it once
// the walk's turns have run out.
TEST_F(HeroTest, ADirectedWalkThatNeverArrivesEndsAtAFreePlaceNearItsTarget)
{
    GetSession().m_bChannelGame = 1;
    CHero* pHero = PlaceHero(1000, 1000);
    Place("Knight", 2000, 1000);
    pHero->StartDirectedWalk(2000, 1000);
    EXPECT_EQ(pHero->m_nMoveToTurns, 15);
    // The walk is cut short: the hero stands still from here on.
    pHero->ClearOrders();
    for (int i = 0; i < 15; ++i)
        pHero->UpdateTurn();
    GetSession().m_bChannelGame = 0;
    EXPECT_EQ(pHero->m_nMoveToTurns, 0);
    const CSPoint3D& at = pHero->GetPosition();
    EXPECT_NE(at.x, 1000) << "set down near the target";
    EXPECT_LE(std::abs(at.x - 2000) + std::abs(at.y - 1000), 640 * 2);
    EXPECT_GE(std::abs(at.x - 2000) + std::abs(at.y - 1000), 64) << "not on the knight standing there";
}
