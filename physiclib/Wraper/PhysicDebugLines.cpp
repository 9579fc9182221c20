/*
 * Turns simple shapes into coloured line segments and collects them in one static vertex list
 * until the frame's draw call passes them to the installed sink and empties the list. The shape
 * functions check that the library is started, move their points through the given matrix and end
 * in the same line helper. The sphere's points are built once and reused. Positions appended by
 * the mesh function go to lists of their own, which the draw call does not touch.
 */
#include "physiclib/Wraper/PhysicDebugLines.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Array.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"

#include <cmath>

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr int CYLINDER_POINTS = 25;
// 15 degrees in radians: 24 steps make the full circle, so the last of the 25 points falls on the
// first and closes the outline.
constexpr float CYLINDER_STEP = 0.2617994f;

CSArray<SPhysicsDebugVertex> s_arrVertices;
CSArray<c_VECTOR> s_arrSphere;
CSArray<c_VECTOR> s_arrMeshPositions;
CSArray<int32_t> s_arrMeshNumbers;
PhysicsDebugLineSinkFn s_pfnSink = nullptr;

bool IsReady()
{
    if (IsPhysicsStarted())
        return true;
    REPORT_ERROR(nullptr);
    return false;
}

void PushLine(const c_VECTOR& a, const c_VECTOR& b, uint32_t nColour)
{
    // Vertices are added in pairs, which keeps the list's count even, as a sink that draws two per
    // segment needs.
    s_arrVertices.Add({a.x, a.y, a.z, nColour});
    s_arrVertices.Add({b.x, b.y, b.z, nColour});
}

void PushTriangle(const c_VECTOR& a, const c_VECTOR& b, const c_VECTOR& c, uint32_t nColour)
{
    PushLine(a, b, nColour);
    PushLine(b, c, nColour);
    PushLine(c, a, nColour);
}

c_VECTOR Normalised(const c_VECTOR& v)
{
    // The vector must not have zero length. Midpoints of the icosahedron's edges meet this,
    // because the two ends of an edge are never opposite each other.
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / fLength, v.y / fLength, v.z / fLength, 0.0f};
}

c_VECTOR Midpoint(const c_VECTOR& a, const c_VECTOR& b)
{
    return Normalised({a.x + b.x, a.y + b.y, a.z + b.z, 0.0f});
}

