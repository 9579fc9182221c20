/*
 * Parses ragdoll force definitions from text and checks the two resulting tables, locator lists
 * and force sets, then the forces drawn from them. Parsing fills shared tables that the lookups
 * read, so a test parses its own text before it looks up a set. Draws take their numbers from the
 * C generator; tests that depend on a random result seed it first, which makes the result
 * repeatable.
 */
#include "gamecore/Graph/RagDollForceDefs.h"

#include "enginecore/Misc/CrtRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Replaces the contents of both tables, so references taken from an earlier parse must not be used
// afterwards.
void Parse(const std::string& strText)
{
    ParseRagDollForceDefs(strText.data(), int(strText.size()));
}

// A missing name fails the expectation and falls back to index 0 instead of indexing with -1, so
// the table must hold at least one set.
const CRagDollForceSetDef& Set(const char* szName)
{
    const int nIndex = FindRagDollForceSet(szName);
    EXPECT_GE(nIndex, 0) << szName;
    return GetRagDollForceSets()[size_t(std::max(nIndex, 0))];
}

TEST(RagDollForceDefs, FilesWithoutSectionsLeaveBothTablesEmpty)
{
    for (const char* szText : {"", "// only a comment\n/* and\n a block */\n", "Head 1 2 3\nA = b\n"}) {
        // Fills the table first, so that an empty result shows the next parse dropped the old set.
        // The last text has lines but no section header, and they are not stored either.
        Parse("[Old]\nHead 1 2 3\n");
        Parse(szText);
        EXPECT_TRUE(GetRagDollForceSets().empty()) << szText;
        EXPECT_TRUE(GetRagDollLocatorLists().empty()) << szText;
    }
}

