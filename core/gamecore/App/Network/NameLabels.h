#pragma once
// Text over the objects of a network game's frame: the user names of the heroes, with their guilds and
// team colours, and the points of the monsters of a team hunt. Labels are drawn over the finished picture
// for the frame's marker candidates, since the interface's text is drawn at once, not sorted into the
// scene; the heroes' chat balloons are placed at their names. Main thread only.
#include <vector>

class CHero;
class CSStringW;
class CStoreable;

// The name over a hero: its user name with its guild, for team 0 or 1 wrapped in that team's text
// ("translatePvPTeam1Text", "translatePvPTeam2Text"); false when the hero has no user name.
bool FormatHeroLabel(const CHero& hero, CSStringW& strText);
// The label over a hunted monster: its points ("translatePvPMonsterOnePoint" for one, else
// "translatePvPMonsterMorePoints") wrapped in its owner team's text; false unless the unit carries both
// hunt properties and its owner is team 0 or 1.
bool FormatHuntLabel(const CStoreable& unit, CSStringW& strText);
// The hero's name, when the game is a network game, the player's option and the switches show it, and
// the hero is within range of the camera's focus.
void DrawHeroName(CStoreable& object);
// A hunted monster's label in a network game, when the switch shows it and it is within range.
void DrawHuntLabel(CStoreable& object);
// Both for each of the frame's candidates.
void DrawNameLabels(const std::vector<CStoreable*>& arrCandidates);
