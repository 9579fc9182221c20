// Heroes made from character records, the character table and its block, the local hero's record sent
// to the online service, and the hero's remarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../LoadedLevelTest.h"
#include "core/gamecore/Sound/HeldCueSound.h"
#include "common/ArchiveBytes.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Hero/CharacterTable.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroAlchemy.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Hero/OnlineHeroSummary.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/OnlineService.h"
#include "gamecore/Session/Session.h"

namespace {

// Two player slots; slot 0 is the local player's.
class CSlotPlayers final : public IGamePlayers {
public:
    int GetSlotCount() const override { return 2; }
    // The index is not checked, so nSlot must be 0 or 1. The pointer is borrowed: the slot keeps
    // the reference.
    CStoreable* GetHero(int nSlot) const override { return m_apHeroes[nSlot].Get(); }
    bool SetHero(int nSlot, CStoreable* pHero) override
    {
        // The slot takes its own reference, which is why the tests can release the creation's
        // reference at once and go on using the hero.
        m_apHeroes[nSlot].Share(pHero);
        return true;
    }
    CSStringW GetPlayerName(int nSlot) const override { return nSlot == 0 ? CSStringW(u"Ada") : CSStringW(u"Bo"); }
    CRef<CStoreable> m_apHeroes[2];
};

// An online service that is connected and takes (or refuses) the block.
class CFakeService final : public IOnlineService {
public:
    bool IsConnected() const override { return true; }
    // Refused calls are counted too, so a test can tell a refusal from a send that was not tried.
    // The bytes are copied because the caller's buffer need not outlive the call.
    bool SetPlayerData(const uint8_t* pData, int nSize, int64_t nTotal, int32_t) override
    {
        ++m_nCalls;
        m_nTotal = nTotal;
        m_arrBlock.assign(pData, pData + nSize);
        return m_bAccept;
    }
    CStoreable* GetGameChannelUserHero(int32_t) const override { return nullptr; }
    bool m_bAccept = true;
    int m_nCalls = 0;
    int64_t m_nTotal = 0;
    std::vector<uint8_t> m_arrBlock;
};

// Overwrites a name inside a stored block to imitate data with other templates. The new name must
// be as long as the old one, or the lengths stored in the block no longer fit. nOccurrence counts
// from 0, so 0 changes the first match.
void Rename(std::vector<uint8_t>& arrBlock, const char* szFrom, const char* szTo, int nOccurrence)
{
    const std::string strBlock(arrBlock.begin(), arrBlock.end());
    size_t nAt = std::string::npos;
    for (int i = 0; i <= nOccurrence; ++i)
        nAt = strBlock.find(szFrom, nAt == std::string::npos ? 0 : nAt + 1);
    ASSERT_NE(nAt, std::string::npos) << szFrom;
    // The terminator is left out of the copy, since the byte after the name belongs to the next
    // stored value.
    std::memcpy(arrBlock.data() + nAt, szTo, std::strlen(szTo));
}

} // namespace

