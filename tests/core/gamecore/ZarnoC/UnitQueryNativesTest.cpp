// The unit query natives through a compiled unit: equipment and weapons by index and by place, drawn
// weapons, timed effects and template flag bits of a real unit.
#include "gamecore/ZarnoC/UnitQueryNatives.h"

#include "NativeTestWorld.h"
#include "gamecore/Gameplay/Units/Equipment.h"

#include <string>

using namespace zctest;

namespace {
class UnitQueryNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1250, 1248, 1247, 1245, 1243, 1242, 1240, 1237, 1234, 1231, 1228, 1189, 1185,
                1162, 1161, 1214, 1213, 1212, 1211, 1210, 1206, 1255, 1254, 1251, 1205, 1200, 1199, 1203, 1202, 1201, 1198, 1197};
    }
    // A unit whose template sets flag bits 0, 21 and 22 (words 31 and 32).
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        AddObjectTemplate(writer, nGroup, "Flagged", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 10}, {31, 0x200001}, {32, 0x1}});
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        ASSERT_NE(m_pKnight, nullptr);
    }
    // An item of the named template in the unit's place nSlot.
    template <class T> T* Carry(const char* szName, uint8_t nSlot)
    {
        auto* pItem = Make<T>(szName);
        pItem->InitFromItem(pItem->GetParamsId(), SEquipmentBlock(), m_pKnight, nSlot);
        m_pKnight->AddItem(pItem);
        return pItem;
    }
    static std::string Text(int32_t nWord)
    {
        return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint32_t>(nWord)));
    }

    CUnit* m_pKnight = nullptr;
};
}  // namespace

TEST_F(UnitQueryNatives, WeaponsLeadTheItemsAndPlacesFindTheirEquipment)
{
    const uint32_t K = W(m_pKnight);
    const CWeapon* pSword = Carry<CWeapon>("Sword", 0);
    const CWeapon* pAxe = Carry<CWeapon>("Axe", 1);
    const CEquipment* pHelmet = Carry<CEquipment>("Helmet", 5);
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } CASES[] = {
        {1240, {K}, 2},
        {1250, {K}, 3},
        {1237, {K, 0}, static_cast<int32_t>(pSword->GetParams()->GetSlotsAddress())},
        {1237, {K, 2}, 0},
        {1247, {K, 2}, static_cast<int32_t>(pHelmet->GetParams()->GetSlotsAddress())},
        {1247, {K, 3}, 0},
        {1247, {K, U(-1)}, 0},
        {1245, {K, 5}, 1},
        {1245, {K, 6}, 0},
        {1242, {K, 5}, static_cast<int32_t>(pHelmet->GetParams()->GetSlotsAddress())},
        {1234, {K, 0}, 1},
        {1234, {K, 1}, 1},
        {1231, {K, 1}, static_cast<int32_t>(pAxe->GetParams()->GetSlotsAddress())},
        {1234, {K, 2}, 0},
        {1228, {K}, 0},
        {1189, {K}, 1},
        {1185, {K}, 1},
        {1162, {K}, 0},
        {1161, {K}, 0},
        {1240, {0}, 0},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, c.arrArgs), c.nExpected) << "native " << c.nNative;
    EXPECT_EQ(Text(Native(1248, {K, 2})), "Helmet");
    EXPECT_EQ(Text(Native(1243, {K, 0})), "Sword");
    EXPECT_EQ(Text(Native(1243, {K, 7})), "") << "an empty place has no name";

    m_pKnight->SetWeaponsDrawnFlag(true);
    EXPECT_EQ(Native(1162, {K}), 1);
    EXPECT_EQ(Native(1161, {K}), 1);
}

TEST_F(UnitQueryNatives, TimedEffectsAreFoundAddedAndRemoved)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(Native(1214, {K}), 0);
    const uint32_t nFirst = U(Native(1210, {K}));
    ASSERT_NE(nFirst, 0u);
    EXPECT_EQ(U(Native(1213, {K, 0})), nFirst);
    EXPECT_EQ(Native(1213, {K, 1}), 0);
    m_pKnight->GetEffects()[0].m_nEffectFlags = 0x8;
    EXPECT_EQ(Native(1212, {K, 0x18}), 0);
    EXPECT_EQ(Native(1212, {K, 0}), -1) << "mask 0 finds nothing";
    EXPECT_EQ(Native(1212, {0, 0x8}), -1) << "-1 also for no unit";
    EXPECT_EQ(Native(1211, {K, 0}), -1);
    Native(1206, {K, 5});
    EXPECT_EQ(Native(1214, {K}), 1) << "an index outside the effects removes nothing";
    Native(1206, {K, 0});
    EXPECT_EQ(Native(1214, {K}), 0);
}

TEST_F(UnitQueryNatives, TemplateRecordStatsAndFlagBits)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(U(Native(1255, {K})), m_pKnight->GetParams()->GetSlotsAddress());
    EXPECT_EQ(U(Native(1254, {K})), W(&m_pKnight->GetStats()));
    EXPECT_EQ(Native(1251, {K}), m_pKnight->GetStats().m_nLevel);

    const uint32_t F = W(Place<CUnit>("Flagged", 2000, 2000));
    const struct {
        int32_t nBit;
        int32_t nExpected;
    } CASES[] = {{0, 1}, {1, 0}, {21, 1}, {22, 1}, {23, 0}, {40, 0}, {-1, 0}};
    for (const auto& c : CASES)
        EXPECT_EQ(Native(1205, {F, U(c.nBit)}), c.nExpected) << "bit " << c.nBit;
}

TEST_F(UnitQueryNatives, EffectTimersAreTheParalysisAndTheSleep)
{
    const uint32_t K = W(m_pKnight);
    Native(1198, {K, 5});
    Native(1197, {K, 0});
    const struct {
        int nNative;
        int32_t nExpected;
    } CASES[] = {{1200, 5}, {1199, 0}, {1203, 1}, {1202, 0}, {1201, 1}};
    for (const auto& c : CASES)
        EXPECT_EQ(Native(c.nNative, {K}), c.nExpected) << "native " << c.nNative;
    m_pKnight->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_PARALYSIS;
    m_pKnight->AddActiveEffect(nullptr).m_nEffectFlags = EFFECT_PARALYSIS;
    Native(1198, {K, 0});
    EXPECT_EQ(Native(1201, {K}), 0);
    EXPECT_EQ(m_pKnight->GetEffects().size(), 1u) << "only the first paralysis effect ends";
    EXPECT_EQ(Native(1200, {0}), 0);
}
