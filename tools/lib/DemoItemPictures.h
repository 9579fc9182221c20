#pragma once
// The demo items' pictures on the inventory grids: one 64 x 64 picture per model that an item of the
// demo's templates shows, "textures/Interface/InventoryTextures/<model base name>.dds" of the data
// folder, where the item buttons look for them. Each is an opaque dark tile with a lighter rim and the
// item's shape in its own colour, so a picture fills the cells it is fitted to.
#include <cstdint>
#include <string>

constexpr int DEMO_ITEM_PICTURE_SIZE = 64;
// The tile behind every item's shape.
constexpr uint32_t DEMO_ITEM_PICTURE_TILE = 0xFF2A2A34;

// The texel (x, y) of a model's picture (0 for a model without one).
uint32_t DemoItemPictureTexel(const char* szModelBaseName, int x, int y);
// Writes every picture; false with the failing path in strError.
bool WriteDemoItemPictures(const std::string& strDataFolder, std::string& strError);
