/*
 * Paints a level's map from above and writes it as a DDS file. Each pixel is turned into a world
 * point, which is then looked up on three grids of different fineness: terrain samples,
 * passability cells and whole squares. Shaded ground comes first, and water, lava, impassable
 * cells and roofs replace it in that order. A view object wraps the level's terrain and does the
 * table lookups, clamping only the sample coordinates.
 */
#include "tools/lib/DemoLevelMaps.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "tools/lib/DdsWriter.h"
#include "tools/lib/LevelWriter.h"

namespace {

// A square of 256 world units holds 4 samples a side, 64 units apart, and 8 passability cells a
// side, 32 units each.
constexpr int SAMPLES_PER_SQUARE = 4;
constexpr int PASSABLE_CELLS_PER_SQUARE = 8;
constexpr int WORLD_UNITS_PER_SQUARE = 256;
constexpr uint16_t NO_WATER = 0xFFFF;

struct SColour {
    float r, g, b;
};

SColour Mix(const SColour& a, const SColour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Same name as the colour version, so that Bilinear can blend heights and colours with one body.
float Mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

uint32_t Texel(const SColour& c)
{
    // Clamping comes before the conversion because lit or blended colours can leave the byte
    // range: sand's red, 205 * 1.25 = 256.25, becomes 255.
    const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 255.0f)); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// What the map reads of a level: its samples, blend words, water, lava and passability.
class CLevelView {
public:
    // Keeps a reference to the level's terrain, so the level must outlive the view. The width
    // serves as the size in both directions.
    explicit CLevelView(CLevelFileBuilder& level) : m_t(level.Terrain()), m_nSquares(level.Header().m_nWidth) {}

    int Squares() const { return m_nSquares; }

    float Altitude(int sx, int sy) const
    {
        // Interpolation asks for neighbours beyond the border, such as sample -1 or n; they repeat
        // the outermost sample.
        const int n = SAMPLES_PER_SQUARE * m_nSquares;
        sx = std::clamp(sx, 0, n - 1);
        sy = std::clamp(sy, 0, n - 1);
        // Only the low 15 bits count as height, so a height is never negative.
        return float(m_t.arrAltitudes.At(sx, sy) & 0x7FFFu);
    }

    // The ground's colour at a sample: grass, dirt, rock and sand by the sample's blend word.
    SColour Ground(int sx, int sy) const
    {
        const int n = SAMPLES_PER_SQUARE * m_nSquares;
        sx = std::clamp(sx, 0, n - 1);
        sy = std::clamp(sy, 0, n - 1);
        // One 17 x 17 block of blend words per 16 samples, its last row and column repeating the next block's
        // first; a sample beyond the table is grass.
        const int bx = sx + sx / 16, by = sy + sy / 16;
        // Sample 15 reads word 15 but sample 16 reads word 17, stepping over the repeated word 16;
        // sample 32 reads word 34.
        const bool bInside = bx < m_t.arrTexturesAlpha.GetWidth() && by < m_t.arrTexturesAlpha.GetHeight() &&
                             !m_t.arrTexturesAlpha.IsEmpty();
        const uint32_t nBlend = bInside ? m_t.arrTexturesAlpha.At(bx, by) : 0u;
        const float fDirt = float((nBlend >> 8) & 0xFF) / 255.0f, fRock = float((nBlend >> 16) & 0xFF) / 255.0f,
                    fSand = float(nBlend >> 24) / 255.0f;
        // Grass takes what the other three weights leave, and the word's low byte is not read. For
        // 0x00008000 dirt gets 128 / 255, about 0.5, and grass the rest.
        const float fGrass = std::max(0.0f, 1.0f - fDirt - fRock - fSand);
        return {88 * fGrass + 150 * fDirt + 140 * fRock + 205 * fSand, 140 * fGrass + 112 * fDirt + 136 * fRock + 186 * fSand,
                62 * fGrass + 74 * fDirt + 128 * fRock + 132 * fSand};
    }

