// The hero's natives that ask the rules script to raise an attribute or a skill: only skills the hero's
// template lets it raise, and a value of 0 only while the threshold lies below the base value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ErrorCapture.h"
#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
#include "core/gamecore/ZarnoC/ScriptStringTestUtil.h"
#include "HeroRulesUnitTest.h"
#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

using namespace zctest;

namespace {

// Hero template words: the masks of the skills it may raise (skills 0..21, then 22..39).
constexpr int HERO_WORD_SKILL_MASK_LOW = 31;
// Bits of this mask count from skill 22, so skill 22 is bit 0 and the value 1 allows it alone.
constexpr int HERO_WORD_SKILL_MASK_HIGH = 32;
constexpr int RULES_RAISE_ATTRIBUTE = 45;
constexpr int RULES_RAISE_SKILL = 47;

struct SRaise {
    int nCommand;
    int32_t nNumber, nValue;
};

// The native is a plain function with no fixture to write to, so its calls are collected in one
// static list. It outlives a test and must be cleared before anything is counted.
std::vector<SRaise>& Raised()
{
    static std::vector<SRaise> s_arrRaised;
    return s_arrRaised;
}

// Commands 45 and 47: the rules script is asked to raise the hero's attribute or skill.
template <int nCommand> int NativeRaise(uint8_t*, uint32_t, uint32_t nNumber, uint32_t nValue)
{
    // Script words arrive unsigned; the casts restore the sign before the comparison with the
    // table.
    Raised().push_back({nCommand, static_cast<int32_t>(nNumber), static_cast<int32_t>(nValue)});
    return 1;
}

// Starts a hero under a rules script that merely forwards the two raise commands to recording
// natives, so a test sees what the rules were asked and not what they would decide.
class HeroNativesTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        // Static, so a native is appended once per process and its number reused by later SetUps;
        // otherwise each test would append another pair.
        static const int s_nAttribute = AppendNative(NativeCallback<&NativeRaise<RULES_RAISE_ATTRIBUTE>>(), 4);
        static const int s_nSkill = AppendNative(NativeCallback<&NativeRaise<RULES_RAISE_SKILL>>(), 4);
        // The unit ties commands 45 and 47 to the natives' numbers, so the natives are appended
        // first. It must be written and its folder mounted before StartHero names it.
        ASSERT_TRUE(WriteForwardingUnit("Scripts/Raise.zco", 48,
                                        {{RULES_RAISE_ATTRIBUTE, s_nAttribute, 4}, {RULES_RAISE_SKILL, s_nSkill, 4}},
                                        {0x0dde9, 1, 1, {5}}));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // Skills 2 and 3 of the first mask, skill 22 (bit 0) of the second.
        AddObjectTemplate(writer, nGroup, "Learner", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_SKILL_MASK_LOW, 0xC}, {HERO_WORD_SKILL_MASK_HIGH, 1}});
        AddObjectTemplate(writer, nGroup, "Salve", CLASS_ID_POTION_ARTEFACT, "Potion.vdf", {});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        StartHero("Scripts\\Raise.zco", "Learner");
        // Cleared after StartHero, so nothing asked during the start is counted.
        Raised().clear();
    }

    uint32_t HeroWord() const { return ArenaWord(m_pHero); }

};

} // namespace

TEST_F(HeroNativesTest, RaisesAskTheRulesForAllowedSkillsAndBelowTheThreshold)
{
    // Skill 3 and attribute 1 get a base value of 5, against which the thresholds 5 and 4 are set.
    m_pHero->GetStats().m_anBaseSkills[3] = 5;
    m_pHero->GetStats().m_anBaseAttributes[1] = 5;
    // With a value of 0 the threshold decides: 5 is not below the base 5 and nothing is asked, 4
    // is. A value of 2 asks even with a threshold of 9. Skill 4 fails because the mask 0xC holds
    // bits 2 and 3 alone.
    const struct {
        const char* szNative;
        int32_t nNumber, nValue, nThreshold;
        bool bAsked;
    } cases[] = {
        {"HeroRaiseSkill", 3, 2, 9, true},     // a value always asks
        {"HeroRaiseSkill", 3, 0, 5, false},    // at the base value
        {"HeroRaiseSkill", 3, 0, 4, true},     // below it
        {"HeroRaiseSkill", 22, 1, 0, true},    // the second mask
        {"HeroRaiseSkill", 4, 1, 0, false},    // not in the template's mask
        {"HeroRaiseSkill", 40, 1, 0, false},   // no such skill
        {"HeroRaiseSkill", -1, 1, 0, false},
        {"HeroRaiseAttribute", 1, 0, 5, false},
        {"HeroRaiseAttribute", 1, 0, 4, true},
    };
    for (const auto& c : cases) {
        Raised().clear();
        CallRoutine(c.szNative, {HeroWord(), static_cast<uint32_t>(c.nNumber), static_cast<uint32_t>(c.nValue),
                                 static_cast<uint32_t>(c.nThreshold)});
        ASSERT_EQ(Raised().size(), c.bAsked ? 1u : 0u) << c.szNative << " " << c.nNumber << " " << c.nThreshold;
        // Without a request the list is empty and has no first element to read.
        if (c.bAsked) {
            EXPECT_EQ(Raised()[0].nCommand, std::string(c.szNative) == "HeroRaiseSkill" ? RULES_RAISE_SKILL : RULES_RAISE_ATTRIBUTE);
            EXPECT_EQ(Raised()[0].nNumber, c.nNumber);
            EXPECT_EQ(Raised()[0].nValue, c.nValue);
        }
    }
    Raised().clear();
    CallRoutine("HeroRaiseSkill", {0, 3, 2, 9});
    EXPECT_TRUE(Raised().empty()) << "no hero";
}

