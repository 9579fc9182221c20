/*
 * Runs a table of hit lists through ChooseHoveredObject and compares the pointer it returns with
 * the expected one. The flag of a hit marks the houses, which yield to other hits, and a distance
 * of 0 stands for a ray that starts inside the object.
 */
#include "gamecore/App/Input/HoverPick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// These addresses belong to no object. They serve only as distinct identities to compare, so
// nothing may dereference them.
CStoreable* const HOUSE_A = reinterpret_cast<CStoreable*>(0x1000);
CStoreable* const HOUSE_B = reinterpret_cast<CStoreable*>(0x2000);
CStoreable* const CHEST = reinterpret_cast<CStoreable*>(0x3000);
CStoreable* const UNIT = reinterpret_cast<CStoreable*>(0x4000);

TEST(HoverPickTest, NearestHitWinsWithBuildingsLastAndAStartInsideTakenAtOnce)
{
    struct Case {
        const char* szWhat;
        std::vector<SPickHit> arrHits;
        CStoreable* pExpected;
    };
    const Case cases[] = {
        {"nothing hit", {}, nullptr},
        {"a chest beats a nearer house", {{HOUSE_A, 10.0f, true}, {CHEST, 500.0f, false}}, CHEST},
        {"two houses: the first", {{HOUSE_A, 50.0f, true}, {HOUSE_B, 10.0f, true}}, HOUSE_A},
        {"the nearer of two", {{CHEST, 30.0f, false}, {UNIT, 20.0f, false}}, UNIT},
        {"a tie keeps the first", {{CHEST, 20.0f, false}, {UNIT, 20.0f, false}}, CHEST},
        // The start inside leaves the best distance unset, so a later positive hit still replaces it.
        {"inside, then a hit", {{CHEST, 0.0f, false}, {UNIT, 40.0f, false}}, UNIT},
        {"a hit, then inside", {{UNIT, 40.0f, false}, {CHEST, 0.0f, false}}, CHEST},
        {"inside, then a farther one", {{UNIT, 10.0f, false}, {CHEST, 0.0f, false}, {HOUSE_A, 5.0f, true}}, CHEST},
    };
    // The empty case passes a count of 0 with a data() pointer that may be null.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseHoveredObject(c.arrHits.data(), int(c.arrHits.size())), c.pExpected) << c.szWhat;
}

} // namespace
