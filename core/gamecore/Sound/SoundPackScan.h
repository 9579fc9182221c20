#pragma once
// The object-sound scan, through which world objects sound: on every sixth sound update, the
// sound-pack states of the objects in the 1024-unit object cells around the listener are ticked, each
// with the volume the hero's enclosure gives it. The cells are taken ring by ring around the listener's cell,
// as many rings as the scan radius reaches; the radius is the largest maximum distance of the sound
// definitions used in the loaded levels plus one cell. The world answers through ISoundWorld. Main
// thread only.
class CWorld;

class CSoundPackScan {
public:
    // Runs the scan when its countdown ends (or at once after a sound request); nX, nY: the listener
    // in world units of the current level's frame.
    void Tick(int nX, int nY);
    // A level change: the next tick scans at once.
    void ResetCountdown() { m_nCountdown = 0; }
    // The radius from the loaded levels, leaving out a level being dropped (null: none).
    void ComputeRadius(CWorld* pDropped);
    int GetRadius() const { return m_nRadius; }

private:
    void Scan(int nX, int nY);

    int m_nCountdown = 0;
    int m_nRadius = 0;
};