TEST_F(HeroNativesTest, APotSlotTellsItsItemsNameBlocksAndCount)
{
    // The pot's slots are 0 to 5: the table below gets an answer for 5 and none for 6 or -1.
    CInventoryItem* aPot = m_pHero->GetHeroItems().m_aAlchemyPot;
    const std::vector<uint8_t> arrSwordBlock(ITEM_EQUIPMENT_BLOCK_SIZE, 3), arrBrew(ITEM_POTION_BLOCK_SIZE, 4);
    // Salve is set without a potion block, so slot 0 has no slot object to report; slot 5 gets a
    // block and has one.
    aPot[0].SetFromTemplate(GetUpdateIdByName("Salve"), CSStringW(), -1, nullptr, 1, 0, 0);
    aPot[0].m_nCount = 3;
    aPot[1].SetEquipment(GetUpdateIdByName("Sword"), arrSwordBlock.data(), 2, 0, 0);
    aPot[5].SetFromTemplate(GetUpdateIdByName("Salve"), CSStringW(), -1, arrBrew.data(), 3, 0, 0);

    sstest::CVarA name;
    // One allocation for the three output words. The calls receive their addresses, so it is freed
    // after the last one.
    auto* pOut = new uint32_t[3];
    const uint32_t H = HeroWord(), BLOCK = ArenaWord(&pOut[0]), OBJECT = ArenaWord(&pOut[1]),
                   COUNT = ArenaWord(&pOut[2]);
    // An empty or impossible slot returns 0 but still clears name, words and count. Without a hero
    // the outputs keep what they held.
    const struct {
        uint32_t nHero;
        int32_t nSlot;
        uint32_t nResult;
        const char* szName;
        const void* pBlock;
        const void* pObject;
        uint32_t nCount;
    } CASES[] = {
        {H, 0, 1, "Salve", nullptr, nullptr, 3},
        {H, 1, 1, "Sword", aPot[1].GetEquipmentBlock(), nullptr, 1},
        {H, 5, 1, "Salve", nullptr, aPot[5].GetSlotObject(), 1},
        {H, 2, 0, "", nullptr, nullptr, 0},
        {H, 6, 0, "", nullptr, nullptr, 0},
        {H, -1, 0, "", nullptr, nullptr, 0},
        {0, 0, 0, "Stale", nullptr, nullptr, 77}, // no hero: nothing is written
    };
    for (const auto& c : CASES) {
        name.Get() = "Stale";
        // Name and words are filled with stale values before each row, so that a cleared output
        // differs from an untouched one.
        std::fill(pOut, pOut + 3, 77u);
        const uint32_t nSlot = static_cast<uint32_t>(c.nSlot);
        EXPECT_EQ(CallRoutine("N1430", {c.nHero, nSlot, name.Word(), BLOCK, OBJECT, COUNT}), c.nResult) << c.nSlot;
        EXPECT_EQ(name.Text(), c.szName) << c.nSlot;
        // With no hero the two words still hold 77, which would not match the row's null pointers.
        if (c.nHero) {
            EXPECT_EQ(pOut[0], ArenaWord(c.pBlock)) << c.nSlot;
            EXPECT_EQ(pOut[1], ArenaWord(c.pObject)) << c.nSlot;
        }
        EXPECT_EQ(pOut[2], c.nCount) << c.nSlot;
    }
    EXPECT_EQ(CallRoutine("N1430", {H, 0, 0, 0, 0, COUNT}), 1u) << "missing outputs are skipped";
    EXPECT_EQ(pOut[2], 3u);
    CErrorCapture errors;
    // A word that names no hero, unlike the plain 0 above, is also reported, as exactly one error.
    EXPECT_EQ(CallRoutine("N1430", {0xdead0000, 0, name.Word(), BLOCK, OBJECT, COUNT}), 0u);
    EXPECT_EQ(errors.Count(), 1u);
    delete[] pOut;
}
