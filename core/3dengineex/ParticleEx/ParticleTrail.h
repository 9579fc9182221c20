#pragma once
// A trail the particle system draws behind a moving thing (a missile's smoke, a blade's streak): the
// points it passed, oldest first, fading out as they age. The trail is made empty; its maker adds
// points while it moves.
#include <vector>

#include "enginecore/Misc/Math3D.h"

class c_PARTICLE_TRAIL {
public:
    void AddPoint(const c_VECTOR& point) { m_arrPoints.push_back(point); }
    void Clear() { m_arrPoints.clear(); }
    int GetPointCount() const { return static_cast<int>(m_arrPoints.size()); }

private:
    std::vector<c_VECTOR> m_arrPoints;
};
