/*
 * Loads the positions and triangle indices of one mesh node from a parser section and answers
 * nearest-hit ray queries on them. The constructor opens the section, and Read fills the points
 * and indices only after its checks have passed, so a rejected node keeps empty arrays. Transform
 * moves the points in place and rebuilds the box, which RayCast tests before it walks the
 * triangles.
 */
#include "3dengineex/MeshManager/TemporaryMesh.h"

#include "3dengineex/D3DInterface/LinesAndBitmaps.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Parser/Parser.h"

#include <cstring>

namespace {

constexpr int PACKED_STATIC_SIZE = 32;
constexpr int STATIC_SIZE = 36;
// A 16-bit index reaches 0 to 65535, so further vertices could not be addressed.
constexpr int MAX_VERTICES = 65536;

}  // namespace

c_MESH_TEMPORARY::c_MESH_TEMPORARY(c_PARSER& parser, int nSection)
{
    if (!parser.BeginSection(nSection)) {
        REPORT_ERROR(nullptr);
        return;
    }
    Read(parser);
    // Reached after the early returns inside Read too, so the parser's sections stay balanced.
    parser.EndSection();
}

void c_MESH_TEMPORARY::Read(c_PARSER& parser)
{
    c_PARSER::GetCSString(&parser, "Name", m_strName, 0);
    parser.GetBool("NotWalkable", &m_bNotWalkable, 0);
    int32_t bSkinned = 0;
    parser.GetBool("Skinned", &bSkinned, 1);
    parser.GetInt("SelfID", &m_nSelfID, 0);
    parser.GetInt("BonesByName", &m_bBonesByName, 0);
    if (bSkinned) {
        REPORT_ERROR("Skinned mesh unexpected as PhysXLOD in file [%s]", parser.GetFileName());
        return;
    }
    int32_t nFaces = 0, nVertices = 0, nFormat = 0;
    parser.GetInt("NumFaces", &nFaces, 1);
    parser.GetInt("NumVertexes", &nVertices, 1);
    parser.GetInt("VertexFormat", &nFormat, 0);
    if (nFaces <= 0 || nVertices <= 0 || nVertices > MAX_VERTICES) {
        REPORT_ERROR("Bad face or vertex count (%i, %i) in [%s] !", nFaces, nVertices, parser.GetFileName());
        return;
    }
    const int nStride = nFormat != 0 ? STATIC_SIZE : PACKED_STATIC_SIZE;
    std::vector<uint8_t> arrVertices(size_t(nVertices) * size_t(nStride), 0);
    // NumFaces counts indices, not triangles: 36 means 36 two-byte values, which RayCast walks as
    // 12 triangles.
    std::vector<uint16_t> arrIndices(size_t(nFaces), 0);
    parser.GetData("Vertexes", arrVertices.data(), int(arrVertices.size()), 1);
    parser.GetData("Faces", arrIndices.data(), nFaces * 2, 1);
    for (uint16_t nIndex : arrIndices) {
        if (nIndex >= nVertices) {
            REPORT_ERROR("Face index %i beyond %i vertices in [%s] !", int(nIndex), nVertices, parser.GetFileName());
            return;
        }
    }
    ResetBox();
    m_arrPoints.resize(size_t(nVertices));
    for (int i = 0; i < nVertices; ++i) {
        c_VECTOR& vPoint = m_arrPoints[size_t(i)];
        // The position is the first 12 bytes of a vertex with either stride; the rest is skipped.
        std::memcpy(&vPoint, &arrVertices[size_t(i) * size_t(nStride)], 12);
        vPoint.w = 0.0f;
        MergeBoundingBox(m_box, SBoundingBox{vPoint, vPoint});
    }
    m_arrIndices.swap(arrIndices);
}

void c_MESH_TEMPORARY::ResetBox()
{
    // The low corner starts above the high one, so the first merged point sets both.
    m_box = {{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
}

// Works on the current points, so a second call adds its matrix to the first.
bool c_MESH_TEMPORARY::Transform(const c_MATRIX& m)
{
    if (m_bNotWalkable || m_arrPoints.empty())
        return false;
    ResetBox();
    for (c_VECTOR& p : m_arrPoints) {
        const c_VECTOR v = p;
        p = {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
             v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
             v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2], 0.0f};
        MergeBoundingBox(m_box, SBoundingBox{p, p});
    }
    return true;
}

float c_MESH_TEMPORARY::RayCast(const SRay& ray) const
{
    if (m_bNotWalkable || m_arrPoints.empty() || !RayHitsBox(ray, m_box))
        return -1.0f;
    float fBest = -1.0f;
    for (size_t i = 0; i + 2 < m_arrIndices.size(); i += 3) {
        const float t = IntersectRayTriangle(&m_arrPoints[m_arrIndices[i]].x, &m_arrPoints[m_arrIndices[i + 1]].x,
                                             &m_arrPoints[m_arrIndices[i + 2]].x, ray);
        // A negative fBest means no hit so far; results of 7, -1 and 3 leave 3.
        if (t >= 0.0f && (fBest < 0.0f || t <= fBest))
            fBest = t;
    }
    return fBest;
}
