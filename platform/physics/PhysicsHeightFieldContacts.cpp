#include "platform/physics/PhysicsHeightFieldContacts.h"

#include "platform/physics/PhysicsBody.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// A point of a body below a field's surface: where it is, how deep along the normal, and the normal.
struct SDeepPoint {
    btVector3 at;
    btVector3 normal;
    float fDepth;
};

// A field in world space: its grid and where the grid's frame stands.
struct SFieldPlace {
    const SPhysicsHeightGrid& grid;
    btTransform transform;
};

const CPhysicsBody* BodyOf(const btCollisionObject* pObject)
{
    return static_cast<const CPhysicsBody*>(pObject->getUserPointer());
}

bool IsHeightField(const btCollisionObject* pObject)
{
    const CPhysicsBody* pBody = BodyOf(pObject);
    return pBody && pBody->GetShape().GetKind() == CPhysicsShape::HEIGHT_FIELD;
}

// True when the point lies below the field's surface, or less than fReach above it; deep then says
// where, how deep (negative above the surface) and which way out.
bool IsBelow(const SFieldPlace& field, const btVector3& at, SDeepPoint& deep, float fReach = 0.0f)
{
    const btVector3 local = field.transform.invXform(at);
    float fHeight;
    btVector3 normal;
    if (!HeightGridSurface(field.grid, local.x(), local.y(), fHeight, normal) || local.z() >= fHeight + fReach)
        return false;
    deep = {at, field.transform.getBasis() * normal, (fHeight - local.z()) * normal.z()};
    return true;
}

void AddIfBelow(const SFieldPlace& field, const btVector3& at, float fReach, std::vector<SDeepPoint>& arrPoints)
{
    SDeepPoint deep;
    if (IsBelow(field, at, deep, fReach))
        arrPoints.push_back(deep);
}

// Boxes and hulls, alone or in compounds: shapes whose corners make their contacts with a field.
bool IsPolyhedral(const btCollisionShape& shape)
{
    if (!shape.isCompound())
        return shape.isPolyhedral();
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!IsPolyhedral(*compound.getChildShape(i)))
            return false;
    return true;
}

// The points of a shape that lie below the field or within fReach above it: every corner of a
// polyhedron, the lowest point of any other convex shape, the points of each child of a compound.
void CollectDeepPoints(const btCollisionShape& shape, const btTransform& transform, const SFieldPlace& field,
                       float fReach, std::vector<SDeepPoint>& arrPoints)
{
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            CollectDeepPoints(*compound.getChildShape(i), transform * compound.getChildTransform(i), field, fReach,
                              arrPoints);
        return;
    }
    if (shape.isPolyhedral()) {
        const auto& polyhedron = static_cast<const btPolyhedralConvexShape&>(shape);
        for (int i = 0; i < polyhedron.getNumVertices(); ++i) {
            btVector3 corner;
            polyhedron.getVertex(i, corner);
            AddIfBelow(field, transform * corner, fReach, arrPoints);
        }
        return;
    }
    if (shape.isConvex()) {
        const btVector3 down = -field.transform.getBasis().getColumn(2);
        const btVector3 lowest =
            static_cast<const btConvexShape&>(shape).localGetSupportingVertex(down * transform.getBasis());
        AddIfBelow(field, transform * lowest, fReach, arrPoints);
    }
}

