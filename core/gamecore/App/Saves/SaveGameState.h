#pragma once
// The game-state fields of a save game, behind its save-info block: script state, the session's flags
// and counters, the levels, the players, the clock and the weather, the horizon and world
// configuration. Objects reached through references (levels, players, units, script objects) store
// themselves once, at their first reference. Main thread only.
class CSArchive;

// Writes every field; false when the archive failed.
bool WriteGameStateFields(CSArchive& archive, bool bJoining);
// Reads the fields into the session (which the caller has ended) and finishes the loaded levels;
// false (reported) for data that cannot be right, with the session holding what was read so far.
bool ReadGameStateFields(CSArchive& archive, int nPlayerIndex);