// An icosahedron whose faces are split once at their edge midpoints, pushed out to the unit sphere.
void BuildDebugSphere()
{
    // A squared plus B squared is 1 (0.2764 + 0.7236), so the twelve corners already lie on the
    // unit sphere and only the midpoints need normalising.
    constexpr float A = 0.5257311f, B = 0.8506508f;
    const c_VECTOR v[12] = {{-A, 0, B, 0}, {A, 0, B, 0},  {-A, 0, -B, 0}, {A, 0, -B, 0}, {0, B, A, 0},  {0, B, -A, 0},
                            {0, -B, A, 0}, {0, -B, -A, 0}, {B, A, 0, 0},   {-B, A, 0, 0}, {B, -A, 0, 0}, {-B, -A, 0, 0}};
    constexpr int FACES[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                                  {5, 3, 8},  {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                                  {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
    for (const auto& face : FACES) {
        const c_VECTOR &a = v[face[0]], &b = v[face[1]], &c = v[face[2]];
        const c_VECTOR ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
        // Four triangles: one at each of the corners a, b and c, then the middle one. The 20 faces
        // give 80 triangles, or 240 points in the list.
        for (const c_VECTOR& p : {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca})
            s_arrSphere.Add(p);
    }
}

} // namespace

void SetPhysicsDebugLineSink(PhysicsDebugLineSinkFn pfnSink)
{
    s_pfnSink = pfnSink;
}

void AddDebugLine(const c_VECTOR& a, const c_VECTOR& b, uint32_t nColour)
{
    if (IsReady())
        PushLine(a, b, nColour);
}

void DrawDebugLineTransformed(const c_VECTOR& a, const c_MATRIX& matrix, uint32_t nColour, const c_VECTOR& b)
{
    if (IsReady())
        PushLine(MatrixTransformPoint(matrix, a), MatrixTransformPoint(matrix, b), nColour);
}

// The third corner comes first in the parameters, ahead of the colour; the outline still runs from
// a to b to c.
void DrawDebugTriangle(const c_VECTOR& c, uint32_t nColour, const c_VECTOR& a, const c_VECTOR& b)
{
    if (IsReady())
        PushTriangle(a, b, c, nColour);
}

void DrawDebugCross(const c_VECTOR& point, float fSize)
{
    if (!IsReady())
        return;
    const c_VECTOR& p = point;
    PushLine({p.x - fSize, p.y, p.z, 0}, {p.x + fSize, p.y, p.z, 0}, WHITE);
    PushLine({p.x, p.y - fSize, p.z, 0}, {p.x, p.y + fSize, p.z, 0}, WHITE);
    PushLine({p.x, p.y, p.z - fSize, 0}, {p.x, p.y, p.z + fSize, 0}, WHITE);
}

void DrawDebugBox(const c_MATRIX& matrix, uint32_t nColour)
{
    if (!IsReady())
        return;
    c_VECTOR corners[8];
    // Bits 0, 1 and 2 of the corner number choose the side on x, y and z: corner 5 is (0.5, -0.5,
    // 0.5).
    for (int i = 0; i < 8; ++i)
        corners[i] = MatrixTransformPoint(matrix, {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1});
    // Corners joined where their numbers differ in one bit: the twelve edges.
    for (int i = 0; i < 8; ++i)
        for (int nBit = 1; nBit < 8; nBit <<= 1)
            if (!(i & nBit))
                PushLine(corners[i], corners[i | nBit], nColour);
}

void DrawDebugSphere(uint32_t nColour, const c_MATRIX& matrix)
{
    if (!IsReady())
        return;
    if (s_arrSphere.IsEmpty())
        BuildDebugSphere();
    for (int i = 0; i + 2 < s_arrSphere.GetSize(); i += 3)
        PushTriangle(MatrixTransformPoint(matrix, s_arrSphere[i]), MatrixTransformPoint(matrix, s_arrSphere[i + 1]),
                     MatrixTransformPoint(matrix, s_arrSphere[i + 2]), nColour);
}

void DrawDebugCylinder(uint32_t nColour, const c_MATRIX& matrix, int bCaps, int bYAxis)
{
    if (!IsReady())
        return;
    const auto point = [&](float fAngle, float fAxis) {
        const float u = std::cos(fAngle), v = std::sin(fAngle);
        return MatrixTransformPoint(matrix, bYAxis ? c_VECTOR{u, fAxis, v, 1} : c_VECTOR{u, v, fAxis, 1});
    };
    // Top and bottom points alternate; every run of three is one triangle of the side.
    c_VECTOR strip[2 * CYLINDER_POINTS];
    for (int i = 0; i < CYLINDER_POINTS; ++i) {
        strip[2 * i] = point(float(i) * CYLINDER_STEP, 0.5f);
        strip[2 * i + 1] = point(float(i) * CYLINDER_STEP, -0.5f);
    }
    // 50 points give 48 triangles, two for each of the 24 side faces.
    for (int i = 0; i + 2 < 2 * CYLINDER_POINTS; ++i)
        PushTriangle(strip[i], strip[i + 1], strip[i + 2], nColour);
    if (!bCaps)
        return;
    for (int nEnd = 0; nEnd < 2; ++nEnd) {
        const c_VECTOR centre = MatrixTransformPoint(matrix, bYAxis ? c_VECTOR{0, nEnd ? -0.5f : 0.5f, 0, 1}
                                                              : c_VECTOR{0, 0, nEnd ? -0.5f : 0.5f, 1});
        // Even entries of the strip are the +0.5 end and odd ones the -0.5 end, so nEnd picks the
        // points that belong to its centre.
        for (int i = 0; i < CYLINDER_POINTS; ++i)
            PushLine(centre, strip[2 * i + nEnd], nColour);
    }
}

void DrawDebugTriangles(int nIndices, uint32_t nColour, const c_MATRIX& matrix, const float* pPoints,
                        const uint32_t* pIndices)
{
    if (!IsReady())
        return;
    const auto point = [&](uint32_t n) {
        return MatrixTransformPoint(matrix, {pPoints[3 * n], pPoints[3 * n + 1], pPoints[3 * n + 2], 1});
    };
    for (int i = 0; i + 2 < nIndices; i += 3)
        PushTriangle(point(pIndices[i]), point(pIndices[i + 1]), point(pIndices[i + 2]), nColour);
}

void DrawPhysicsDebugLines()
{
    if (!IsReady() || s_arrVertices.IsEmpty())
        return;
    if (s_pfnSink)
        s_pfnSink(s_arrVertices.GetData(), s_arrVertices.GetSize());
    // Emptied even without a sink, so lines do not pile up from frame to frame.
    s_arrVertices.SetSize(0, -1, false);
}

int GetPhysicsDebugVertexCount()
{
    return s_arrVertices.GetSize();
}

const SPhysicsDebugVertex* GetPhysicsDebugVertices()
{
    return s_arrVertices.GetData();
}

void AppendDebugMesh(const void* pVertexBase, const uint16_t* pIndices, int nIndices)
{
    if (!IsReady())
        return;
    s_arrMeshPositions.SetGrowBy(16);
    s_arrMeshNumbers.SetGrowBy(16);
    const auto* pBytes = static_cast<const uint8_t*>(pVertexBase);
    for (int i = 0; i < nIndices; ++i) {
        const auto* pPoint = reinterpret_cast<const float*>(pBytes + size_t(pIndices[i]) * sizeof(SPhysicsDebugVertex));
        // Taken before the position is added, so it is that position's place in the list. Indices
        // 7, 7 on empty lists store the same point twice, numbered 0 and 1.
        s_arrMeshNumbers.Add(s_arrMeshPositions.GetSize());
        s_arrMeshPositions.Add({pPoint[0], pPoint[1], pPoint[2], 0});
    }
}

int GetDebugMeshPositionCount()
{
    return s_arrMeshPositions.GetSize();
}

void FreePhysicsDebugLines()
{
    s_arrVertices.RemoveAll();
    // DrawDebugSphere fills this list whenever it finds it empty, so the sphere comes back on its
    // next use.
    s_arrSphere.RemoveAll();
    s_arrMeshPositions.RemoveAll();
    s_arrMeshNumbers.RemoveAll();
}
