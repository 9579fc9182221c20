// A unit made from an object id wears the equipment its entries name, with their values, and writes
// the same id back; a place its built-in weapon holds keeps that weapon.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "common/ErrorCapture.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Session/Session.h"

class UnitCreationTest : public CCombatTestWorld {
protected:
    // Without a rules script the editor kind keeps an entry's values in the equipment block as given.
    void SetUp() override
    {
        CCombatTestWorld::SetUp();
        m_nSavedKind = GetSession().m_nGameKind;
        GetSession().m_nGameKind = GAME_KIND_STILL;
    }
    void TearDown() override
    {
        GetSession().m_nGameKind = m_nSavedKind;
        CCombatTestWorld::TearDown();
    }

    CUnit* MakeFromId(const char* szId, SUnitCreateParams& record)
    {
        EXPECT_EQ(ParseObjectId(szId, record), 1) << szId;
        CStoreable* pObject = CreateObjectFromObjectId(-1, 255, record, record.m_nUnitLevel);
        EXPECT_NE(pObject, nullptr) << szId;
        if (pObject)
            m_arrMade.push_back(pObject);
        return dynamic_cast<CUnit*>(pObject);
    }

    int m_nSavedKind = 0;
};

TEST_F(UnitCreationTest, TheEntriesEquipTheUnitAndTheUnitWritesTheSameIdBack)
{
    SUnitCreateParams record;
    CUnit* pUnit = MakeFromId("Knight#Sword(3,2,1),Helmet(4,1,2)", record);
    ASSERT_NE(pUnit, nullptr);
    const CWeapon* pSword = pUnit->GetWeaponByKey(0);
    ASSERT_NE(pSword, nullptr);
    EXPECT_EQ(pSword->GetParamsId(), GetUpdateIdByName("Sword"));
    ASSERT_NE(pUnit->GetEquipmentByKey(1), nullptr);
    EXPECT_EQ(pUnit->GetEquipmentByKey(1)->GetParamsId(), GetUpdateIdByName("Helmet"));

    SUnitCreateParams written;
    pUnit->FillCreateParams(written);
    CSStringA strExpected, strWritten;
    FormatObjectId(record, strExpected);
    FormatObjectId(written, strWritten);
    EXPECT_STREQ(strWritten.GetText(), strExpected.GetText());
}

TEST_F(UnitCreationTest, ABuiltInWeaponKeepsItsPlace)
{
    // The demo's swordsman holds its own longsword: the entry's sword does not replace it.
    SUnitCreateParams record;
    CUnit* pUnit = MakeFromId("Swordsman#Sword(1,1)", record);
    ASSERT_NE(pUnit, nullptr);
    ASSERT_NE(pUnit->GetWeaponByKey(0), nullptr);
    EXPECT_EQ(pUnit->GetWeaponByKey(0)->GetParamsId(), GetUpdateIdByName("Longsword"));
    EXPECT_EQ(pUnit->GetWeaponCount(), 1);
}

TEST_F(UnitCreationTest, AnEntryWhoseTemplateIsMissingOrNoEquipmentIsReportedAndLeftEmpty)
{
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    record.m_nParamsId = GetUpdateIdByName("Knight");
    record.m_aSlots[0].m_nParamsId = GetUpdateIdByName("Bolt");
    record.m_aSlots[1].m_nParamsId = 0x7FFF1234;
    CErrorCapture errors;
    CStoreable* pObject = CreateObjectFromObjectId(-1, 255, record, 0);
    ASSERT_NE(pObject, nullptr);
    m_arrMade.push_back(pObject);
    auto* pUnit = dynamic_cast<CUnit*>(pObject);
    ASSERT_NE(pUnit, nullptr);
    EXPECT_EQ(pUnit->GetEquipmentCount(), 0);
    EXPECT_EQ(errors.Count(), 2u);
    EXPECT_TRUE(errors.Contains("7FFF1234"));
}
