#include "tools/lib/DemoTerrain.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/DdsWriter.h"
#include "tools/lib/DemoInterface.h"
#include "tools/lib/DemoMenuDialogs.h"
#include "tools/lib/LevelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// Level texture list: 16 ground layers, 8 grass textures, 8 liquid textures, then the 16 stamp meshes.
constexpr int GROUND_LAYERS = 16;
constexpr int GRASS_TEXTURES = 8;
constexpr int LIQUID_TEXTURES = 8;
constexpr int STAMP_SLOTS = 16;
const char* const GROUND_NAMES[4] = {"Terrain\\Grass.dds", "Terrain\\Dirt.dds", "Terrain\\Rock.dds", "Terrain\\Sand.dds"};

// A repeatable value noise in 0..1 of integer lattice points.
float Hash(int x, int y, int nSalt)
{
    uint32_t n = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(nSalt) * 2246822519u;
    n = (n ^ (n >> 13)) * 1274126177u;
    return float((n ^ (n >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth noise; with nWrap > 0 the lattice repeats every nWrap points (tiling textures).
float SmoothNoise(float x, float y, int nSalt, int nWrap = 0)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const auto lattice = [&](int v) { return nWrap > 0 ? ((v % nWrap) + nWrap) % nWrap : v; };
    const float a = Hash(lattice(x0), lattice(y0), nSalt), b = Hash(lattice(x0 + 1), lattice(y0), nSalt);
    const float c = Hash(lattice(x0), lattice(y0 + 1), nSalt), d = Hash(lattice(x0 + 1), lattice(y0 + 1), nSalt);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Raw altitude of a global sample: about 40 engine units of rolling hills around height 0.
uint16_t Altitude(int gx, int gy)
{
    const float h = 110.0f * std::sin(float(gx) * 0.13f) * std::cos(float(gy) * 0.11f) +
                    70.0f * SmoothNoise(float(gx) * 0.12f, float(gy) * 0.12f, 7) +
                    25.0f * std::sin(float(gx + gy) * 0.31f);
    return uint16_t(4096 + int(h));
}

uint8_t Byte(float f)
{
    return uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f);
}

// Weights of dirt, rock and sand (bytes 1..3; grass takes what is left) at a global sample.
uint32_t BlendWord(int gx, int gy)
{
    const float h = (float(Altitude(gx, gy)) - 4096.0f) / 150.0f;
    const float n = SmoothNoise(float(gx) * 0.2f, float(gy) * 0.2f, 3);
    const float fDirt = n > 0.6f ? (n - 0.6f) * 2.5f : 0.0f;
    const float fRock = h > 0.55f ? (h - 0.55f) * 3.0f : 0.0f;
    const float fSand = h < -0.35f ? (-0.35f - h) * 3.0f : 0.0f;
    return uint32_t(Byte(fDirt)) << 8 | uint32_t(Byte(fRock)) << 16 | uint32_t(Byte(fSand)) << 24;
}

void FillNames(SLevelTerrainBlock& t)
{
    t.arrTexturesSet.SetSize(0);
    for (int i = 0; i < GROUND_LAYERS; ++i)
        t.arrTexturesSet.Add(CSStringA(GROUND_NAMES[i < 4 ? i : 0]));
    for (int i = 0; i < GRASS_TEXTURES; ++i)
        t.arrTexturesSet.Add(CSStringA("Terrain\\GrassBlades.dds"));
    for (int i = 0; i < LIQUID_TEXTURES; ++i)
        t.arrTexturesSet.Add(CSStringA("Terrain\\Lava.dds"));
    for (int i = 0; i < STAMP_SLOTS; ++i)
        t.arrTexturesSet.Add(CSStringA(""));
}

bool WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& arrFile)
{
    FILE* pFile = std::fopen(path.string().c_str(), "wb");
    if (!pFile)
        return false;
    const bool bOk = std::fwrite(arrFile.data(), 1, arrFile.size(), pFile) == arrFile.size();
    return std::fclose(pFile) == 0 && bOk;
}

bool WriteTexture(const std::filesystem::path& path, int nWidth, int nHeight,
                  const std::function<uint32_t(int, int)>& pfnTexel)
{
    return WriteFileBytes(path, BuildTexelDds(nWidth, nHeight, pfnTexel));
}

// A tiling ground texture: the base colour varied by two octaves of noise that wrap at 64 texels.
uint32_t Ground(int x, int y, int nSalt, int r, int g, int b)
{
    const float n = 0.65f * SmoothNoise(float(x % 64) / 8.0f, float(y % 64) / 8.0f, nSalt, 8) +
                    0.35f * Hash(x, y, nSalt + 1);
    const float k = 0.7f + 0.6f * n;
    return 0xFF000000u | uint32_t(std::min(255.0f, float(r) * k)) << 16 | uint32_t(std::min(255.0f, float(g) * k)) << 8 |
           uint32_t(std::min(255.0f, float(b) * k));
}

// Four grass pictures side by side: blades rising from the bottom edge, transparent between them.
uint32_t GrassBlade(int x, int y)
{
    const int nPicture = x / 32, u = x % 32;
    const float fTop = 4.0f + 20.0f * Hash(u / 3, nPicture, 11);
    const bool bBlade = (u % 3) != 2 && float(y) > fTop;
    const int g = 110 + int(80 * Hash(u, nPicture, 12)) + (32 - y) * 2;
    return bBlade ? 0xFF000000u | uint32_t(40 + nPicture * 10) << 16 | uint32_t(std::min(g, 255)) << 8 | 30u : 0u;
}

// The colour of a global sample seen from afar: grass, dirt, rock and sand mixed by the blend word, lit a
// little by the slope towards the sun.
uint32_t FarGroundColor(int gx, int gy)
{
    const uint32_t nBlend = BlendWord(gx, gy);
    const float fDirt = float((nBlend >> 8) & 0xFF) / 255.0f, fRock = float((nBlend >> 16) & 0xFF) / 255.0f,
                fSand = float(nBlend >> 24) / 255.0f;
    const float fGrass = std::max(0.0f, 1.0f - fDirt - fRock - fSand);
    const float fSlope = float(int(Altitude(gx + 1, gy)) - int(Altitude(gx - 1, gy))) / 60.0f;
    const float k = std::clamp(0.9f - fSlope, 0.6f, 1.2f);
    const float r = (70 * fGrass + 120 * fDirt + 130 * fRock + 190 * fSand) * k;
    const float g = (120 * fGrass + 90 * fDirt + 125 * fRock + 170 * fSand) * k;
    const float b = (50 * fGrass + 60 * fDirt + 120 * fRock + 120 * fSand) * k;
    return 0xFF000000u | uint32_t(std::min(r, 255.0f)) << 16 | uint32_t(std::min(g, 255.0f)) << 8 |
           uint32_t(std::min(b, 255.0f));
}

// The texture a piece of nSamples x nSamples samples is seen by from afar; false with its path in strError.
bool WriteFarTexture(const std::filesystem::path& texture, int nSamples, const SDemoDistantPiece& piece,
                     std::string& strError)
{
    if (WriteTexture(texture, nSamples, nSamples, [&piece](int x, int y) {
            return FarGroundColor(piece.nSampleX + x, piece.nSampleY + y);
        }))
        return true;
    strError = texture.string();
    return false;
}

} // namespace

const SDemoDistantPiece* GetDemoDistantPieces(int& nCount)
{
    // 16 x 16-cell levels around the two demo levels (64 x 32 samples from the origin), in global samples.
    static const SDemoDistantPiece s_arrPieces[] = {
        {"Distant\\Far0.lnd", -64, -64}, {"Distant\\Far1.lnd", 0, -64},  {"Distant\\Far2.lnd", 64, -64},
        {"Distant\\Far3.lnd", -64, 0},   {"Distant\\Far4.lnd", 64, 0},   {"Distant\\Far5.lnd", 0, 32},
        {"Distant\\Far6.lnd", -64, 64},  {"Distant\\Far7.lnd", 64, 64},
    };
    nCount = int(std::size(s_arrPieces));
    return s_arrPieces;
}

bool WriteDemoDistantLand(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder(strDataFolder);
    std::error_code error;
    std::filesystem::create_directories(folder / "Distant", error);
    std::filesystem::create_directories(folder / "textures" / "DLandTextures", error);
    std::filesystem::create_directories(folder / "textures" / "system", error);
    int nCount = 0;
    const SDemoDistantPiece* pPieces = GetDemoDistantPieces(nCount);
    for (int i = 0; i < nCount; ++i) {
        const SDemoDistantPiece& piece = pPieces[i];
        CLevelFileBuilder builder(DEMO_DISTANT_CELLS, DEMO_DISTANT_CELLS);
        SculptDemoTerrain(builder, DEMO_DISTANT_CELLS, DEMO_DISTANT_CELLS, piece.nSampleX, piece.nSampleY, false);
        const std::string strTitle = std::string(piece.szName).substr(std::string(piece.szName).rfind('\\') + 1);
        const std::filesystem::path level = folder / "Distant" / strTitle;
        const std::filesystem::path texture = folder / "textures" / "DLandTextures" / (strTitle + ".dds");
        const int nSamples = 4 * DEMO_DISTANT_CELLS;
        if (!builder.WriteFile(level.string().c_str(), 6)) {
            strError = level.string();
            return false;
        }
        if (!WriteFarTexture(texture, nSamples, piece, strError))
            return false;
    }
    // The two demo levels (8 x 8 cells) are drawn from afar too, beyond the ground around the hero (their
    // map pictures are drawn with the levels themselves).
    static const SDemoDistantPiece s_arrLevels[] = {{"West.lnd", 0, 0}, {"East.lnd", 32, 0}};
    for (const SDemoDistantPiece& level : s_arrLevels) {
        const std::string strName(level.szName);
        if (!WriteFarTexture(folder / "textures" / "DLandTextures" / (strName + ".dds"), 4 * 8, level, strError))
            return false;
    }
    const std::filesystem::path detail = folder / "textures" / "system" / "dland.dds";
    if (!WriteTexture(detail, 64, 64, [](int x, int y) { return Ground(x, y, 41, 128, 128, 128); })) {
        strError = detail.string();
        return false;
    }
    return true;
}

void SculptDemoTerrain(CLevelFileBuilder& builder, int W, int H, int nOriginX, int nOriginY, bool bLava)
{
    SLevelTerrainBlock& t = builder.Terrain();
    for (int sy = 0; sy < 4 * H; ++sy) {
        for (int sx = 0; sx < 4 * W; ++sx)
            t.arrAltitudes.At(sx, sy) = Altitude(nOriginX + sx, nOriginY + sy);
    }
    for (int i = 0; i < t.arrAltitudesRight.GetCount(); ++i)
        t.arrAltitudesRight[i] = Altitude(nOriginX + 4 * W, nOriginY + i);
    for (int i = 0; i < t.arrAltitudesBottom.GetCount(); ++i)
        t.arrAltitudesBottom[i] = Altitude(nOriginX + i, nOriginY + 4 * H);

    // One 17 x 17 block of blend words per big node, repeating its right and bottom edge.
    const int nBlendWidth = 4 * W + 4 * W / 16, nBlendHeight = 4 * H + 4 * H / 16;
    t.arrTexturesAlpha.SetSize(nBlendWidth, nBlendHeight);
    t.arrTexturesAlpha.Fill(0u);
    for (int by = 0; by < H / 4; ++by) {
        for (int bx = 0; bx < W / 4; ++bx) {
            for (int r = 0; r <= 16; ++r) {
                for (int c = 0; c <= 16; ++c) {
                    const int x = 17 * bx + c, y = 17 * by + r;
                    if (x < nBlendWidth && y < nBlendHeight)
                        t.arrTexturesAlpha.At(x, y) = BlendWord(nOriginX + 16 * bx + c, nOriginY + 16 * by + r);
                }
            }
            t.arrTextures.At(bx, by) = 0x03020100u;
        }
    }
    FillNames(t);

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            c_LAVATINFO& grass = t.arrGrasses.At(x, y);
            grass = c_LAVATINFO{};
            const bool bPool = bLava && x >= W / 2 - 1 && x < W / 2 + 1 && y >= H / 2 - 1 && y < H / 2 + 2;
            if (bPool) {
                grass.nFlag = 1;
                grass.nKind1 = 1;
                const uint8_t arrBytes[8] = {0, 255, 70, 0, 255, 210, 40, 64};
                std::copy(arrBytes, arrBytes + 8, grass.anBytes);
                grass.fWeight1 = 0.05f;
            } else if (Hash(x, y + nOriginY, nOriginX) < 0.8f) {
                grass.nKind1 = 1;
                grass.fWeight1 = 0.6f + 0.4f * Hash(x, y, 5);
            }
        }
    }
}

