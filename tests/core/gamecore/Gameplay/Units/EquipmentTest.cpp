// Equipment objects: model names by texture variant, the stored form, the break timer, magic club
// regeneration and magic card charges.
#include "gamecore/Gameplay/Units/Equipment.h"

#include <gtest/gtest.h>

#include "common/ArchiveBytes.h"
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "3dengineex/Entity/EntityModel.h"
#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "gamecore/Session/Session.h"

namespace {

// With both flags a weapon can show a texture variant that has no model of its own. With the
// numbered flag alone it takes the nearest model and that model's own textures.
constexpr uint32_t LOOK_NUMBERED_FALLBACK = EQUIPMENT_LOOK_NUMBERED | EQUIPMENT_LOOK_TEXTURE_FALLBACK;

} // namespace

// Loads five templates and mounts a small folder whose variant numbers have gaps. The name cases
// depend on those gaps, so adding a model or texture file here can change what they expect.
class EquipmentNameTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        CParFileWriter writer;
        const int nGroup = writer.AddGroup();
        AddObjectTemplate(writer, nGroup, "Shield", CLASS_ID_EQUIPMENT, "Shield", {});
        // The part after the colon has a dot of its own. The variant suffix must go before the
        // extension and not before the last dot, which gives Axe_F.v:a.b.
        AddObjectTemplate(writer, nGroup, "Axe", CLASS_ID_WEAPON, "Axe.v:a.b", {});
        AddObjectTemplate(writer, nGroup, "Blade", CLASS_ID_WEAPON, "Weapons\\Blade.vdf",
                          {{PARAMS_WORD_LOOK_FLAGS, static_cast<int32_t>(LOOK_NUMBERED_FALLBACK)}});
        AddObjectTemplate(writer, nGroup, "PlainBlade", CLASS_ID_WEAPON, "Weapons\\Blade.vdf",
                          {{PARAMS_WORD_LOOK_FLAGS, static_cast<int32_t>(EQUIPMENT_LOOK_NUMBERED)}});
        AddObjectTemplate(writer, nGroup, "Card", CLASS_ID_MAGIC_CARD, "Card",
                          {{PARAMS_WORD_LOOK_FLAGS, static_cast<int32_t>(EQUIPMENT_LOOK_NUMBERED)}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        // Models exist for variants 1 and 3 only, and textures for variant 5 only. Variant 5 thus
        // has to borrow a model, and variant 4 has nothing of its own.
        WriteHostFile("data/Models/Weapons/Blade01.vdf", "mesh");
        WriteHostFile("data/Models/Weapons/Blade03.vdf", "mesh");
        WriteHostFile("data/Textures/Blade05.dds", "texture");
        WriteHostFile("data/Textures/Blade05_BUMP.dds", "texture");
        Mount(Vfs("data"));
    }
    void TearDown() override
    {
        // The loaded templates are global, so they are freed here to keep them from reaching the
        // next test.
        FreeParameters();
        CVfsTest::TearDown();
    }
    // Composes the name for a block in which only the texture variant is set. nVariant is passed
    // on its own and is not stored in the block.
    static std::string Name(const char* szParams, int nTexture, int nVariant, bool bTextureOnly)
    {
        SEquipmentBlock block;
        block.SetShort(EQUIPMENT_BLOCK_TEXTURE_VARIANT, static_cast<int16_t>(nTexture));
        return CEquipment::GetTextureName(GetUpdateIdByName(szParams), block, nVariant, bTextureOnly);
    }
};

