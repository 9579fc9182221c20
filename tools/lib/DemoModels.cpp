#include "tools/lib/DemoModels.h"

#include "tools/lib/AnimationFileWriter.h"
#include "tools/lib/DdsWriter.h"
#include "tools/lib/DemoHorse.h"
#include "tools/lib/DemoHumanoid.h"
#include "tools/lib/ObjectFileWriter.h"
#include "tools/lib/ShadowCacheWriter.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

constexpr uint32_t TEXTURE_EDGE = 64;

enum class EShape { Box, Pyramid };

// One piece of a model: a box from min to max, or a pyramid on the base from min to max (y of min) with
// its apex at max's y.
struct SPart {
    EShape eShape;
    float arrMin[3], arrMax[3];
    const char* szTexture;
    // The sub-mesh's name when the game switches it by name (the "INTERIOR" of houses).
    const char* szMesh = nullptr;
    const char* szShader = nullptr;
    // The node of the model's still tree that carries it (its name), or none.
    const char* szNode = nullptr;
};

SPart Named(SPart part, const char* szMesh)
{
    part.szMesh = szMesh;
    return part;
}

SPart OnNode(SPart part, const char* szNode)
{
    part.szNode = szNode;
    return part;
}

// A cloth sheet (see AppendClothSheet), its first row pinned.
struct SClothPart {
    float arrCorner[3], arrAcross[3], arrDown[3];
    int nColumns, nRows;
    const char* szTexture;
};

// A locator node: its name and its place in the model.
struct SLocatorPoint {
    const char* szName;
    float x, y, z;
};

// A point light of the model, at its place in the model (draw units for the ranges).
// A node of a model's still tree: parts ride on it, so a model entity's bone scales shape them.
struct SModelNode {
    const char* szName;
    float x, y, z;
};

struct SModelLight {
    const char* szName;
    float x, y, z;
    float arrColour[4];
    float fInRange, fOutRange;
    bool bCastShadow;
};

struct SModel {
    const char* szName;
    std::vector<SPart> arrParts;
    std::vector<SClothPart> arrCloths = {};
    std::vector<SLocatorPoint> arrLocators = {};
    // Above 0: a box node of this height sizes the model's level-of-detail choice.
    float fLevelSize = 0.0f;
    // Lights hang on nodes of a still animation tree written beside the model (its name with ".ani"),
    // after the nodes that carry parts.
    std::vector<SModelLight> arrLights = {};
    std::vector<SModelNode> arrNodes = {};
};

