#pragma once
// Keeps the audio libraries' own diagnostics (OpenAL Soft's log, the error lines of ALSA, which OpenAL
// tries as an output) out of the user's terminal: the game says in its own words what matters, such as
// a missing audio device. Call before the first OpenAL call; later calls do nothing. A user who sets
// ALSOFT_LOGLEVEL (to debug the audio output) sees both libraries' messages as before: then false.
bool QuietAudioLibraries();
