#pragma once
// The command bar's pad ring as the hero screen meets it: while the screen lies on top the bar stands
// beside the item that a bar slot could be filled from, and the open ring takes the screen's pad
// buttons first (the d-pad chooses its slots, the left trigger fills the selected slot). Main thread
// only.
class CHeroDialog;

// A pad button the screen got while the bar's ring is open: the left trigger puts what the pad focus
// item holds into the selected bar slot; the d-pad (and any button while a direction is held) stays with
// the ring; any other closes the ring and goes on. True when the button was taken.
bool TakeHeroScreenPadButtonForRing(CHeroDialog& screen, int nCode);
