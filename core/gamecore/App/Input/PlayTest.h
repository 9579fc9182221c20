#pragma once
// The play test: a run started with "-playtest <file>" plays the file's commands, one a line, as a
// person at the keyboard and mouse would. Input goes into the window system's event queue, where a real
// keyboard and mouse put it, so it passes the window layer, the interface root and the game as live
// input does. The commands run in order between frames; each waits until the game has answered (the
// pointer is where it was moved, a screen is open, a turn has passed) and then prints its answer:
//
//     Quellmoor: play step <n> <command>: <answer>
//
// A command that cannot be read, or whose condition has not held after PLAY_STEP_FRAME_LIMIT frames,
// prints "Quellmoor: play step <n> <command> failed: <reason>" and ends the run with exit code 1;
// after the last command the run ends as any run does. docs/play-tests.md lists the commands. Main
// thread only.

// Frames a command may wait for its condition before it fails.
constexpr int PLAY_STEP_FRAME_LIMIT = 600;
// The seed of the game's random numbers in a play test, so that every run plays the same game.
constexpr unsigned PLAY_TEST_RANDOM_SEED = 1;

// True when the command line names a play-test file ("-playtest <file>").
bool IsPlayTestRun(const char* szCommandLine);
// Reads the command line's play-test file and starts it; false, after a report, when it cannot be read.
bool StartPlayTest(const char* szCommandLine);
// At the start of a game: in a play test, the game's random numbers start from PLAY_TEST_RANDOM_SEED.
void SeedPlayTestGame();
// The frame update's step: runs the current command's next part and, once it is done, the next ones.
void TickPlayTest();
// True once a command failed: the run then ends with exit code 1.
bool HasPlayTestFailed();
// True while the current or the next command reads the pixels of a frame (print pixel, wait pixel): a
// run may leave the pixels of frames nobody reads undrawn, but not those.
bool IsPlayTestLookingAtFrames();
