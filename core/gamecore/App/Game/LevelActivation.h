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
// Terrain squares from an edge within which the neighbour's terrain is kept, distant land beyond the
// edge is kept, and distant land already shown or on its way is kept.
constexpr int LEVEL_TERRAIN_MARGIN = 96;
constexpr int LEVEL_DISTANT_LAND_MARGIN = 70;
constexpr int LEVEL_MARKED_DISTANT_LAND_MARGIN = 140;
// Levels and distant-land pieces that may wait in the background loader at once.
constexpr int LEVEL_BACKGROUND_LOAD_LIMIT = 3;

// Loads and unloads the levels around a position of level pLevel, then the terrains and distant land
// around it; the number of levels loaded or unloaded. bNoBackground starts the distant land of the
// level itself and of pending loads at once.
int UpdateActiveLevels(CWorld* pLevel, const CSPoint3D& position, int bNoBackground = 0);
// Which neighbours' terrains and which of the level's distant-land pieces the position wants; hands
// them to the terrain slots.
void UpdateLevelTerrains(const CSPoint3D& position, CWorld* pLevel, int bNoBackground);

// The local hero's level changes: the levels around its target are activated before it lands, and the
// level it lands in becomes the current one (the camera's).
class CLocalHeroLevels final : public ILocalHeroLevelHost {
public:
    void PrepareLevelAround(CWorld& level, const CSPoint3D& position) override;
    void OnLocalHeroLevelChanged(CWorld& level) override;
};