TEST_F(EquipmentNameTest, GeneratedBlocksWithoutRulesKeepTheValuesAndChooseADefaultLook)
{
    const struct {
        int nGameKind;
        const char* szParams;
        int32_t nValueA, nValueB, nLook;
        // The results are 16 bits wide like the block's fields, while the inputs are 32 bits wide,
        // so that the last case can go beyond the range on both sides.
        int16_t nExpectedA, nExpectedB, nExpectedLook;
    } cases[] = {
        {GAME_KIND_NONE, "Blade", 7, 2, 0, 1, 0, 0},       // other game kinds write nothing
        {GAME_KIND_STILL, "Blade", 7, 2, 0, 7, 2, 11},     // a weapon's default look from value A
        {GAME_KIND_STILL, "Blade", 2, 0, 0, 2, 0, 1},
        {GAME_KIND_KEEP_PHYSICS, "PlainBlade", 7, 0, 5, 7, 0, 5}, // a look given stays
        {GAME_KIND_STILL, "Shield", 7, 0, 0, 7, 0, 0},     // no look variants
        {GAME_KIND_STILL, "Card", 13, 0, 0, 13, 0, 1},     // cards take look 1
        {GAME_KIND_STILL, "Blade", 70000, -70000, 0, 32767, -32768, 32767}, // clamped to 16 bits
    };
    for (const auto& c : cases) {
        GetSession().m_nGameKind = c.nGameKind;
        SEquipmentBlock block;
        // Value A starts at 1 so that a call that writes nothing can be told from one that writes.
        // The first case passes 7 and still expects 1.
        block.SetShort(EQUIPMENT_BLOCK_VALUE_A, 1);
        GenerateEquipmentParams(c.nValueA, c.nLook, GetUpdateIdByName(c.szParams), c.nValueB, block.m_abBytes.data());
        EXPECT_EQ(block.GetShort(EQUIPMENT_BLOCK_VALUE_A), c.nExpectedA) << c.szParams << " " << c.nValueA;
        EXPECT_EQ(block.GetShort(EQUIPMENT_BLOCK_VALUE_B), c.nExpectedB) << c.szParams << " " << c.nValueA;
        EXPECT_EQ(block.GetShort(EQUIPMENT_BLOCK_TEXTURE_VARIANT), c.nExpectedLook) << c.szParams << " " << c.nValueA;
    }
    // The game kind belongs to the session and outlives this test, so it is put back.
    GetSession().m_nGameKind = GAME_KIND_NONE;
    // A null block must be accepted; there is nothing to compare, the call only has to return.
    GenerateEquipmentParams(1, 0, GetUpdateIdByName("Blade"), 0, nullptr);
}

