#pragma once
// The map picture of a demo level, drawn from the level as built: the ground's colours shaded by its
// slopes, water where a pool's surface lies above the ground, lava cells, the impassable wall and the
// buildings as roofs seen from above. The round map and the quests map show it as the level's first
// pre-made mip-map beside the level file ("Levels/MipMaps/<name>@0.dds").
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CLevelFileBuilder;

// Pixels of the picture per terrain square (256 world units).
constexpr int DEMO_MAP_PIXELS_PER_SQUARE = 32;

// A building's roof: its middle and half extents in world units.
struct SDemoMapRoof {
    int nX, nY;
    int nHalfWidth, nHalfDepth;
};

// The picture's texels, top row first (0xAARRGGBB), a square of DEMO_MAP_PIXELS_PER_SQUARE pixels per
// terrain square of the level's width (square levels only).
std::vector<uint32_t> DrawDemoLevelMap(CLevelFileBuilder& level, const std::vector<SDemoMapRoof>& arrRoofs);
// Writes the picture as a DDS file; false with the path in strError.
bool WriteDemoLevelMap(const std::filesystem::path& path, CLevelFileBuilder& level,
                       const std::vector<SDemoMapRoof>& arrRoofs, std::string& strError);
