#pragma once
// Which levels are active around the local hero: the hero's level, and each neighbour whose edge the
// hero is near (within the load margin), stay loaded; a neighbour is given up once the hero is far from
// its edge (beyond the unload margin), and at most four levels stay loaded, the farthest going first.
// The margins differ so that a hero walking along an edge does not load and unload a level every turn.
// Main thread only.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "gamecore/Gameplay/World/LocalHeroLevel.h"

class CWorld;

// Terrain squares from an edge: within the load margin the neighbour across it is loaded, beyond the
// unload margin it is unloaded.
constexpr int LEVEL_LOAD_MARGIN = 30;
constexpr int LEVEL_UNLOAD_MARGIN = 60;
constexpr int MAX_ACTIVE_LEVELS = 4;

// Loads and unloads the levels around a position of level pLevel; the number of levels loaded or
// unloaded.
int UpdateActiveLevels(CWorld* pLevel, const CSPoint3D& position);

// The local hero's level changes: the levels around its target are activated before it lands, and the
// level it lands in becomes the current one (the camera's).
class CLocalHeroLevels final : public ILocalHeroLevelHost {
public:
    void PrepareLevelAround(CWorld& level, const CSPoint3D& position) override;
    void OnLocalHeroLevelChanged(CWorld& level) override;
};
