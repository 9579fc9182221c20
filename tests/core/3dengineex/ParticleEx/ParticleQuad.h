#pragma once
// The particle quad the drawing tests hand the renderers: its four corners in screen space (10 x 10
// units at depth 0.5) and a white colour.
#include "enginecore/Misc/Math3D.h"

inline const c_VECTOR CORNERS[4] = {{0, 10, 0.5f, 1}, {0, 0, 0.5f, 1}, {10, 10, 0.5f, 1}, {10, 0, 0.5f, 1}};
inline const float WHITE[4] = {255, 255, 255, 255};
