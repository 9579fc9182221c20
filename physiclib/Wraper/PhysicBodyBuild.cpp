/*
 * Gives the code that makes physics bodies its shared steps: check sizes and matrices, copy mesh
 * lists, place a shape, and add a body to a scene or take it out. The caller owns the body through
 * a unique pointer and the scene gets it by reference, so removal from the scene comes before
 * deletion.
 */
#include "physiclib/Wraper/PhysicBodyBuild.h"

#include "enginecore/Misc/ErrorReport.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <cmath>

std::shared_ptr<CPhysicsShape> PlaceShape(std::shared_ptr<CPhysicsShape> pShape, const c_MATRIX& localPose)
{
    if (!pShape || IsIdentityMatrix(localPose))
        return pShape;
    return CPhysicsShape::Compound({pShape}, {MatrixToNxMat34(localPose)});
}

void CopyMeshLists(const c_VECTOR* pPoints, int nPoints, const uint32_t* pIndices, int nIndices,
                   std::vector<float>& arrPoints, std::vector<uint32_t>& arrIndices)
{
    if (!pPoints || !pIndices || nPoints <= 0 || nIndices <= 0)
        return;
    arrPoints.reserve(size_t(nPoints) * 3);
    for (int i = 0; i < nPoints; ++i)
        arrPoints.insert(arrPoints.end(), {pPoints[i].x, pPoints[i].y, pPoints[i].z});
    arrIndices.assign(pIndices, pIndices + nIndices);
}

float AxisLength(const c_MATRIX& matrix, int nRow)
{
    const float* p = matrix.m[nRow];
    return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
}

bool HasScaleComponent(const c_MATRIX& matrix)
{
    // A row of length 1.0002 counts as scaled, one of 1.00005 as rounding. A mirrored axis still
    // has length 1 and does not count.
    constexpr float SCALE_TOLERANCE = 0.0001f;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(AxisLength(matrix, i) - 1.0f) > SCALE_TOLERANCE)
            return true;
    return false;
}

bool IsValidShapeSize(float a, float b, float c)
{
    for (float f : {a, b, c})
        if (!std::isfinite(f) || f <= 0)
            return false;
    return true;
}

std::unique_ptr<CPhysicsBody> CreateSceneBody(c_PHYSIC_WORLD_ODE& world, const char* szName,
                                              const SPhysicsBodyDesc& desc, const char* szPrefix)
{
    // A missing shape gives both reports, this one and the one below; a missing scene gives only
    // the second.
    if (!desc.pShape)
        REPORT_ERROR("%sActor description is not valid for PhysXObject [%s]", szPrefix, szName);
    if (!desc.pShape || !world.GetScene()) {
        REPORT_ERROR("%sCannot create object [%s]", szPrefix, szName);
        return nullptr;
    }
    auto pBody = std::make_unique<CPhysicsBody>(desc);
    world.GetScene()->AddBody(*pBody);
    return pBody;
}

void ReleaseSceneBody(c_PHYSIC_WORLD_ODE& world, std::unique_ptr<CPhysicsBody>& pBody)
{
    CPhysicsLockScope lock(&world);
    if (pBody && world.GetScene())
        world.GetScene()->RemoveBody(*pBody);
    pBody.reset();
}
