#pragma once
// Scripted cut-scenes: a camera track with its cut-scene events, started by a script, optionally framed
// by a black fade-out and fade-in, with the world input or the HUD switched off while it runs. When it
// is over the local player's command 171 ends the script pause the starting native began. Only one runs
// at a time; starting one ends a running conversation, and a conversation or a video ends it (without
// command 171). Fades and the track count game ticks. Main thread only.
#include <cstdint>

class CSStream;

// Flags of a scripted cut-scene (also the flags of the player's script pause).
constexpr uint32_t CUTSCENE_FLAG_FADE = 0x10;
constexpr uint32_t CUTSCENE_FLAG_WORLD_INPUT_OFF = 0x20;
constexpr uint32_t CUTSCENE_FLAG_HUD_OFF = 0x40;
constexpr uint32_t CUTSCENE_FLAG_SKIPPABLE = 0x80;
// With the fade, command 171 is issued when the closing fade-in begins as well.
constexpr uint32_t CUTSCENE_FLAG_EARLY_END_COMMAND = 0x100;
// The player command that ends the script pause.
constexpr int COMMAND_CUTSCENE_END = 171;
// Ticks of the fade before and after the track.
constexpr int CUTSCENE_FADE_TICKS = 41;

// Starts the track szName ("CameraTracks\" name) as a cut-scene; nothing for a null name or a track
// whose cut-scene flag is 0.
void PlayCutsceneTrack(uint32_t nFlags, const char* szName);
// Once per game tick, after the camera tick and before the conversation tick.
void TickCutsceneTrack();
// Ends a running cut-scene without command 171 (nothing when none runs).
void EndCutsceneTrack();
// Escape or the pad's skip button: ends a running skippable cut-scene with command 171; false when none
// runs or it may not be skipped.
bool SkipCutsceneTrack();
bool IsCutsceneTrackRunning();
// Ticks left of the running track (copied from the camera while it plays).
int32_t GetCutsceneTrackRemaining();

// The state in the interface's save record: the track name, then remaining, flags, pre-fade, closing
// fade and fade counter (32 bits each). A damaged record leaves no cut-scene running; false then.
bool StoreCutsceneTrackState(CSStream& stream);
bool RestoreCutsceneTrackState(CSStream& stream);
