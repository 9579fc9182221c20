/*
 * Turns the 4 x 4 height samples of a small terrain cell into grass vertices and stamp draws. Both
 * builders follow the same path: a record from the shared random table decides whether a place is
 * filled, shifts it sideways and varies its look, and the terrain gives the height there. Records
 * are picked by cell and sample position, not by call order, which keeps placement stable from
 * frame to frame. FillTerrainRandomTable has to run before either builder, since an unfilled table
 * holds only zeros. Camera distance lowers the density or weight that the records are compared
 * with.
 */
#include "3dengineex/Level/TerrainGrass.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/Level/LevelManager.h"
#include "3dengineex/Level/LevelTerrain.h"
#include "3dengineex/Level/TerrainSettings.h"
#include "3dengineex/MeshManager/Object.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Matrix.h"

#include <Imath/half.h>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Must stay a power of two, because GetTerrainRandomRecord wraps its indices with TABLE_SIZE - 1
// as a bit mask.
constexpr int TABLE_SIZE = 64;
STerrainRandomRecord s_arrRandom[TABLE_SIZE * TABLE_SIZE];

// One offset pair for each of the 8 blade places of a sample. A cell thus has at most 4 * 4 * 8 =
// 128 blades, or 512 vertices, which is exactly GRASS_MAX_CELL_VERTICES; more places need a larger
// limit.
const int GRASS_DX[8] = {0, 10, 7, 30, 21, 11, 13, 17};
const int GRASS_DY[8] = {0, 17, 8, 21, 15, 18, 19, 12};
const int STAMP_DX[16] = {0, 10, 7, 30, 21, 11, 13, 17, 0, 17, 8, 21, 14, 18, 19, 12};
const int STAMP_DY[16] = {0, 17, 8, 21, 15, 18, 19, 12, 3, 10, 5, 30, 21, 11, 1, 17};
// Weights below this place nothing.
constexpr float STAMP_MIN_WEIGHT = 0.0001f;
// Stamp sizes vary by up to a third either way.
constexpr float STAMP_SCALE_VARIATION = 0.33f;

uint16_t Half(float f)
{
    return Imath::half(f).bits();
}

// The altitude lookup takes the row first, so sy and sx change places here.
float SampleHeight(const c_LEVEL_TERRAIN& terrain, int sx, int sy)
{
    return TerrainHeightOfSample(terrain.GetAltitudeSample(sy, sx));
}

// Light of the slope around a sample (the sample kept 4 inside the grid) under the sun.
float SlopeLight(const c_LEVEL_TERRAIN& terrain, int sx, int sy, const c_VECTOR& vSun, float fSlope)
{
    // With 100 samples the range is 4 to 95, so the reads 4 further on end at sample 99. The inner
    // max keeps the upper bound from falling below the lower one on a small grid, which std::clamp
    // does not allow.
    sx = std::clamp(sx, 4, std::max(terrain.m_nSamplesX - 5, 4));
    sy = std::clamp(sy, 4, std::max(terrain.m_nSamplesY - 5, 4));
    // The height differences across 8 samples form an unnormalised normal; level ground gives (0,
    // 0, 1).
    float n[3] = {(SampleHeight(terrain, sx - 4, sy) - SampleHeight(terrain, sx + 4, sy)) * fSlope,
                  (SampleHeight(terrain, sx, sy - 4) - SampleHeight(terrain, sx, sy + 4)) * fSlope, 1.0f};
    const float fInv = 1.0f / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return std::max((n[0] * vSun.x + n[1] * vSun.y + n[2] * vSun.z) * fInv, 0.0f);
}

// The density factor of a cell at the camera's distance: 1 up to the near distance, 0 from the far
// distance plus one unit on.
float DistanceFade(const c_LEVEL_TERRAIN_NODE_SMALL& node, const c_VECTOR& vCamera, float fNear, float fFar)
{
    const SBoundingBox box = node.GetWorldBox();
    const float dx = (box.vMin.x + box.vMax.x) * 0.5f - vCamera.x;
    const float dy = (box.vMin.y + box.vMax.y) * 0.5f - vCamera.y;
    const float dz = (box.vMin.z + box.vMax.z) * 0.5f - vCamera.z;
    // The extra unit keeps the divisor at 1 or more even when far is not beyond near. With near 50
    // and far 149 the range is 100, so a cell at distance 100 gets a factor of 0.5.
    const float fRange = std::max(fFar - fNear, 0.0f) + 1.0f;
    const float t = std::min((std::sqrt(dx * dx + dy * dy + dz * dz) - fNear) / fRange, 1.0f);
    // Closer than the near distance t is negative, and the min holds the factor at 1.
    return std::min(1.0f - t, 1.0f);
}