bool WriteDemoTerrainTextures(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "textures" / "Terrain";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    struct STexture {
        const char* szName;
        int nWidth, nHeight;
        uint32_t (*pfnTexel)(int, int);
    };
    const STexture arrTextures[] = {
        {"Grass.dds", 64, 64, [](int x, int y) { return Ground(x, y, 20, 78, 128, 52); }},
        {"Dirt.dds", 64, 64, [](int x, int y) { return Ground(x, y, 30, 120, 92, 60); }},
        {"Rock.dds", 64, 64, [](int x, int y) { return Ground(x, y, 40, 128, 126, 120); }},
        {"Sand.dds", 64, 64, [](int x, int y) { return Ground(x, y, 50, 196, 178, 128); }},
        {"GrassBlades.dds", 128, 32, GrassBlade},
        {"Lava.dds", 64, 64, [](int x, int y) { return Ground(x, y, 60, 230, 90, 20); }},
    };
    for (const STexture& texture : arrTextures) {
        const std::filesystem::path path = folder / texture.szName;
        if (!WriteTexture(path, texture.nWidth, texture.nHeight, texture.pfnTexel)) {
            strError = path.string();
            return false;
        }
    }
    return true;
}

namespace {

// Cloud cover of a tiling 128 x 128 texture: grey noise, thin where it is low.
uint32_t Clouds(int x, int y, int nSalt)
{
    float n = 0.0f, fWeight = 0.5f;
    for (int nOctave = 0, nCells = 4; nOctave < 4; ++nOctave, nCells *= 2, fWeight *= 0.5f)
        n += fWeight * SmoothNoise(float(x) * float(nCells) / 128.0f, float(y) * float(nCells) / 128.0f, nSalt + nOctave,
                                   nCells);
    const uint8_t c = Byte((n - 0.45f) * 2.2f);
    return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | c;
}

// A bright disc with a soft rim, of the given colour.
uint32_t Disc(int x, int y, uint32_t nColour)
{
    const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
    const float f = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
    const float a = std::min(1.0f, f * 3.0f) * f;
    const auto channel = [&](int nShift) { return uint32_t(Byte(a * float((nColour >> nShift) & 0xFF) / 255.0f)) << nShift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

uint32_t Stars(int x, int y)
{
    const float h = Hash(x, y, 91);
    const uint8_t c = h > 0.985f ? Byte((h - 0.985f) * 66.0f) : 0;
    return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | c;
}

} // namespace

bool WriteDemoSkyTextures(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "textures";
    std::error_code error;
    std::filesystem::create_directories(folder / "Sky", error);
    std::filesystem::create_directories(folder / "stars", error);
    struct STexture {
        const char* szName;
        int nEdge;
        uint32_t (*pfnTexel)(int, int);
    };
    const STexture arrTextures[] = {
        {"Sky/Sun.dds", 64, [](int x, int y) { return Disc(x, y, 0xFFF2C0); }},
        {"Sky/Moon.dds", 64, [](int x, int y) { return Disc(x, y, 0xB0B8C8); }},
        {"Sky/Clouds1.dds", 128, [](int x, int y) { return Clouds(x, y, 11); }},
        {"Sky/Clouds2.dds", 128, [](int x, int y) { return Clouds(x, y, 23); }},
        {"stars/stars.dds", 128, Stars},
        {"stars/smap.dds", 64, [](int x, int y) { return Clouds(x, y, 37); }},
    };
    for (const STexture& texture : arrTextures) {
        const std::filesystem::path path = folder / texture.szName;
        if (!WriteTexture(path, texture.nEdge, texture.nEdge, texture.pfnTexel)) {
            strError = path.string();
            return false;
        }
    }
    return true;
}

bool WriteDemoEdgeMaskSource(const std::string& strDataFolder, std::string& strError)
{
    // Eight 32 x 32 edge masks in an 8-bit grey bitmap: each mask darkens towards one of the eight
    // neighbours (k even: the lower half, k odd: the upper half; column k / 2), with noise on its rim.
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "Liquids";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::vector<uint32_t> arrPalette(256);
    for (uint32_t i = 0; i < 256; ++i)
        arrPalette[i] = i << 16 | i << 8 | i;
    std::vector<uint32_t> arrPixels(128 * 64);
    const int arrDirections[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int k = (x / 32) * 2 + (y < 32 ? 1 : 0);
            const float u = (float(x % 32) - 15.5f) / 16.0f, v = (float(y % 32) - 15.5f) / 16.0f;
            const float fToward = u * float(arrDirections[k][0]) + v * float(arrDirections[k][1]);
            const float f = 1.0f - std::clamp((fToward - 0.3f) * 1.6f, 0.0f, 1.0f) + 0.15f * (Hash(x, y, 5) - 0.5f);
            arrPixels[size_t(y) * 128 + size_t(x)] = Byte(f);
        }
    }
    SBmpLayout layout;
    layout.nWidth = 128;
    layout.nHeight = 64;
    layout.nBits = 8;
    const std::vector<uint8_t> arrFile = BuildBmp(layout, arrPixels.data(), arrPalette);
    const std::filesystem::path path = folder / "LavaMaskSource.bmp";
    const bool bWritten = WriteFileBytes(path, arrFile);
    if (!bWritten)
        strError = path.string();
    return bWritten;
}

namespace {

// A fir seen from the side: a dark green cone over a brown trunk, transparent around it.
uint32_t Fir(int x, int y)
{
    const float u = (float(x) - 31.5f) / 32.0f, v = float(y) / 128.0f;
    if (v > 0.88f)
        return std::fabs(u) < 0.08f ? 0xFF5A3A1Eu : 0u;
    const float fHalf = 0.1f + 0.85f * v - 0.12f * std::fmod(v * 5.0f, 1.0f);
    if (std::fabs(u) > fHalf)
        return 0u;
    const uint8_t g = Byte(0.3f + 0.25f * Hash(x, y, 17));
    return 0xFF000000u | uint32_t(g / 3) << 16 | uint32_t(g) << 8 | uint32_t(g / 4);
}

// A light shaft: warm light brightest along the middle and at its start, gone at its end.
uint32_t Shaft(int x, int y)
{
    const float u = (float(x) - 15.5f) / 16.0f, v = float(y) / 64.0f;
    const float a = std::clamp(1.0f - u * u, 0.0f, 1.0f) * (1.0f - v);
    return uint32_t(Byte(a * 0.8f)) << 24 | 0xFFE8B0u;
}

// A light's footprint on the ground: white at the middle, fading to black at the rim (omni lights, and
// the glow of lava); a spot's is harder-edged.
uint32_t Footprint(int x, int y, float fPower)
{
    const float u = (float(x) - 31.5f) / 32.0f, v = (float(y) - 31.5f) / 32.0f;
    const uint8_t c = Byte(std::pow(std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f), fPower));
    return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | c;
}

// The weapon trail's shape: strongest along the blade's middle (v 0.5), soft at its tip and hilt, and a
// little stronger towards the newer end of each segment (u 1).
uint32_t TrailShape(int x, int y)
{
    const float u = (float(x) + 0.5f) / 32.0f, v = (float(y) + 0.5f) / 32.0f;
    const float a = std::clamp(1.0f - std::pow(2.0f * v - 1.0f, 2.0f), 0.0f, 1.0f) * (0.7f + 0.3f * u);
    return uint32_t(Byte(a)) << 24 | 0xFFFFFFu;
}

// The sun flares' images, added to the picture: a soft warm glow, and a thin ring with a faint inside.
uint32_t FlareGlow(int x, int y)
{
    const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
    const float g = a * a;
    return 0xFF000000u | uint32_t(Byte(g)) << 16 | uint32_t(Byte(g * 0.9f)) << 8 | uint32_t(Byte(g * 0.7f));
}

uint32_t FlareRing(int x, int y)
{
    const float dx = (float(x) - 31.5f) / 32.0f, dy = (float(y) - 31.5f) / 32.0f;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float g = std::clamp(1.0f - std::fabs(r - 0.8f) * 8.0f, 0.0f, 1.0f) * 0.6f + (r < 0.8f ? 0.08f : 0.0f);
    return 0xFF000000u | uint32_t(Byte(g * 0.7f)) << 16 | uint32_t(Byte(g * 0.85f)) << 8 | uint32_t(Byte(g));
}

uint32_t GreyNoise(int x, int y)
{
    const uint8_t c = Byte(0.5f + 0.5f * (Hash(x, y, 29) - 0.5f));
    return 0xFF000000u | uint32_t(c) << 16 | uint32_t(c) << 8 | c;
}

} // namespace

