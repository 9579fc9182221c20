#pragma once
// The stream the whole program opens files with, by their relative name in the file system. A read
// finds the winning copy of the name (a loose file, a loose data file behind its header, or an archive
// entry, inflated on the fly); a write goes below the user folder, into a temporary file that Close
// renames over the file once every byte is on disk (so a crash or a failed write never leaves a
// truncated file: the old copy stays on disk), and registers it, so it is found by name at once.
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/File.h"
#include "enginecore/StdLib/Guid.h"
#include "enginecore/StdLib/StringA.h"

#include <string>

class CSWDFile : public CSFile {
public:
    // A closed file.
    CSWDFile() = default;
    // Opens szName (nBufferSize <= 0: the default); test IsOk.
    CSWDFile(const char* szName, int nMode, int nBufferSize = 0);
    // Opens szName below szFolder (the folder matters for writing).
    CSWDFile(const char* szFolder, const char* szName, int nMode);
    // Opens for reading the file whose data-file header carries the GUID.
    explicit CSWDFile(const SGuid& guid);
    ~CSWDFile() override;

    // 1 when open. Before mounting, szName is a host path. A write refuses a name that would leave its
    // folder.
    int Open(const char* szFolder, const char* szName, int nMode, int nBufferSize);
    // A write that is still good after the final flush replaces the file and registers its name; a
    // failed one removes its temporary file and leaves the old copy. Returns the result of the close.
    int Close() override;

    // Size of the data as the reader sees it (the stored size of an entry, or the stream length, less a
    // skipped byte-order mark); -1 until opened.
    int GetDataSize() const { return m_nDataSize; }
    // Text encoding of a text read (CSFile's codes); entries are opened without the text bit and keep
    // their own.
    int GetTextEncoding() const { return m_nEntryEncoding != TEXT_NONE ? m_nEntryEncoding : CSFile::GetTextEncoding(); }

private:
    int OpenForReading(const char* szName, int nMode, int nBufferSize);
    int OpenForWriting(const char* szFolder, const char* szName, int nMode, int nBufferSize);
    bool OpenEntryMedium(const CFileManager::CWDEntry& entry, const char* szHostPath, int nMode, int nBufferSize);
    void DetectEntryByteOrderMark();

    CSStringA m_strName;
    CSStringA m_strFolder;
    // The host path a write replaces at Close; empty for reads.
    std::string m_strHostPath;
    int m_nDataSize = -1;
    int m_nEntryEncoding = TEXT_NONE;
};

// Deletes a folder below the user folder with everything in it, forgetting the names of its files;
// 1 when the folder could be listed. A folder that would leave the user folder is refused.
int DeleteFolderRecursive(const char* szFolder);
