#pragma once
// The virtual file system: one registry of relative names over the data folders, the user folder and
// the .wd archives found in them. Process-wide state behind static methods, mounted once at start-up.
// Names keep "\" as separator and match without case; the newest copy of a name wins.
//
// Threads: the main thread mounts and registers; the loader thread looks names up and borrows archive
// handles. The registry sits behind a readers-writer lock, so lookups may run beside a registration;
// everything handed out (entry copies, names, paths) is a private copy the caller owns.
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"

#include <atomic>
#include <cstdint>

class CRegistryKeyPair;
class CRegistryStore;

class CFileManager {
public:
    // The data-file id of an archive.
    static constexpr int32_t ARCHIVE_ID = WD_ARCHIVE_ID;
    // Entry flag: the stored data is one zlib stream.
    static constexpr uint8_t ENTRY_COMPRESSED = 0x01;
    // Disk paths longer than this are not registered.
    static constexpr int MAX_PATH_LENGTH = 259;

    // One GUID shared by the entries of one header or record. Its count is atomic (unlike CSRefBase)
    // because entry copies are made and dropped on the loader thread as well.
    class CGuid {
    public:
        explicit CGuid(const SGuid& guid) : m_guid(guid) {}
        CGuid(const CGuid&) = delete;
        CGuid& operator=(const CGuid&) = delete;
        void AddRef() { m_nRefCount.fetch_add(1, std::memory_order_relaxed); }
        void Release()
        {
            if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete this;
        }
        const SGuid& Get() const { return m_guid; }

    private:
        ~CGuid() = default;
        SGuid m_guid;
        std::atomic<int> m_nRefCount{1};
    };

    // One registered name.
    struct CWDEntry {
        // Archive entry with flag 0x01, or a loose data file written compressed.
        bool IsCompressed() const { return (m_nFlags & ENTRY_COMPRESSED) != 0; }
        // Loose file (with or without a data-file header), as opposed to an archive entry.
        bool IsLoose() const { return m_nSize == -1; }
        // Loose file without a data-file header.
        bool IsPlainLoose() const { return m_nFlags == 0 && m_nOffset == 0 && m_nSize == -1; }
        const SGuid* GetGuid() const { return m_pGuid ? &m_pGuid->Get() : nullptr; }

        uint8_t m_nFlags = 0;
        // Archive entry: absolute offset in the archive; loose data file: the header's length on disk.
        int32_t m_nOffset = 0;
        // Stored bytes of an archive entry; -1 for every loose file.
        int32_t m_nSize = -1;
        CSStringA m_strStoredName;
        int32_t m_nId = 0;
        CRef<CGuid> m_pGuid;
        int32_t m_nUnpackedSize = -1;
        // Index of the source row the name came from.
        int32_t m_nSource = -1;
    };

    // One file on disk that brought names (a loose file or an archive).
    struct CWDInfo {
        CSStringA m_strPath;     // host path
        uint64_t m_nTime = 0;    // last-write time (Windows file time), or an archive's directory stamp
        int32_t m_nHandleSet = -1;
    };

    // The two cached read handles of one archive; a handle that failed to open is busy for good.
    struct CWDOpenHandles {
        int64_t m_nFileSize = 0;
        int m_ahFile[2] = {-1, -1};
        std::atomic<int> m_anBusy[2] = {0, 0};
    };

    // What the host tells about a file met in a folder listing.
    struct SFindData {
        uint64_t m_nWriteTime = 0;
        int64_t m_nFileSize = 0;
        bool m_bFolder = false;
    };

    // ---- settings, folders and mounting ----

    // Mounts from the "FileSystem" settings; szExtensions lists the data-file extensions ("wd;lnd"),
    // null probes every file. Returns 1 when a "DataPath" was found.
    static int Init(const char* szExtensions);
    // Documents folder (+ "MyDocumentsFolder"), application-data folder (+ "AppDataFolder") and the
    // effective saved-games mode; 1 when a documents folder was made.
    static int ReadUserFolders(CSStringA& strDocuments, CSStringA& strAppData, int& nMode);
    // Sets the folders, then scans every source; called by Init.
    static void Mount(const char* szSources, const char* szUserFolder, const char* szExtensions);
    // The first ";" element of szText, normalised to end in one "\"; 0 for an empty text.
    static int SetDataFolder(const char* szText, CSStringA& strOut);
    // Fills the source list from a ";" list; returns its count.
    static int SetSourceList(const char* szText);
    static void ScanSources(const char* szText);
    // Registers every file below szFolder (recursively) under szPrefix; names are relative to szRoot.
    static void ScanFolder(const char* szRoot, const char* szFolder, const char* szPrefix, bool bSearchSources);
    // The file system's settings key pair ("FileSystem" under the product key) in store; the user key
    // is created when absent.
    static CRegistryKeyPair OpenSettingsKey(CRegistryStore& store);
    // The first "DataPath" element, normalised; 0 when absent.
    static int ReadDataPath(CSStringA& strOut);
    // The debug folder as the settings give it; 0 when "OutputDir" is absent.
    static int ReadOutputDir(CSStringA& strOut);
    // True when the extension after the path's last "." is a data-file extension of the mount (or the
    // mount probes every file).
    static bool IsDataFileExtension(const char* szPath);
    // Forgets every name, source, handle set, search and folder; back to the unmounted state.
    static void Unmount();