uint32_t ColourWord(const c_VECTOR& v)
{
    // x goes into the lowest byte and fractions are cut off: (1, 0.5, 0) gives 0x7FFF. Components
    // must lie in 0 to 1, as a larger one would spill into the next byte.
    return uint32_t(v.x * 255.0f) | uint32_t(v.y * 255.0f) << 8 | uint32_t(v.z * 255.0f) << 16;
}

} // namespace

void FillTerrainRandomTable()
{
    uint32_t nState = 1;
    const auto next = [&nState] {
        // The unsigned state wraps at 32 bits by design. From seed 1 the first state is 2745024,
        // and its upper bits give 41.
        nState = nState * 214013u + 2531011u;
        return int((nState >> 16) & 0x7FFF);
    };
    for (STerrainRandomRecord& record : s_arrRandom) {
        // x, y and z run from about -1 to 1, while w keeps the raw 0 to 32767. The order of the
        // four draws is part of the result; changing it would move the grass and stamps
        // everywhere.
        record.x = float(next() - 16383) / 16383.5f;
        record.y = float(next() - 16383) / 16383.5f;
        record.z = float(next() - 16383) / 16383.5f;
        record.w = next();
    }
}

const STerrainRandomRecord& GetTerrainRandomRecord(int a, int b)
{
    // The mask repeats the table every 64 entries in both directions, so index 70 reads entry 6
    // and -1 reads entry 63.
    return s_arrRandom[(a & (TABLE_SIZE - 1)) * TABLE_SIZE + (b & (TABLE_SIZE - 1))];
}

int BuildGrassBlades(const c_LEVEL_TERRAIN_NODE_SMALL& node, SGrassVertex* pOut, float fDensity, int nSeed,
                     const c_VECTOR& vCamera)
{
    // Blades are collected here and copied out in one go. The array is static, so two calls must
    // not run at the same time.
    static SGrassVertex s_arrScratch[GRASS_MAX_CELL_VERTICES];
    const c_LEVEL_TERRAIN& terrain = *node.m_pTerrain;
    const STerrainSettings& settings = TerrainSettings();

    // Grass has gone at the detail distance, which the player's detail option sets.
    fDensity *= DistanceFade(node, vCamera, settings.GrassNear, EngineSettings().m_fDetailFadeEnd);

    uint32_t nFume = 0;
    uint16_t arrWaterFog[4] = {};
    if (node.m_bHasWater) {
        c_VECTOR vColour{}, vParams{};
        node.GetWater(vColour, vParams);
        nFume = ColourWord(vColour) & 0xFFFFFF;
        arrWaterFog[0] = Half(vParams.x);
        arrWaterFog[1] = Half(vParams.y);
    }
    // A fog top of -1 means no fog, and both fog values then stay zero. Otherwise a top of 300
    // over a bottom of 100 stores a factor of 0.005.
    if (node.m_fFogTop != -1.0f) {
        arrWaterFog[2] = Half(1.0f / (node.m_fFogTop - node.m_fFogBottom));
        arrWaterFog[3] = Half(node.m_fFogBottom);
    }
    // One record serves the whole cell, so its blades share a brightness. The upper clamp means
    // variation can only darken: with a variation of 0.4, x = -0.5 gives 0.8 and x = 0.5 gives 1.
    const float fBrightness =
        std::clamp(GetTerrainRandomRecord(4 * node.m_nCol, 4 * node.m_nRow).x * settings.GrassBrightnessVariation + 1.0f,
                   0.3f, 1.0f);
    nFume |= uint32_t(fBrightness * 255.0f) << 24;

    // Used when there is no level manager. Pointing straight down, it makes SlopeLight return 0
    // for any slope.
    c_VECTOR vSun{0.0f, 0.0f, -1.0f, 0.0f};
    if (GetLevelManager())
        vSun = *GetSunDirection();
    else
        REPORT_ERROR(nullptr);

    const float fOriginX = terrain.m_mWorld.m[3][0], fOriginY = terrain.m_mWorld.m[3][1];
    int nVertices = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const int sx = 4 * node.m_nCol + j, sy = 4 * node.m_nRow + i;
            const float fLight = SlopeLight(terrain, sx, sy, vSun, settings.GrassSlopeScale);
            for (int k = 0; k < 8; ++k) {
                // nSeed shifts both indices, so the second layer reads other records and its
                // blades do not land on those of the first.
                const STerrainRandomRecord& rec =
                    GetTerrainRandomRecord(GRASS_DX[k] + j + 4 * node.m_nCol + nSeed, GRASS_DY[k] + i + 4 * node.m_nRow + nSeed);
                // z is mapped to a threshold from about 0 to 1, so a density of 0.25 keeps roughly
                // a quarter of the places. Each place keeps its threshold, so fading grass thins
                // out blade by blade without the rest moving.
                if (!(fDensity > rec.z * 0.5f + 0.5f))
                    continue;
                const float x = 10.0f * float(sx) + rec.x * settings.GrassSpread;
                const float y = 10.0f * float(sy) + rec.y * settings.GrassSpread;
                const float z = terrain.GetHeightBilinear(x, y);
                // The top byte is cleared because the corner number is packed there.
                const uint32_t nColour = terrain.GetSampleColor(int(x * 0.1f), int(y * 0.1f)) & 0xFFFFFF;
                // Records at or above the threshold take one of four quarter steps: w = 10 gives
                // 10 % 4 = 2, so 0.5.
                const float fVariant = rec.w < settings.GrassVariantThreshold ? 0.0f : float(rec.w % 4) * 0.25f;
                // The four vertices of a blade share one position and differ only in the corner
                // number, from which the quad has to be spread when drawn.
                for (uint32_t nCorner = 0; nCorner < 4; ++nCorner) {
                    SGrassVertex& v = s_arrScratch[nVertices++];
                    v = {x + fOriginX, y + fOriginY, z, nColour | nCorner << 24, nFume, {}, {Half(fVariant), Half(fLight)}};
                    std::memcpy(v.arrWaterFog, arrWaterFog, sizeof(arrWaterFog));
                }
            }
        }
    }
    std::memcpy(static_cast<void*>(pOut), s_arrScratch, sizeof(SGrassVertex) * size_t(nVertices));
    return nVertices;
}

