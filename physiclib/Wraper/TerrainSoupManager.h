#pragma once
// CTerrainSoupManager: streams the terrain collision of the levels around the hero into the main
// physics world: the hero's own fragment at once, the fragments it approaches one load at a time, at
// most four held (least recently used given up first, its node leaving the world). It keeps the names
// of the current level and its four neighbours and the level grid position that offsets every fragment
// when the hero has walked over a level border. The game's hero physics keeps it up to date. One
// instance, made on first use, deleted at physics shutdown. Main thread only.
#include <memory>
#include <string>
#include <vector>

class CTerrainSoupFragment;

// Neighbour sides: beyond the last row (+y), before the first column (-x), beyond the last column (+x),
// before the first row (-y).
constexpr int SOUP_SIDE_PLUS_Y = 0;
constexpr int SOUP_SIDE_MINUS_X = 1;
constexpr int SOUP_SIDE_PLUS_X = 2;
constexpr int SOUP_SIDE_MINUS_Y = 3;

class CTerrainSoupManager {
public:
    static constexpr int MAX_FRAGMENTS = 4;

    static CTerrainSoupManager& GetInstance();
    static void DeleteInstance();

    // Drops every fragment (their nodes leave the world) and forgets the five level names.
    void Clear();
    void SetCurrentLevel(const char* szName);
    const std::string& GetCurrentLevel() const { return m_strCurrent; }
    void SetNeighbourLevel(int nSide, const char* szName);
    const std::string& GetNeighbourLevel(int nSide) const { return m_astrNeighbours[nSide]; }
    // Requests the fragments around (x, y) in squares from the level's origin: those the position
    // nears (+y, -y, +x, -x, then the diagonals inside the level), queued, then its own at once. 0
    // without a current level.
    int UpdateAroundPosition(int x, int y);
    // (x, y) in world units: outside the level, the grid position moves one level that way. 1 when it
    // moved.
    int CrossLevelBorder(int x, int y);
    void SetGridPosition(int gx, int gy);
    int GetGridX() const { return m_nGridX; }
    int GetGridY() const { return m_nGridY; }

    // A queued load: one step of the load in flight, or a new load when none is. 0 (reported) without a
    // level name, else 1.
    int LoadFragment_(const char* szLevel, int nCol, int nRow);
    // Loads the fragment at once and makes its node. 0 (reported) without a level name.
    int LoadFragmentImmediately_(const char* szLevel, int nCol, int nRow);
    // Removes the fragment's node from the main world; 1 when there was one.
    int RemoveFragmentNode(const char* szLevel, int nCol, int nRow);

    // The held fragments, most recently used first.
    int GetFragmentCount() const { return int(m_arrFragments.size()); }
    const CTerrainSoupFragment& GetFragment(int nIndex) const { return *m_arrFragments[size_t(nIndex)]; }
    int FindFragment(const std::string& strName) const;
    bool IsFragmentLoaded(const std::string& strName) const;
    bool IsFragmentLoading(const std::string& strName) const;
    bool IsAnyFragmentLoading() const;
    void DropFragment(int nIndex);
    void DropAllFragments();

    // The hero camera's arm: from the focus (squares, the camera's focus-frame height) back along the view
    // of the yaw and pitch (radians), the length it runs free of the main world's static geometry (the
    // terrain held here, walls, houses), in squares; at least the distance when nothing is in the way.
    void CastCameraArm(const float afFocus[3], float fDistance, float fYaw, float fPitch, float& fFree) const;

private:
    CTerrainSoupManager() = default;
    ~CTerrainSoupManager();
    // A new record, made and loaded; when four are held the last one goes first.
    CTerrainSoupFragment* AddFragment(int bImmediate, const char* szLevel, int nCol, int nRow);
    void MoveFragmentToFront(int nIndex);
    // The node of a loaded record, made when missing; 0 when no node could be made.
    int MakeFragmentNode(CTerrainSoupFragment& fragment);

    std::string m_strCurrent;
    std::string m_astrNeighbours[4];
    int m_nGridX = 0;
    int m_nGridY = 0;
    std::vector<std::unique_ptr<CTerrainSoupFragment>> m_arrFragments;
};
