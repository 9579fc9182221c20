#pragma once
// Completes the locator-name table with the locator names that the units' model records list, so that
// mesh files loaded afterwards keep those nodes as locators. Called once at start-up, after the mesh
// parameters and the rag-doll definitions; a second call does nothing.
void CollectUnitLocatorNames();
// Lets the next call collect again (tests).
void ResetUnitLocatorNamesCollected();