bool WriteDemoSpriteTextures(const std::string& strDataFolder, std::string& strError)
{
    const std::filesystem::path folder = std::filesystem::path(strDataFolder) / "textures";
    struct STexture {
        const char* szName;
        int nWidth, nHeight;
        uint32_t (*pfnTexel)(int, int);
    };
    const STexture arrTextures[] = {
        {"Trees/Fir.dds", 64, 128, Fir},
        {"Lights/Shaft.dds", 32, 64, Shaft},
        {"System/pencil.dds", 64, 64, GreyNoise},
        {"system/noise.dds", 64, 64, GreyNoise},
        {"system/omni.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 1.5f); }},
        {"system/spot.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 0.5f); }},
        {"system/lava.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 0.7f); }},
        // The soft light that vegetation lays on the ground under it.
        {"system/amap.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 2.0f); }},
        {"system/lightcone.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 1.0f); }},
        // The materials' light noise and the shore bands the water and the lava blend in at their borders.
        {"system/lnoise.dds", 64, 64, GreyNoise},
        {"system/wborder.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 1.2f); }},
        {"system/lborder.dds", 64, 64, [](int x, int y) { return Footprint(x, y, 0.9f); }},
        {"system/ttex.dds", 32, 32, TrailShape},
        // The skin character models show until a look names their own: a warm tone with a faint grain.
        {"hs_texture_default.dds", 32, 32, [](int x, int y) {
             const uint32_t nGrain = GreyNoise(x, y) & 0x0F;
             return 0xFF000000u | (0xC8u + nGrain) << 16 | (0x96u + nGrain) << 8 | (0x78u + nGrain);
         }},
        // What stands in for a picture the data lacks (the cursors and selections of the interface layer).
        {"system/defaulttexture.dds", 16, 16, [](int x, int y) { return (x / 4 + y / 4) % 2 ? 0xFF808080u : 0xFFB0B0B0u; }},
        {"Sun_Moon/FlareGlow.dds", 64, 64, FlareGlow},
        {"Sun_Moon/FlareRing.dds", 64, 64, FlareRing},
        {"ForceFields/lightning.dds", 64, 64, GreyNoise},
        {"ForceFields/rust.dds", 64, 64, GreyNoise},
        {"ForceFields/rust_bump.dds", 64, 64, GreyNoise},
        {"Interface/DemoPanels.dds", DEMO_PANEL_TEXTURE_WIDTH, DEMO_PANEL_TEXTURE_HEIGHT, DemoPanelTexel},
        {"Interface/MapMask.dds", DEMO_MAP_MASK_SIDE, DEMO_MAP_MASK_SIDE, DemoMapMaskTexel},
        {"Interface/ComboArrow.dds", DEMO_COMBO_ARROW_SIDE, DEMO_COMBO_ARROW_SIDE, DemoComboArrowTexel},
        {"Interface/Bkg/BkgSlideShow0.dds", DEMO_SLIDE_WIDTH, DEMO_SLIDE_HEIGHT, [](int x, int y) { return DemoSlideTexel(0, x, y); }},
        {"Interface/Bkg/BkgSlideShow1.dds", DEMO_SLIDE_WIDTH, DEMO_SLIDE_HEIGHT, [](int x, int y) { return DemoSlideTexel(1, x, y); }},
        {"Interface/Bkg/BkgFrontEnd.dds", DEMO_SLIDE_WIDTH, DEMO_SLIDE_HEIGHT, DemoFrontEndTexel},
    };
    for (const STexture& texture : arrTextures) {
        const std::filesystem::path path = folder / texture.szName;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (!WriteTexture(path, texture.nWidth, texture.nHeight, texture.pfnTexel)) {
            strError = path.string();
            return false;
        }
    }
    // The force fields' reflection: a pale blue cube map.
    SDdsLayout cube;
    cube.nWidth = cube.nHeight = 8;
    cube.bCube = true;
    const std::vector<uint8_t> arrCube = BuildSolidDds(cube, 0xFF9DB8D8);
    const std::filesystem::path cubePath = folder / "ForceFields" / "cube_reflection.dds";
    const bool bWritten = WriteFileBytes(cubePath, arrCube);
    if (!bWritten)
        strError = cubePath.string();
    return bWritten;
}