    static int IsInitialized();
    // The source list as mounted ("\"-ended folder texts).
    static int GetSourceCount();
    static CSStringA GetSource(int nIndex);
    static CSStringA GetDataFolder();
    // The effective saved-games mode (0, 1 or 2).
    static int GetSavedGamesMode();

    // ---- registration ----

    // Registers the file szRoot\szName under szName; the newest copy of a name wins. pFind null: the
    // disk is asked. bSearchSources reuses the source row of the same path (a changed file).
    static void RegisterFile(const char* szRoot, const char* szName, const SFindData* pFind, bool bSearchSources,
                             bool bScanning);
    // Registers a file received from outside (a peer): never replaces a registered name, and a name
    // that would leave its folder ("..", absolute, drive) is refused. 1 when registered.
    static int RegisterFileNoReplace(const char* szRoot, const char* szName);
    // Removes a name; for an archive, every name it brought. 1 when the name was known.
    static int UnregisterFile(const char* szName);
    // Archives registered so far.
    static int GetArchiveCount();

    // ---- lookup ----

    // A copy of the registered entry; 0 when unknown.
    static int GetEntry(const char* szName, CWDEntry& entryOut);
    // Same as GetEntry: the registry may change behind a pointer on other threads, so none is given.
    static int FindEntry(const char* szName, CWDEntry& entryOut) { return GetEntry(szName, entryOut); }
    // One step of the registry walk: start at -1 (0 when empty), 0 after the last name. Returns 1 with
    // a name, 0 at the end.
    static int NextEntry(int& nPosition, CSStringA& strNameOut, CWDEntry* pEntryOut);
    // First walk position: -1 when any name is registered, else 0.
    static int StartPosition();
    static int GetNameCount();
    // The names registered directly in szFolder ("" for the top) that match szPattern (MatchWildcard),
    // in name order, without walking the rest of the registry.
    static void FindNamesInFolder(const char* szFolder, const char* szPattern, CSArray<CSStringA>& arrOut);
    // Last-write time of the name's source (Windows file time); 0 when unknown.
    static uint64_t GetFileTime(const char* szName);
    // Host path of a loose file; empty for an archive entry or an unknown name.
    static CSStringA GetLoosePath(const char* szName);
    // Host path and handle set of a source row; 0 for a bad index.
    static int GetSourceRow(int nSource, CWDInfo& infoOut);
    static int GetFileInfo(const char* szName, bool& bCompressed, int& nSize, int& nUnpackedSize);
    // Registered name of the archive holding the entry; empty for loose files and unknown names.
    static CSStringA GetArchiveName(const char* szName);
    // The name that currently carries the GUID; empty when none.
    static CSStringA FindNameByGuid(const SGuid& guid);
    static int GuidMapFind(CSStringA& strNameOut, const SGuid& guid);

    // ---- searches (FileSearch.cpp) ----

    // A search handle (0 or more) with the first name matching the wildcard pattern, or -1.
    static int FindFirst(const char* szPattern, CSStringA& strNameOut);
    // 0 with the next match, -1 at the end, -2 for a bad or closed handle.
    static int FindNext(int nHandle, CSStringA& strNameOut);
    // -2 for a bad or closed handle, else -1.
    static int FindClose(int nHandle);
    // Open search slots (for checks that searches are closed).
    static int GetSearchSlotCount();
    // The next free name of the font cache, "FontsCache\????????.tmp".
    static CSStringA MakeTempFileName();

    // ---- archive handles ----

    // Lends a free cached handle of the archive behind source row nSource; 0 when the row is no archive
    // or both handles are lent. The stream gives it back by storing 0 in *ppBusy.
    static int AcquireArchiveHandle(int nSource, int& hFile, std::atomic<int>*& pBusy, int64_t& nArchiveSize);
    // Closes every cached handle not lent out (shutdown).
    static void CloseArchiveHandles();

    // ---- deletion (WDFile.cpp) ----

    // Deletes a loose file from disk (an archive entry stays in its archive) and forgets the name.
    static int DeleteFile(const char* szName);

private:
    // The product's own executable, registered last at every mount.
    static void RegisterExecutable();
    static void ResetRegistry();
    static void ResetSearches();
    static void ResetFolders();
};

// 1 when the whole name matches the pattern: "?" one character but a separator, "*" a run without
// separators, ">" any run; "\" and "/" match either separator; letters match without case.
int MatchWildcard(const char* szName, const char* szPattern);

// Copies of the user folder (default folder of written files) and the output folder (logs, captures);
// both end in "\" once mounted.
CSStringA GetUserFolder();
CSStringA GetOutputFolder();
