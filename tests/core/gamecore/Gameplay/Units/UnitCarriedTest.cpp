// What a unit carries and the glow its mesh shows: its own timed effect over the companions' glows, the
// strongest companion over the weaker, the first of equals; equipment made, found and taken off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/gamecore/Gameplay/Character/CharacterFixture.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "tools/lib/DemoParticles.h"

namespace {

class UnitCarriedTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        CCharacterTest::SetUp();
        // Companions lending glows: effect 7 at 40 per cent, effect 9 at 60 and again at 20.
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "FaintAura", CLASS_ID_DYNAMIC, "",
                          {{DYNAMIC_WORD_GLOW_EFFECT, 7}, {DYNAMIC_WORD_GLOW_STRENGTH, 40}});
        AddObjectTemplate(writer, nGroup, "BrightAura", CLASS_ID_DYNAMIC, "",
                          {{DYNAMIC_WORD_GLOW_EFFECT, 9}, {DYNAMIC_WORD_GLOW_STRENGTH, 60}});
        AddObjectTemplate(writer, nGroup, "PaleAura", CLASS_ID_DYNAMIC, "",
                          {{DYNAMIC_WORD_GLOW_EFFECT, 9}, {DYNAMIC_WORD_GLOW_STRENGTH, 20}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
    void TearDown() override
    {
        m_arrCompanions.clear();
        CCharacterTest::TearDown();
    }

    CGeneric* Companion(const char* szName)
    {
        m_arrCompanions.emplace_back().Attach(CreateObjectFromParamsBound(GetUpdateIdByName(szName)));
        return m_arrCompanions.back().Get();
    }
    // The effect and strength the unit's body shows.
    static std::pair<int, int> Shown(SCharacterMesh& mesh)
    {
        const c_ENTITY_MODEL* pModel = mesh.GetPartModel(CHARACTER_MAIN_PART);
        return pModel ? std::make_pair(pModel->m_nEffectId, int(pModel->m_fEffectStrength * 100.0f + 0.5f))
                      : std::make_pair(-1, -1);
    }

    std::vector<CRef<CGeneric>> m_arrCompanions;
};

// A carried object that writes down the notices it hears.
class CNoticeLog final : public CGeneric {
public:
    void OnLevelShift(CWorld*, CWorld*, int nDx, int nDy) override { Note("shift", nDx + nDy); }
    void OnLevelLoaded(CWorld*) override { Note("loaded", 0); }
    void OnShowHide(int nShow) override { Note("shown", nShow); }
    void OnPlayerLeft(int nPlayer) override { Note("left", nPlayer); }
    void OnPlayerSlotCleared(int nPlayer) override { Note("cleared", nPlayer); }
    void AttachToLevel(int nValue) override { Note("attached", nValue); }
    void RefreshLook(int a, int) override { Note("look", a); }
    void ApplyModelFlag(int nBit, int bOn) override { Note(bOn ? "model on" : "model off", nBit); }
    void ApplyFlag20(int bOn) override { Note("indoor", bOn); }

    std::vector<std::pair<std::string, int>> m_arrNotices;

private:
    void Note(const char* szNotice, int nValue) { m_arrNotices.emplace_back(szNotice, nValue); }
};

// A walking controller that writes down the bindings it hears.
class CBindingLog final : public CUnitLand {
public:
    CBindingLog() : CUnitLand(16, 32, 16) {}
    void OnAttachToLevel(int nValue) override { m_arrValues.push_back(nValue); }

    std::vector<int> m_arrValues;
};

// Whether every model part of the mesh carries the flag (and there is such a part).
bool EveryPartHas(SCharacterMesh& mesh, uint32_t nFlag)
{
    int nParts = 0;
    for (SCharacterMesh::SPart& part : mesh.parts) {
        const c_ENTITY* pEntity = part.GetModel();
        if (!pEntity)
            continue;
        if (!(pEntity->m_nFlags & nFlag))
            return false;
        ++nParts;
    }
    return nParts > 0;
}

} // namespace

TEST_F(UnitCarriedTest, TheOwnTimedEffectWinsThenTheStrongestCompanionTheFirstOfEquals)
{
    CUnit* pUnit = Make("Dummy");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    EXPECT_EQ(Shown(mesh), std::make_pair(0, 0));

    CGeneric* pFaint = Companion("FaintAura");
    CGeneric* pBright = Companion("BrightAura");
    CGeneric* pPale = Companion("PaleAura");
    pUnit->AddItem(pFaint);
    EXPECT_EQ(Shown(mesh), std::make_pair(7, 40));
    pUnit->AddItem(pBright);
    pUnit->AddItem(pPale);
    EXPECT_EQ(Shown(mesh), std::make_pair(9, 60)) << "the first of two equal glows";

    pUnit->SetTimedEntityEffect(3, 80, 2);
    EXPECT_EQ(Shown(mesh), std::make_pair(3, 80));
    pUnit->SetTimedEntityEffect(0, 0, 0);
    EXPECT_EQ(Shown(mesh), std::make_pair(9, 60));

    pUnit->RemoveItem(pBright);
    EXPECT_EQ(Shown(mesh), std::make_pair(9, 20));
    pUnit->RemoveItem(pPale);
    pUnit->RemoveItem(pFaint);
    EXPECT_EQ(Shown(mesh), std::make_pair(0, 0));
}

