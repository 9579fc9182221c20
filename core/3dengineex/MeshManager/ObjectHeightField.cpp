// Height fields of objects: vertical rays cast at every cell corner against the object's walkable
// geometry (its physics level, or its meshes of the highest detail level number it has).
#include "3dengineex/MeshManager/Object.h"

#include "3dengineex/MeshManager/TemporaryMesh.h"
#include "3dengineex/Renderer/GeometryHelpers.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/Parser/Parser.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Lies outside the drawn levels 0 to 2, so a physics mesh cannot match nLevel when the drawn
// meshes are used.
constexpr int NODE_LOD_PHYSICS = 3;
// Grid bounds beyond this many cells from the origin are refused: they could not be converted to
// integers, and no grid that large could be allocated anyway.
constexpr double MAX_GRID_COORDINATE = 1e9;
// In world units, whatever the cell size: the four rays sample nearly the same point, so one can
// still hit where another slips through a seam between triangles.
constexpr float FOUR_RAY_OFFSET = 0.01f;

using TemporaryMeshes = std::vector<std::unique_ptr<c_MESH_TEMPORARY>>;

int ReadNodeInt(c_PARSER& parser, const char* szKey, int nDefault, int bRequired)
{
    // Starts at the default, which is what the caller gets when the key yields nothing; for "Type"
    // that is -1, which matches no node type.
    int32_t nValue = nDefault;
    parser.GetInt(szKey, &nValue, bRequired);
    return nValue;
}

// The walkable meshes of the file: its physics level when it has one, else its non-skinned meshes of
// level nLevel; each moved by the placing matrix.
TemporaryMeshes ReadWalkableMeshes(c_PARSER& parser, bool bPhysicsLevel, int nLevel, const c_MATRIX& mPlacing,
                                   SBoundingBox& box, bool& bFound)
{
    TemporaryMeshes arrMeshes;
    // Sections are numbered without gaps, so the first missing number ends the file. One that
    // cannot be entered is reported and passed over.
    for (int i = 0; parser.HasSection(i); ++i) {
        if (!parser.BeginSection(i)) {
            REPORT_ERROR(nullptr);
            continue;
        }
        const int nNodeLevel = ReadNodeInt(parser, "LODLevel", 0, 0);
        const int nType = ReadNodeInt(parser, "Type", -1, 1);
        int32_t bSkinned = 0;
        parser.GetBool("Skinned", &bSkinned, 0);
        parser.EndSection();
        // Skinned meshes are left out only on the drawn levels; on the physics level the level
        // number alone decides.
        const bool bWanted = bPhysicsLevel ? nNodeLevel == NODE_LOD_PHYSICS : (nNodeLevel == nLevel && !bSkinned);
        if (nType != NODE_MESH || !bWanted)
            continue;
        auto pMesh = std::make_unique<c_MESH_TEMPORARY>(parser, i);
        // Only a mesh whose Transform succeeds widens the box and sets bFound, and without bFound
        // the caller builds no grid.
        if (pMesh->Transform(mPlacing)) {
            MergeBoundingBox(box, pMesh->GetBox());
            bFound = true;
        }
        arrMeshes.push_back(std::move(pMesh));
    }
    return arrMeshes;
}

// Nearest hit distance over the rays and meshes, -1 for none.
float NearestHit(const TemporaryMeshes& arrMeshes, const SRay* pRays, int nRays)
{
    // -1 means no hit yet, so the first hit is taken whatever its distance. As the caller starts
    // all rays at one height, the nearest hit is the highest surface.
    float fBest = -1.0f;
    for (int r = 0; r < nRays; ++r) {
        for (const auto& pMesh : arrMeshes) {
            const float d = pMesh->RayCast(pRays[r]);
            if (d >= 0.0f && (fBest < 0.0f || d < fBest))
                fBest = d;
        }
    }
    return fBest;
}

}  // namespace

