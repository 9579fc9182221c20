/*
 * Builds a flat-shaded mesh with hidden quads between neighbouring triangles, and stores it as
 * little-endian words. BuildShadowVolumeMesh first copies each usable triangle and notes its
 * directed edges, then pairs opposite edges to add the quads, so the second pass needs the
 * complete edge map. A closed box of 12 triangles and 18 edges gives 36 vertices and 36 + 18 * 6 =
 * 144 indices.
 */
#include "tools/lib/ShadowCacheWriter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>

namespace {

constexpr uint32_t STATIC_SHADOW_MAGIC = 0x00F6668F;

using Point = std::array<float, 3>;

Point Sub(const Point& a, const Point& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point Cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const Point& a, const Point& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Positions that meet along an edge are the same floats in the generated meshes: compared exactly.
using EdgeKey = std::pair<Point, Point>;

void AppendLittleEndian(std::vector<uint8_t>& arrBytes, uint32_t nValue)
{
    for (int i = 0; i < 4; ++i)
        arrBytes.push_back(uint8_t(nValue >> (8 * i)));
}

} // namespace

SShadowVolumeMesh BuildShadowVolumeMesh(const std::vector<float>& arrPositions, const std::vector<uint16_t>& arrIndices)
{
    SShadowVolumeMesh mesh;
    const size_t nPoints = arrPositions.size() / 3;
    if (nPoints == 0)
        return mesh;
    // The centre is the mean of the positions, where a repeated position counts each time. In a
    // convex mesh it still lies inside, which is what the facing test needs.
    Point centre{0, 0, 0};
    for (size_t i = 0; i < nPoints; ++i) {
        for (int k = 0; k < 3; ++k)
            centre[size_t(k)] += arrPositions[i * 3 + size_t(k)] / float(nPoints);
    }
    // Directed edge (a, b) of a triangle -> the output vertices at a and b.
    std::map<EdgeKey, std::pair<uint32_t, uint32_t>> edges;
    for (size_t t = 0; t + 2 < arrIndices.size(); t += 3) {
        std::array<Point, 3> p;
        for (int k = 0; k < 3; ++k) {
            const size_t n = arrIndices[t + size_t(k)];
            // One index out of range discards the whole mesh, including the triangles already
            // added.
            if (n >= nPoints)
                return {};
            p[size_t(k)] = {arrPositions[n * 3], arrPositions[n * 3 + 1], arrPositions[n * 3 + 2]};
        }
        Point normal = Cross(Sub(p[1], p[0]), Sub(p[2], p[0]));
        const float fLength = std::sqrt(Dot(normal, normal));
        // A triangle without area has no direction to normalise. It adds no vertices and no edges,
        // so its neighbours find no twin there.
        if (fLength <= 0.0f)
            continue;
        const Point middle{(p[0][0] + p[1][0] + p[2][0]) / 3, (p[0][1] + p[1][1] + p[2][1]) / 3,
                           (p[0][2] + p[1][2] + p[2][2]) / 3};
        // A normal pointing towards the centre means the winding is inward. Swapping two corners
        // reverses the winding, and negating the normal keeps it in step without a second cross
        // product.
        if (Dot(normal, Sub(middle, centre)) < 0.0f) {
            std::swap(p[1], p[2]);
            normal = {-normal[0], -normal[1], -normal[2]};
        }
        const uint32_t nFirst = uint32_t(mesh.arrVertices.size() / 6);
        for (const Point& q : p)
            mesh.arrVertices.insert(mesh.arrVertices.end(), {q[0], q[1], q[2], normal[0] / fLength,
                                                             normal[1] / fLength, normal[2] / fLength});
        for (uint32_t k = 0; k < 3; ++k) {
            mesh.arrIndices.push_back(nFirst + k);
            // Two neighbours with matching winding run along their shared edge in opposite
            // directions, so each has its own key. A repeated directed edge replaces the earlier
            // entry.
            edges[{p[k], p[(k + 1) % 3]}] = {nFirst + k, nFirst + (k + 1) % 3};
        }
    }
    for (const auto& [key, ends] : edges) {
        // Each inner edge once: from the side whose first point sorts lower.
        const auto twin = edges.find({key.second, key.first});
        if (twin == edges.end() || !(key.first < key.second))
            continue;
        const auto [a1, b1] = ends;
        // The twin is stored from b to a, so its pair unpacks in that order. The quad runs b1 to
        // a1 and a2 to b2, against both triangles' own edges, which keeps the winding consistent
        // across the seam.
        const auto [b2, a2] = twin->second;
        mesh.arrIndices.insert(mesh.arrIndices.end(), {b1, a1, a2, b1, a2, b2});
    }
    return mesh;
}

std::string ShadowCacheFileName(const std::string& strObjectPath, int nSection)
{
    // "Models/Crate.vdf" with section 0 becomes "$CACHE_!Models!Crate.vdf_0.shd": the separators
    // are replaced after joining, so the prefix's own slash changes too.
    std::string strName = "$CACHE_/" + strObjectPath + "_" + std::to_string(nSection) + ".shd";
    for (char& c : strName) {
        if (c == '/' || c == '\\' || c == ':')
            c = '!';
    }
    return strName;
}

bool WriteShadowCacheFile(const std::string& strPath, const SShadowVolumeMesh& mesh)
{
    std::vector<uint8_t> arrBytes;
    AppendLittleEndian(arrBytes, STATIC_SHADOW_MAGIC);
    AppendLittleEndian(arrBytes, uint32_t(mesh.arrIndices.size()));
    AppendLittleEndian(arrBytes, uint32_t(mesh.arrVertices.size() / 6));
    AppendLittleEndian(arrBytes, 0);
    for (float f : mesh.arrVertices) {
        uint32_t nBits = 0;
        static_assert(sizeof(nBits) == sizeof(f));
        std::memcpy(&nBits, &f, sizeof(f));
        AppendLittleEndian(arrBytes, nBits);
    }
    for (uint32_t n : mesh.arrIndices)
        AppendLittleEndian(arrBytes, n);
    // If the file cannot be opened, the stream is already in a failed state, the write does
    // nothing and the result is false.
    std::ofstream file(strPath, std::ios::binary);
    file.write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
    return bool(file);
}
