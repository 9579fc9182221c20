#pragma once
// How the reputation page's long text scrolls in its clipped area: a positive delta moves the text down,
// towards its beginning, never past the area's top; a negative one up, never leaving its end above the
// area's bottom. Pure rules; the page moves its text item by them.
#include <cstdint>

struct SReputationText {
    int nTop = 0;    // the text's top
    int nHeight = 0; // the whole text's height
};

// Whether the text reaches outside its area (the scroll buttons show); up: there is text above the area;
// down: there is text below it.
bool CanReputationScrollUp(const SReputationText& text, int nAreaTop);
bool CanReputationScrollDown(const SReputationText& text, int nAreaBottom);

// The text's new top after a scroll by nDelta (unchanged when it cannot go that way).
int ScrollReputationText(const SReputationText& text, int nAreaTop, int nAreaBottom, int nDelta);

// The wheel's scroll of a notch delta: its sign times the step times the vertical scale, rounded half
// away from zero.
int ReputationWheelScroll(int nWheelDelta, int nStep, float fScaleY);
