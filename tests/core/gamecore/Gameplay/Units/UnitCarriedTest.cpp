// What a unit carries and the glow its mesh shows: its own timed effect over the companions' glows, the
// strongest companion over the weaker, the first of equals.
#include <gtest/gtest.h>

#include "core/gamecore/Gameplay/Character/CharacterFixture.h"
#include "gamecore/Gameplay/Dynamic.h"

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
