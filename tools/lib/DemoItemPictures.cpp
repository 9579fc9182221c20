/*
 * Draws one square picture for each entry of a table of models, shapes and colours, and writes it
 * to a DDS file named after the model. The writer walks the table and hands a texel function to
 * the DDS builder; that function looks the model up again by name, so the table alone decides both
 * which files exist and what they show.
 */
#include "tools/lib/DemoItemPictures.h"

#include "tools/lib/DdsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

enum class EItemShape { Disc, Blade, Block };

struct SItemPicture {
    const char* szModel;
    EItemShape eShape;
    uint32_t nColour;
};

// The models of the demo's items that can lie in an inventory.
constexpr SItemPicture ITEM_PICTURES[] = {
    {"Potion", EItemShape::Disc, 0xFFD02838},   {"Herb", EItemShape::Disc, 0xFF40A040},
    {"Coin", EItemShape::Disc, 0xFFE0C040},     {"Scroll", EItemShape::Block, 0xFFE8DCB0},
    {"Helmet", EItemShape::Block, 0xFF9098A8},  {"Shield", EItemShape::Block, 0xFF6878B8},
    {"Sword", EItemShape::Blade, 0xFFC8D0D8},   {"SwordLying", EItemShape::Blade, 0xFFC8D0D8},
    {"Longsword", EItemShape::Blade, 0xFFB8C8E0}, {"Axe", EItemShape::Blade, 0xFFA08060},
    {"Bow", EItemShape::Blade, 0xFF906838},     {"Quiver", EItemShape::Block, 0xFF785030},
    {"Card", EItemShape::Block, 0xFF7050C8},
};

constexpr uint32_t ITEM_RIM = 0xFF50505C;
constexpr int RIM_TEXELS = 2;

const SItemPicture* FindPicture(const char* szModel)
{
    for (const SItemPicture& picture : ITEM_PICTURES)
        if (std::strcmp(picture.szModel, szModel) == 0)
            return &picture;
    return nullptr;
}

bool InShape(EItemShape eShape, int x, int y)
{
    // Texel centres are measured from the picture's middle as a fraction of its side: x = 0 gives
    // about -0.492 and x = 63 about +0.492, which keeps the shapes symmetric.
    const float u = (float(x) + 0.5f) / DEMO_ITEM_PICTURE_SIZE - 0.5f;
    const float v = (float(y) + 0.5f) / DEMO_ITEM_PICTURE_SIZE - 0.5f;
    switch (eShape) {
    case EItemShape::Disc:
        return u * u + v * v < 0.3f * 0.3f;
    case EItemShape::Blade:
        // The first test keeps a thin strip along the diagonal on which x grows as y falls; the
        // second cuts its ends, at u = 0.3, v = -0.3 and the opposite point.
        return std::fabs(u + v) < 0.08f && std::fabs(u - v) < 0.6f;
    case EItemShape::Block:
        return std::fabs(u) < 0.28f && std::fabs(v) < 0.34f;
    }
    return false;
}

} // namespace

uint32_t DemoItemPictureTexel(const char* szModelBaseName, int x, int y)
{
    const SItemPicture* pPicture = FindPicture(szModelBaseName);
    if (!pPicture)
        return 0;
    // Distance to the nearest border, 0 on the outermost texels: columns 0, 1, 62 and 63 belong to
    // the rim.
    const int nEdge = std::min({x, y, DEMO_ITEM_PICTURE_SIZE - 1 - x, DEMO_ITEM_PICTURE_SIZE - 1 - y});
    if (nEdge < RIM_TEXELS)
        return ITEM_RIM;
    return InShape(pPicture->eShape, x, y) ? pPicture->nColour : DEMO_ITEM_PICTURE_TILE;
}

bool WriteDemoItemPictures(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder =
        std::filesystem::path(strDataFolder) / "textures" / "Interface" / "InventoryTextures";
    std::error_code error;
    // The error is not read: without the folder the stream below fails to open, so its write fails
    // and the path is reported there.
    std::filesystem::create_directories(folder, error);
    for (const SItemPicture& picture : ITEM_PICTURES) {
        const std::filesystem::path path = folder / (std::string(picture.szModel) + ".dds");
        const std::vector<uint8_t> arrFile =
            BuildTexelDds(DEMO_ITEM_PICTURE_SIZE, DEMO_ITEM_PICTURE_SIZE,
                          [&](int x, int y) { return DemoItemPictureTexel(picture.szModel, x, y); });
        std::ofstream file(path, std::ios::binary);
        if (!file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()))) {
            strError = path.string();
            return false;
        }
    }
    return true;
}
