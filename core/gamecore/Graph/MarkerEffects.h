#pragma once
// The particle markers over world objects and the hurt flash. Each of the 46 markers runs in four copies
// a quarter of a cycle apart; an object always uses the same copy, so that neighbours do not pulse in
// step. Copies are made on a marker's first use, advanced only for 20 presentation steps after they were
// last drawn, and released after "Presentation.MarkerIdleLimit" unused steps. The marker names are the 47
// texts of the template that special template 3 of the parameter file names: 0 to 45 the markers, 46 the
// hurt flash, each a particle file below "Particles\". The table lives from the start of the engine
// subsystems to their release; main thread only.
#include <cstdint>

class CParticlesEmiter;

constexpr int MARKER_EFFECT_COUNT = 46;
constexpr int MARKER_COPY_COUNT = 4;
// Special template whose first word names the template of the marker names.
constexpr int SPECIAL_UPDATE_MARKER_NAMES = 3;
// Marker numbers the presentation chooses itself.
constexpr int MARKER_LEVEL_UP = 27;
constexpr int MARKER_WEAPON_CROSSHAIR = 36;
constexpr int MARKER_WEAPON_CROSSHAIR_ALT = 37;
constexpr int MARKER_SPELL_CROSSHAIR = 38;
constexpr int MARKER_SPELL_CROSSHAIR_ALT = 39;

// Steps an effect nQuarter quarters of its first emitter's cycle ahead, so that copies of one effect
// pulse out of step.
void AdvanceToQuarter(CParticlesEmiter& effect, int nQuarter);
// Empties the table, then finds which marker files exist and loads the hurt flash.
void LoadMarkerEffects();
// Destroys every copy and the hurt flash; every marker becomes unavailable.
void FreeMarkerEffects();
// One presentation step: drawn copies advance, idle markers are released, the hurt flash plays on.
void TickMarkerEffects();
// Makes the four copies of a marker when it has none; false for a number outside 0..45 or a marker
// without its file.
bool EnsureMarkerEffect(int nNumber);

// The copy an object uses: a stable spread of its address over the four copies.
int MarkerCopyFor(const void* pObject);
// Copy nCopy of a marker (null when not made).
CParticlesEmiter* GetMarkerCopy(int nNumber, int nCopy);
// Whether the marker's file is a screen (interface) effect; false without copies.
bool IsScreenMarker(int nNumber);
// Keeps a copy advancing for 20 more presentation steps.
void KeepMarkerAlive(int nNumber, int nCopy);
// Draws a made screen marker's copy centred on (x, y) pixels and keeps it alive; false when the copy
// does not exist or is not a screen effect.
bool DrawScreenMarker(int nNumber, int nCopy, int x, int y);
// Hands a made world marker's copy to the renderer at a world point (world units) turned by the direction
// bytes, and keeps it alive; false when the copy does not exist, is a screen effect or there is no renderer.
bool DrawWorldMarker(int nNumber, int nCopy, const int32_t (&anPosition)[3], const uint8_t (&anAngles)[3]);
// Steps the marker's copy stays alive (0: not advanced), and presentation steps since the marker was used.
int GetMarkerAliveSteps(int nNumber, int nCopy);
int GetMarkerIdleSteps(int nNumber);
// Screen markers drawn since start-up.
int GetScreenMarkerDrawCount();

// Restarts the hurt flash from its start (the local hero was hurt); nothing without one.
void RestartHurtEffect();
// Draws the hurt flash at the screen's centre while it plays.
void DrawHurtEffect();
bool IsHurtEffectPlaying();

// Where the crosshair sits, in pixels: the settings are in 1024 x 768 screen units (bAlt: the spell
// crosshair's); in first-person view it sits at the screen's vertical centre.
int MarkerScreenPosX(int bAlt);
int MarkerScreenPosY(int bAlt);
