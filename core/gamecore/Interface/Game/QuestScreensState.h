#pragma once
// The places of the quest screens and of the round map as a save carries them in the interface's state:
// the quests map's switches and view, the log's hide-solved flag, open entries and scroll, and the map
// zoom, and the alchemy formula list's scroll and filter. Main thread only.
struct SGameInterfaceState;

// Copies the screens' shared state into the record a save writes.
void StoreQuestScreensState(SGameInterfaceState& state);
// Gives the screens the state a save brought back.
void LoadQuestScreensState(const SGameInterfaceState& state);
// A new game: every screen starts at its first-opening state.
void ResetQuestScreensState();