// The fixture adds players, parameters and an empty character table to a loaded level. All three
// are global, so TearDown has to undo them for the next test.
class HeroCreationTest : public CLoadedLevelTest {
protected:
    void SetUp() override
    {
        CLoadedLevelTest::SetUp();
        // A hero template whose characters are the template's each time, with its own money.
        FreeParameters();
        // The parameters are built anew as the demo templates plus TemplateHero. Its money of 70
        // differs from the demo hero's 50, so a test can tell which template an amount came from.
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "TemplateHero", CLASS_ID_HERO, "Hero.vdf",
                          {{UNIT_WORD_CREATURE_FLAGS, static_cast<int32_t>(HERO_KIND_NETWORK_PVP)}, {HERO_WORD_MONEY, 70}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        SetGamePlayers(&m_players);
        // Slot 0 becomes the local player; heroes made for that slot get the local controller,
        // those for slot 1 do not.
        GetSession().m_nLocalPlayer = 0;
        GetCharacterTable() = SCharacterTable();
    }
    void TearDown() override
    {
        // Heroes go first, while the level and the players still exist. A slot that a test emptied
        // itself is skipped, so that test must release its hero's entity on its own.
        for (CRef<CStoreable>& pHero : m_players.m_apHeroes) {
            if (pHero)
                pHero->ReleaseEntity(0);
            pHero.Release();
        }
        // The service was a local of the test body and is gone by now, so the global pointer must
        // not be left on it.
        SetOnlineService(nullptr);
        SetGamePlayers(nullptr);
        GetSession().m_nLocalPlayer = -1;
        GetCharacterTable() = SCharacterTable();
        CLoadedLevelTest::TearDown();
    }

    // A new character of the table made into the hero of the player slot (null when that fails).
    CHero* HeroOfNewCharacter(SHeroCharacterRecord& record, int nSlot)
    {
        // Adding a character also makes it the current one, so the record fetched next is that of
        // the character just added.
        GetCharacterTable().AddCharacter(SCharacterCreationParams(Id("Hero")));
        GetCharacterTable().GetCurrentRecord(record);
        CHero* pHero = CreateHeroFromRecord(record, nSlot);
        // Only the creation's reference is dropped. The player slot keeps the hero alive, so
        // callers get a borrowed pointer and must not release it.
        if (pHero)
            pHero->Release();
        return pHero;
    }

    // A character with values that differ from a new one's: level 3 and 80 hit points at most. The
    // current hit points are left unset, so a test can see that creation fills them up.
    SHeroCharacterRecord Record(const char* szTemplate)
    {
        SHeroCharacterRecord record;
        record.m_Data.m_nTemplateId = Id(szTemplate);
        record.m_Data.m_nCharacterId = 4;
        record.m_Data.m_Stats.m_anMaxima[STATS_MAX_HIT_POINTS] = 80;
        record.m_Data.m_Stats.m_nLevel = 3;
        record.m_mapAttributes.SetAt("Home", "Westmarch");
        return record;
    }

    CSlotPlayers m_players;
};

TEST_F(HeroCreationTest, ARecordMakesTheHeroOfItsPlayer)
{
    SHeroCharacterRecord record = Record("Hero");
    record.m_nMoney = -5;
    // An all-zero block of the full size is enough for a sword, as the test only looks at which
    // template is worn.
    const std::vector<uint8_t> arrBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
    record.m_Data.m_aEquipped[0].SetEquipment(Id("Sword"), arrBlock.data(), 9, 1, 2);
    ASSERT_EQ(record.m_Data.m_aEquipped[4].m_nKind, ITEM_KIND_NONE);

    CHero* pHero = CreateHeroFromRecord(record, 0);
    ASSERT_NE(pHero, nullptr);
    // The player slot already holds its own reference, so the checks below still have a live hero.
    pHero->Release();
    EXPECT_EQ(m_players.GetHero(0), pHero);
    EXPECT_EQ(pHero->m_nCharacterId, 4);
    EXPECT_EQ(pHero->GetHeroItems().m_nMoney, 0) << "negative money becomes 0";
    EXPECT_EQ(pHero->GetHitPoints(), 80) << "full hit points of the record's maximum";
    EXPECT_EQ(pHero->GetStats().m_nLevel, 3);
    EXPECT_EQ(pHero->GetHeroItems().m_aEquipped[0].m_nEntryId, 9);
    EXPECT_EQ(pHero->GetHeroItems().m_aEquipped[0].m_nKind, ITEM_KIND_NONE) << "the record keeps only the entry and place";
    EXPECT_EQ(pHero->GetHeroItems().m_aEquipped[4].m_nEntryId, 0);
    ASSERT_NE(pHero->GetWeaponByKey(0), nullptr);
    EXPECT_EQ(pHero->GetWeaponByKey(0)->GetParamsId(), Id("Sword")) << "worn in place of the built-in longsword";
    // One item in all shows that the longsword was replaced, not merely covered by the sword.
    EXPECT_EQ(pHero->GetItems().size(), 1u);
    // The record wrote the name as Home; attribute names ignore case on the new hero as well.
    EXPECT_TRUE(pHero->m_mapAttributes.HasKey("home"));
    EXPECT_NE(pHero->GetLocalHeroCtrl(), nullptr);
    ASSERT_NE(pHero->GetTalkCtrl(), nullptr) << "the demo hero names a remark set";
    EXPECT_EQ(GetPlayerIndexOfHero(pHero), 0);
    EXPECT_EQ(GetPlayerIndexOfHero(Place("Knight", 500, 500)), -1);

    CHero* pOther = CreateHeroFromRecord(Record("Hero"), 1);
    ASSERT_NE(pOther, nullptr);
    pOther->Release();
    EXPECT_EQ(pOther->GetLocalHeroCtrl(), nullptr) << "only the local player's hero";
    // A template that is no hero gives null and, as the next check shows, leaves the hero already
    // in the slot.
    EXPECT_EQ(CreateHeroFromRecord(Record("Knight"), 1), nullptr) << "no hero template";
    EXPECT_EQ(m_players.GetHero(1), pOther);
}

TEST_F(HeroCreationTest, AHeroFromARecordTakesFormulaIdsOfTheRunningGame)
{
    SHeroCharacterRecord record = Record("Hero");
    record.m_Data.m_aFormulas.resize(1);
    record.m_Data.m_aFormulas[0].m_nId = 4;
    // The record's formula has id 4, which could clash with one handed out in this game. It is
    // renumbered from the counter, so 4 becomes 30 and the counter moves on to 31.
    AlchemyFormulaIdCounter() = 30;
    CHero* pHero = CreateHeroFromRecord(record, -1);
    ASSERT_NE(pHero, nullptr);
    EXPECT_EQ(pHero->GetHeroItems().m_aFormulas[0].m_nId, 30);
    EXPECT_EQ(AlchemyFormulaIdCounter(), 31);
    // No player slot holds this hero, so the creation's reference is the only one and is dropped
    // after the last check.
    pHero->Release();
}

TEST_F(HeroCreationTest, TheCharacterTableKeepsFiveCharactersAndItsCurrentOne)
{
    SCharacterTable& table = GetCharacterTable();
    // Ids are handed out from 1 upwards and each added character becomes current, so after five
    // the current id is 5.
    for (int i = 0; i < MAX_CHARACTERS; ++i)
        ASSERT_EQ(table.AddCharacter(SCharacterCreationParams(Id("Hero"))), 1);
    EXPECT_EQ(table.m_nMoney, 50) << "the first character brings the template's money, once";
    EXPECT_EQ(table.AddCharacter(SCharacterCreationParams(Id("Hero"))), 0);
    EXPECT_EQ(table.AddCharacter(SCharacterCreationParams(Id("Knight"))), 0);
    EXPECT_EQ(table.m_aCharacters.size(), 5u);
    EXPECT_EQ(table.m_nCurrentCharacterId, 5);
    // Removing another character leaves the selection alone; removing the current one leaves none
    // selected, and then there is no record to fetch.
    EXPECT_EQ(table.RemoveCharacter(2), 1);
    EXPECT_EQ(table.m_nCurrentCharacterId, 5);
    EXPECT_EQ(table.RemoveCharacter(5), 1);
    EXPECT_EQ(table.m_nCurrentCharacterId, -1);
    SHeroCharacterRecord record;
    EXPECT_EQ(table.GetCurrentRecord(record), 0);
    // An id that is not in the table is refused; id 3 is still there and can be selected.
    EXPECT_EQ(SelectCharacterRecord(table, 9), 0);
    EXPECT_EQ(SelectCharacterRecord(table, 3), 1);
    EXPECT_EQ(table.GetCurrentRecord(record), 1);
    EXPECT_EQ(record.m_Data.m_nCharacterId, 3);
    // The money belongs to the table, so the selected character's record carries the same 50 that
    // came with the first character.
    EXPECT_EQ(record.m_nMoney, 50);

    // A created character keeps the look and points chosen for it.
    SCharacterCreationParams params(Id("Hero"));
    params.m_nBodyVariant = 2;
    params.m_anLookParts[3] = 17;
    params.m_nAttributePoints = 9;
    // Two of the five were removed above, so there is room again.
    ASSERT_EQ(table.AddCharacter(params), 1);
    const CHeroGameplayData& added = table.m_aCharacters.back();
    EXPECT_EQ(added.m_nBodyVariant, 2);
    EXPECT_EQ(added.m_anLookParts[3], 17);
    EXPECT_EQ(added.m_Stats.m_nAttributePoints, 9);
}

// The block reads back byte for byte; templates the data no longer know are cleaned out.
TEST_F(HeroCreationTest, TheCharacterBlockRoundTripsAndDropsUnknownTemplates)
{
    SCharacterTable& table = GetCharacterTable();
    table.AddCharacter(SCharacterCreationParams(Id("Hero")));
    table.AddCharacter(SCharacterCreationParams(Id("Hero")));
    CInventoryItem coin, crate;
    coin.SetFromTemplate(Id("Coin"), CSStringW(), -1, nullptr, 1, 0, 0);
    crate.SetFromTemplate(Id("Crate"), CSStringW(), -1, nullptr, 2, 0, 0);
    // The crate stands between two coins, so dropping one coin shows both that the rest move up
    // and that they keep their order.
    table.m_aCharacters[1].m_aInventory = {coin, crate, coin};
    table.m_aCharacters[1].m_aQuickSlots[2].push_back({1, 2, coin});
    table.m_mapAttributes.SetAt("Realm", "North");
    std::vector<uint8_t> arrBlock = WriteCharacterBlock(table);
    ASSERT_FALSE(arrBlock.empty());

    ASSERT_TRUE(LoadCharacterTableFromBlock(arrBlock.data(), static_cast<int>(arrBlock.size())));
    // Writing the loaded table again must give the same bytes, which compares the whole content
    // without naming each field.
    EXPECT_EQ(WriteCharacterBlock(GetCharacterTable()), arrBlock);
    EXPECT_EQ(GetCharacterTable().m_bPending, 0);

    // The first "Hero" belongs to the first character, so only that one is dropped. The first
    // "Coin" is the first inventory entry of the second character, which leaves crate and coin.
    // Both new names keep the old length.
    Rename(arrBlock, "Hero", "Hxro", 0);
    Rename(arrBlock, "Coin", "Cxin", 0);
    ASSERT_TRUE(LoadCharacterTableFromBlock(arrBlock.data(), static_cast<int>(arrBlock.size())));
    const SCharacterTable& loaded = GetCharacterTable();
    ASSERT_EQ(loaded.m_aCharacters.size(), 1u) << "the character of an unknown template goes";
    ASSERT_EQ(loaded.m_aCharacters[0].m_aInventory.size(), 2u);
    EXPECT_EQ(loaded.m_aCharacters[0].m_aInventory[0].m_nTemplateId, Id("Crate"));
    EXPECT_EQ(loaded.m_aCharacters[0].m_aInventory[1].m_nTemplateId, Id("Coin"));

    // Half a block ends in the middle of the data; loading must fail without keeping the
    // characters read up to there.
    arrBlock.resize(arrBlock.size() / 2);
    EXPECT_FALSE(LoadCharacterTableFromBlock(arrBlock.data(), static_cast<int>(arrBlock.size())));
    EXPECT_TRUE(GetCharacterTable().m_aCharacters.empty()) << "a cut block leaves the defaults";
}

// A send that fails keeps the table pending so that the next occasion sends it again.
TEST_F(HeroCreationTest, TheLocalHeroRecordStaysPendingUntilItIsSent)
{
    SCharacterTable& table = GetCharacterTable();
    SHeroCharacterRecord record;
    CHero* pHero = HeroOfNewCharacter(record, 0);
    ASSERT_NE(pHero, nullptr);
    pHero->GetHeroItems().m_nMoney = 77;
    // The second hero is made from the same record and so has the same character id. Its save can
    // therefore be refused only because it is not the local player's hero.
    CHero* pOther = CreateHeroFromRecord(record, 1);
    pOther->Release();
    CFakeService service;
    SetOnlineService(&service);

    EXPECT_EQ(SaveLocalHeroRecord(pOther), 0);
    service.m_bAccept = false;
    // Cleared first, so the 1 seen afterwards must come from the refused send.
    table.m_bPending = 0;
    // The save succeeds although the send fails: the table has taken the hero's money, and only
    // the sending is still owed.
    EXPECT_EQ(SaveLocalHeroRecord(pHero), 1);
    EXPECT_EQ(table.m_nMoney, 77);
    EXPECT_EQ(table.m_bPending, 1) << "the service refused the block";
    service.m_bAccept = true;
    EXPECT_EQ(SaveLocalHeroRecord(pHero), 1);
    EXPECT_EQ(table.m_bPending, 0);
    // Two calls, one refused and one accepted; the save of the other player's hero did not get as
    // far as the service.
    EXPECT_EQ(service.m_nCalls, 2);
    EXPECT_EQ(service.m_nTotal, 77);
    // The table has no character 99, so there is no entry to write the hero into.
    pHero->m_nCharacterId = 99;
    EXPECT_EQ(SaveLocalHeroRecord(pHero), 0) << "no entry for the character";
}

// The player's command bar is saved with the character, and only while a bar is installed.
TEST_F(HeroCreationTest, SavingTheLocalHeroKeepsTheCommandBarsRowsWithTheCharacter)
{
    SCharacterTable& table = GetCharacterTable();
    SHeroCharacterRecord record;
    CHero* pHero = HeroOfNewCharacter(record, 0);
    ASSERT_NE(pHero, nullptr);
    // A reference into the table's vector. It stays valid while no character is added or removed,
    // and it is not used after the block is loaded below.
    CHeroGameplayData& entry = table.m_aCharacters[0];
    entry.m_aQuickSlots[0].push_back({COMMAND_ROW_FIRST_COMMAND, 0, CInventoryItem()});

    // No service is installed in this test; the save still updates the table and returns 1.
    EXPECT_EQ(SaveLocalHeroRecord(pHero), 1);
    EXPECT_EQ(entry.m_aQuickSlots[0].size(), 1u) << "no bar: the character keeps its rows";

    CCustomCommandRows bar;
    // The command goes to row 2, position 3, so the saved row has to hold four entries, with
    // positions 0 to 2 stored as empty ones.
    ASSERT_TRUE(bar.SetCommand(2, 3, 30));
    SetQuickSlotSource(&bar);
    EXPECT_EQ(SaveLocalHeroRecord(pHero), 1);
    // The source is taken away again because the bar is a local of this test.
    SetQuickSlotSource(nullptr);
    EXPECT_TRUE(entry.m_aQuickSlots[0].empty()) << "the bar's empty default row";
    ASSERT_EQ(entry.m_aQuickSlots[2].size(), 4u);
    EXPECT_EQ(entry.m_aQuickSlots[2][3].m_nValueA, 56) << "command 30 stands as type 56";
    EXPECT_EQ(entry.m_aQuickSlots[2][0].m_nValueA, COMMAND_ROW_EMPTY);

    std::vector<uint8_t> arrBlock = WriteCharacterBlock(table);
    ASSERT_TRUE(LoadCharacterTableFromBlock(arrBlock.data(), static_cast<int>(arrBlock.size())));
    ASSERT_EQ(GetCharacterTable().m_aCharacters[0].m_aQuickSlots[2].size(), 4u) << "and the stored table keeps them";
    EXPECT_EQ(GetCharacterTable().m_aCharacters[0].m_aQuickSlots[2][3].m_nValueA, 56);
}

// A range counts up with both ends included, so [1-3] gives three names and the reversed [3-1]
// gives none. Brackets without numbers are part of the name, and an empty text stands for no
// sample.
TEST_F(HeroCreationTest, SampleTextsStandForTheirNames)
{
    const struct {
        const char* szText;
        std::vector<std::string> arrNames;
    } cases[] = {
        {"Hit[1-3].wav", {"Hit1.wav", "Hit2.wav", "Hit3.wav"}},
        {"Hit[3-1].wav", {}},
        {"Laugh.wav", {"Laugh.wav"}},
        {"Odd[x].wav", {"Odd[x].wav"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arrNames;
        for (const CSStringA& strName : ExpandSampleText(c.szText))
            arrNames.emplace_back(strName.GetText());
        EXPECT_EQ(arrNames, c.arrNames) << c.szText;
    }
}

// Only the local machine has the remark controller: its draws never touch the shared generator.
TEST_F(HeroCreationTest, RemarksKeepToTheirOwnGeneratorAndTheirIntervals)
{
    CHero* pHero = CreateHeroFromRecord(Record("Hero"), 0);
    ASSERT_NE(pHero, nullptr);
    pHero->Release();
    CHeroTalkCtrl& talk = *pHero->GetTalkCtrl();
    CStoreable* pVictim = Place("Knight", 600, 600);
    ASSERT_EQ(talk.GetRemarkList(HERO_REMARK_HIT).size(), 3u);
    // A known seed makes a draw from the shared generator visible at the end of the test.
    s_nGameRandomSeed = 1234;
    GetSession().m_nGameTurn = 100;
    // The count is shared by all controllers and may already be above 0, so the checks use it as a
    // base.
    const int nPlayed = CHeroTalkCtrl::GetPlayedCount();
    // Cues stay playing until the test ends them, which lets it decide when a remark is over.
    CHeldCueSound sound;
    IGameSound* pSoundBefore = SetGameSound(&sound);

    talk.RequestRemark(HERO_REMARK_HIT);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 1);
    // The remark was played in turn 100, so the same kind has to wait at least 45 turns.
    EXPECT_GE(talk.GetNextTurn(HERO_REMARK_HIT), 145);
    talk.RequestRemark(HERO_REMARK_KILLED_ENEMY);
    EXPECT_EQ(talk.GetPendingKind(), -1) << "dropped while the remark plays";
    sound.EndCues();
    // The controller notices the end of the cue in its turn update, and only then does the silence
    // begin.
    talk.UpdateTurn();
    EXPECT_GE(talk.GetQuietTurns(), 19) << "the silence follows the remark's end";
    talk.RequestRemark(HERO_REMARK_KILLED_ENEMY);
    EXPECT_EQ(talk.GetPendingKind(), -1) << "dropped during the silence";
    // The silence is run down turn by turn, since its length is drawn and not fixed.
    while (talk.GetQuietTurns() > 0)
        talk.UpdateTurn();
    talk.RequestRemark(HERO_REMARK_KILLED_ENEMY);
    EXPECT_EQ(talk.GetPendingKind(), HERO_REMARK_KILLED_ENEMY) << "kind 9 waits its delay";
    talk.RequestRemark(HERO_REMARK_LEVEL_GAINED);
    EXPECT_EQ(talk.GetPendingKind(), HERO_REMARK_KILLED_ENEMY) << "one remark waits at a time";
    // Five turns are enough for the waiting remark to be played. The count rises by just one, so
    // the level remark that was turned away is not played later.
    for (int i = 0; i < 5; ++i)
        talk.UpdateTurn();
    EXPECT_EQ(talk.GetPendingKind(), -1);
    EXPECT_EQ(CHeroTalkCtrl::GetPlayedCount(), nPlayed + 2);
    // Dealing damage is a game event that can ask for a remark; this is checked against the seed
    // as well.
    pHero->OnDamageDealt(pVictim, nullptr, 10, 0, 1);
    EXPECT_EQ(s_nGameRandomSeed, 1234) << "the shared generator is untouched";
    talk.StopRemark();
    EXPECT_TRUE(sound.m_arrPlaying.empty()) << "a stopped remark falls silent";
    // The old sound is put back before the local one goes out of scope.
    SetGameSound(pSoundBefore);
    GetSession().m_nGameTurn = 0;
}

// Others see the hero's template, look, level and shown equipment; a conjured weapon is not shown.
TEST_F(HeroCreationTest, TheOnlineSummaryShowsTheHeroAsOthersSeeIt)
{
    // The two rounds differ only in the conjured flag, so the missing weapon in the second summary
    // can have no other cause.
    for (const bool bConjured : {false, true}) {
        CHero* pHero = CreateHeroFromRecord(Record("Hero"), 0);
        ASSERT_NE(pHero, nullptr);
        pHero->Release();
        // The look and experience are changed on the hero itself, so the summary has to come from
        // the hero and not from the record it was made from.
        pHero->m_anLookParts[2] = 6;
        pHero->GetStats().m_nExperience = 1234;
        CEquipment* pSword = pHero->GetEquipmentByKey(0);
        ASSERT_NE(pSword, nullptr) << "the demo hero's longsword";
        pSword->GetBlock().SetShort(12, 3);
        if (bConjured)
            pSword->SetFlags(pSword->GetFlags() | 0x2);
        CArchiveBytes bytes;
        bytes.Write([&](CSArchive& archive) { WriteOnlineHeroSummary(*pHero, archive); });
        SHeroCharacterRecord record;
        bytes.Read([&](CSArchive& archive) { EXPECT_EQ(ReadOnlineHeroSummary(record, archive), 1); });
        EXPECT_EQ(record.m_Data.m_nTemplateId, Id("Hero"));
        EXPECT_EQ(record.m_Data.m_anLookParts[2], 6);
        EXPECT_EQ(record.m_Data.m_Stats.m_nLevel, 3);
        // The plus passes a plain number to the check instead of a reference to the member.
        EXPECT_EQ(+record.m_Data.m_Stats.m_nExperience, 1234);
        EXPECT_EQ(record.m_Data.m_aEquipped[4].m_nKind, ITEM_KIND_NONE);
        if (bConjured) {
            EXPECT_EQ(record.m_Data.m_aEquipped[0].m_nKind, ITEM_KIND_NONE);
        } else {
            EXPECT_EQ(record.m_Data.m_aEquipped[0].m_nTemplateId, Id("Longsword"));
            // The size is asserted first because the next line indexes the block directly.
            ASSERT_EQ(record.m_Data.m_aEquipped[0].m_arrParams.size(), size_t(ITEM_EQUIPMENT_BLOCK_SIZE));
            EXPECT_EQ(record.m_Data.m_aEquipped[0].m_arrParams[12], 3) << "the look index";
        }
        EXPECT_TRUE(record.m_Data.m_aInventory.empty());
    }
}

// A slot whose template this game does not know reads as empty, and the slots after it stay in step.
TEST_F(HeroCreationTest, AnUnknownEquipmentNameInASummaryLeavesOnlyItsSlotEmpty)
{
    SHeroCharacterRecord source = Record("Hero");
    const std::vector<uint8_t> arrBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
    // The sword replaces the longsword, so the summary holds the name that is searched for below.
    source.m_Data.m_aEquipped[0].SetEquipment(Id("Sword"), arrBlock.data(), 9, 0, 0);
    CHero* pHero = CreateHeroFromRecord(source, 0);
    ASSERT_NE(pHero, nullptr);
    pHero->Release();
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { WriteOnlineHeroSummary(*pHero, archive); });

    // Another game's parameters: the sword is called something this one has never heard of.
    const std::string strSword("\x05\0\0\0Sword", 9);
    // The name is changed in the written bytes directly, which is why the const is cast away.
    uint8_t* pData = const_cast<uint8_t*>(bytes.Data());
    uint8_t* pEnd = pData + bytes.Size();
    // The name is stored as a four-byte length, lowest byte first, and its five letters. The
    // search includes the length, so a longer name that merely contains Sword does not match.
    uint8_t* pName = std::search(pData, pEnd, strSword.begin(), strSword.end());
    ASSERT_NE(pName, pEnd);
    // Four length bytes and four letters come before index 8, so Sword becomes SworX. The length
    // stays 5, and what follows is still read from the right place.
    pName[8] = 'X';

    SHeroCharacterRecord record;
    bytes.Read([&](CSArchive& archive) { EXPECT_EQ(ReadOnlineHeroSummary(record, archive), 1); });
    EXPECT_EQ(record.m_Data.m_aEquipped[0].m_nKind, ITEM_KIND_NONE);
    for (int nSlot = 1; nSlot < HERO_EQUIPMENT_SLOTS; ++nSlot)
        EXPECT_EQ(record.m_Data.m_aEquipped[nSlot].m_nKind, ITEM_KIND_NONE) << "slot " << nSlot;
    EXPECT_EQ(record.m_Data.m_Stats.m_nLevel, 3);
}

// A new character comes from its template: its look, the rules' statistics and the template's money.
TEST_F(HeroCreationTest, ATemplateMakesANewCharacterWithTheTemplatesMoney)
{
    SCharacterCreationParams params;
    params.m_nTemplateId = Id("Hero");
    params.m_anLookParts[1] = 4;
    // Apply makes these the game's parameters for new characters, which the getter returns below.
    params.Apply();
    EXPECT_EQ(GetNewCharacterParams().m_anLookParts[1], 4);
    CHero* pHero = CreateHeroFromTemplate(GetNewCharacterParams(), 0);
    ASSERT_NE(pHero, nullptr);
    pHero->Release();
    EXPECT_EQ(m_players.GetHero(0), pHero);
    EXPECT_EQ(pHero->GetHeroItems().m_nMoney, 50);
    EXPECT_EQ(pHero->m_anLookParts[1], 4);
    // There is no record here, so the hero starts at level 1 and not at the 3 that the other
    // tests' records give.
    EXPECT_EQ(pHero->GetStats().m_nLevel, 1);
    EXPECT_NE(pHero->GetLocalHeroCtrl(), nullptr);
    params.m_nTemplateId = Id("Knight");
    EXPECT_EQ(CreateHeroFromTemplate(params, 1), nullptr);
    // The defaults are applied again so that the chosen look does not reach a later test.
    SCharacterCreationParams().Apply();
}

// The worn equipment is captured with its record's entry id (a conjured weapon is not); a received
// snapshot changes only the slots whose template or look differ.
TEST_F(HeroCreationTest, CapturedEquipmentAndAReceivedSnapshotChangeOnlyWhatDiffers)
{
    CHero* pHero = CreateHeroFromRecord(Record("Hero"), 0);
    ASSERT_NE(pHero, nullptr);
    pHero->Release();
    // The id is set by hand to a recognisable 6, which the capture must pick up from the hero's
    // record of the slot.
    pHero->GetHeroItems().m_aEquipped[0].m_nEntryId = 6;
    CHeroGameplayData data;
    pHero->CaptureGameplayData(data, false);
    ASSERT_EQ(data.m_aEquipped[0].m_nKind, ITEM_KIND_EQUIPMENT);
    EXPECT_EQ(data.m_aEquipped[0].m_nTemplateId, Id("Longsword"));
    EXPECT_EQ(data.m_aEquipped[0].m_nEntryId, 6);
    EXPECT_EQ(data.m_aEquipped[1].m_nKind, ITEM_KIND_NONE);

    // The pointer is kept to tell an item left in place from an equal one created anew.
    const CEquipment* pLongsword = pHero->GetEquipmentByKey(0);
    pHero->ApplyEquipmentSnapshot(data);
    EXPECT_EQ(pHero->GetEquipmentByKey(0), pLongsword) << "an identical snapshot changes nothing";
    EXPECT_EQ(pHero->m_nChangedEquipMask, 0u);

    std::vector<uint8_t> arrBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 0);
    // Byte 12 is the low byte of the 16-bit look index, so the block reads as look 2. Template and
    // entry id stay as they were, which makes the look the only difference.
    arrBlock[12] = 2;
    data.m_aEquipped[0].SetEquipment(Id("Longsword"), arrBlock.data(), 6, 0, 0);
    pHero->ApplyEquipmentSnapshot(data);
    ASSERT_NE(pHero->GetEquipmentByKey(0), nullptr);
    EXPECT_EQ(pHero->GetEquipmentByKey(0)->GetBlock().GetShort(12), 2) << "another look is worn anew";
    // An empty item in the snapshot is also a difference: the slot has to be cleared, not left
    // alone.
    data.m_aEquipped[0] = CInventoryItem();
    pHero->ApplyEquipmentSnapshot(data);
    EXPECT_EQ(pHero->GetEquipmentByKey(0), nullptr);
    EXPECT_EQ(pHero->m_nChangedEquipMask, 0u) << "the changed slots were rebuilt";

