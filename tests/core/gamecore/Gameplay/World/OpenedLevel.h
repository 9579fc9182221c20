#pragma once
// Levels opened from level files built in memory (header and markers, no full part), for tests of what
// opened levels hold: neighbour links, map signs, the explored map.
#include "gamecore/Gameplay/World/World.h"
#include "tools/lib/LevelWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

inline bool ReadOpenedLevel(CSArchive& archive, void* p)
{
    return static_cast<CWorld*>(p)->ReadLevelFile(archive, false) == 1;
}

// An opened level of W x H squares named "Levels\<name>" with neighbour names (index, name).
inline std::unique_ptr<CWorld> Opened(const char* szName, int W, int H,
                                      std::vector<std::pair<int, const char*>> arrNeighbours = {})
{
    CLevelFileBuilder builder(W, H);
    for (const auto& [nIndex, szNeighbour] : arrNeighbours)
        builder.Neighbour(nIndex, szNeighbour);
    std::vector<uint8_t> arrBytes;
    builder.WriteContent(arrBytes);
    auto pLevel = std::make_unique<CWorld>();
    pLevel->SetFileName((std::string("Levels\\") + szName).c_str());
    EXPECT_TRUE(ReadFromBytes(arrBytes, &ReadOpenedLevel, pLevel.get()));
    return pLevel;
}

