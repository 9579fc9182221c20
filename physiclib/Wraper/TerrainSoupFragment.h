#pragma once
// CTerrainSoupFragment: one held fragment of a level's terrain collision file (TerrainSoupFile.h), read
// through the virtual file system: the shared directory of its level, then its own compressed bytes,
// unpacked into the cooked mesh that the soup manager turns into a static node of the main world. The
// record keeps the cooker as long as the node lives (bodies read it whenever they build their shape).
// The file system's reads complete at once here, so a queued load runs through its states in one call.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class c_CONCAVE_COOKER;

class CTerrainSoupFragment {
public:
    // Load states: a record stays in the state whose step failed.
    static constexpr int STATE_CREATED = 0;
    static constexpr int STATE_DIRECTORY = 10;
    static constexpr int STATE_DATA = 20;
    static constexpr int STATE_LOADED = 100;

    // pDirectory: the complete directory of a held record of the same level, or null to read it. Loads
    // at once.
    CTerrainSoupFragment(int bImmediate, int nCol, int nRow, int nLevelSize, const char* szLevel,
                         std::shared_ptr<const std::vector<uint8_t>> pDirectory);
    // Removes the fragment's node from the main world, then lets the cooker go.
    ~CTerrainSoupFragment();
    CTerrainSoupFragment(const CTerrainSoupFragment&) = delete;
    CTerrainSoupFragment& operator=(const CTerrainSoupFragment&) = delete;

    // Advances the load as far as it can; failures are reported and keep the state.
    void LoadStep();
    // The cooker of the loaded mesh (made on first use, under the physics lock), or null.
    c_CONCAVE_COOKER* GetCooker();

    int GetState() const { return m_nState; }
    int IsImmediate() const { return m_bImmediate; }
    int GetColumn() const { return m_nCol; }
    int GetRow() const { return m_nRow; }
    const std::string& GetLevelName() const { return m_strLevel; }
    // "<level>_<col><row>", two digits each: also the node's name.
    const std::string& GetName() const { return m_strName; }
    // The level's directory once read (state beyond 10), else null.
    std::shared_ptr<const std::vector<uint8_t>> GetDirectory() const;

private:
    // Reads the directory, or takes the shared one; false (reported) when the file is no fragment file.
    bool ReadDirectory();
    bool ReadData();

    int m_bImmediate;
    int m_nCol, m_nRow, m_nLevelSize;
    std::string m_strLevel, m_strName, m_strFile;
    std::shared_ptr<const std::vector<uint8_t>> m_pDirectory;
    std::vector<uint8_t> m_arrUnpacked;
    c_CONCAVE_COOKER* m_pCooker = nullptr;
    int m_nState = STATE_CREATED;
};

// Removes the main world's node of that name under the physics lock; 1 when there was one.
int RemoveTerrainFragmentNode(const std::string& strName);
// "%s_%02i%02i" of the level name, column and row.
std::string GetTerrainFragmentName(const char* szLevel, int nCol, int nRow);
