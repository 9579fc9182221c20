// A hero's named attributes: case-free names, numbers as decimal text, and integer reads that take only a
// complete number.
#include "gamecore/Gameplay/Hero/HeroAttributes.h"

#include <gtest/gtest.h>

#include "../WorldTestParams.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/ObjectFactory.h"

using HeroAttributesTest = CWorldParamsTest;

TEST_F(HeroAttributesTest, NamesIgnoreCaseAndIntegersMustBeWhole)
{
    CRef<CHero> pHero;
    {
        // Sharing takes a reference of its own, so the one that came with the creation is dropped
        // at once and pHero alone keeps the hero.
        auto* p = static_cast<CHero*>(CreateObjectFromParamsBound(GetUpdateIdByName("Hero")));
        ASSERT_NE(p, nullptr);
        pHero.Share(p);
        p->Release();
    }
    CHero& hero = *pHero.Get();
    SetHeroAttribute(hero, "Gold", "42");
    SetHeroAttribute(hero, "Rank", "12x");
    // This is a complete number but exceeds 32 bits, so the integer read must refuse it.
    SetHeroAttribute(hero, "Huge", "99999999999");
    // A null name must be tolerated.
    SetHeroAttribute(hero, nullptr, "1");
    // The integer form stores the name 7 and the value -3 as text, which the string lookup "7"
    // below finds.
    SetHeroAttributeIntInt(hero, 7, -3);
    const struct {
        const char* szName;
        bool bRead;
        int32_t nValue;
    } cases[] = {{"gold", true, 42}, {"Rank", false, 0}, {"Huge", false, 0}, {"7", true, -3}, {"Missing", false, 0}};
    for (const auto& c : cases) {
        // Reset each round, so a refused read is also shown to leave 0.
        int32_t nValue = 0;
        EXPECT_EQ(GetHeroAttributeInt(hero, c.szName, nValue), c.bRead) << c.szName;
        EXPECT_EQ(nValue, c.nValue) << c.szName;
    }
    CSStringA strValue;
    EXPECT_TRUE(GetHeroAttributeByInt(hero, 7, strValue));
    EXPECT_STREQ(strValue.GetText(), "-3");
    RemoveHeroAttribute(hero, "GOLD");
    int32_t nValue = 0;
    EXPECT_FALSE(GetHeroAttributeInt(hero, "Gold", nValue));
    ClearHeroAttributes(hero);
    EXPECT_FALSE(GetHeroAttributeByInt(hero, 7, strValue));
    // The entity is released while the reference still keeps the object alive.
    pHero->ReleaseEntity(0);
    pHero.Release();
}
