#pragma once
// The local player's hero of a game, set down at the first level's start marker when a game starts: a
// network game plays the account's current character (the character table's), any other game a new
// character of the new-character state. The start-up console's "Game.NewCharacter <template>" makes
// the template's character both: the account's current one and the next new character. Main thread only.

class CHero;
class CWorld;

// Creates and places the local hero; nothing when there is no character to play or no level has a
// start marker. The character of a network game brings the command bar's rows it was saved with.
void CreateLocalHero();
// The command bar's rows become the quick-slot rows the character table keeps for the hero's character;
// nothing for a hero that is not one of the account's characters.
void CopyHeroQuickSlotsToCustomRows(const CHero& hero);
// The local player's hero; else the stand-alone hero while it stands in a level; null otherwise.
CHero* GetLocalHero();

// The stand-alone hero: a hero no player owns, for a game without players (game kind 2, which only a
// restored game state brings). In its mode the local player's orders go straight to it. Released (and
// the mode left) at every game start and end.
void SetStandAloneHero(CHero* pHero);
CHero* GetStandAloneHero();
void SetStandAloneHeroMode(bool bOn);
bool IsStandAloneHeroMode();
void ReleaseStandAloneHero();
// With a stand-alone hero in its mode: takes it out of the level it stands in, then, with pLevel, sets
// it down in pLevel at the free place nearest the level's centre (the centre itself when none is free),
// facing as it did.
void PlaceStandAloneHero(CWorld* pLevel);
// Where the local player starts: the index among the game's levels of the first level with a start
// marker, and the marker's position; false when no level has one.
bool FindLocalStart(int& nLevel, int& nX, int& nY);
