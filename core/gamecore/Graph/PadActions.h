#pragma once
// The game pad's action buttons: each action kind (the code of the pad button) does what a key or the
// command bar would do for it: an in-game key command (188..260), a command-bar command (any other
// number), or the hero's action on the target under the cursor. A network game gives some kinds their
// network forms. The commands go to the game through the presentation host. Main thread only.

// Codes below 188 or above 260 are command-bar commands; the range between holds the key commands.
constexpr int KEY_COMMAND_FIRST = 188;
constexpr int KEY_COMMAND_LAST = 260;

// Runs the action of a kind (4..15; others do nothing) for a press (bPressed 1) or a release (0).
void IssuePadAction(int nKind, int bPressed);