void c_LEVEL_TERRAIN_NODE_SMALL::BuildStampInstances(const c_VECTOR& vCamera) const
{
    // A non-const reference, because the capped stamp count is written back to the shared
    // settings.
    STerrainSettings& settings = TerrainSettings();
    if (settings.StampsPerSample <= 0)
        return;
    // The offset tables hold 16 places per sample.
    settings.StampsPerSample = std::min(settings.StampsPerSample, 16);
    const float fFade = DistanceFade(*this, vCamera, settings.StampNear, settings.StampFar);
    const c_MATRIX& mWorld = m_pTerrain->m_mWorld;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int s = 0; s < 16; ++s) {
                const float fWeight = m_afStampWeights[s] * fFade;
                c_OBJECT* pMesh = m_pTerrain->m_apStampMeshes[s];
                if (fWeight < STAMP_MIN_WEIGHT || !pMesh)
                    continue;
                for (int k = 0; k < settings.StampsPerSample; ++k) {
                    // The record does not depend on the stamp kind s, so two kinds with enough
                    // weight on a cell use the same places.
                    const STerrainRandomRecord& rec =
                        GetTerrainRandomRecord(STAMP_DX[k] + j + 4 * m_nCol, STAMP_DY[k] + i + 4 * m_nRow);
                    if (!(fWeight > rec.z * 0.5f + 0.5f))
                        continue;
                    const float x = 10.0f * float(4 * m_nCol + j) + rec.x * settings.StampSpread;
                    const float y = 10.0f * float(4 * m_nRow + i) + rec.y * settings.StampSpread;
                    // w = 0 gives a scale of 0.67 and w = 32767 gives 1.33.
                    const float fScale = (float(rec.w) / 32767.0f - 0.5f) * 2.0f * STAMP_SCALE_VARIATION + 1.0f;
                    c_MATRIX mInstance = IDENTITY_MATRIX;
                    mInstance.m[0][0] = mInstance.m[1][1] = mInstance.m[2][2] = fScale;
                    mInstance.m[3][0] = x + mWorld.m[3][0];
                    mInstance.m[3][1] = y + mWorld.m[3][1];
                    // The height is looked up in terrain coordinates; the world offset is added
                    // only afterwards.
                    mInstance.m[3][2] = m_pTerrain->GetHeightBilinear(x, y) + mWorld.m[3][2];
                    pMesh->RenderStamp(mInstance);
                }
            }
        }
    }
}
