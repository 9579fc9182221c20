#include "gamecore/Gameplay/World/World.h"

#include <gtest/gtest.h>

#include <string>

TEST(WorldTerrainLayers, TheTextureSetIsCompletedWithTheDefaultOfEachKind)
{
    const struct {
        int nNamesRead;
        int nSize;
    } cases[] = {{20, 44}, {0, 44}, {43, 44}, {50, 50}};
    for (const auto& c : cases) {
        CArray<CSStringA> arrNames;
        for (int i = 0; i < c.nNamesRead; ++i)
            arrNames.Add(CSStringA(i == 3 ? "" : ("read" + std::to_string(i)).c_str()));
        CWorld::FillDefaultTextureSet(arrNames);
        ASSERT_EQ(arrNames.GetSize(), c.nSize) << c.nNamesRead;
        for (int i = 0; i < c.nSize; ++i) {
            const std::string strExpected = i < c.nNamesRead ? (i == 3 ? "" : "read" + std::to_string(i))
                                            : i < 16         ? "terrains/default.dds"
                                            : i < 24         ? "grasses/default.dds"
                                            : i < 28         ? "liquids/default.dds"
                                                             : "SPECIAL/DEFAULTMESH.vdf";
            EXPECT_EQ(std::string(arrNames[i].GetText()), strExpected) << c.nNamesRead << " names, slot " << i;
        }
    }
}
