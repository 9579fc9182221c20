#pragma once
// The local hero's move into another level, as the shell sees it: before the hero is set down there the
// levels around its target point are loaded and activated (so that it lands on a loaded walking map), and
// afterwards the new level becomes the current one, which the camera shows. The shell sets its host at
// start-up; without one nothing happens. Main thread only.
#include "enginecore/Misc/Math3D.h"

class CWorld;

class ILocalHeroLevelHost {
public:
    virtual ~ILocalHeroLevelHost() = default;
    // Loads and activates the level and those around the position in it.
    virtual void PrepareLevelAround(CWorld& level, const CSPoint3D& position) = 0;
    // The local hero now stands in the level.
    virtual void OnLocalHeroLevelChanged(CWorld& level) = 0;
};

// The host in use (null: none); the setter answers the one it replaces.
ILocalHeroLevelHost* GetLocalHeroLevelHost();
ILocalHeroLevelHost* SetLocalHeroLevelHost(ILocalHeroLevelHost* pHost);
