/*
 * Turns a level's ground heights into the bytes of its .phx file and holds the arithmetic that
 * places a fragment in it. BuildPhxFile checks the ground, reserves the directory, then cuts,
 * cooks, compresses and appends one fragment after another, filling in each entry on the way. One
 * fragment that fails to cook or pack leaves the whole result empty.
 */
#include "physiclib/Wraper/TerrainSoupFile.h"

#include <zlib.h>

#include <algorithm>

#include "physiclib/Wraper/WorldScale.h"
#include "platform/io/LittleEndian.h"
#include "platform/physics/CookedShape.h"

namespace {

// The fragment's samples as a grid of triangles, two to a sample cell, in physics units from the
// level's origin.
SCookedShapeData FragmentMesh(const SPhxGround& ground, int nCol, int nRow)
{
    SCookedShapeData data;
    data.eKind = ECookedKind::TriangleMesh;
    const int nPerFragment = PHX_FRAGMENT_UNITS / ground.nSpacing;
    const int x0 = nCol * nPerFragment, y0 = nRow * nPerFragment;
    // Neighbouring fragments both hold the samples of their common edge, so no gap opens between
    // them: at spacing 64 the first takes samples 0 to 64 and the next 64 to 128.
    const int x1 = std::min(x0 + nPerFragment, ground.nSamples - 1);
    const int y1 = std::min(y0 + nPerFragment, ground.nSamples - 1);
    if (x1 <= x0 || y1 <= y0)
        return data;
    const int nColumns = x1 - x0 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float fHeight = ground.arrHeights[size_t(y) * size_t(ground.nSamples) + size_t(x)];
            data.mesh.arrPoints.insert(data.mesh.arrPoints.end(),
                                       {float(x * ground.nSpacing) * PHYSICS_PER_WORLD,
                                        float(y * ground.nSpacing) * PHYSICS_PER_WORLD,
                                        (fHeight - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD});
        }
    for (int y = 0; y < y1 - y0; ++y)
        for (int x = 0; x < x1 - x0; ++x) {
            // Indices count within this fragment's own points, hence nColumns and not the ground's
            // width. Both triangles share the diagonal a-d and run counterclockwise seen from +z.
            const uint32_t a = uint32_t(y * nColumns + x), b = a + 1, c = a + uint32_t(nColumns), d = c + 1;
            data.mesh.arrIndices.insert(data.mesh.arrIndices.end(), {a, b, d, a, d, c});
        }
    return data;
}

bool Deflate(const std::vector<uint8_t>& arrIn, std::vector<uint8_t>& arrOut)
{
    // nSize goes in as the room available and comes back as the bytes written, to which the second
    // resize cuts the buffer.
    uLongf nSize = compressBound(uLong(arrIn.size()));
    arrOut.resize(nSize);
    if (compress2(arrOut.data(), &nSize, arrIn.data(), uLong(arrIn.size()), 9) != Z_OK)
        return false;
    arrOut.resize(nSize);
    return true;
}

} // namespace

int GetPhxFragmentsPerSide(int nLevelSize)
{
    return std::max(1, (nLevelSize + PHX_FRAGMENT_UNITS - 1) / PHX_FRAGMENT_UNITS);
}

int GetPhxEntryIndex(int nCol, int nRow, int nLevelSize)
{
    const int n = GetPhxFragmentsPerSide(nLevelSize);
    return std::clamp(nCol + nRow * n, 0, n * n - 1);
}

std::string GetPhxFileName(const char* szLevelName)
{
    return std::string("levels\\physic\\") + (szLevelName ? szLevelName : "") + ".phx";
}

std::vector<uint8_t> BuildPhxFile(const SPhxGround& ground)
{
    const int n = GetPhxFragmentsPerSide(ground.nLevelSize);
    // The spacing is tested first because the later terms divide by it. It must divide 4096 so
    // that fragment edges fall on samples.
    if (ground.nSpacing <= 0 || PHX_FRAGMENT_UNITS % ground.nSpacing != 0 || n * n > PHX_MAX_ENTRIES ||
        ground.nSamples != ground.nLevelSize / ground.nSpacing + 1 ||
        ground.arrHeights.size() != size_t(ground.nSamples) * size_t(ground.nSamples))
        return {};
    std::vector<uint8_t> arrFile(8 + size_t(n * n) * PHX_ENTRY_SIZE);
    std::copy_n("PHYX", PHX_MAGIC_SIZE, arrFile.begin());
    StoreLE32(&arrFile[4], uint32_t(n * n));
    const size_t nDataStart = arrFile.size();
    for (int nIndex = 0; nIndex < n * n; ++nIndex) {
        const std::vector<uint8_t> arrCooked = CookShape(FragmentMesh(ground, nIndex % n, nIndex / n));
        std::vector<uint8_t> arrPacked;
        if (arrCooked.empty() || !Deflate(arrCooked, arrPacked))
            return {};
        // Taken anew for each entry, as the insert below can move the vector's storage. The offset
        // is stored before that insert, so it is where the packed bytes will start: 0 for the
        // first.
        uint8_t* pEntry = &arrFile[8 + size_t(nIndex) * PHX_ENTRY_SIZE];
        StoreLE32(pEntry, uint32_t(nIndex));
        StoreLE32(pEntry + 4, uint32_t(arrFile.size() - nDataStart));
        StoreLE32(pEntry + 8, uint32_t(arrPacked.size()));
        StoreLE32(pEntry + 12, uint32_t(arrCooked.size()));
        arrFile.insert(arrFile.end(), arrPacked.begin(), arrPacked.end());
    }
    return arrFile;
}