// Equipment made from values is worn in its place; lookups by index see only equipment; a place is
// emptied by its number; companions taken from their host leave the unit.
TEST_F(UnitCarriedTest, EquipmentByIndexAndPlaceAndDetachedCompanions)
{
    CUnit* pUnit = Make("Dummy");
    ASSERT_NE(pUnit, nullptr);
    CRef<CGeneric> shield;
    shield.Share(pUnit->CreateEquipment(GetUpdateIdByName("Shield"), 1, 0, 0, 1));
    CEquipment* pSword = pUnit->CreateEquipment(GetUpdateIdByName("Longsword"), 1, 0, 0, 0);
    ASSERT_NE(pSword, nullptr);
    ASSERT_NE(shield.Get(), nullptr);
    EXPECT_EQ(pSword->GetOwnerUnit(), pUnit);
    EXPECT_EQ(pUnit->GetWeaponByKey(0), pSword);
    EXPECT_EQ(pUnit->CreateEquipment(GetUpdateIdByName("FaintAura"), 1, 0, 0, 2), nullptr) << "no equipment";

    CGeneric* pKept = Companion("FaintAura");
    CGeneric* pGone = Companion("BrightAura");
    pUnit->AddItem(pKept);
    pUnit->AddItem(pGone);
    const int nCount = static_cast<int>(pUnit->GetItems().size());
    for (int i = -1; i <= nCount; ++i) {
        const bool bEquipment = i >= 0 && i < nCount && dynamic_cast<CEquipment*>(pUnit->GetItems()[size_t(i)].Get());
        EXPECT_EQ(pUnit->GetEquipmentAt(i) != nullptr, bEquipment) << i;
    }

    static_cast<CStoreable*>(pGone)->SetFlags(static_cast<CStoreable*>(pGone)->GetFlags() | 0x1000000);
    pUnit->RemoveDetachedCompanions();
    EXPECT_EQ(static_cast<int>(pUnit->GetItems().size()), nCount - 1);
    EXPECT_NE(std::find_if(pUnit->GetItems().begin(), pUnit->GetItems().end(),
                           [pKept](const CRef<CGeneric>& item) { return item.Get() == pKept; }),
              pUnit->GetItems().end());

    pUnit->RemoveEquipmentInPlace(1, false);
    EXPECT_EQ(pUnit->GetEquipmentByKey(1), nullptr);
    EXPECT_EQ(static_cast<CEquipment*>(shield.Get())->GetSlot(), EQUIPMENT_SLOT_NONE);
    pUnit->RemoveEquipmentInPlace(1, true);
    EXPECT_EQ(pUnit->GetWeaponByKey(0), pSword) << "an empty place changes nothing";
}

// The level and player notices a unit hears go on to what it carries; a player who left may take the
// unit's loot again; a unit no longer shown lets go of its mesh's parts and keeps its seed.
TEST_F(UnitCarriedTest, TheUnitsNoticesReachWhatItCarries)
{
    CUnit* pUnit = Make("Dummy");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    CRef<CNoticeLog> log;
    log.Attach(new CNoticeLog);
    pUnit->AddItem(log.Get());
    pUnit->SetLootTakenMask(0, 0x6);
    pUnit->SetLootTakenMask(1, 0x4);

    pUnit->OnLevelShift(nullptr, nullptr, 256, 512);
    pUnit->OnLevelLoaded(nullptr);
    pUnit->OnPlayerLeft(1);
    pUnit->OnPlayerSlotCleared(2);
    const uint16_t nSeed = mesh.seed;
    pUnit->OnShowHide(0);
    const std::vector<std::pair<std::string, int>> arrExpected = {
        {"indoor", 0}, {"shift", 768}, {"loaded", 0}, {"left", 1}, {"cleared", 2}, {"shown", 0}};
    EXPECT_EQ(log->m_arrNotices, arrExpected);
    EXPECT_EQ(pUnit->GetLootTakenMask(0), 0u);
    EXPECT_EQ(pUnit->GetLootTakenMask(1), 0u);
    EXPECT_FALSE(mesh.flags & CHARACTER_BUILT);
    EXPECT_EQ(mesh.owner, pUnit);
    EXPECT_EQ(mesh.seed, nSeed);
    pUnit->RemoveItem(log.Get());
}

