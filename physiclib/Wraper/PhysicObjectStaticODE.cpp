/*
 * Builds the collision body of each primitive static class and draws its outline. A constructor
 * only stores parameters; Create later asks the class's MakeShape for a shape and pose, adds the
 * material and owner, and hands the description to CreateSceneBody, so a new primitive needs only
 * its own MakeShape and DebugDraw. A null shape stands for unusable parameters, while a separate
 * flag marks a class that wants no body. Outlines are drawn from the stored parameters and not
 * from the body, so they appear even when Create made none.
 */
#include "physiclib/Wraper/PhysicObjectStaticODE.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "physiclib/Wraper/PhysicBodyBuild.h"
#include "physiclib/Wraper/PhysicDebugLines.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicSettings.h"
#include "physiclib/Wraper/PhysicWorldODE.h"

#include <algorithm>

namespace {

constexpr uint32_t OUTLINE_COLOUR = 0xFFFFFFFF;
// Half extents of a post of a box grid made from matrices.
constexpr float POST_HALF_WIDTH = 1.9f;
constexpr float POST_HALF_HEIGHT = 50.0f;

} // namespace

// Keeps the world as a plain pointer and makes no body yet; m_pBody stays null until Create.
c_PHYSIC_OBJECT_STATIC_ODE::c_PHYSIC_OBJECT_STATIC_ODE(const char* szName, int nKind, c_PHYSIC_WORLD_ODE* pWorld)
    : c_PHYSIC_OBJECT_STATIC(szName, nKind), m_pWorld(pWorld)
{
}

c_PHYSIC_OBJECT_STATIC_ODE::~c_PHYSIC_OBJECT_STATIC_ODE()
{
    // Needs the world, so the world must outlive each of its static objects.
    ReleaseSceneBody(*m_pWorld, m_pBody);
}

void c_PHYSIC_OBJECT_STATIC_ODE::Create()
{
    // Held to the end of the function, so making the shape and adding the body happen under one
    // lock.
    CPhysicsLockScope lock(m_pWorld);
    SPhysicsBodyDesc desc;
    // Starts true, so a MakeShape that ignores the flag gets a body, and its null shape counts as
    // a failure rather than a choice.
    bool bMakesBody = true;
    // Fills desc.pose as well as the shape; the plane and the box grid leave the pose as the
    // description starts it.
    desc.pShape = MakeShape(desc.pose, bMakesBody);
    if (!bMakesBody)
        return;
    desc.pMaterial = GetOwnMaterial();
    desc.pOwner = static_cast<c_PHYSIC_ENTITY*>(this);
    m_pBody = CreateSceneBody(*m_pWorld, GetName(), desc, GetMessagePrefix());
}

void c_PHYSIC_OBJECT_STATIC_ODE::Remove()
{
    m_pWorld->RemoveNode(this);
}

// ---- plane ----