int c_OBJECT_GEOMETRY::BuildHeightField(float fCellSize, float, const c_MATRIX* pPlacing, int bFourRays)
{
    WaitUntilLoaded();
    if (m_bCharacter) {
        REPORT_ERROR("Unsupported object type !");
        return 0;
    }
    // The old grid goes before the remaining checks, so a build refused from here on leaves the
    // object with no grid, not a stale one.
    FreeHeightField();
    // A cell size of 0 or less (or not a number) would give no grid step: the cells never end.
    if (!(fCellSize > 0.0f) || !std::isfinite(fCellSize)) {
        REPORT_ERROR("Height field cell size %g of [%s] refused !", double(fCellSize), m_strFileName.c_str());
        return 0;
    }
    if (PathEndsWithNoCase(m_strFileName.c_str(), ".3ds")) {
        REPORT_ERROR("Unsupported filetype for this operation !");
        return 0;
    }
    std::unique_ptr<c_PARSER> pParser(CreateBinaryReadParser(m_strPath.c_str(), nullptr));
    if (!pParser)
        return 0;
    const c_MATRIX mPlacing = pPlacing ? *pPlacing : MathTables().mIdentity;
    // Starts inside out, so the first merged mesh sets every bound; it is meaningless until bFound
    // is set.
    SBoundingBox box{{1e8f, 1e8f, 1e8f, 1e8f}, {-1e8f, -1e8f, -1e8f, -1e8f}};
    bool bFound = false;
    const int nLevel = m_arrLevelPresent[2] ? 2 : m_arrLevelPresent[1] ? 1 : 0;
    const TemporaryMeshes arrMeshes = ReadWalkableMeshes(*pParser, m_bPhysicsLevel != 0, nLevel, mPlacing, box, bFound);
    pParser.reset();
    if (!bFound)
        return 0;

    // One cell of margin is added here and two more in the bounds below, which absorbs the
    // truncation toward zero in the integer casts. With x from 0 to 100 and a cell size of 2, the
    // box becomes -2 to 102 and the columns run from -3 to 52, 56 in all.
    const float s = fCellSize;
    box.vMin = {box.vMin.x - s, box.vMin.y - s, box.vMin.z - s, box.vMin.w};
    box.vMax = {box.vMax.x + s, box.vMax.y + s, box.vMax.z + s, box.vMax.w};
    const float k = 1.0f / s;
    const double arrBounds[4] = {double(box.vMin.x * k - 2.0f), double(box.vMin.y * k - 2.0f),
                                 double(box.vMax.x * k + 2.0f), double(box.vMax.y * k + 2.0f)};
    for (double fBound : arrBounds) {
        // Written as a negated comparison so that NaN is refused too. It has to precede the casts,
        // since converting an out-of-range value to int32_t is undefined.
        if (!(std::fabs(fBound) < MAX_GRID_COORDINATE)) {
            REPORT_ERROR("Height field of [%s] refused: cell size %g is too small for its size !", m_strFileName.c_str(),
                         double(s));
            return 0;
        }
    }
    SHeightField& field = m_heightField;
    field.nMinX = int32_t(arrBounds[0]);
    field.nMinY = int32_t(arrBounds[1]);
    field.nMaxX = int32_t(arrBounds[2]);
    field.nMaxY = int32_t(arrBounds[3]);
    // Bounds below 1e9 keep each difference under 2e9, which fits int32_t; the product needs 64
    // bits.
    const int64_t nCells = int64_t(field.nMaxY - field.nMinY) * int64_t(field.nMaxX - field.nMinX);
    if (nCells <= 0 || nCells > HEIGHT_FIELD_MAX_CELLS) {
        if (nCells > 0)
            REPORT_ERROR("Height field of [%s] refused: %lld cells, at most %lld !", m_strFileName.c_str(),
                         static_cast<long long>(nCells), static_cast<long long>(HEIGHT_FIELD_MAX_CELLS));
        // The bounds are already stored in the field, so they have to be cleared again on refusal.
        FreeHeightField();
        return 0;
    }
    field.bValid = 1;
    field.arrHeights.assign(size_t(nCells), HEIGHT_FIELD_MISS);

    // Above all the merged geometry, so every ray starts outside it. With a mesh top at 10 and a
    // cell size of 2, fTop is 13, and a floor hit at distance 9 is stored as height 4.
    const float fTop = box.vMax.z + 1.0f;
    const float o = FOUR_RAY_OFFSET;
    const float arrOffsets[4][2] = {{-o, o}, {o, o}, {-o, -o}, {o, -o}};
    size_t nCell = 0;
    // Row by row, the layout HeightAt indexes. Each sample is taken at the cell's lower corner,
    // not its centre; cells without a hit keep HEIGHT_FIELD_MISS.
    for (int r = field.nMinY; r < field.nMaxY; ++r) {
        for (int c = field.nMinX; c < field.nMaxX; ++c, ++nCell) {
            const float x = float(c) * s, y = float(r) * s;
            SRay arrRays[4];
            const int nRays = bFourRays ? 4 : 1;
            for (int i = 0; i < nRays; ++i) {
                const float dx = bFourRays ? arrOffsets[i][0] : 0.0f, dy = bFourRays ? arrOffsets[i][1] : 0.0f;
                arrRays[i] = {{0, 0, -1, 0}, {x + dx, y + dy, fTop, 0}};
            }
            const float d = NearestHit(arrMeshes, arrRays, nRays);
            if (d >= 0.0f)
                field.arrHeights[nCell] = fTop - d;
        }
    }
    return 1;
}

float c_OBJECT_GEOMETRY::HeightAt(int nColumn, int nRow) const
{
    const SHeightField& field = m_heightField;
    if (!field.bValid || field.arrHeights.empty())
        return 0.0f;
    // Widened before subtracting, so extreme arguments cannot overflow. With minimums of -3 and 56
    // columns, column 0 of row -2 gives dc 3 and dr 1, index 59.
    const int64_t dc = int64_t(nColumn) - field.nMinX, dr = int64_t(nRow) - field.nMinY;
    const int64_t nWidth = field.nMaxX - field.nMinX, nHeight = field.nMaxY - field.nMinY;
    if (dc < 0 || dc >= nWidth || dr < 0 || dr >= nHeight)
        return 0.0f;
    return field.arrHeights[size_t(dr * nWidth + dc)];
}