TEST(RagDollForceDefs, LinesOfNoFormAreCounted)
{
    // Blank lines, comments and reversed ranges such as -2:-1 are not counted. In the last row
    // three lines are: the one without '=', the header without ']' and the force line with a stray
    // word after its numbers.
    const struct {
        const char* szText;
        int nIgnored;
    } cases[] = {
        {"[ForceLocators]\nHuman.ODE = Head\n[Set]\nHead 1 2 3\n", 0},
        {"// only a comment\n\n", 0},
        {"[ForceLocators]\nA.ODE = Head; Hips\n\n[Set]\nHips 0 -2:-1 0.5   /* backwards */\n", 0},
        {"[Set]\nHips 0 -2:-1 0.5\n", 0},
        {"\x89PNG garbage\n\x01\x02 more\n", 2},
        {"[ForceLocators]\nNoEquals\n[broken\n[Set]\nHead 1 2 3 x\n", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRagDollForceDefs(c.szText, int(std::strlen(c.szText))), c.nIgnored) << c.szText;
}

TEST(RagDollForceDefs, HeadersLocatorListsAndForceLinesAreRead)
{
    // Good and bad lines are mixed to show what survives. "Head 10:20 0 5 Spine 1 2" keeps Head
    // and drops the incomplete Spine, "Head 10" is dropped whole, and spaces around ':' still make
    // a range. Section names match in either case and are trimmed.
    Parse("[ForceLocators]\n"
          "Human.ODE = Head ; Spine;;Neck;\n"
          "NoEquals\n"
          "Empty.ODE =\n"
          "[ force set ] trailing text\n"
          "Head 10:20 0 5 Spine 1 2\n"
          "Head 10\n"
          "Hips 1 : 2 3 4 // a comment\n"
          "[broken\n"
          "Arm 0 0 1\n"
          "[FORCELOCATORS]\n"
          "Other.ODE = A;B;C;D;E;F;G;H;I\n"
          "[force set]\n");
    ASSERT_EQ(GetRagDollLocatorLists().size(), 3u);
    const CRagDollLocatorsDef& human = GetRagDollLocatorLists()[0];
    EXPECT_EQ(human.strName, "Human.ODE");
    // An empty name between two semicolons keeps its place, so Neck lands at index 3. A list holds
    // eight names, so the ninth, "I", is dropped from Other.ODE.
    const char* arrExpected[8] = {"Head", "Spine", "", "Neck", "", "", "", ""};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(human.astrLocators[i], arrExpected[i]) << i;
    // A list without names still takes an entry, here index 1, and the lookup disregards case.
    EXPECT_EQ(FindRagDollLocators("empty.ode"), 1);
    EXPECT_EQ(GetRagDollLocatorLists()[2].astrLocators[7], "H");
    EXPECT_EQ(FindRagDollLocators(nullptr), -1);

    // Two sets of one name: lookups find the first, which kept its three good lines.
    ASSERT_EQ(GetRagDollForceSets().size(), 2u);
    const CRagDollForceSetDef& set = Set("FORCE SET");
    EXPECT_EQ(FindRagDollForceSet("force set"), 0);
    ASSERT_EQ(set.arrLines.size(), 3u);
    ASSERT_EQ(set.arrLines[0].arrForces.size(), 1u);
    const CRagDollLocatorForceDef& head = set.arrLines[0].arrForces[0];
    EXPECT_EQ(head.strLocator, "Head");
    EXPECT_FLOAT_EQ(head.vMin.x, 10.0f);
    EXPECT_FLOAT_EQ(head.vMax.x, 20.0f);
    EXPECT_FLOAT_EQ(head.vMax.z, 5.0f);
    const CRagDollLocatorForceDef& hips = set.arrLines[1].arrForces[0];
    EXPECT_FLOAT_EQ(hips.vMin.x, 1.0f);
    EXPECT_FLOAT_EQ(hips.vMax.x, 2.0f);
    EXPECT_FLOAT_EQ(hips.vMin.z, 4.0f);
    // The line after a header without ']' still belongs to the set.
    EXPECT_EQ(set.arrLines[2].arrForces[0].strLocator, "Arm");
}

TEST(RagDollForceDefs, ForceLinesAreChosenAndDrawnAsTheModeSays)
{
    Parse("[Fall]\nA 1 1 1\nB 2 2 2\nC 0:10 0:10 0:10 D 0:10 0 0\n");
    const CRagDollForceSetDef& set = Set("Fall");
    // Index 2 picks the third line; an index past the end draws one from the C generator.
    EXPECT_EQ(DrawForceSetForces(set, 2, 0, 0)[0].strLocator, "C");
    // Repeats the draw by hand: after the same seed, the first number modulo the three lines must
    // name the chosen line. Another draw made before the line is picked would break this.
    CrtSrand(11);
    const int nDrawn = CrtRand() % 3;
    CrtSrand(11);
    EXPECT_EQ(DrawForceSetForces(set, 7, 3, 0)[0].strLocator, std::string(1, char('A' + nDrawn)));

    // Mode 0: one share for the whole doll; mode 2: one per ranged component; others: the minimums.
    const auto shares = [&](int nMode) {
        // Reseeding gives each mode the same number sequence, so differences come from the mode
        // alone. The four sampled components all range over 0:10, so equal shares give equal
        // forces and the minimum is 0.
        CrtSrand(5);
        const std::vector<SRagDollForce> arrForces = DrawForceSetForces(set, 2, nMode, 0);
        return std::vector<float>{arrForces[0].vForce.x, arrForces[0].vForce.y, arrForces[0].vForce.z,
                                  arrForces[1].vForce.x};
    };
    const std::vector<float> one = shares(0);
    EXPECT_TRUE(one[0] == one[1] && one[1] == one[2] && one[2] == one[3]);
    const std::vector<float> each = shares(2);
    EXPECT_FALSE(each[0] == each[1] && each[1] == each[2]);
    for (float f : shares(9))
        EXPECT_EQ(f, 0.0f);
    // The factor is 1/999, so a share runs from 0 to 1 inclusive: a remainder of 999 gives the
    // full 10.
    CrtSrand(5);
    EXPECT_FLOAT_EQ(one[0], float(CrtRand() % 1000) * 0.001001001001001001f * 10.0f);
}

TEST(RagDollForceDefs, ForcesTurnWithTheUnit)
{
    Parse("[Push]\nHips 3 4 5\n");
    // A turn of 64 steps is a quarter, so a full circle has 256. The force (3, 4, 5) becomes (4,
    // -3, 5), with the height unchanged.
    const SRagDollForce force = DrawForceSetForces(Set("Push"), 0, 0, 64)[0];
    // A quarter turn: x' = y, y' = -x.
    EXPECT_NEAR(force.vForce.x, 4.0f, 1e-5f);
    EXPECT_NEAR(force.vForce.y, -3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(force.vForce.z, 5.0f);
    EXPECT_EQ(force.vForce.w, 0.0f);
    // A set without lines has nothing to draw from and gives an empty result.
    EXPECT_TRUE(DrawForceSetForces(CRagDollForceSetDef{"none", {}}, -1, 0, 0).empty());
}

TEST(RagDollForceDefs, HitImpulsesNeedStrengthAndLocators)
{
    // The slots left empty must not produce impulses; the loop below checks that each impulse has
    // a locator name.
    CRagDollLocatorsDef locators;
    locators.astrLocators[0] = "Head";
    locators.astrLocators[1] = "Hips";
    locators.astrLocators[4] = "LeftArm";
    locators.astrLocators[5] = "RightArm";
    // The first call has locators but a value of only 4 where the later ones pass 100; the second
    // has 100 but no locator names. Either lack gives no impulses.
    EXPECT_TRUE(DrawHitImpulses(locators, 0, 0, 4, 0, 350.0f).empty());
    EXPECT_TRUE(DrawHitImpulses(CRagDollLocatorsDef{}, 0, 0, 100, 0, 350.0f).empty());
    // Over many seeds: a main impulse always, at 0.9 to 1.1 of the base, pushed along the hit (direction 0
    // plus 16 to 31 steps); the secondary one is at most three quarters of the base.
    for (uint32_t nSeed = 1; nSeed < 40; ++nSeed) {
        CrtSrand(nSeed);
        const std::vector<SRagDollForce> arrForces = DrawHitImpulses(locators, 0, 0, 100, 128, 350.0f);
        int nMain = 0;
        for (const SRagDollForce& force : arrForces) {
            EXPECT_FALSE(force.strLocator.empty());
            // The length is taken in the ground plane, leaving out z, because the 0.9 to 1.1 band
            // applies to that part.
            const float fLength = std::sqrt(force.vForce.x * force.vForce.x + force.vForce.y * force.vForce.y);
            const bool bHead = force.strLocator == "Head" || force.strLocator == "Hips";
            // The band is 315 to 385, widened by 0.5 for rounding. A secondary impulse reaches at
            // most 262.5, so it cannot be counted as a main one even on the same locator.
            if (bHead && fLength >= 0.9f * 350.0f - 0.5f && fLength <= 1.1f * 350.0f + 0.5f && force.vForce.x > 0)
                ++nMain;
        }
        EXPECT_EQ(nMain, 1) << nSeed;
        // The same seed draws the same impulses.
        CrtSrand(nSeed);
        const std::vector<SRagDollForce> arrAgain = DrawHitImpulses(locators, 0, 0, 100, 128, 350.0f);
        ASSERT_EQ(arrAgain.size(), arrForces.size());
        // The last impulse is compared because a differing draw earlier in the sequence would
        // shift the numbers behind it.
        EXPECT_EQ(arrAgain.back().vForce.z, arrForces.back().vForce.z);
    }
}

} // namespace
