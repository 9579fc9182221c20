#pragma once
// The terrain collision's developer console commands (registered at program start): load a fragment
// ("Physics.LoadTerrainFragment <level> <col> <row>"), remove a fragment's node, clear the soup (under two
// names), drop the fragments whose names hold "_1" or those that do not, and set a ground slide factor
// ("Physics.SetGroundSlideFactor <kind> <value>"). Main thread only.

// Drops the held fragments whose names hold szMark (bWithMark) or do not, from the last slot to the
// first; the number dropped.
int DropMarkedTerrainFragments(const char* szMark, bool bWithMark);
