// A unit made from an object id wears the equipment its entries name, with their values, and writes
// the same id back; a place its built-in weapon holds keeps that weapon.
#include <cstring>

#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "RulesScriptHost.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/Graph/MeshParamsStore.h"
#include "gamecore/Session/Session.h"
#include "tools/lib/MeshParamsWriter.h"

// Creates units through CreateObjectFromObjectId, from an id text or from a record naming just a
// template, and checks the body, footprint, hit points and equipment they end up with. Both
// helpers add what they made to the inherited m_arrMade before casting it to a unit. The tests
// also work on state outside the fixture: the random seed, the session's game kind and the mesh
// params store. SetUp saves the game kind and TearDown puts it back and frees the mesh params,
// while a test that depends on draws sets the seed itself just before each creation.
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
        // Restored before the base TearDown, so the base cleans up under the same kind its own
        // SetUp left behind.
        GetSession().m_nGameKind = m_nSavedKind;
        CCombatTestWorld::TearDown();
        FreeMeshParams();
    }

    // The parsed record stays with the caller, who can change it and apply it again or compare it
    // with what the unit writes back. Variant 255 leaves the body unchosen. Failures are EXPECTs
    // because gtest's ASSERT macros need a void function, so the result can be null and callers
    // must check it.
    CUnit* MakeFromId(const char* szId, SUnitCreateParams& record)
    {
        EXPECT_EQ(ParseObjectId(szId, record), 1) << szId;
        CStoreable* pObject = CreateObjectFromObjectId(-1, 255, record, record.m_nUnitLevel);
        EXPECT_NE(pObject, nullptr) << szId;
        if (pObject)
            m_arrMade.push_back(pObject);
        return dynamic_cast<CUnit*>(pObject);
    }

    // Bodies to choose from: a look list of four, a model name's range, a range of one, and neither.
    void AddTestTemplates(CParFileWriter& writer, int nGroup) override
    {
        AddObjectTemplate(writer, nGroup, "FourLooks", CLASS_ID_UNIT, "Duelist.vdf", {}, {{UNIT_WORD_LOOKS, {0, 0, 0, 0}}});
        AddObjectTemplate(writer, nGroup, "RangedBody", CLASS_ID_UNIT, "Body[2-5].vdf", {});
        AddObjectTemplate(writer, nGroup, "OneBody", CLASS_ID_UNIT, "Body[5-5].vdf", {});
        AddObjectTemplate(writer, nGroup, "PlainBody", CLASS_ID_UNIT, "Duelist.vdf", {});
        // Both looks must exist before TwoLooks, whose list holds their ids: variant 0 means LookA
        // and variant 1 means LookB.
        const int32_t nLookA = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "LookA", 0, "", {}));
        const int32_t nLookB = static_cast<int32_t>(AddObjectTemplate(writer, nGroup, "LookB", 0, "", {}));
        AddObjectTemplate(writer, nGroup, "TwoLooks", CLASS_ID_UNIT, "Duelist.vdf", {}, {{UNIT_WORD_LOOKS, {nLookA, nLookB}}});
    }
    // Takes the variant directly, 255 meaning unchosen, and creates at level 0 with no equipment
    // entries beyond what InitUnitCreateParams sets. Null when creation fails or the object is not
    // a unit.
    CUnit* MakeFromRecord(const char* szTemplate, uint8_t nVariant)
    {
        SUnitCreateParams record;
        InitUnitCreateParams(record);
        record.m_nParamsId = GetUpdateIdByName(szTemplate);
        CStoreable* pObject = CreateObjectFromObjectId(-1, nVariant, record, 0);
        EXPECT_NE(pObject, nullptr) << szTemplate;
        if (pObject)
            m_arrMade.push_back(pObject);
        return dynamic_cast<CUnit*>(pObject);
    }

    int m_nSavedKind = 0;
};

TEST_F(UnitCreationTest, AnUnchosenBodyVariantIsDrawnFromTheSharedGenerator)
{
    struct SCase {
        const char* szTemplate;
        int nFirst, nLast;
        bool bDraws;
    } cases[] = {{"FourLooks", 0, 3, true}, {"RangedBody", 2, 5, true}, {"OneBody", 5, 5, false}, {"PlainBody", -1, -1, false}};
    for (const SCase& c : cases) {
        for (int32_t nSeed : {1, 77, 4242, 99991}) {
            s_nGameRandomSeed = nSeed;
            CUnit* pUnit = MakeFromRecord(c.szTemplate, 255);
            ASSERT_NE(pUnit, nullptr);
            // Read before the second creation, which starts from the same seed again and
            // overwrites it.
            const int32_t nAfter = s_nGameRandomSeed;
            // The same template with its variant chosen draws everything else the creation draws.
            s_nGameRandomSeed = nSeed;
            MakeFromRecord(c.szTemplate, 0);
            const int32_t nAfterChosen = s_nGameRandomSeed;
            s_nGameRandomSeed = nSeed;
            // The expected body uses the first draw after the seed, so creation must draw the body
            // before anything else. For RangedBody the span is 5 - 2 + 1 = 4: a draw with
            // remainder 3 gives body 5, remainder 0 gives body 2. A range of one and a plain model
            // take their fixed value without a draw.
            const int nExpected = !c.bDraws ? c.nFirst : c.nFirst + DrawGameRandom() % (c.nLast - c.nFirst + 1);
            EXPECT_EQ(pUnit->GetBodyVariant(), nExpected) << c.szTemplate << " seed " << nSeed;
            EXPECT_EQ(nAfter == nAfterChosen, !c.bDraws) << c.szTemplate;
            EXPECT_EQ(pUnit->GetLookIndex(), nExpected) << c.szTemplate;
        }
    }
}