// Bound to its level again after a load, a unit looks itself again and its controller and carried
// objects follow; look and indoor flags go to every part of its mesh and on to what it carries.
TEST_F(UnitCarriedTest, BindingAndLookFlagsReachTheMeshAndWhatTheUnitCarries)
{
    CUnit* pUnit = Make("Dummy");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    CRef<CNoticeLog> log;
    log.Attach(new CNoticeLog);
    pUnit->AddItem(log.Get());
    CRef<CBindingLog> ctrl;
    ctrl.Attach(new CBindingLog);
    pUnit->SetMoveCtrl(ctrl.Get());
    for (SCharacterMesh::SPart& part : mesh.parts)
        if (c_ENTITY* pEntity = part.GetUsableEntity())
            pEntity->m_nFlags &= ~ENTITY_OWNER_UNSET;

    pUnit->AttachToLevel(0);
    EXPECT_TRUE(EveryPartHas(mesh, ENTITY_OWNER_UNSET)) << "binding with 0 looks the unit again";
    pUnit->AttachToLevel(1);
    EXPECT_EQ(ctrl->m_arrValues, std::vector<int>({0, 1}));

    log->m_arrNotices.clear();
    pUnit->ApplyFlag80000(1);
    EXPECT_TRUE(EveryPartHas(mesh, 0x80000));
    pUnit->ApplyFlag200000(1);
    pUnit->ApplyFlag20000(0);
    pUnit->ApplyFlag20(1);
    EXPECT_TRUE(EveryPartHas(mesh, 0x200000));
    EXPECT_TRUE(EveryPartHas(mesh, ENTITY_INDOOR));
    pUnit->ApplyFlag80000(0);
    pUnit->ApplyFlag20(0);
    EXPECT_FALSE(EveryPartHas(mesh, 0x80000));
    EXPECT_FALSE(EveryPartHas(mesh, ENTITY_INDOOR));
    pUnit->RefreshLook(0, 0);
    pUnit->RefreshLook(1, 0);
    const std::vector<std::pair<std::string, int>> arrExpected = {
        {"model on", 19}, {"model on", 21}, {"model off", 17}, {"indoor", 1}, {"model off", 19}, {"indoor", 0},
        {"indoor", 0},    {"look", 1},      {"indoor", 0}};
    EXPECT_EQ(log->m_arrNotices, arrExpected)
        << "every refresh passes the indoor flag again; only a full refresh reaches the carried objects' looks";
    pUnit->RemoveItem(log.Get());
}

// An object a unit starts to carry stands indoors exactly when the unit does (it is linked to a house).
TEST_F(UnitCarriedTest, ACarriedObjectTakesTheUnitsIndoorFlag)
{
    CUnit* pUnit = Make("Dummy");
    CUnit* pHouse = Make("Dummy");
    ASSERT_NE(pUnit, nullptr);
    ASSERT_NE(pHouse, nullptr);
    CRef<CNoticeLog> outside, inside;
    outside.Attach(new CNoticeLog);
    inside.Attach(new CNoticeLog);

    pUnit->AddItem(outside.Get());
    pUnit->SetLinkedObject(pHouse);
    pUnit->AddItem(inside.Get());
    EXPECT_EQ(outside->m_arrNotices, (std::vector<std::pair<std::string, int>>{{"indoor", 0}}));
    EXPECT_EQ(inside->m_arrNotices, (std::vector<std::pair<std::string, int>>{{"indoor", 1}}));
    pUnit->SetLinkedObject(nullptr);
    pUnit->RemoveItem(outside.Get());
    pUnit->RemoveItem(inside.Get());
}

// A companion whose effect hangs at the unit's origin: carried, it is on the unit's model at once, not
// only when the model's parts are attached again.
class UnitCarriedCompanionTest : public CCharacterTest {
protected:
    void SetUp() override
    {
        CCharacterTest::SetUp();
        std::string strError;
        ASSERT_TRUE(WriteDemoParticles(m_dir.Path().string(), strError)) << strError;
        MountData();
        FreeParameters();
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        AddObjectTemplate(writer, nGroup, "Wisp", CLASS_ID_DYNAMIC, "SpellTrail.prt", {});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

TEST_F(UnitCarriedCompanionTest, ACarriedCompanionHangsOnTheUnitsModelAtOnce)
{
    CUnit* pUnit = Make("Swordsman");
    ASSERT_NE(pUnit, nullptr);
    SCharacterMesh& mesh = Built(*pUnit);
    c_ENTITY_MODEL* pModel = mesh.parts[CHARACTER_MAIN_PART].GetModel();
    ASSERT_NE(pModel, nullptr);
    CRef<CDynamic> wisp;
    wisp.Attach(static_cast<CDynamic*>(CreateObjectFromParamsBound(GetUpdateIdByName("Wisp"))));
    ASSERT_NE(wisp.Get(), nullptr);
    wisp->SetSource(pUnit, 0, 0);
    wisp->GetEntityHolder().Finish();
    c_ENTITY* pEntity = wisp->GetEntityHolder().GetFinishedEntity();
    ASSERT_NE(pEntity, nullptr);
    ASSERT_EQ(pEntity->GetParent(), nullptr);
    pUnit->AddItem(wisp.Get());
    EXPECT_EQ(pEntity->GetParent(), pModel);
    pUnit->RemoveItem(wisp.Get());
    wisp->ReleaseEntity(0);
}
