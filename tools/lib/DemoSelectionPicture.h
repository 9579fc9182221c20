#pragma once
// The editor's selection picture, "textures/Interface/Selection.tga" of the data folder: 256 x 256 texels,
// uncompressed 32-bit true colour with alpha (rows bottom to top), clear but for a light bar with a dark
// rim in texels (0..175, 64..83) and the digits 0 to 9, each a light seven-segment figure in its own
// rectangle of the rows 0..64.
#include <cstdint>
#include <string>
#include <vector>

constexpr int DEMO_SELECTION_SIDE = 256;

// The texel (x, y) of the picture (row 0 on top), as A8R8G8B8.
uint32_t DemoSelectionTexel(int x, int y);
// An uncompressed 32-bit TGA file of nWidth x nHeight A8R8G8B8 texels given row 0 on top.
std::vector<uint8_t> BuildTga32(int nWidth, int nHeight, const std::vector<uint32_t>& arrTexels);
// Writes the picture; false with the failing path in strError.
bool WriteDemoSelectionPicture(const std::string& strDataFolder, std::string& strError);
