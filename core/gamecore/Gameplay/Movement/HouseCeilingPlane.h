#pragma once
// The ceiling of the house the local hero is in, as a blocking plane of the hero's physics
// (PhysicsDynamicElements.h), so that a jump indoors stops under the roof. At most one exists. Main
// thread only.
class CStoreable;

// The params word of a house that holds its ceiling height over its own height (0: no ceiling).
constexpr int HOUSE_WORD_CEILING_HEIGHT = 29;

// Removes the ceiling plane there is; then, for a house object with an id above 0, builds the plane of
// its ceiling (the house's height plus its ceiling height).
void CreateObjectBlockingPlane(const CStoreable* pHouse);
// The plane of the house the local hero is linked to when that house has a ceiling, else none.
void UpdateLocalBlockingPlanes(const CStoreable& hero);
