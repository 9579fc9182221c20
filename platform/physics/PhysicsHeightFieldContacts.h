#pragma once
// Contacts of dynamic bodies with height fields, corrected so that a field acts as a solid below its
// surface instead of Bullet's thin sheet of triangles. Bullet separates a body from a triangle along the
// shortest way out; once a body pressed into the field has its centre below the surface, that way leads
// down, through the field. After each collision pass the scene drops such contacts and, when nothing is
// left to hold a body that reaches below the surface or when its centre lies below it, gives the body
// contacts at its deepest points that push it out along the surface normal. Runs on the thread that
// steps the scene.
#include "platform/physics/PhysicsShape.h"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <unordered_map>
#include <utility>
#include <vector>

class btDispatcher;
class btCollisionObject;

// The contacts of each body with each field as the last step's solver left them, with their impulses,
// so that this step's contacts start from them (warm starting). Bullet's own contacts with the field's
// triangles take places in the same manifolds during collision detection, so they are taken before it;
// a scene keeps one of these between its steps.
class CHeightFieldContactMemory {
public:
    using Key = std::pair<const btCollisionObject*, const btCollisionObject*>;
    struct SKeyHash {
        size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.first) * 31 + std::hash<const void*>()(key.second);
        }
    };
    using Contacts = std::unordered_map<Key, std::vector<btManifoldPoint>, SKeyHash>;

    // Takes the contacts of every dynamic body with every field from the dispatcher's manifolds (before
    // collision detection changes them).
    void Remember(btDispatcher& dispatcher);
    // The remembered contacts of the body (first) with the field (second); empty when it had none.
    const std::vector<btManifoldPoint>& Last(const Key& key) const;

private:
    Contacts m_last;
};

// The surface above the point (x, y) of a grid's own frame: its height and the unit normal (pointing up)
// of the triangle that holds the point, cells split from (c, r) to (c + 1, r + 1). False outside the grid.
bool HeightGridSurface(const SPhysicsHeightGrid& grid, float x, float y, float& fHeight, btVector3& normal);

// Corrects the contacts between every awake dynamic body and every height field in the dispatcher's
// manifolds; the contacts it gives start from the impulses of last step's at the same body points.
void PushBodiesOutOfHeightFields(btDispatcher& dispatcher, CHeightFieldContactMemory& memory);