// A texel hash for the patterns' grain.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t nSeed)
{
    uint32_t h = x * 374761393u + y * 668265263u + nSeed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint32_t Shade(uint32_t nColour, int nDelta)
{
    auto channel = [&](int nShift) {
        const int n = int((nColour >> nShift) & 0xFF) + nDelta;
        return uint32_t(n < 0 ? 0 : n > 255 ? 255 : n) << nShift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

using Pattern = std::function<uint32_t(uint32_t x, uint32_t y)>;

struct STexture {
    const char* szName;
    Pattern pattern;
};

const std::vector<STexture>& Textures()
{
    static const std::vector<STexture> s_arrTextures = {
        {"demo_wood.dds",
         [](uint32_t x, uint32_t y) {
             const int nGrain = int(Hash(x / 8, y, 1) % 24) - 12;
             return Shade(0xFF8A5A2B, (y % 16 == 0 ? -60 : 0) + nGrain);
         }},
        {"demo_stone.dds",
         [](uint32_t x, uint32_t y) {
             const uint32_t nRow = y / 16;
             const bool bMortar = y % 16 == 0 || (x + (nRow % 2) * 16) % 32 == 0;
             return Shade(0xFF8C8C84, bMortar ? -70 : int(Hash(x / 4, y / 4, 2) % 30) - 15);
         }},
        {"demo_leaves.dds", [](uint32_t x, uint32_t y) { return Shade(0xFF2E7D32, int(Hash(x / 2, y / 2, 3) % 60) - 30); }},
        {"demo_metal.dds", [](uint32_t x, uint32_t y) { return Shade(0xFFB0B8C0, int((x + y) % 32) - 16); }},
        {"demo_roof.dds",
         [](uint32_t x, uint32_t y) { return Shade(0xFFA8382A, (y % 8 == 0 || (x + (y / 8) * 4) % 8 == 0) ? -50 : 0); }},
        {"demo_cloth.dds",
         [](uint32_t x, uint32_t y) { return Shade(0xFF2B4C9A, ((x / 4 + y / 4) % 2) ? 12 : -12); }},
        // The raiders' red check, the knights' blue one's counterpart.
        {"demo_raider.dds",
         [](uint32_t x, uint32_t y) { return Shade(0xFFA02818, ((x / 4 + y / 4) % 2) ? 12 : -12); }},
        {"demo_gold.dds", [](uint32_t x, uint32_t y) { return Shade(0xFFE0B030, int(Hash(x, y, 7) % 40) - 20); }},
        {"demo_skin.dds", [](uint32_t x, uint32_t y) { return Shade(0xFFE8B890, int(Hash(x / 4, y / 4, 8) % 16) - 8); }},
        // The skin parts' own texture: a neutral grain that the wearer's skin texture colours.
        {"demo_face.dds", [](uint32_t x, uint32_t y) { return Shade(0xFFA8A8A8, int(Hash(x / 2, y / 2, 10) % 20) - 10); }},
        {"demo_leather.dds", [](uint32_t x, uint32_t y) { return Shade(0xFF5A3A22, int(Hash(x, y / 2, 9) % 24) - 12); }},
        {"demo_horse.dds", [](uint32_t x, uint32_t y) { return Shade(0xFF8A5230, int(Hash(x / 2, y, 12) % 28) - 14); }},
        // Hair and eyes are drawn light and neutral: the look's hair and eye colours tint them.
        {"demo_hair.dds", [](uint32_t x, uint32_t y) { return Shade(0xFFE0E0E0, int(Hash(x / 2, y / 8, 11) % 48) - 40); }},
        {"demo_mouth.dds", [](uint32_t x, uint32_t y) { return Shade(0xFF702828, int(Hash(x, y, 13) % 16) - 8); }},
        {"demo_eye.dds",
         [](uint32_t x, uint32_t y) {
             const int dx = int(x) - 32, dy = int(y) - 32;
             return dx * dx + dy * dy < 14 * 14 ? 0xFF181818u : 0xFFF8F8F8u;
         }},
    };
    return s_arrTextures;
}

// A part shown in the wearer's skin: the skin effect tints its texture with the owner's skin texture.
SPart Skin(SPart part)
{
    part.szShader = "human_skin.efx";
    return part;
}

SPart Box(float x0, float y0, float z0, float x1, float y1, float z1, const char* szTexture)
{
    return {EShape::Box, {x0, y0, z0}, {x1, y1, z1}, szTexture};
}

SPart Roof(float x0, float y0, float z0, float x1, float fApex, float z1, const char* szTexture)
{
    return {EShape::Pyramid, {x0, y0, z0}, {x1, fApex, z1}, szTexture};
}

std::vector<SPart> Tree(float fHeight)
{
    return {Box(-0.3f, 0, -0.3f, 0.3f, fHeight * 0.45f, 0.3f, "demo_wood.dds"),
            Roof(-2.2f, fHeight * 0.35f, -2.2f, 2.2f, fHeight * 0.8f, 2.2f, "demo_leaves.dds"),
            Roof(-1.6f, fHeight * 0.6f, -1.6f, 1.6f, fHeight, 1.6f, "demo_leaves.dds")};
}

std::vector<SPart> Figure(const char* szBody)
{
    return {Box(-0.5f, 0, -0.3f, 0.5f, 1.2f, 0.3f, "demo_cloth.dds"), Box(-0.6f, 1.2f, -0.35f, 0.6f, 2.2f, 0.35f, szBody),
            Box(-0.3f, 2.2f, -0.3f, 0.3f, 2.8f, 0.3f, "demo_metal.dds")};
}

std::vector<SPart> Sword()
{
    return {Box(-0.08f, 0.35f, -0.02f, 0.08f, 1.6f, 0.02f, "demo_metal.dds"),
            Box(-0.35f, 0.3f, -0.06f, 0.35f, 0.38f, 0.06f, "demo_gold.dds"),
            Box(-0.05f, 0, -0.05f, 0.05f, 0.3f, 0.05f, "demo_wood.dds")};
}

// The still tree that carries a model's parts and lights: a root and one node per part node, then one
// per light, ids from 2 in order.
SAnimationNodeDesc StillTree(const SModel& model)
{
    SAnimationNodeDesc root;
    root.strName = "Root";
    root.nSelfID = 1;
    root.chunk.arrKeys = {AnimationKey(0, 0, 0, 0)};
    const auto add = [&](const char* szName, std::vector<SAnimationKeyDesc> arrKeys) {
        SAnimationNodeDesc node;
        node.strName = szName;
        node.nSelfID = int32_t(root.arrChildren.size()) + 2;
        node.nParentID = 1;
        node.chunk.arrKeys = std::move(arrKeys);
        root.arrChildren.push_back(node);
    };
    // Each node is keyed at both ends of its one frame, so the interpolator holds it there: a tree whose
    // keys all lie at frame 0 stands still at the identity, which put the lights at the model's foot.
    for (const SModelNode& node : model.arrNodes)
        add(node.szName, {AnimationKey(0, node.x, node.y, node.z), AnimationKey(1, node.x, node.y, node.z)});
    for (const SModelLight& light : model.arrLights)
        add(light.szName, {AnimationKey(0, light.x, light.y, light.z), AnimationKey(1, light.x, light.y, light.z)});
    return root;
}

// The id of the node of the model's still tree that carries a part, 0 for none.
int32_t PartNodeId(const SModel& model, const SPart& part)
{
    for (size_t i = 0; part.szNode && i < model.arrNodes.size(); ++i)
        if (std::strcmp(model.arrNodes[i].szName, part.szNode) == 0)
            return int32_t(i) + 2;
    return 0;
}

SObjectLightDesc LightNode(const SModelLight& light, int32_t nSelfID)
{
    SObjectLightDesc node;
    node.strName = light.szName;
    node.nSelfID = nSelfID;
    std::memcpy(node.arrColour, light.arrColour, sizeof(node.arrColour));
    node.fInRange = light.fInRange;
    node.fOutRange = light.fOutRange;
    node.bCastShadow = light.bCastShadow;
    return node;
}

// Writes the model's still tree beside it and names it in the file; false when it cannot be written.
bool AddStillTree(CObjectFileWriter& writer, const SModel& model, const std::filesystem::path& modelPath)
{
    if (model.arrLights.empty() && model.arrNodes.empty())
        return true;
    const std::filesystem::path treePath = std::filesystem::path(modelPath).replace_extension(".ani");
    if (!WriteAnimationTreeFile(treePath.string(), 0, 0, StillTree(model)))
        return false;
    writer.Animation(treePath.filename().string());
    for (size_t i = 0; i < model.arrLights.size(); ++i)
        writer.Light(LightNode(model.arrLights[i], int32_t(model.arrNodes.size() + i) + 2));
    return true;
}

const std::vector<SModel>& Models()
{
    static const std::vector<SModel> s_arrModels = {
        {"Special/DefaultMesh.vdf", {Box(-0.5f, 0, -0.5f, 0.5f, 1, 0.5f, "demo_metal.dds")}},
        {"Crate.vdf", {Box(-0.8f, 0, -0.8f, 0.8f, 1.6f, 0.8f, "demo_wood.dds")}},
        {"Chest.vdf", {Box(-0.9f, 0, -0.6f, 0.9f, 0.9f, 0.6f, "demo_wood.dds"),
                       Box(-0.95f, 0.8f, -0.65f, 0.95f, 1.0f, 0.65f, "demo_gold.dds")}},
        {"Wall.vdf", {Box(-4, 0, -0.4f, 4, 2.5f, 0.4f, "demo_stone.dds")}},
        // A house: walls, a door, the roof and the glow of the hearth over the ridge, which
        // shows only while the house shows its interior.
        {"House.vdf", {Box(-3, 0, -2.5f, 3, 3, 2.5f, "demo_stone.dds"), Box(-0.6f, 0, 2.45f, 0.6f, 1.9f, 2.6f, "demo_wood.dds"),
                       Roof(-3.4f, 3, -2.9f, 3.4f, 5.2f, 2.9f, "demo_roof.dds"),
                       Named(Box(-0.4f, 4.6f, -0.4f, 0.4f, 5.8f, 0.4f, "demo_gold.dds"), "INTERIOR")}},
        {"Tree1.vdf", Tree(6)},
        {"Tree2.vdf", Tree(7.5f)},
        {"Tree3.vdf", Tree(5)},
        {"Sword.vdf", Sword()},
        {"SwordLying.vdf", Sword()},
        {"Shield.vdf", {Box(-0.7f, 0, -0.08f, 0.7f, 1.6f, 0.08f, "demo_cloth.dds"),
                        Box(-0.2f, 0.6f, 0.08f, 0.2f, 1.0f, 0.16f, "demo_gold.dds")}},
        // A notice board whose face plays a film.
        {"Screen.vdf", {Box(-0.1f, 0, -0.1f, 0.1f, 1.2f, 0.1f, "demo_wood.dds"),
                        Box(-1.2f, 1.2f, -0.06f, 1.2f, 2.8f, 0.06f, "Films/Screen.avi")}},
        // A warm light burns in the lantern and throws stencil shadows.
        {"Lamp.vdf",
         {Box(-0.1f, 0, -0.1f, 0.1f, 2.6f, 0.1f, "demo_metal.dds"), Box(-0.3f, 2.6f, -0.3f, 0.3f, 3.1f, 0.3f, "demo_gold.dds"),
          Roof(-0.4f, 3.1f, -0.4f, 0.4f, 3.5f, 0.4f, "demo_metal.dds")},
         {},
         {},
         0.0f,
         {{"Flame", 0, 2.8f, 0, {2.2f, 1.2f, 0.4f, 1.0f}, 3.0f, 16.0f, true}}},
        {"Knight.vdf", Figure("demo_metal.dds")},
        {"Hero.vdf", Figure("demo_gold.dds")},
        {"Helmet.vdf", {Box(-0.3f, 0, -0.3f, 0.3f, 0.5f, 0.3f, "demo_metal.dds")}},
        // The face is drawn only at the nearest level of detail: it chooses its level by the figure's height,
        // as the bodies do, whose farther level has a face of its own. Its eyes look forward (-z, where a
        // unit faces) in the look's eye colour. The eyes and the mouth ride on nodes of their own, which the
        // look's head shapes scale.
        {"Character/Head.vdf",
         {Skin(Box(-0.26f, 0, -0.26f, 0.26f, 0.55f, 0.26f, "demo_face.dds")),
          OnNode(Box(-0.19f, 0.28f, -0.29f, -0.07f, 0.38f, -0.25f, "demo_eye.dds"), "Eyes"),
          OnNode(Box(0.07f, 0.28f, -0.29f, 0.19f, 0.38f, -0.25f, "demo_eye.dds"), "Eyes"),
          OnNode(Box(-0.1f, 0.1f, -0.28f, 0.1f, 0.15f, -0.25f, "demo_mouth.dds"), "jaw_dawn")},
         {},
         {},
         DEMO_FIGURE_LEVEL_SIZE,
         {},
         {{"Eyes", 0, 0.33f, -0.27f}, {"jaw_dawn", 0, 0.125f, -0.265f}}},
        {"Character/Hair.vdf", {Box(-0.29f, 0.38f, -0.29f, 0.29f, 0.64f, 0.29f, "demo_hair.dds")}},
        {"Character/Hood.vdf", {Roof(-0.32f, 0.35f, -0.32f, 0.32f, 0.85f, 0.32f, "demo_cloth.dds")}},
        // The hero's other hair styles: long and falling to the shoulders behind, and a fair crest.
        {"Character/HairLong.vdf", {Box(-0.3f, 0.38f, -0.3f, 0.3f, 0.66f, 0.3f, "demo_hair.dds"),
                                    Box(-0.34f, -0.1f, 0.08f, 0.34f, 0.5f, 0.34f, "demo_hair.dds")}},
        {"Character/HairCrest.vdf", {Roof(-0.2f, 0.4f, -0.3f, 0.2f, 0.9f, 0.3f, "demo_hair.dds")}},
        // The swordswoman's: a knot on top of the head, and a braid over the left shoulder.
        {"Character/HairKnot.vdf", {Box(-0.29f, 0.38f, -0.29f, 0.29f, 0.64f, 0.29f, "demo_hair.dds"),
                                    Box(-0.13f, 0.64f, -0.1f, 0.13f, 0.86f, 0.16f, "demo_hair.dds")}},
        {"Character/HairBraid.vdf", {Box(-0.29f, 0.38f, -0.29f, 0.29f, 0.64f, 0.29f, "demo_hair.dds"),
                                     Box(0.2f, -0.45f, -0.33f, 0.32f, 0.45f, -0.2f, "demo_hair.dds")}},
        // The duellists' weapons: the trail locators run along the blade.
        {"Longsword.vdf", Sword(), {}, {{"TRAILBEG_0", 0, 0.4f, 0}, {"TRAILEND_0", 0, 1.6f, 0}}},
        {"Axe.vdf",
         {Box(-0.05f, 0, -0.05f, 0.05f, 1.3f, 0.05f, "demo_wood.dds"), Box(-0.1f, 0.95f, -0.04f, 0.45f, 1.3f, 0.04f, "demo_metal.dds")},
         {},
         {{"TRAILBEG_0", 0.45f, 0.95f, 0}, {"TRAILEND_0", 0.45f, 1.3f, 0}}},
        {"Coin.vdf", {Box(-0.15f, 0, -0.15f, 0.15f, 0.05f, 0.15f, "demo_gold.dds")}},
        {"Boulder.vdf", {Roof(-1.2f, 0, -1.2f, 1.2f, 1.8f, 1.2f, "demo_stone.dds")}},
        {"Arrow.vdf", {Box(-0.02f, 0, -0.02f, 0.02f, 1.0f, 0.02f, "demo_wood.dds")}},
        {"Door.vdf", {Box(-1.5f, 0, -0.1f, 1.5f, 2.5f, 0.1f, "demo_wood.dds")}},
        {"Trap.vdf", {Box(-1.0f, 0, -1.0f, 1.0f, 0.1f, 1.0f, "demo_metal.dds")}},
        {"Teleport.vdf", {Box(-0.8f, 0, -0.8f, 0.8f, 0.05f, 0.8f, "demo_gold.dds")}},
        {"Signpost1.vdf", {Box(-0.1f, 0, -0.1f, 0.1f, 2.2f, 0.1f, "demo_wood.dds"),
                           Box(-0.8f, 1.6f, -0.05f, 0.8f, 2.0f, 0.05f, "demo_wood.dds")}},
        {"Signpost2.vdf", {Box(-0.1f, 0, -0.1f, 0.1f, 2.6f, 0.1f, "demo_wood.dds"),
                           Box(-0.9f, 2.0f, -0.05f, 0.7f, 2.4f, 0.05f, "demo_wood.dds")}},
        {"Herb.vdf", {Roof(-0.3f, 0, -0.3f, 0.3f, 0.6f, 0.3f, "demo_leaves.dds")}},
        // A tall pole with a banner pinned along the top of it, held out level at first: it swings down
        // and then moves in the wind. It hangs high, clear of the cloth's ground plane and thickness.
        {"Banner.vdf",
         {Box(-0.1f, 0, -0.1f, 0.1f, 7.0f, 0.1f, "demo_wood.dds")},
         {{{0.12f, 6.6f, -0.8f}, {0, 0, 1.6f}, {1.8f, 0, 0}, 5, 7, "demo_cloth.dds"}}},
    };
    return s_arrModels;
}

bool WriteTexture(const std::filesystem::path& path, const Pattern& pattern)
{
    SDdsLayout layout;
    layout.nWidth = layout.nHeight = TEXTURE_EDGE;
    std::vector<uint8_t> arrFile = BuildDdsHeader(layout);
    for (uint32_t y = 0; y < TEXTURE_EDGE; ++y) {
        for (uint32_t x = 0; x < TEXTURE_EDGE; ++x) {
            const uint32_t nTexel = pattern(x, y);
            const uint8_t arrBytes[4] = {uint8_t(nTexel), uint8_t(nTexel >> 8), uint8_t(nTexel >> 16), uint8_t(nTexel >> 24)};
            arrFile.insert(arrFile.end(), arrBytes, arrBytes + 4);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()));
    return bool(file);
}

SObjectMeshDesc PartMesh(const SModel& model, int nIndex)
{
    SPart part = model.arrParts[size_t(nIndex)];
    SObjectMeshDesc mesh;
    // A part on a node is modelled in the node's own axes, about the node.
    mesh.nSelfID = PartNodeId(model, part);
    for (const SModelNode& node : model.arrNodes) {
        if (mesh.nSelfID && std::strcmp(node.szName, part.szNode) == 0) {
            const float arrAt[3] = {node.x, node.y, node.z};
            for (int k = 0; k < 3; ++k) {
                part.arrMin[k] -= arrAt[k];
                part.arrMax[k] -= arrAt[k];
            }
        }
    }
    mesh.strName = part.szMesh ? part.szMesh : "Part" + std::to_string(nIndex);
    mesh.material.strName = part.szTexture;
    mesh.material.arrTextures[0] = part.szTexture;
    if (part.szShader)
        mesh.material.strShader = part.szShader;
    if (part.eShape == EShape::Box)
        AppendBoxGeometry(mesh, part.arrMin, part.arrMax);
    else
        AppendPyramidGeometry(mesh, part.arrMin, part.arrMax, part.arrMax[1]);
    return mesh;
}

SObjectMeshDesc ClothMesh(const SClothPart& cloth, int nIndex)
{
    SObjectMeshDesc mesh;
    mesh.strName = "Cloth" + std::to_string(nIndex);
    mesh.material.strName = cloth.szTexture;
    mesh.material.arrTextures[0] = cloth.szTexture;
    AppendClothSheet(mesh, cloth.arrCorner, cloth.arrAcross, cloth.arrDown, cloth.nColumns, cloth.nRows);
    return mesh;
}

// A locator node is a box node without collision whose transform places the locator.
// Box node flags: the box never collides; it sizes the level-of-detail choice.
constexpr int32_t MODEL_BOX_NO_COLLISION = 0x10000;
constexpr int32_t MODEL_BOX_LEVEL_SIZE = 0x40000;

SObjectBoxDesc LocatorBox(const SLocatorPoint& locator)
{
    SObjectBoxDesc box;
    box.strName = locator.szName;
    box.nFlags = MODEL_BOX_NO_COLLISION;
    box.bTransform = true;
    box.arrMatrix[12] = locator.x;
    box.arrMatrix[13] = locator.y;
    box.arrMatrix[14] = locator.z;
    return box;
}

// A box that only sizes the level-of-detail choice: it never collides. It rides on the root of the
// model's tree (node 1 in every tree of the demo): a box names a node of the tree its model has.
SObjectBoxDesc LevelSizeBox(float fHeight)
{
    return {"LevelSize", 1, {-0.1f, 0, -0.1f, 0}, {0.1f, fHeight, 0.1f, 0}, MODEL_BOX_NO_COLLISION | MODEL_BOX_LEVEL_SIZE};
}

// The shadow cache of a part's mesh (node section nSection of the model's file).
bool WriteShadowCache(const std::filesystem::path& cacheFolder, const std::string& strModel, int nSection,
                      const SObjectMeshDesc& mesh)
{
    std::vector<float> arrPositions;
    for (int i = 0; i < mesh.nVertices; ++i) {
        SObjectVertex vertex;
        std::memcpy(&vertex, mesh.arrVertexBytes.data() + size_t(i) * sizeof(vertex), sizeof(vertex));
        arrPositions.insert(arrPositions.end(), {vertex.x, vertex.y, vertex.z});
    }
    const std::filesystem::path path = cacheFolder / ShadowCacheFileName("Models/" + strModel, nSection);
    return WriteShadowCacheFile(path.string(), BuildShadowVolumeMesh(arrPositions, mesh.arrIndices));
}

// A rigid figure: its meshes on the nodes of its tree, each with its shadow cache.
bool WriteFigure(const std::filesystem::path& folder, const std::filesystem::path& cacheFolder,
                 const SDemoFigureModel& figure, std::string& strError)
{
    CObjectFileWriter writer;
    writer.Animation(figure.strTree);
    for (size_t i = 0; i < figure.arrMeshes.size(); ++i) {
        writer.Mesh(figure.arrMeshes[i]);
        if (!WriteShadowCache(cacheFolder, figure.strName, int(i), figure.arrMeshes[i])) {
            strError = (cacheFolder / ShadowCacheFileName("Models/" + figure.strName, int(i))).string();
            return false;
        }
    }
    if (figure.fLevelSize > 0.0f)
        writer.Box(LevelSizeBox(figure.fLevelSize));
    const std::filesystem::path path = folder / "Models" / figure.strName;
    if (!writer.WriteFile(path.string())) {
        strError = path.string();
        return false;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& DemoModelNames()
{
    static const std::vector<std::string> s_arrNames = [] {
        std::vector<std::string> arrNames;
        for (const SModel& model : Models())
            arrNames.emplace_back(model.szName);
        return arrNames;
    }();
    return s_arrNames;
}

bool WriteDemoModels(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder(strDataFolder);
    std::error_code error;
    std::filesystem::create_directories(folder / "Models" / "Special", error);
    std::filesystem::create_directories(folder / "Models" / "Character", error);
    std::filesystem::create_directories(folder / "textures", error);
    const std::filesystem::path cacheFolder = folder / "_MeshCache_";
    std::filesystem::create_directories(cacheFolder, error);
    for (const STexture& texture : Textures()) {
        const std::filesystem::path path = folder / "textures" / texture.szName;
        if (!WriteTexture(path, texture.pattern)) {
            strError = path.string();
            return false;
        }
    }
    for (const SModel& model : Models()) {
        CObjectFileWriter writer;
        for (size_t i = 0; i < model.arrParts.size(); ++i) {
            const SObjectMeshDesc mesh = PartMesh(model, int(i));
            writer.Mesh(mesh);
            if (!WriteShadowCache(cacheFolder, model.szName, int(i), mesh)) {
                strError = (cacheFolder / ShadowCacheFileName(std::string("Models/") + model.szName, int(i))).string();
                return false;
            }
        }
        for (size_t i = 0; i < model.arrCloths.size(); ++i)
            writer.Cloth(ClothMesh(model.arrCloths[i], int(i)));
        for (const SLocatorPoint& locator : model.arrLocators)
            writer.Box(LocatorBox(locator));
        if (model.fLevelSize > 0.0f)
            writer.Box(LevelSizeBox(model.fLevelSize));
        const std::filesystem::path path = folder / "Models" / model.szName;
        if (!AddStillTree(writer, model, path) || !writer.WriteFile(path.string())) {
            strError = path.string();
            return false;
        }
    }
    std::vector<SDemoFigureModel> arrFigures = DemoCharacterBodies();
    arrFigures.push_back(DemoHorseModel());
    for (const SDemoFigureModel& figure : arrFigures) {
        if (!WriteFigure(folder, cacheFolder, figure, strError))
            return false;
    }
    return WriteDemoCharacterBodyTree(strDataFolder, strError) && WriteDemoHeroScalers(strDataFolder, strError) &&
           WriteDemoHorseTree(strDataFolder, strError);
}
