// The hero's natives that ask the rules script to raise an attribute or a skill: only skills the hero's
// template lets it raise, and a value of 0 only while the threshold lies below the base value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gamecore/ZarnoC/ScriptNativeCall.h"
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
constexpr int HERO_WORD_SKILL_MASK_HIGH = 32;
constexpr int RULES_RAISE_ATTRIBUTE = 45;
constexpr int RULES_RAISE_SKILL = 47;

struct SRaise {
    int nCommand;
    int32_t nNumber, nValue;
};

std::vector<SRaise>& Raised()
{
    static std::vector<SRaise> s_arrRaised;
    return s_arrRaised;
}

// Commands 45 and 47: the rules script is asked to raise the hero's attribute or skill.
template <int nCommand> int NativeRaise(uint8_t*, uint32_t, uint32_t nNumber, uint32_t nValue)
{
    Raised().push_back({nCommand, static_cast<int32_t>(nNumber), static_cast<int32_t>(nValue)});
    return 1;
}

class HeroNativesTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        static const int s_nAttribute = AppendNative(NativeCallback<&NativeRaise<RULES_RAISE_ATTRIBUTE>>(), 4);
        static const int s_nSkill = AppendNative(NativeCallback<&NativeRaise<RULES_RAISE_SKILL>>(), 4);
        ASSERT_TRUE(WriteForwardingUnit("Scripts/Raise.zco", 48,
                                        {{RULES_RAISE_ATTRIBUTE, s_nAttribute, 4}, {RULES_RAISE_SKILL, s_nSkill, 4}},
                                        {0x0dde9, 1, 1, {5}}));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        const int nGroup = AddDemoWorldTemplates(writer);
        // Skills 2 and 3 of the first mask, skill 22 (bit 0) of the second.
        AddObjectTemplate(writer, nGroup, "Learner", CLASS_ID_HERO, "Hero.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 100}, {HERO_WORD_SKILL_MASK_LOW, 0xC}, {HERO_WORD_SKILL_MASK_HIGH, 1}});
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        StartHero("Scripts\\Raise.zco", "Learner");
        Raised().clear();
    }

    uint32_t HeroWord() const { return ArenaWord(m_pHero); }

};

} // namespace

TEST_F(HeroNativesTest, RaisesAskTheRulesForAllowedSkillsAndBelowTheThreshold)
{
    m_pHero->GetStats().m_anBaseSkills[3] = 5;
    m_pHero->GetStats().m_anBaseAttributes[1] = 5;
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