    // The surface of the pool over a square, or 0 where none lies.
    float WaterSurface(int x, int y) const
    {
        const uint16_t nPool = m_t.arrWater.At(x, y);
        // The 0 returned here can never lie above the ground, so the caller's comparison needs no
        // separate test for a missing pool.
        if (nPool == NO_WATER || nPool >= m_t.arrWaterPools.GetSize())
            return 0.0f;
        return float(m_t.arrWaterPools[nPool].m_nDepth);
    }

    bool IsLava(int x, int y) const { return m_t.arrGrasses.At(x, y).nFlag == 1; }

    bool IsImpassable(int cx, int cy) const { return m_t.arrPassableTerrain.Get(cx, cy) == 0; }

private:
    SLevelTerrainBlock& m_t;
    int m_nSquares;
};

// A value between the four samples around a point given in samples.
template <typename F>
auto Bilinear(float fx, float fy, const F& fnAt)
{
    // Rounding down matters left of sample 0: -0.25 gives x0 = -1 and tx = 0.75, where a plain
    // cast would give 0 and a negative weight.
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float tx = fx - float(x0), ty = fy - float(y0);
    const auto top = Mix(fnAt(x0, y0), fnAt(x0 + 1, y0), tx);
    const auto bottom = Mix(fnAt(x0, y0 + 1), fnAt(x0 + 1, y0 + 1), tx);
    return Mix(top, bottom, ty);
}

// The ground at a pixel, lit from the north-west by its slope so that hills and hollows show.
SColour GroundPixel(const CLevelView& view, float fx, float fy)
{
    const SColour ground = Bilinear(fx, fy, [&view](int x, int y) { return view.Ground(x, y); });
    const auto height = [&view](int x, int y) { return view.Altitude(x, y); };
    // Height half a sample to the south-east minus height half a sample to the north-west: ground
    // rising to the south-east faces the light. A rise of 10 already reaches the brightest factor,
    // 1.25, and a fall of 12 the darkest, 0.7.
    const float fSlope = Bilinear(fx + 0.5f, fy + 0.5f, height) - Bilinear(fx - 0.5f, fy - 0.5f, height);
    const float k = std::clamp(1.0f + fSlope / 40.0f, 0.7f, 1.25f);
    return {ground.r * k, ground.g * k, ground.b * k};
}

bool InRoof(const SDemoMapRoof& roof, int wx, int wy)
{
    // The far edges are excluded, so roofs that adjoin share no point.
    return wx >= roof.nX - roof.nHalfWidth && wx < roof.nX + roof.nHalfWidth && wy >= roof.nY - roof.nHalfDepth &&
           wy < roof.nY + roof.nHalfDepth;
}

// A roof seen from above: red tiles in rows, a darker ridge along the middle and a dark eave round it.
SColour RoofPixel(const SDemoMapRoof& roof, int wx, int wy)
{
    // Expects a point that passed InRoof; the distance is then 0 or more, and the eave is the
    // outer 16 world units.
    const int nEdge = std::min({wx - (roof.nX - roof.nHalfWidth), roof.nX + roof.nHalfWidth - 1 - wx,
                                wy - (roof.nY - roof.nHalfDepth), roof.nY + roof.nHalfDepth - 1 - wy});
    if (nEdge < 16)
        return {70, 40, 30};
    if (std::abs(wy - roof.nY) < 12)
        return {120, 52, 38};
    // The offset keeps the dividend positive for points up to 4096 units before the middle.
    // Without it, division rounding towards zero would merge the rows on both sides of the middle
    // into one of double height.
    const float fRow = (((wy - roof.nY + 4096) / 24) % 2) ? 0.9f : 1.0f;
    return {176 * fRow, 78 * fRow, 56 * fRow};
}

} // namespace

