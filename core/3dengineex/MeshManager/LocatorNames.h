#pragma once
// The locator-name table: the node names that object and animation files keep as locators (attachment
// points). It starts with the engine's built-in names and is completed once at start-up with the names
// the game's unit models use, before any mesh is loaded; it never shrinks. 150 entries of 50 characters:
// the first empty entry ends the list, so at most 149 names are held and the last entry stays empty.
// Main thread only (the loader thread reads it only after start-up).

constexpr int LOCATOR_NAME_TABLE_SIZE = 150;
constexpr int LOCATOR_NAME_LENGTH = 50;

// True when the name is one of the table's (case-sensitive); false for null.
bool IsKnownLocatorName(const char* szName);
// Appends a name; false (nothing added) when the table is full or the name has more than 48 characters.
bool AddKnownLocatorName(const char* szName);
// Names held now, and name i of them.
int GetKnownLocatorCount();
const char* GetKnownLocatorName(int nIndex);
// Back to the built-in names (tests).
void ResetKnownLocatorNames();
