#pragma once
// The floating numbers of hits: who caused the hit (a unit, or a missile that nobody shot), who lost how
// many hit points, how far that is from the local hero and where the number starts; the presentation's
// switches decide whether it shows. Reads the world only; main thread.
class CStoreable;

// nLost hit points of pTarget, caused by pCause; nothing without a cause, a target, a loss or a local hero.
void QueueHitNumber(CStoreable* pCause, CStoreable* pTarget, int nLost);