TEST_F(EquipmentNameTest, ModelNamesFollowVariantsAndFallBackToTheNearestModel)
{
    struct SCase {
        const char* szParams;
        // nTexture becomes the two-digit number of a numbered name. nVariant 1 adds _F, while 0
        // and 2 leave the name as it is.
        int nTexture, nVariant;
        bool bTextureOnly;
        const char* szExpected;
    };
    // Blade with texture 5 shows the whole path: models 05 and 04 are missing, so 03 is taken. As
    // texture 05 exists, the name then gains a colon and pairs of the model's texture and its
    // replacement, first the plain one and then the bump one. PlainBlade lacks the fallback flag
    // and stops at the model, and a texture-only request gives the number asked for without a
    // search.
    const SCase cases[] = {
        {"Shield", 0, 1, false, "Shield_F"},
        {"Shield", 0, 2, false, "Shield"},
        {"Axe", 0, 1, false, "Axe_F.v:a.b"},
        {"Axe", 0, 0, false, "Axe.v:a.b"},
        {"PlainBlade", 5, 0, false, "Weapons\\Blade03.vdf"},
        {"PlainBlade", 3, 0, false, "Weapons\\Blade03.vdf"},
        {"Blade", 5, 0, false,
         "Weapons\\Blade03.vdf:Blade03.dds|Blade05.dds!Blade03_BUMP.dds|Blade05_BUMP.dds"},
        {"Blade", 5, 0, true, "Weapons\\Blade05.vdf"},
        // Variant 4 has neither model nor texture: the model found is used as it is.
        {"Blade", 4, 0, false, "Weapons\\Blade03.vdf"},
        // Nothing below 2 is searched: variant 1 stands even without a model.
        {"PlainBlade", 0, 0, false, "Weapons\\Blade00.vdf"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Name(c.szParams, c.nTexture, c.nVariant, c.bTextureOnly), c.szExpected)
            << c.szParams << " " << c.nTexture;
    // A name that belongs to no template gives an empty model name.
    EXPECT_EQ(Name("Nothing", 0, 0, false), "");
}

TEST_F(EquipmentNameTest, LongModelNamesAreNotCutOrOverrun)
{
    // A name far beyond the fixed buffers the model-name code once composed into.
    CParFileWriter writer;
    const std::string strLong(3000, 'x');
    AddObjectTemplate(writer, writer.AddGroup(), "Long", CLASS_ID_EQUIPMENT, (strLong + ".vdf").c_str(), {});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    // The whole result is compared, 3000 letters, the suffix and the extension, 3006 characters in
    // all, so a cut at any point shows.
    EXPECT_EQ(Name("Long", 0, 1, false), strLong + "_F.vdf");
}

class EquipmentTest : public CCombatTestWorld {};

TEST_F(EquipmentTest, StoredFormKeepsBlockTimerAndBrokenForm)
{
    auto* pBlade = Make<CWeapon>("Blade");
    // The block gets values of different width and sign, one of them at a bare offset, so that a
    // field stored too narrow or left out shows when the bytes are compared.
    pBlade->GetBlock().SetInt(EQUIPMENT_BLOCK_IDLE_GLOW, 0x12345678);
    pBlade->GetBlock().SetShort(EQUIPMENT_BLOCK_ENCHANTMENT, -1);
    pBlade->GetBlock().SetShort(2, 77);
    pBlade->SetBreakTimer(40);
    pBlade->SetBrokenParams(GetUpdateIdByName("Sword"));
    CArchiveBytes bytes;
    bytes.Write([&](CSArchive& archive) { pBlade->Store(archive); });
    auto* pCopy = Make<CWeapon>("Blade");
    bytes.Read([&](CSArchive& archive) {
        pCopy->Load(archive);
        // The archive must still be good after loading, which shows that Load did not ask for more
        // than Store wrote.
        EXPECT_TRUE(archive.IsOk());
    });
    EXPECT_EQ(pCopy->GetBlock().m_abBytes, pBlade->GetBlock().m_abBytes);
    EXPECT_EQ(pCopy->GetBreakTimer(), 40);
    EXPECT_EQ(pCopy->GetParamsId(), pBlade->GetParamsId());
    // The blade was never given to a unit, so the loaded copy must have neither slot nor owner.
    EXPECT_EQ(pCopy->GetSlot(), EQUIPMENT_SLOT_NONE);
    EXPECT_EQ(pCopy->GetOwnerUnit(), nullptr);
}

TEST_F(EquipmentTest, BreakTimerTakesTheWeaponFromItsOwner)
{
    CUnit* pKnight = Place("Knight", 1000, 1000, 0);
    CWeapon* pBlade = Arm(pKnight, "Blade");
    EXPECT_EQ(pKnight->GetWeaponByKey(0), pBlade);
    EXPECT_EQ(pBlade->UpdateTurn(), 1) << "no timer runs";
    // A timer of 2 lasts through one more turn: the first update returns 1 and the weapon stays,
    // the second returns 0 and it is gone.
    pBlade->SetBreakTimer(2);
    EXPECT_EQ(pBlade->UpdateTurn(), 1);
    EXPECT_EQ(pBlade->UpdateTurn(), 0);
    // The link is cut on both sides, in the unit's weapon and in the blade's owner and slot. The
    // blade is still read here, so breaking must not destroy an object that others hold.
    EXPECT_EQ(pKnight->GetWeaponByKey(0), nullptr);
    EXPECT_EQ(pBlade->GetOwnerUnit(), nullptr);
    EXPECT_EQ(pBlade->GetSlot(), EQUIPMENT_SLOT_NONE);
}

TEST_F(EquipmentTest, ABrokenWeaponLeavesItsRemainsOnItsOwner)
{
    const auto remains = [](const CUnit& unit) {
        int nCount = 0;
        for (const CRef<CGeneric>& item : unit.GetItems())
            nCount += item->GetParamsId() == GetUpdateIdByName("Spark") ? 1 : 0;
        return nCount;
    };
    // Runs once with no broken form, where id 0 means that nothing is left behind, and once with
    // Spark as the remains. The second knight stands elsewhere, so the two do not share a place.
    for (const bool bRemains : {false, true}) {
        SCOPED_TRACE(bRemains);
        CUnit* pKnight = Place("Knight", 1000, bRemains ? 1400 : 1000, 0);
        CWeapon* pBlade = Arm(pKnight, "Blade");
        pKnight->SetShownCountdown(30);
        pBlade->SetBrokenParams(bRemains ? GetUpdateIdByName("Spark") : 0);
        pBlade->SetBreakTimer(1);
        // Counted before the break, so that only what the break itself adds is compared.
        const int nBefore = remains(*pKnight);
        EXPECT_EQ(pBlade->UpdateTurn(), 0);
        EXPECT_EQ(pKnight->GetWeaponByKey(0), nullptr);
        EXPECT_EQ(remains(*pKnight) - nBefore, bRemains ? 1 : 0);
    }
}

TEST_F(EquipmentTest, EquipmentOutlivingItsOwnerForgetsIt)
{
    CUnit* pKnight = Make<CUnit>("Knight");
    CWeapon* pBlade = Arm(pKnight, "Blade");
    // The test releases the knight itself, so it is first taken off the fixture's list of made
    // objects; otherwise it would be released twice.
    std::erase(m_arrMade, pKnight);
    pKnight->ReleaseEntity(0);
    pKnight->Release();
    EXPECT_EQ(pBlade->GetOwnerUnit(), nullptr);
    // The reach must be found without the owner, which no longer exists.
    EXPECT_EQ(pBlade->GetReach(), BLADE_REACH);
}

TEST_F(EquipmentTest, MagicClubRegeneratesInHundredthsAndSaturatesItsRate)
{
    struct SCase {
        int32_t nMax, nTime;
        int16_t nRate;
        int32_t nPointsAfterOneTurn;
    };
    // The rate is maximum * 100 / time, in hundredths of a point per turn: 50 over 100 turns gives
    // 50. A time of zero or less gives no regeneration. 100000 over 1 would be 10000000 and is
    // held at 32767, which yields 327 whole points in one turn. The last maximum times 100 no
    // longer fits 32 bits and must still end at the limit, not wrap.
    const SCase cases[] = {
        {50, 100, 50, 0}, {50, 0, 0, 0}, {50, -3, 0, 0}, {100000, 1, 32767, 327}, {0x7FFFFFFF, 2, 32767, 327}};
    // Maximum and time come from the template, so each case needs a template of its own.
    CParFileWriter writer;
    const int nGroup = writer.AddGroup();
    for (size_t i = 0; i < std::size(cases); ++i)
        AddObjectTemplate(writer, nGroup, ("Rod" + std::to_string(i)).c_str(), CLASS_ID_MAGIC_CLUB, "Rod.vdf",
                          {{PARAMS_WORD_CLUB_MAX_MAGIC, cases[i].nMax}, {PARAMS_WORD_CLUB_REGEN_TIME, cases[i].nTime}});
    ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto* pRod = Make<CMagicClub>(("Rod" + std::to_string(i)).c_str());
        EXPECT_EQ(pRod->GetRegenPerTurn(), cases[i].nRate) << cases[i].nMax << " over " << cases[i].nTime;
        pRod->UpdateTurn();
        EXPECT_EQ(pRod->GetStoredPoints(), cases[i].nPointsAfterOneTurn);
    }

    auto* pClub = Make<CMagicClub>("Rod0");
    // At 50 hundredths a turn the sums are 50, 100, 150 and 200, so whole points read 0, 1, 1, 2.
    // The fraction has to be carried from turn to turn, or the club would never gain a point.
    const int32_t anPoints[] = {0, 1, 1, 2};
    for (int32_t nPoints : anPoints) {
        pClub->UpdateTurn();
        EXPECT_EQ(pClub->GetStoredPoints(), nPoints);
    }
    pClub->GetBlock().SetInt(EQUIPMENT_BLOCK_CHARGE, 50);
    pClub->UpdateTurn();
    EXPECT_EQ(pClub->GetStoredPoints(), 50) << "never above the maximum";
}