c_PHYSIC_OBJECT_STATIC_PLANE_ODE::c_PHYSIC_OBJECT_STATIC_PLANE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                   const c_VECTOR& plane)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_PLANE, pWorld), m_plane(plane)
{
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_PLANE_ODE::MakeShape(SPhysicsPose&, bool&)
{
    // A zero normal gives no direction, so there is no plane to build. Other normals go on at the
    // length given, without being normalised here.
    if (m_plane.x == 0 && m_plane.y == 0 && m_plane.z == 0)
        return nullptr;
    return CPhysicsShape::Plane(m_plane.x, m_plane.y, m_plane.z, m_plane.w);
}

// ---- sphere ----

c_PHYSIC_OBJECT_STATIC_SPHERE_ODE::c_PHYSIC_OBJECT_STATIC_SPHERE_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                                     const c_VECTOR& sphere)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_SPHERE, pWorld), m_sphere(sphere)
{
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_SPHERE_ODE::MakeShape(SPhysicsPose& pose, bool&)
{
    // Only the translation is set, since a sphere looks the same at every rotation.
    pose.t[0] = m_sphere.x;
    pose.t[1] = m_sphere.y;
    pose.t[2] = m_sphere.z;
    return IsValidShapeSize(m_sphere.w) ? CPhysicsShape::Sphere(m_sphere.w) : nullptr;
}

void c_PHYSIC_OBJECT_STATIC_SPHERE_ODE::DebugDraw()
{
    // The radius is used directly as the scale, so the sphere drawn by the helper has radius 1
    // before scaling.
    if (IsPhysicsOutlineDrawOn())
        DrawDebugSphere(OUTLINE_COLOUR,
                        ThenMatrix(ScaleMatrix(m_sphere.w, m_sphere.w, m_sphere.w), TranslationMatrix(m_sphere)));
}

// ---- box ----

c_PHYSIC_OBJECT_STATIC_BOX_ODE::c_PHYSIC_OBJECT_STATIC_BOX_ODE(const char* szName, c_PHYSIC_WORLD_ODE* pWorld,
                                                               const c_VECTOR& size, const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_BOX, pWorld), m_size(size), m_pose(pose)
{
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_BOX_ODE::MakeShape(SPhysicsPose& pose, bool&)
{
    pose = MatrixToNxMat34(m_pose);
    if (!IsValidShapeSize(m_size.x, m_size.y, m_size.z))
        return nullptr;
    // The stored size is full edges and the shape takes halves: a size of (4, 2, 6) gives Box(2,
    // 1, 3).
    return CPhysicsShape::Box(m_size.x * 0.5f, m_size.y * 0.5f, m_size.z * 0.5f);
}

void c_PHYSIC_OBJECT_STATIC_BOX_ODE::DebugDraw()
{
    // Full edges serve as the scale here, without halving, because the helper's box has edges of
    // 1. The scale comes before the pose so that it acts along the box's own axes.
    if (IsPhysicsOutlineDrawOn())
        DrawDebugBox(ThenMatrix(ScaleMatrix(m_size.x, m_size.y, m_size.z), m_pose), OUTLINE_COLOUR);
}

// ---- cylinder (capsule) ----

c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE::c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE(const char* szName,
                                                                         c_PHYSIC_WORLD_ODE* pWorld, float fRadius,
                                                                         float fHeight, const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_CYLINDER, pWorld), m_pose(pose), m_fRadius(fRadius),
      m_fHeight(fHeight)
{
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE::MakeShape(SPhysicsPose& pose, bool&)
{
    pose = MatrixToNxMat34(m_pose);
    if (!IsValidShapeSize(m_fRadius, m_fHeight))
        return nullptr;
    // The capsule's own axis is y; turned about x it lies along the pose's z.
    return PlaceShape(CPhysicsShape::Capsule(m_fRadius, m_fHeight), RotationAboutAxis(HALF_PI, 1, 0, 0));
}

void c_PHYSIC_OBJECT_STATIC_CYLINDER_ODE::DebugDraw()
{
    if (!IsPhysicsOutlineDrawOn())
        return;
    // The height scales z, the axis the capsule lies along.
    const c_MATRIX toWorld = ThenMatrix(ScaleMatrix(m_fRadius, m_fRadius, m_fHeight), m_pose);
    DrawDebugCylinder(OUTLINE_COLOUR, toWorld, 0, 0);
    // The ends of the unit cylinder are at z = 0.5 and -0.5. With radius 1, height 4 and an
    // unscaled pose, the cap centres land at z = 2 and -2 and the outline reaches 3 and -3, so the
    // height excludes the caps.
    for (float fEnd : {0.5f, -0.5f}) {
        const c_VECTOR at = MatrixTransformPoint(toWorld, {0, 0, fEnd, 1});
        // Only the centre goes through toWorld; its unequal scale would squash the sphere whenever
        // radius and height differ.
        DrawDebugSphere(OUTLINE_COLOUR, ThenMatrix(ScaleMatrix(m_fRadius, m_fRadius, m_fRadius), TranslationMatrix(at)));
    }
}

// ---- cylinder WC ----

c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE::c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE(const char* szName,
                                                                               c_PHYSIC_WORLD_ODE* pWorld,
                                                                               float fRadius, float fHeight,
                                                                               const c_MATRIX& pose)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_CYLINDER_WC, pWorld), m_pose(pose), m_fRadius(fRadius),
      m_fHeight(fHeight)
{
}

std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE::MakeShape(SPhysicsPose&, bool& bMakesBody)
{
    // Makes Create return before CreateSceneBody, so the null shape is not reported and m_pBody
    // stays null.
    bMakesBody = false;
    return nullptr;
}

void c_PHYSIC_OBJECT_STATIC_CYLINDER_WC_ODE::DebugDraw()
{
    // The height scales y here, unlike the capsule outline, where it scales z.
    if (IsPhysicsOutlineDrawOn())
        DrawDebugCylinder(OUTLINE_COLOUR, ThenMatrix(ScaleMatrix(m_fRadius, m_fHeight, m_fRadius), m_pose), 1, 1);
}

// ---- box grid ----

int c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE::ClampCount(int nCount)
{
    // Keeps the count within the fixed m_boxes array: 2000 is reported and becomes 1024, while -3
    // becomes 0 without a report.
    if (nCount > MAX_BOXES) {
        REPORT_ERROR(nullptr);
        return MAX_BOXES;
    }
    return std::max(nCount, 0);
}

c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE::c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE(const char* szName,
                                                                       c_PHYSIC_WORLD_ODE* pWorld,
                                                                       const c_MATRIX* pPosts, int nCount)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_BOXGRID, pWorld)
{
    // A null list counts as empty, so the loop never reads it.
    m_nBoxes = pPosts ? ClampCount(nCount) : 0;
    for (int i = 0; i < m_nBoxes; ++i)
        m_boxes[i] = {{POST_HALF_WIDTH, POST_HALF_WIDTH, POST_HALF_HEIGHT, 0}, pPosts[i]};
}

c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE::c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE(const char* szName,
                                                                       c_PHYSIC_WORLD_ODE* pWorld,
                                                                       const SBoundingBox* pBoxes, int nCount)
    : c_PHYSIC_OBJECT_STATIC_ODE(szName, PHYSIC_STATIC_BOXGRID, pWorld)
{
    m_nBoxes = pBoxes ? ClampCount(nCount) : 0;
    for (int i = 0; i < m_nBoxes; ++i) {
        const c_VECTOR& lo = pBoxes[i].vMin;
        const c_VECTOR& hi = pBoxes[i].vMax;
        // Corners (2, 0, 0) and (6, 4, 2) give half extents (2, 2, 1) and, added to the minimum,
        // the centre (4, 2, 1).
        const c_VECTOR half = {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f, 0};
        m_boxes[i] = {half, TranslationMatrix({lo.x + half.x, lo.y + half.y, lo.z + half.z, 0})};
    }
}

// Each box keeps its place through its child pose, so the body's own pose is left alone.
std::shared_ptr<CPhysicsShape> c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE::MakeShape(SPhysicsPose&, bool&)
{
    std::vector<std::shared_ptr<CPhysicsShape>> arrChildren;
    std::vector<SPhysicsPose> arrPoses;
    for (int i = 0; i < m_nBoxes; ++i) {
        const c_VECTOR& half = m_boxes[i].halfExtents;
        // A box of unusable size is left out and the others are still built. Skipping before both
        // pushes keeps shapes and poses paired, but a child's index can then differ from its box's
        // index.
        if (!IsValidShapeSize(half.x, half.y, half.z))
            continue;
        arrChildren.push_back(CPhysicsShape::Box(half.x, half.y, half.z));
        arrPoses.push_back(MatrixToNxMat34(m_boxes[i].pose));
    }
    // A body without a shape is not a valid description.
    return arrChildren.empty() ? nullptr : CPhysicsShape::Compound(arrChildren, arrPoses);
}

void c_PHYSIC_OBJECT_STATIC_BOXGRID_ODE::DebugDraw()
{
    if (!IsPhysicsOutlineDrawOn())
        return;
    for (int i = 0; i < m_nBoxes; ++i) {
        const c_VECTOR& half = m_boxes[i].halfExtents;
        // Half extents are doubled to full edges for the unit box: a post's 1.9 becomes 3.8.
        DrawDebugBox(ThenMatrix(ScaleMatrix(2 * half.x, 2 * half.y, 2 * half.z), m_boxes[i].pose), OUTLINE_COLOUR);
    }
}