// A new contact at the body point where one stood last step starts from that contact's impulses, as
// Bullet's own persistent contacts do (warm starting): the solver's few iterations then hold a body at
// rest on a slope or a crease, where friction starting from nothing each step lets it creep and turn on
// and never sleep.
void KeepImpulses(btManifoldPoint& point, const std::vector<btManifoldPoint>& arrOld, bool bFieldIsB,
                  btScalar fThreshold)
{
    const btVector3& at = bFieldIsB ? point.m_localPointA : point.m_localPointB;
    const btManifoldPoint* pBest = nullptr;
    btScalar fBest = fThreshold * fThreshold;
    for (const btManifoldPoint& old : arrOld) {
        const btScalar fDistance = ((bFieldIsB ? old.m_localPointA : old.m_localPointB) - at).length2();
        if (fDistance < fBest) {
            fBest = fDistance;
            pBest = &old;
        }
    }
    if (!pBest)
        return;
    point.m_appliedImpulse = pBest->m_appliedImpulse;
    point.m_appliedImpulseLateral1 = pBest->m_appliedImpulseLateral1;
    point.m_appliedImpulseLateral2 = pBest->m_appliedImpulseLateral2;
    point.m_prevRHS = pBest->m_prevRHS;
    point.m_lifeTime = pBest->m_lifeTime;
    point.m_lateralFrictionDir1 = pBest->m_lateralFrictionDir1;
    point.m_lateralFrictionDir2 = pBest->m_lateralFrictionDir2;
    point.m_contactPointFlags = pBest->m_contactPointFlags;
}

// Adds up to the manifold's capacity of the deepest points as contacts pushing the body out of the field,
// each with the impulses of the contact that stood there before (arrOld).
void AddDeepContacts(btPersistentManifold& manifold, bool bFieldIsB, std::vector<SDeepPoint>& arrPoints,
                     const std::vector<btManifoldPoint>& arrOld)
{
    std::sort(arrPoints.begin(), arrPoints.end(),
              [](const SDeepPoint& a, const SDeepPoint& b) { return a.fDepth > b.fDepth; });
    arrPoints.resize(std::min<size_t>(arrPoints.size(), MANIFOLD_CACHE_SIZE));
    const btCollisionObject* pA = manifold.getBody0();
    const btCollisionObject* pB = manifold.getBody1();
    for (const SDeepPoint& deep : arrPoints) {
        const btVector3 onField = deep.at + deep.normal * deep.fDepth;
        const btVector3 onA = bFieldIsB ? deep.at : onField;
        const btVector3 onB = bFieldIsB ? onField : deep.at;
        btManifoldPoint point(pA->getWorldTransform().invXform(onA), pB->getWorldTransform().invXform(onB),
                              bFieldIsB ? deep.normal : -deep.normal, -deep.fDepth);
        point.m_positionWorldOnA = onA;
        point.m_positionWorldOnB = onB;
        point.m_combinedFriction = gCalculateCombinedFrictionCallback(pA, pB);
        point.m_combinedRestitution = gCalculateCombinedRestitutionCallback(pA, pB);
        KeepImpulses(point, arrOld, bFieldIsB, manifold.getContactBreakingThreshold());
        manifold.addManifoldPoint(point);
    }
}


// Drops the contacts that push the body down through the field; true when a contact is left.
bool DropDownwardContacts(btPersistentManifold& manifold, bool bFieldIsB, const btVector3& up)
{
    for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
        const btVector3 towardBody = bFieldIsB ? manifold.getContactPoint(i).m_normalWorldOnB
                                               : -manifold.getContactPoint(i).m_normalWorldOnB;
        if (towardBody.dot(up) < 0)
            manifold.removeContactPoint(i);
    }
    return manifold.getNumContacts() > 0;
}

} // namespace

