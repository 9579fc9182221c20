#pragma once
// The local player's hero of a game: made from the current character of the character table when a
// game starts (the start-up console's "Game.NewCharacter <template>" gives the account a character) and
// set down at the first level's start marker. Main thread only.

// Creates and places the local hero; nothing when the table has no current character or no level has
// a start marker.
void CreateLocalHero();