    CEquipment* pConjured = pHero->CreateEquipmentFromBlock(Id("Sword"), nullptr, 0);
    ASSERT_NE(pConjured, nullptr);
    pConjured->SetFlags(pConjured->GetFlags() | WEAPON_OBJECT_FLAG_CONJURED);
    pHero->CaptureGameplayData(data, false);
    EXPECT_EQ(data.m_aEquipped[0].m_nKind, ITEM_KIND_NONE) << "a conjured weapon";
}

// A template hero's character is its template's: a capture takes its look, and the rest only when rebuilt;
// its record carries the template's money. Every record carries its player's name.
TEST_F(HeroCreationTest, ATemplateHeroIsCapturedFromItsTemplate)
{
    SCharacterCreationParams params;
    params.m_nTemplateId = Id("TemplateHero");
    CHero* pHero = CreateHeroFromTemplate(params, 0);
    ASSERT_NE(pHero, nullptr);
    pHero->Release();
    EXPECT_EQ(pHero->GetHeroItems().m_nMoney, 70);
    // Money, look and level now differ from the template, so each check shows whether a value came
    // from the hero or from the template.
    pHero->GetHeroItems().m_nMoney = 5;
    pHero->m_anLookParts[3] = 7;
    pHero->GetStats().m_nLevel = 9;

    CHeroGameplayData data;
    // The level and the single inventory entry are markers: a capture that is not to rebuild must
    // leave both untouched.
    data.m_Stats.m_nLevel = 2;
    data.m_aInventory.resize(1);
    pHero->CaptureGameplayData(data, false);
    EXPECT_EQ(data.m_anLookParts[3], 7);
    EXPECT_EQ(data.m_nTemplateId, Id("TemplateHero"));
    EXPECT_EQ(data.m_Stats.m_nLevel, 2) << "only the header is the hero's";
    EXPECT_EQ(data.m_aInventory.size(), 1u);

    SHeroCharacterRecord record;
    // This 2 is neither the hero's 9 nor the template's 1, so a level left alone would also be
    // noticed.
    record.m_Data.m_Stats.m_nLevel = 2;
    pHero->CaptureCharacterRecord(record);
    EXPECT_EQ(record.m_Data.m_anLookParts[3], 7);
    EXPECT_EQ(record.m_Data.m_Stats.m_nLevel, 1) << "rebuilt from the template, not the hero's level 9";
    EXPECT_EQ(record.m_nMoney, 70) << "the template's money";
    EXPECT_EQ(record.m_strName, CSStringW(u"Ada"));

    // An ordinary hero for contrast: its level and money are taken from the hero as they are now.
    CHero* pOwn = CreateHeroFromRecord(Record("Hero"), 1);
    ASSERT_NE(pOwn, nullptr);
    pOwn->Release();
    pOwn->GetHeroItems().m_nMoney = 12;
    pOwn->GetStats().m_nLevel = 9;
    pOwn->CaptureCharacterRecord(record);
    EXPECT_EQ(record.m_Data.m_Stats.m_nLevel, 9);
    EXPECT_EQ(record.m_nMoney, 12);
    EXPECT_EQ(record.m_strName, CSStringW(u"Bo"));
    // The player slot holds the only reference, so one more is taken before the slot lets go of
    // the hero.
    pOwn->AddRef();
    m_players.m_apHeroes[1].Release();
    pOwn->CaptureCharacterRecord(record);
    EXPECT_TRUE(record.m_strName.IsEmpty()) << "a hero of no player has no name";
    // The slot is empty now and TearDown will not find this hero, so its entity and then the last
    // reference are released here.
    pOwn->ReleaseEntity(0);
    pOwn->Release();
}

// A hero made from an object id: whatever it wears when made gets the next entry ids, slot by slot.
TEST_F(HeroCreationTest, AHeroMadeFromAnObjectIdNumbersWhatItWears)
{
    SUnitCreateParams record;
    ASSERT_EQ(ParseObjectId("Hero", record), 1);
    CRef<CStoreable> object(CreateObjectFromObjectId(-1, 255, record, 0));
    // The factory returns the general object type, so the cast also checks that the id really made
    // a hero.
    auto* pHero = dynamic_cast<CHero*>(object.Get());
    ASSERT_NE(pHero, nullptr);
    ASSERT_NE(pHero->GetHeroItems().GetEquipmentByKey(0, true), nullptr) << "the demo hero's longsword";
    const CHeroItems& items = pHero->GetHeroItems();
    // Numbering starts at 1 and 0 stands for no entry. With one item worn, slot 0 gets 1 and the
    // next free id is 2.
    EXPECT_EQ(items.m_aEquipped[0].m_nEntryId, 1);
    EXPECT_EQ(items.m_aEquipped[1].m_nEntryId, 0) << "an empty slot takes no entry";
    EXPECT_EQ(items.m_nNextEntryId, 2);
    pHero->ReleaseEntity(0);
}