std::vector<uint32_t> DrawDemoLevelMap(CLevelFileBuilder& level, const std::vector<SDemoMapRoof>& arrRoofs)
{
    const CLevelView view(level);
    const int nSide = view.Squares() * DEMO_MAP_PIXELS_PER_SQUARE;
    const float fUnitsPerPixel = float(WORLD_UNITS_PER_SQUARE) / float(DEMO_MAP_PIXELS_PER_SQUARE);
    std::vector<uint32_t> arrTexels(size_t(nSide) * size_t(nSide));
    for (int py = 0; py < nSide; ++py) {
        for (int px = 0; px < nSide; ++px) {
            // The pixel's centre lies strictly inside the map, so the square and cell indexes
            // below stay in range without clamping.
            const int wx = int((float(px) + 0.5f) * fUnitsPerPixel), wy = int((float(py) + 0.5f) * fUnitsPerPixel);
            const int nSquareX = wx / WORLD_UNITS_PER_SQUARE, nSquareY = wy / WORLD_UNITS_PER_SQUARE;
            // World units to samples: wx = 96 gives 1.5, halfway between samples 1 and 2.
            const float fx = float(wx) * SAMPLES_PER_SQUARE / WORLD_UNITS_PER_SQUARE;
            const float fy = float(wy) * SAMPLES_PER_SQUARE / WORLD_UNITS_PER_SQUARE;
            SColour colour = GroundPixel(view, fx, fy);
            const float fSurface = view.WaterSurface(nSquareX, nSquareY);
            const float fGround = Bilinear(fx, fy, [&view](int x, int y) { return view.Altitude(x, y); });
            // Water darkens with depth up to 30 units: at a depth of 15 the colour is halfway,
            // {50, 100, 175}.
            if (fSurface > fGround)
                colour = Mix(SColour{70, 130, 200}, SColour{30, 70, 150}, std::clamp((fSurface - fGround) / 30.0f, 0.0f, 1.0f));
            if (view.IsLava(nSquareX, nSquareY))
                colour = ((wx / 16 + wy / 24) % 3) ? SColour{235, 96, 24} : SColour{255, 190, 60};
            const int nCell = WORLD_UNITS_PER_SQUARE / PASSABLE_CELLS_PER_SQUARE;
            // Cells are finer than squares, so wx = 300 lies in cell 9 but in square 1. Impassable
            // cells are painted over lava and water too.
            if (view.IsImpassable(wx / nCell, wy / nCell))
                colour = ((wx / 16 + wy / 16) % 2) ? SColour{150, 148, 140} : SColour{112, 110, 104};
            // Where roofs overlap, the later one in the list shows.
            for (const SDemoMapRoof& roof : arrRoofs)
                if (InRoof(roof, wx, wy))
                    colour = RoofPixel(roof, wx, wy);
            arrTexels[size_t(py) * size_t(nSide) + size_t(px)] = Texel(colour);
        }
    }
    return arrTexels;
}

namespace {

bool WriteTexels(const std::filesystem::path& path, int nWidth, int nHeight, const std::vector<uint32_t>& arrTexels,
                 std::string& strError)
{
    const std::vector<uint8_t> arrFile = BuildTexelDds(
        nWidth, nHeight, [&](int x, int y) { return arrTexels[size_t(y) * size_t(nWidth) + size_t(x)]; });
    // A folder that could not be made shows up below as a stream that is not good.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrFile.data()), std::streamsize(arrFile.size()));
    if (!file.good())
        strError = path.string();
    return file.good();
}

} // namespace

bool WriteDemoLevelMap(const std::filesystem::path& path, CLevelFileBuilder& level,
                       const std::vector<SDemoMapRoof>& arrRoofs, std::string& strError)
{
    // Must equal the side DrawDemoLevelMap computes, since WriteTexels indexes the texels by this
    // width.
    const int nSide = level.Header().m_nWidth * DEMO_MAP_PIXELS_PER_SQUARE;
    return WriteTexels(path, nSide, nSide, DrawDemoLevelMap(level, arrRoofs), strError);
}