TEST_F(EquipmentTest, MagicCardPaysOnlyWhatItHolds)
{
    auto* pCard = Make<CMagicCard>("Card");
    pCard->GetBlock().SetInt(EQUIPMENT_BLOCK_CHARGE, 10);
    EXPECT_EQ(pCard->ConsumeCharge(4), 1);
    // A charge of 6 cannot pay 7, and a refusal takes nothing: the 6 is still there and pays the
    // next request exactly.
    EXPECT_EQ(pCard->ConsumeCharge(7), 0);
    EXPECT_EQ(pCard->GetBlock().GetInt(EQUIPMENT_BLOCK_CHARGE), 6);
    EXPECT_EQ(pCard->ConsumeCharge(6), 1);
    EXPECT_EQ(pCard->GetBlock().GetInt(EQUIPMENT_BLOCK_CHARGE), 0);
}

TEST(EquipmentColoursTest, TheItemsOwnModelIsUntintedUnlessItKeepsItsFourthColour)
{
    for (const uint32_t nLook : {0u, EQUIPMENT_LOOK_KEEP_FOURTH_COLOUR}) {
        c_ENTITY_MODEL model("Blade");
        // The starting colour is neither white nor zero, so both a slot that was reset and one
        // that was left alone can be recognised.
        for (uint32_t& nColour : model.m_anColours)
            nColour = 0x80402010u;
        CEquipment::ApplyEquipmentColors(nLook, model);
        // The first three slots turn white with or without the flag; only the fourth depends on
        // it.
        for (int nSlot = 0; nSlot < 3; ++nSlot)
            EXPECT_EQ(model.m_anColours[nSlot], 0xFFFFFFFFu) << nSlot;
        EXPECT_EQ(model.m_anColours[3], nLook ? 0x80402010u : 0xFFFFFFFFu) << nLook;
    }
}
