#pragma once
// What the pointer points at in the world: the objects a frame draws become marker candidates, and
// after the commit the ray through the pointer picks the nearest one it enters (a building only when
// nothing else is hit). The hovered object is held until the next pick or the end of the game; console
// commands aimed at "the pointed unit" act on it. Main thread only.
#include "enginecore/Misc/Math3D.h"

class CStoreable;

// The frame drew the object: units and passive objects (placed ones in the editor kind) may be picked.
void AddMarkerCandidate(CStoreable* pObject);
// The world markers step of a world frame: picks the hovered object (and in a running game the cursor
// targets) and draws the markers and the name labels over the picture, then forgets the candidates.
void WorldMarkersStep();
// The candidates' pick by the ray through the pointer pixel.
void PickHoveredObject();
// One candidate the ray entered, in candidate order.
struct SPickHit {
    CStoreable* pObject;
    float fDistance;
    bool bHouse;
};
// The nearest hit; a building counts only when nothing else is hit, a hit at distance 0 (the ray starts
// inside) is taken at once without changing the distance later hits must beat, and a tie keeps the
// earlier one. Null for no hits.
CStoreable* ChooseHoveredObject(const SPickHit* pHits, int nCount);
// Distance along the ray (engine units) to where it enters the object's box; -1 when it misses or
// the object has no box.
float RayHitsObject(CStoreable* pObject, const SRay& ray);
// As RayHitsObject, the distance in world units.
float RayHitsObjectInWorldUnits(CStoreable* pObject, const SRay& ray);
// The ray from the game camera through a back-buffer pixel (engine units); false without a camera.
bool GetCameraScreenRay(int x, int y, SRay& ray);
// The point (world units) lies in front of the game camera (depth 0 to 1) and projects into the screen
// widened by nMargin pixels on every side; false without a camera.
bool IsWorldPointOnScreen(const CSPoint3D& point, int nMargin);
// The pixel where the game camera shows the point; false when it is not on the screen.
bool GetWorldPointOnScreen(const CSPoint3D& point, int& nX, int& nY);

// The hovered object (null for none).
CStoreable* GetHoveredObject();
// Lets go of the hovered object, the candidates and the interface's cursor targets (game end, level
// removal).
void ResetHoverPick();
