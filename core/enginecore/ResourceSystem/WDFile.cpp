#include "enginecore/ResourceSystem/WDFile.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileSystemUtil.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "platform/io/AtomicFile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Level of the zlib streams of compressed entries (a read only needs it non-zero).
constexpr int ENTRY_ZLIB_LEVEL = 6;
}  // namespace

CSWDFile::CSWDFile(const char* szName, int nMode, int nBufferSize)
{
    Open(nullptr, szName, nMode, nBufferSize);
}

CSWDFile::CSWDFile(const char* szFolder, const char* szName, int nMode)
{
    Open(szFolder, szName, nMode, 0);
}

CSWDFile::CSWDFile(const SGuid& guid)
{
    const CSStringA strName = CFileManager::FindNameByGuid(guid);
    if (!strName.IsEmpty())
        Open(nullptr, strName, STREAM_READ, 0);
}

CSWDFile::~CSWDFile()
{
    Close();
}

int CSWDFile::Open(const char* szFolder, const char* szName, int nMode, int nBufferSize)
{
    if (!szName)
        return 0;
    if (!CFileManager::IsInitialized()) {
        const CSStringA strPath = ToHostPath(szFolder && *szFolder ? JoinVfsPath(szFolder, szName) : CSStringA(szName));
        if (nMode & STREAM_WRITE)
            m_strHostPath = strPath.GetText();
        const std::string strOpened = (nMode & STREAM_WRITE) ? AtomicTempPath(m_strHostPath) : strPath.GetText();
        if (!CSStream::Open(nBufferSize, nMode, 0, -1) || !CSFile::Open(strOpened.c_str(), nMode, 0, -1))
            return 0;
        m_nDataSize = GetLength();
        return 1;
    }
    return (nMode & STREAM_WRITE) ? OpenForWriting(szFolder, szName, nMode, nBufferSize)
                                  : OpenForReading(szName, nMode, nBufferSize);
}

int CSWDFile::OpenForReading(const char* szName, int nMode, int nBufferSize)
{
    CFileManager::CWDEntry entry;
    CFileManager::CWDInfo source;
    if (!CheckDataFileName(szName) || !CFileManager::GetEntry(szName, entry) || !CFileManager::GetSourceRow(entry.m_nSource, source) ||
        source.m_strPath.IsEmpty())
        return 0;

    const bool bPlain = entry.IsPlainLoose();
    int nOpenMode = nMode;
    if (!bPlain) {
        // Data files and entries are read as stored; text handling is limited to the byte-order mark.
        nOpenMode = STREAM_READ;
        if ((nMode & STREAM_SEEKABLE) && !entry.IsCompressed())
            nOpenMode |= STREAM_SEEKABLE;
        if (entry.IsCompressed() && !(nMode & STREAM_RAW))
            nOpenMode |= StreamZlibLevel(ENTRY_ZLIB_LEVEL);
        m_nDataSize = entry.m_nSize;
    }
    if (!OpenEntryMedium(entry, source.m_strPath, nOpenMode, nBufferSize)) {
        // The name is registered, so its file was there: it vanished or cannot be read any more.
        REPORT_ERROR("Cannot open \"%s\" from \"%s\": %s", szName, static_cast<const char*>(source.m_strPath),
                     std::strerror(errno));
        return 0;
    }

    SetDataId(entry.m_nId);
    if (m_nDataSize == -1)
        m_nDataSize = GetLength();
    if (entry.IsLoose())
        SetWholeReadSize(GetLength());
    else if (entry.IsCompressed() && !(nMode & STREAM_RAW))
        SetWholeReadSize(entry.m_nUnpackedSize);
    else
        SetWholeReadSize(entry.m_nSize);
    if (!bPlain && (nMode & STREAM_TEXT))
        DetectEntryByteOrderMark();
    return 1;
}

// An archive entry reads through a lent handle when one is free; everything else opens its file.
bool CSWDFile::OpenEntryMedium(const CFileManager::CWDEntry& entry, const char* szHostPath, int nMode, int nBufferSize)
{
    int hFile = -1;
    std::atomic<int>* pBusy = nullptr;
    int64_t nArchiveSize = 0;
    if (!entry.IsLoose() && CFileManager::AcquireArchiveHandle(entry.m_nSource, hFile, pBusy, nArchiveSize)) {
        if (!CSStream::Open(nBufferSize, nMode, entry.m_nOffset, entry.m_nSize)) {
            pBusy->store(0);
            return false;
        }
        return CSFile::AttachHandle(hFile, pBusy, nArchiveSize, entry.m_nOffset, entry.m_nSize);
    }
    return CSStream::Open(nBufferSize, nMode, entry.m_nOffset, entry.m_nSize) &&
           CSFile::Open(szHostPath, nMode, entry.m_nOffset, entry.m_nSize);
}