bool HeightGridSurface(const SPhysicsHeightGrid& grid, float x, float y, float& fHeight, btVector3& normal)
{
    const float u = (x - grid.fOriginX) / grid.fCellX;
    const float v = (y - grid.fOriginY) / grid.fCellY;
    if (!(u >= 0 && v >= 0 && u <= float(grid.nColumns - 1) && v <= float(grid.nRows - 1)))
        return false;
    const int c = std::min(int(u), grid.nColumns - 2);
    const int r = std::min(int(v), grid.nRows - 2);
    const float fu = u - float(c);
    const float fv = v - float(r);
    const auto height = [&grid](int nColumn, int nRow) { return grid.arrHeights[size_t(nColumn + nRow * grid.nColumns)]; };
    const float h00 = height(c, r);
    const float h10 = height(c + 1, r);
    const float h01 = height(c, r + 1);
    const float h11 = height(c + 1, r + 1);
    // Slopes per cell along columns and rows, in the triangle that holds the point.
    const bool bUpper = fv >= fu;
    const float fSlopeU = bUpper ? h11 - h01 : h10 - h00;
    const float fSlopeV = bUpper ? h01 - h00 : h11 - h10;
    fHeight = h00 + fu * fSlopeU + fv * fSlopeV;
    normal = btVector3(-fSlopeU / grid.fCellX, -fSlopeV / grid.fCellY, 1.0f).normalized();
    return true;
}

const std::vector<btManifoldPoint>& CHeightFieldContactMemory::Last(const Key& key) const
{
    static const std::vector<btManifoldPoint> s_none;
    const auto it = m_last.find(key);
    return it == m_last.end() ? s_none : it->second;
}

void CHeightFieldContactMemory::Remember(btDispatcher& dispatcher)
{
    m_last.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const bool bFieldIsB = IsHeightField(manifold.getBody1());
        const btCollisionObject* pField = bFieldIsB ? manifold.getBody1() : manifold.getBody0();
        const btCollisionObject* pBody = bFieldIsB ? manifold.getBody0() : manifold.getBody1();
        // Sleeping bodies keep their contacts untouched (PushBodiesOutOfHeightFields skips them).
        if (!IsHeightField(pField) || pBody->isStaticOrKinematicObject() || !pBody->isActive() ||
            manifold.getNumContacts() == 0)
            continue;
        std::vector<btManifoldPoint>& arrContacts = m_last[{pBody, pField}];
        for (int j = 0; j < manifold.getNumContacts(); ++j)
            arrContacts.push_back(manifold.getContactPoint(j));
    }
}

void PushBodiesOutOfHeightFields(btDispatcher& dispatcher, CHeightFieldContactMemory& memory)
{
    // A compound body meets a field in one manifold per child; it is pushed out once.
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> arrDone;
    std::vector<SDeepPoint> arrPoints;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const bool bFieldIsB = IsHeightField(manifold.getBody1());
        const btCollisionObject* pField = bFieldIsB ? manifold.getBody1() : manifold.getBody0();
        const btCollisionObject* pBody = bFieldIsB ? manifold.getBody0() : manifold.getBody1();
        if (!IsHeightField(pField) || pBody->isStaticOrKinematicObject() || !pBody->isActive())
            continue;
        const SFieldPlace field{BodyOf(pField)->GetShape().GetHeightGrid(), pField->getWorldTransform()};
        // A box or hull touches the field with its corners, all in one step: Bullet's contacts with the
        // triangles, found one a step along their edges, keep it rocking. A body whose centre is inside
        // the solid is pushed out by its deepest points alone: Bullet's contacts then hold it where it is
        // or push it further down.
        const bool bCorners = IsPolyhedral(*pBody->getCollisionShape());
        SDeepPoint centre;
        if (bCorners || IsBelow(field, pBody->getWorldTransform().getOrigin(), centre))
            manifold.clearManifold();
        else if (DropDownwardContacts(manifold, bFieldIsB, field.transform.getBasis().getColumn(2)))
            continue;
        const auto pair = std::make_pair(pBody, pField);
        if (std::find(arrDone.begin(), arrDone.end(), pair) != arrDone.end())
            continue;
        arrDone.push_back(pair);
        arrPoints.clear();
        CollectDeepPoints(*pBody->getCollisionShape(), pBody->getWorldTransform(), field,
                          bCorners ? manifold.getContactBreakingThreshold() : 0.0f, arrPoints);
        AddDeepContacts(manifold, bFieldIsB, arrPoints, memory.Last(pair));
    }
}
