#pragma once
// Contacts of dynamic bodies with height fields, corrected so that a field acts as a solid below its
// surface instead of Bullet's thin sheet of triangles. Bullet separates a body from a triangle along the
// shortest way out; once a body pressed into the field has its centre below the surface, that way leads
// down, through the field. After each collision pass the scene drops such contacts and, when nothing is
// left to hold a body that reaches below the surface or when its centre lies below it, gives the body
// contacts at its deepest points that push it out along the surface normal. Runs on the thread that
// steps the scene.
#include "platform/physics/PhysicsShape.h"

class btDispatcher;

// The surface above the point (x, y) of a grid's own frame: its height and the unit normal (pointing up)
// of the triangle that holds the point, cells split from (c, r) to (c + 1, r + 1). False outside the grid.
bool HeightGridSurface(const SPhysicsHeightGrid& grid, float x, float y, float& fHeight, btVector3& normal);

// Corrects the contacts between every awake dynamic body and every height field in the dispatcher's
// manifolds.
void PushBodiesOutOfHeightFields(btDispatcher& dispatcher);