// PlainBody has nothing to choose, so the seed it leaves behind counts just the other draws of a
// creation. FourLooks with variant 2 must leave the same seed; one extra draw for the body would
// move it on.
TEST_F(UnitCreationTest, AChosenBodyVariantIsKeptAndDrawsNothing)
{
    s_nGameRandomSeed = 1234;
    MakeFromRecord("PlainBody", 255);
    const int32_t nPlainAfter = s_nGameRandomSeed;
    s_nGameRandomSeed = 1234;
    CUnit* pUnit = MakeFromRecord("FourLooks", 2);
    ASSERT_NE(pUnit, nullptr);
    EXPECT_EQ(pUnit->GetBodyVariant(), 2);
    EXPECT_EQ(s_nGameRandomSeed, nPlainAfter);
}

TEST_F(UnitCreationTest, AUnitShowsTheDefaultMeshButStandsOnItsTemplatesModel)
{
    GetMeshParamsStore().BuildDefaults();
    GetMeshParamsStore().AddMeshParams(MakeMeshParams("Body3.vdf", 24, 24, 150));
    GetMeshParamsStore().AddMeshParams(MakeMeshParams("Duelist.vdf", 16, 16, 180));
    // Variant 3 replaces the bracketed range, so the footprint is looked up as Body3.vdf, while
    // the template's own model name keeps its pattern.
    CUnit* pUnit = MakeFromRecord("RangedBody", 3);
    ASSERT_NE(pUnit, nullptr);
    EXPECT_STREQ(pUnit->GetModelName(), "Special\\DefaultMesh.vdf");
    EXPECT_STREQ(pUnit->GetParamsModelName(), "Body[2-5].vdf");
    ASSERT_NE(pUnit->GetFootprintParams(), nullptr);
    EXPECT_STREQ(pUnit->GetFootprintParams()->name.GetText(), "Body3.vdf");
    EXPECT_EQ(pUnit->GetFootprintParams()->unionBox.top, 150);
    // Another template with another model moves the footprint along, though the drawn name stays.
    pUnit->ChangeParams(GetUpdateIdByName("PlainBody"));
    EXPECT_STREQ(pUnit->GetModelName(), "Special\\DefaultMesh.vdf");
    EXPECT_STREQ(pUnit->GetFootprintParams()->name.GetText(), "Duelist.vdf");
}

// A unit stands on the record made for its template wearing the look of its body; a body without one
// stands on its template's model (never on the default record's flat box), and the tool that makes the
// demo's records gives every unit template and look its model's.
TEST_F(UnitCreationTest, AUnitStandsOnTheRecordOfItsTemplateAndLook)
{
    CMeshParamsStore& store = GetMeshParamsStore();
    store.BuildDefaults();
    store.AddMeshParams(MakeMeshParams("Duelist.vdf", 16, 16, 180));
    CSStringA strPair;
    // The look comes first in the key and the unit template second; swapped, the record would not
    // be found for this pair.
    FormatMeshParamsKey(GetUpdateIdByName("LookB"), GetUpdateIdByName("TwoLooks"), strPair);
    store.AddMeshParams(MakeMeshParams(strPair, 48, 40, 120));
    struct SCase {
        uint8_t nVariant;
        const char* szRecord;
        int nRadius, nHeight;
    } const aCases[] = {{1, strPair.GetText(), 48, 120}, {0, "Duelist.vdf", 16, 180}, {7, strPair.GetText(), 48, 120}};
    for (const SCase& c : aCases) {
        CUnit* pUnit = MakeFromRecord("TwoLooks", c.nVariant);
        ASSERT_NE(pUnit, nullptr);
        ASSERT_NE(pUnit->GetFootprintParams(), nullptr);
        EXPECT_STREQ(pUnit->GetFootprintParams()->name.GetText(), c.szRecord) << int(c.nVariant);
        EXPECT_EQ(pUnit->GetRadius(), c.nRadius) << int(c.nVariant);
        EXPECT_EQ(pUnit->GetMeshHeight(), c.nHeight) << int(c.nVariant);
    }
    AddUnitLookMeshParams(store);
    for (const char* szUnit : {"TwoLooks", "PlainBody"}) {
        for (const char* szLook : {"LookA", "NULL"}) {
            const uint32_t nLook = std::strcmp(szLook, "NULL") ? GetUpdateIdByName(szLook) : 0;
            const CGameMeshParams* pPair = store.FindGameMeshParams(GetUpdateIdByName(szUnit), nLook);
            // A pair has a record just when the unit can wear that look: TwoLooks with LookA but
            // not without a look, PlainBody without a look but not with LookA.
            const bool bWorn = std::strcmp(szUnit, "TwoLooks") ? nLook == 0 : nLook != 0;
            ASSERT_EQ(pPair != nullptr, bWorn) << szUnit << " " << szLook;
            if (pPair) {
                EXPECT_EQ(pPair->unionBox.top, 180) << szUnit;
            }
        }
    }
    EXPECT_EQ(store.FindGameMeshParams(GetUpdateIdByName("RangedBody"), 0), nullptr) << "its bodies differ";
}

