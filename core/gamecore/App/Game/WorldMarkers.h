#pragma once
// The markers of a world frame's objects: a team mark over every unit of a team, the marks the interface
// chose for what the player aims and points at, the mark over the local hero for a while after it rose a
// level (while it has points to spend), the crosshair of its aimed weapon or spell, and the flash over
// the screen while it is hurt. A marker whose effect is a world effect joins the frame's effects while the
// objects are added; a screen effect is drawn over the committed picture. Main thread only.
#include <vector>

class CHero;
class CStoreable;
struct CSPoint3D;
struct SCursorTargets;

// The hero's action states of aiming a shot and of aiming a spell.
constexpr int HERO_STATE_AIMING = 19;
constexpr int HERO_STATE_AIMING_ALT = 40;

// Team marks: marker 28 + the team index (0..7).
constexpr int MARKER_TEAM_FIRST = 28;
constexpr int MARKER_TEAM_COUNT = 8;
// Level marks over a unit while the local hero's slot-8 weapon is drawn: marker 40 + the attack level
// (0..3) the unit needs to reach the hero, and the mark that the unit may strike it with its own.
constexpr int MARKER_UNIT_LEVEL_FIRST = 40;
constexpr int MARKER_UNIT_STRIKE = 44;

// One marker over an object: its number and whether it sits at the top of the object's box.
struct SObjectMarker {
    int m_nNumber;
    bool m_bAtTop;
};

// The object's markers by the first rule that applies, in the world pass (bScreenSpace false) or the
// screen pass; nothing while the interface's marker switch is off.
void ChooseUnitMarkers(CStoreable& object, bool bScreenSpace);
// The markers of the first rule that applies to the object, in drawing order; answers their count:
// the team mark of a living unit of a team; the level marks (ChooseUnitLevelMarkers); the marker the
// interface chose for its aim target, unless the crosshair shows it (39, or 37 while the hero aims
// through the crosshair); the marker chosen for its pointer target; the level-up mark over the living
// local hero while it counts down.
int ChooseObjectMarkers(CStoreable& object, CHero* pHero, const SCursorTargets& targets,
                        SObjectMarker (&arrMarkers)[2]);
// The screen pass over the frame's marker candidates (the local hero last), then the crosshair and the
// hurt flash; nothing while the interface's marker switch is off.
void DrawWorldMarkers(const std::vector<CStoreable*>& arrCandidates);
// The crosshair of the local hero's action state: the weapon's (36, second form 37) while it aims
// through the crosshair (state 19, alternate-aim flag clear), else the spell's (38, 39) in state 40;
// the two forms swap when the interface chose the second form for its aim target. Answers the form
// drawn (-1: none) and sets nOther to the other form and bSpell for the spell's.
int ChooseCrosshairMarker(int nActionState, const SCursorTargets& targets, int& nOther, int& bSpell);
// The level marks over a living unit of the hero's parties while the hero's slot-8 weapon is drawn, into
// anMarkers in drawing order: the strike mark when the unit's params allow it and the rules script lets
// the unit strike the hero with its third weapon, then the level mark. Answers the count (0: no marks).
int ChooseUnitLevelMarkers(CStoreable& object, CHero* pHero, int (&anMarkers)[2]);
// The editor's selection bar over the object (at its select locator, else the top of its box) with the
// number's digits below it (none for a negative number); nothing for an object nearly at the camera.
void DrawSelectionMarker(const CStoreable& object, int nNumber);
// Ends a frame's markers: the markers drawn in it become the last frame's.
void EndMarkerFrame();
// The numbers of the markers drawn over the object in the last frame, in drawing order.
std::vector<int> MarkersDrawnOver(const CStoreable* pObject);
