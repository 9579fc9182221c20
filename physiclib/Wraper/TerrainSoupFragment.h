#pragma once
// CTerrainSoupFragment: one held fragment of a level's terrain collision file (TerrainSoupFile.h), read
// through the virtual file system: the shared directory of its level, then its own compressed bytes,
// unpacked into the cooked mesh that the soup manager turns into a static node of the main world. The
// record keeps the cooker as long as the node lives (bodies read it whenever they build their shape).
// A queued record reads on the engine's loader thread and advances each time it is asked while its
// reads end; a record loaded at once (or one without a loader thread) reads on the caller. Records live
// on the main thread; only a read request is touched by the loader thread.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "enginecore/ResourceSystem/EngineHooks.h"

class c_CONCAVE_COOKER;

// One read of a fragment file: nCount bytes at nOffset (with bPartial a shorter file gives what it
// holds). Run fills it on the loader thread; the record polls it and waits for it before it goes.
class CTerrainFragmentRead final : public c_ASYNCTASK_ITEM {
public:
    CTerrainFragmentRead(std::string strFile, int64_t nOffset, int nCount, bool bPartial);
    void Run() override;
    const char* GetName() const override { return m_strFile.c_str(); }
    int IsUrgent() const override { return 0; }
    int GetPriority() const override { return 5; }

    bool IsDone() const;
    // Done, and every byte asked for was read.
    bool Succeeded() const;
    std::vector<uint8_t> TakeBytes();
    // Returns once Run has finished, looking every 200 ms besides being woken.
    void WaitUntilDone();

private:
    bool ReadFileBytes(std::vector<uint8_t>& arrOut) const;

    std::string m_strFile;
    int64_t m_nOffset;
    int m_nCount;
    bool m_bPartial;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bDone = false;
    bool m_bOk = false;
    std::vector<uint8_t> m_arrBytes;
};

class CTerrainSoupFragment {
public:
    // Load states: 10 while the directory is read (or checked), 20 while the fragment's bytes are; a
    // failed read goes back a state (the file is tried again), a directory or data that contradicts
    // itself makes the record damaged: reported once, never read again.
    static constexpr int STATE_DAMAGED = -1;
    static constexpr int STATE_CREATED = 0;
    static constexpr int STATE_DIRECTORY = 10;
    static constexpr int STATE_DATA = 20;
    static constexpr int STATE_LOADED = 100;

    // pDirectory: the complete directory of a held record of the same level, or null to read it. Loads
    // at once.
    CTerrainSoupFragment(int bImmediate, int nCol, int nRow, int nLevelSize, const char* szLevel,
                         std::shared_ptr<const std::vector<uint8_t>> pDirectory);
    // Removes the fragment's node from the main world, waits for a read under way, then lets the cooker
    // go.
    ~CTerrainSoupFragment();
    CTerrainSoupFragment(const CTerrainSoupFragment&) = delete;
    CTerrainSoupFragment& operator=(const CTerrainSoupFragment&) = delete;

    // Advances the load as far as the reads that ended allow; failures are reported.
    void LoadStep();
    // A read of this record is under way on the loader thread.
    bool IsReadPending() const;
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
    // The steps of the states: the directory read (or the shared one taken); the directory checked and
    // the fragment's bytes read; those bytes unpacked.
    void RequestDirectory();
    void RequestData();
    void UnpackData();
    void StartRead(int64_t nOffset, int nCount, bool bPartial);
    bool TakeReadBytes(std::vector<uint8_t>& arrOut);

    int m_bImmediate;
    int m_nCol, m_nRow, m_nLevelSize;
    std::string m_strLevel, m_strName, m_strFile;
    // The directory a held record of the level lent, and the one in use once read or taken.
    std::shared_ptr<const std::vector<uint8_t>> m_pSharedDirectory;
    std::shared_ptr<const std::vector<uint8_t>> m_pDirectory;
    std::unique_ptr<CTerrainFragmentRead> m_pRead;
    int32_t m_nUnpackedSize = 0;
    std::vector<uint8_t> m_arrUnpacked;
    c_CONCAVE_COOKER* m_pCooker = nullptr;
    int m_nState = STATE_CREATED;
};

// Removes the main world's node of that name under the physics lock; 1 when there was one.
int RemoveTerrainFragmentNode(const std::string& strName);
// "%s_%02i%02i" of the level name, column and row.
std::string GetTerrainFragmentName(const char* szLevel, int nCol, int nRow);