// FF FE at the start of a text entry marks UTF-16; anything else is 8-bit text read from its start.
void CSWDFile::DetectEntryByteOrderMark()
{
    uint8_t abMark[2] = {0, 0};
    if (Read(abMark, 2) == 2 && abMark[0] == 0xFF && abMark[1] == 0xFE) {
        m_nEntryEncoding = TEXT_UTF16LE;
        m_nDataSize -= 2;
        return;
    }
    m_nEntryEncoding = TEXT_ANSI;
    Rewind();
}

int CSWDFile::OpenForWriting(const char* szFolder, const char* szName, int nMode, int nBufferSize)
{
    if (!IsSafeRelativeName(szName)) {
        REPORT_ERROR("Refused to write \"%s\": the name leaves its folder", szName);
        return 0;
    }
    // The old copy stops being found even when the write fails (it stays whole on disk).
    CFileManager::UnregisterFile(szName);
    m_strFolder = (szFolder && *szFolder) ? CSStringA(szFolder) : GetUserFolder();
    m_strName = szName;
    if (m_strFolder.IsEmpty()) {
        REPORT_ERROR("No user folder to write \"%s\" to", szName);
        return 0;
    }
    // The bytes go to a temporary file beside the file; Close puts it in place.
    m_strHostPath = ToHostPath(JoinVfsPath(m_strFolder, m_strName)).GetText();
    return CSStream::Open(nBufferSize, nMode, 0, -1) && CSFile::Open(AtomicTempPath(m_strHostPath).c_str(), nMode, 0, -1);
}

int CSWDFile::Close()
{
    int nResult = CSFile::Close();
    if (!m_strHostPath.empty()) {
        // The final flush synced the temporary file; a failed write leaves the old copy in place.
        const std::string strTemp = AtomicTempPath(m_strHostPath);
        if (!nResult)
            unlink(strTemp.c_str());
        else if (!CommitAtomicFile(strTemp, m_strHostPath)) {
            REPORT_ERROR("Cannot replace \"%s\": %s", m_strHostPath.c_str(), std::strerror(errno));
            nResult = 0;
        }
        if (nResult && CFileManager::IsInitialized())
            CFileManager::RegisterFile(m_strFolder, m_strName, nullptr, true, false);
    }
    m_strHostPath.clear();
    m_strName = "";
    m_strFolder = "";
    m_nDataSize = -1;
    m_nEntryEncoding = TEXT_NONE;
    return nResult;
}

// ---- deletion ----

int CFileManager::DeleteFile(const char* szName)
{
    CWDEntry entry;
    if (!GetEntry(szName, entry))
        return 0;
    CWDInfo source;
    if (entry.IsLoose() && GetSourceRow(entry.m_nSource, source))
        unlink(source.m_strPath);
    UnregisterFile(szName);
    return 1;
}

int DeleteFolderRecursive(const char* szFolder)
{
    if (!szFolder)
        return 0;
    CSStringA strFolder(szFolder);
    while (!strFolder.IsEmpty() && IsVfsSeparator(strFolder[strFolder.GetLength() - 1]))
        strFolder.DropRight(1);
    const CSStringA strUserFolder = GetUserFolder();
    if (!IsSafeRelativeName(strFolder) || strUserFolder.IsEmpty()) {
        REPORT_ERROR("Refused to delete the folder \"%s\": it is not below the user folder", szFolder);
        return 0;
    }
    strFolder += "\\";
    const CSStringA strHostFolder = ToHostPath(strUserFolder + strFolder);
    DIR* pDir = opendir(strHostFolder);
    if (!pDir)
        return 0;
    while (const dirent* pRecord = readdir(pDir)) {
        const char* szFile = pRecord->d_name;
        if (!std::strcmp(szFile, ".") || !std::strcmp(szFile, ".."))
            continue;
        const CSStringA strHostPath = strHostFolder + szFile;
        struct stat info;
        // Links are removed, never followed: nothing outside the folder is touched.
        if (lstat(strHostPath, &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            DeleteFolderRecursive(strFolder + szFile);
        } else {
            unlink(strHostPath);
            CFileManager::UnregisterFile(strFolder + szFile);
        }
    }
    closedir(pDir);
    rmdir(strHostFolder);
    return 1;
}
