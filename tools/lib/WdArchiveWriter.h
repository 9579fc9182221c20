#pragma once
// Builds .wd archives: the archive header, each entry's data (one zlib stream, or raw bytes), then the
// directory and the trailer. The layout of header and directory comes from the engine's own format
// code, so what this writes is exactly what the file system reads.
#include "enginecore/ResourceSystem/WdArchive.h"
#include "enginecore/StdLib/File.h"

#include <cstdint>
#include <string>
#include <unordered_set>

// What to store for one entry besides its name and bytes.
struct SWdEntryOptions {
    // Store as one zlib stream at nLevel (1..9); false stores the bytes as they are.
    bool bCompress = true;
    int nLevel = 6;
    // Sets the text flag of the record.
    bool bText = false;
    // Optional record fields: a stored name (empty: none), an id (0: none), a GUID (null: none).
    const char* szStoredName = nullptr;
    int32_t nId = 0;
    const SGuid* pGuid = nullptr;
};

class CWdArchiveWriter {
public:
    CWdArchiveWriter() = default;
    ~CWdArchiveWriter();
    CWdArchiveWriter(const CWdArchiveWriter&) = delete;
    CWdArchiveWriter& operator=(const CWdArchiveWriter&) = delete;

    // Creates the archive file at szHostPath and writes its header. bCompressed compresses header and
    // directory (header flag 0x01); the archive's own header may carry a stored name and a GUID.
    bool Open(const char* szHostPath, bool bCompressed, const char* szStoredName = nullptr,
              const SGuid* pGuid = nullptr);
    // Appends one entry under its virtual name ("Folder\File.ext"). False for an unsafe name, a
    // duplicate, the 65535th entry or a write failure.
    bool AddEntry(const char* szName, const void* pData, int nSize, const SWdEntryOptions& options = {});
    // Time stamp of the directory (Windows file time); default: the time of Open.
    void SetTimeStamp(uint64_t nTime) { m_directory.nTimeStamp = nTime; }
    // Writes the directory and the trailer and closes the file. True when everything reached the disk.
    bool Close();

    // The records written so far (offsets and sizes as stored).
    const SWdDirectory& GetDirectory() const { return m_directory; }

private:
    bool WriteRaw(const void* pData, int nSize);
    bool Fail();

    CSFile m_file;
    SWdDirectory m_directory;
    // Lower-case names already added: the file system would keep only one of two equal names.
    std::unordered_set<std::string> m_setNames;
    bool m_bCompressed = false;
    bool m_bOpen = false;
    int64_t m_nWritten = 0;
};