namespace {

// What the test's rules command 10 was handed: the params record and the creation value; it gives the
// unit ten hit points per unit of the value.
struct SStatsCall {
    uint32_t nRecord = 0;
    int32_t nValue = -1;
    int nCalls = 0;
};
// The native is a plain function with no link to the test, so its arguments pass through this
// static. It outlives a test, hence the reset before use.
SStatsCall& StatsCall()
{
    static SStatsCall s_call;
    return s_call;
}
int NativeUnitStats(uint8_t*, uint32_t, uint32_t nRecord, SUnitStats* pStats, int32_t nValue)
{
    StatsCall().nRecord = nRecord;
    StatsCall().nValue = nValue;
    ++StatsCall().nCalls;
    pStats->m_anMaxima[STATS_MAX_HIT_POINTS] = 10 * nValue;
    return 1;
}

} // namespace

TEST_F(UnitCreationTest, RulesCommand10GetsTheParamsRecordAndTheCreationValue)
{
    // Static, so repeating the test in one process registers the native once. The 5 matches the
    // parameters of NativeUnitStats and is repeated in the command's entry below.
    static const int s_nStats = AppendNative(NativeCallback<&NativeUnitStats>(), 5);
    CRulesScriptHost rules;
    rules.Start(RULES_UNIT_STATS + 1, {{RULES_UNIT_STATS, s_nStats, 5}}, {0x5ea, 1, 1, {3}});
    StatsCall() = SStatsCall();
    SUnitCreateParams record;
    CUnit* pUnit = MakeFromId("Knight", record);
    ASSERT_NE(pUnit, nullptr);
    record.m_nUnitLevel = 7;
    // Creation already ran the command with the id's level; this second run overwrites the
    // recorded call, so the checks see value 7 and 10 * 7 = 70 hit points.
    pUnit->SetUpFromCreateParams(record);
    EXPECT_EQ(StatsCall().nValue, 7);
    EXPECT_EQ(StatsCall().nRecord, pUnit->GetParams()->GetSlotsAddress());
    EXPECT_NE(StatsCall().nRecord, 0u);
    EXPECT_EQ(pUnit->GetMaxHitPoints(), 70);
    EXPECT_EQ(pUnit->GetHitPoints(), 70);
    rules.Stop();
}

TEST_F(UnitCreationTest, WithoutRulesScriptTheStillKindGivesAHundredHitPoints)
{
    SUnitCreateParams record;
    CUnit* pUnit = MakeFromId("PlainBody", record);
    ASSERT_NE(pUnit, nullptr);
    EXPECT_EQ(pUnit->GetMaxHitPoints(), 100);
    EXPECT_EQ(pUnit->GetHitPoints(), 100);
    // With the started kind and no script nothing supplies the maximum, and setting up the same
    // unit again must drop the earlier 100 to 0 instead of keeping it.
    GetSession().m_nGameKind = GAME_KIND_STARTED;
    pUnit->SetUpFromCreateParams(record);
    EXPECT_EQ(pUnit->GetMaxHitPoints(), 0);
}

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
    // Both records go through the same formatter, so the comparison does not depend on how the id
    // was spelled in the test.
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
    // The entry's sword must not turn up as a second weapon in another place either.
    EXPECT_EQ(pUnit->GetWeaponCount(), 1);
}

TEST_F(UnitCreationTest, AnEntryWhoseTemplateIsMissingOrNoEquipmentIsReportedAndLeftEmpty)
{
    SUnitCreateParams record;
    InitUnitCreateParams(record);
    record.m_nParamsId = GetUpdateIdByName("Knight");
    // Two different failures: an existing template that is no equipment, and an id without a
    // template. Each is reported once, making two errors, and the unit is still created with both
    // places empty.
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
