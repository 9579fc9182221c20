#pragma once
// Where the local player's view is anchored on its hero, for the hero camera: a fallen hero lying as a
// rag doll (and not hidden) at the doll's hips, which roll away from where the hero stood; a rider on a
// mount its riding controller steers at the saddle, where that controller has the mount this frame,
// ahead of the mount's own turn; a hero its local controller walks at the place the controller keeps,
// ahead of the hero's turn in a network game; any other hero at its own place. Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"

class CHero;
class CStoreable;

struct SHeroViewAnchor {
    // Where the view stands and where it looks (world units).
    CSPoint3D position = {};
    CSPoint3D target = {};
    // The direction the view faces: the saddle's when riding, else the controller's, else the hero's.
    uint8_t anDir[3] = {};
};

SHeroViewAnchor GetHeroViewAnchor(CHero& hero);
// Where the local player views the object from: the local hero's view anchor, else the object's own place.
CSPoint3D ViewPositionOf(const CStoreable& object);
