/*
 * Exercises the reading of model names: variant groups in square brackets, a scale after '@', an
 * animation after '?', and particle effects that stand for a model. Name resolution takes the
 * wished variant by reference and writes back the one it settled on, while the scale helpers read
 * the suffix on their own. The last test builds a particle effect in memory with AddModelUse and
 * asks which model represents it.
 */
#include "gamecore/Gameplay/ObjectEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "3dengineex/ParticleEx/ParticlesMesh.h"

TEST(ObjectEntityTest, VariantGroupsClampAndReplace)
{
    struct SCase {
        const char* szName;
        int nVariantIn;
        int nVariantOut;
        const char* szEntity;
    };
    // A wish of -1 takes the low end of the range and 9 is cut to 5. With two groups each clamps
    // the same wish to its own range, so 4 gives Oak4_3, while the variant written back stays 4. A
    // name without a group leaves -1 alone and only loses its scale suffix.
    const SCase cases[] = {
        {"TREE::Oak[2-5]", -1, 2, "TREE::Oak2"},
        {"TREE::Oak[2-5]", 9, 5, "TREE::Oak5"},
        {"TREE::Oak[2-5]_[1-3]", 4, 4, "TREE::Oak4_3"},
        {"HLGH::Rock@1.2", -1, -1, "HLGH::Rock"},
    };
    for (const SCase& c : cases) {
        int nVariant = c.nVariantIn;
        SResolvedModelName resolved;
        ASSERT_TRUE(ResolveEntityMeshName(c.szName, nVariant, resolved));
        EXPECT_EQ(nVariant, c.nVariantOut) << c.szName;
        EXPECT_STREQ(resolved.strEntityName, c.szEntity);
        EXPECT_TRUE(resolved.bExists);
    }
    int nLow = 0, nHigh = 0;
    EXPECT_TRUE(HasVariantRange("Barrel[3-7].vdf", nLow, nHigh));
    EXPECT_EQ(nLow, 3);
    EXPECT_EQ(nHigh, 7);
    // Brackets without a numeric range do not count as a variant group.
    EXPECT_FALSE(HasVariantRange("Barrel[x].vdf", nLow, nHigh));
}

TEST(ObjectEntityTest, ScaleRanges)
{
    struct SCase {
        const char* szName;
        int nMin, nMax;
    };
    // Scales are percentages: "0.8-1.2" spans 80 to 120, a single number gives equal bounds, and a
    // missing or unreadable suffix means 100.
    const SCase cases[] = {
        {"Tree.vdf@1.2", 120, 120}, {"Tree.vdf@0.8-1.2", 80, 120}, {"Tree.vdf@1.05", 150, 150},
        {"Tree.vdf@1.25", 125, 125}, {"Tree.vdf", 100, 100}, {"Tree.vdf@x", 100, 100},
    };
    for (const SCase& c : cases) {
        int nMin = 0, nMax = 0;
        GetModelScaleRange(c.szName, nMin, nMax);
        EXPECT_EQ(nMin, c.nMin) << c.szName;
        EXPECT_EQ(nMax, c.nMax) << c.szName;
    }
    // The wished scale is clamped to the range of the name: 50 rises to 80, 100 stays, 300 drops
    // to 120.
    EXPECT_EQ(ResolveModelScale("Tree.vdf@0.8-1.2", 50), 80);
    EXPECT_EQ(ResolveModelScale("Tree.vdf@0.8-1.2", 100), 100);
    EXPECT_EQ(ResolveModelScale("Tree.vdf@0.8-1.2", 300), 120);
}

TEST(ObjectEntityTest, MissingFilesShowTheDefaultMesh)
{
    int nVariant = -1;
    SResolvedModelName resolved;
    // The call still succeeds for an absent file; callers must look at bExists to learn that the
    // default mesh was put in its place.
    ASSERT_TRUE(ResolveEntityMeshName("Fire.PRT", nVariant, resolved));
    EXPECT_TRUE(resolved.bParticle);
    EXPECT_FALSE(resolved.bExists);
    EXPECT_STREQ(resolved.strEntityName, "Special\\DefaultMesh.vdf");

    ASSERT_TRUE(ResolveEntityMeshName("Knight.vdf:Rider?Walk.ani", nVariant, resolved));
    EXPECT_STREQ(resolved.strAnimationName, "Walk.ani");
    EXPECT_FALSE(resolved.bExists);
}

namespace {

// A use of a particle showing the model; it may start other uses.
void AddModelUse(CParticlesMesh& effect, const char* szName, const char* szModel, std::vector<std::string> arrStarts = {})
{
    auto pParticle = std::make_unique<CParticleParams>();
    pParticle->strModel = szModel;
    effect.m_arrParticles.push_back(std::move(pParticle));
    auto pUse = std::make_unique<CParticleEmiterParams>();
    pUse->strName = szName;
    // The use refers to its particle by index, so the particle has to be in the array before this
    // line.
    pUse->nParticle = static_cast<int32_t>(effect.m_arrParticles.size()) - 1;
    // The flag is taken while arrStarts still has its content, because the next statement moves it
    // away.
    pUse->bStartsSubEmiters = arrStarts.empty() ? 0 : 1;
    pUse->arrSubEmiters = std::move(arrStarts);
    effect.m_arrUses.push_back(std::move(pUse));
}

} // namespace

// The model an effect shows: the first emitter with any model, or the first root emitter whose model lies
// in the models folder; the folder is left off.
TEST(ObjectEntityTest, AnEffectShowsTheModelOfItsFirstOrOfItsRootEmitter)
{
    CParticlesMesh effect("Test.prt");
    EXPECT_TRUE(FindEmitterModelName(effect, true).IsEmpty());
    AddModelUse(effect, "spark", "Effects\\Spark.vdf");
    AddModelUse(effect, "splinter", "Models\\Splinter.vdf");
    AddModelUse(effect, "head", "models\\ArrowHead.vdf", {"splinter"});
    EXPECT_STREQ(FindEmitterModelName(effect, false).GetText(), "Effects\\Spark.vdf");
    // Spark is a root but lies in another folder, and Splinter is started by "head" and so is no
    // root; that leaves ArrowHead.
    EXPECT_STREQ(FindEmitterModelName(effect, true).GetText(), "ArrowHead.vdf");
}
