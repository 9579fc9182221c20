#pragma once
// What each pass of the frame commit costs in processor time of the whole process (a software rasteriser
// draws on threads of its own), measured only while "Engine.PassCosts" is on: at each pass's end the
// render device is made to finish what was sent, and the time since the previous end is that pass's.
// Finishing every pass keeps the driver from overlapping them, so a measured frame is slower than an
// unmeasured one; what the figures are for is where a frame's time goes. Main thread only.
#include <string>

// The frames measured apart: world frames, and frames of the menus and screens without a world.
enum class EPassCostFrame { UNMEASURED, WORLD, MENU };

// Starts a frame's measurement of the kind (the game measures its world and its menu frames): the frame
// is counted and the clock read (nothing while switched off). With UNMEASURED the ends until the next
// start are ignored.
void BeginPassCosts(EPassCostFrame eFrame);
// Ends the pass named szPass here; several ends of one name add up in the frame. Ignored outside a
// measured frame.
void EndPassCost(const char* szPass);
// "terrain 22.4, shadow map 21.9, ... CPU-ms a frame over 79 frames": each pass's mean cost over the
// measured frames of the kind, the dearest first; empty when no such frame was measured.
std::string DescribePassCosts(EPassCostFrame eFrame = EPassCostFrame::WORLD);
// Forgets every measured frame of both kinds.
void ResetPassCosts();
