#pragma once
// The local player's hero of a game, set down at the first level's start marker when a game starts: a
// network game plays the account's current character (the character table's), any other game a new
// character of the new-character state. The start-up console's "Game.NewCharacter <template>" makes
// the template's character both: the account's current one and the next new character. Main thread only.

class CHero;

// Creates and places the local hero; nothing when there is no character to play or no level has a
// start marker.
void CreateLocalHero();
// The local player's hero; null without a local player or when what it controls is no hero.
CHero* GetLocalHero();
// Where the local player starts: the index among the game's levels of the first level with a start
// marker, and the marker's position; false when no level has one.
bool FindLocalStart(int& nLevel, int& nX, int& nY);
