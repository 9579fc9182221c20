/*
 * Opens resources by name and returns reader objects that hide where the bytes come from. While a
 * binding is installed, a name is stripped of its data folder, checked, and tried as a stored file
 * and then as an inflating one; with no binding it is opened as a host file. Contents read whole
 * at open end up in ServeFromMemory, after which reads go to a memory stream, while streamed files
 * keep their source open. An Open method that fails may leave its object partly set up, so its
 * caller must Release it and let the destructors clean up.
 */
#include "enginecore/ResourceSystem/ResourceFile.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "platform/io/LittleEndian.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Longest name, terminator included, that the binding maps.
constexpr int MAX_RESOURCE_NAME = 512;
// No resource file is held in memory beyond this size.
constexpr int MAX_RESOURCE_BYTES = 1 << 30;
// zlib never expands data more than about 1032 times; an inflated size beyond that is corrupt.
constexpr int64_t MAX_INFLATE_RATIO = 1032;
constexpr int64_t INFLATE_SLACK = 1024;
// Step of the growing read of a compressed file whose inflated size is unknown.
constexpr int GROW_STEP = 64 * 1024;

// Null means that names are host files. The c_MX_WDFILE_RESBIND constructor sets it and the
// binding's base destructor clears it, so deleting the binding is enough to switch back.
c_MX_FILESYSTEM_BINDING* s_pBinding = nullptr;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Compares without regard to case and treats both separators as equal. The casts matter because
// std::tolower is undefined for negative char values.
bool SameChar(char a, char b)
{
    if (IsSeparator(a) && IsSeparator(b))
        return true;
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Length of the data folder the name begins with (the folder and the separator after it), 0 for none.
int DataFolderPrefixLength(const char* szName)
{
    const int nNameLength = int(std::strlen(szName));
    for (int i = 0; i < CFileManager::GetSourceCount(); ++i) {
        const CSStringA strFolder = CFileManager::GetSource(i);
        // Sources end in "\": the folder is compared without it, then a separator must follow.
        const int nCompare = strFolder.GetLength() - 1;
        // Requiring the name to be longer than the folder keeps szName[nCompare] inside the text.
        // With a source "data\", nCompare is 4: "Data/a.tga" has a separator at index 4 and yields
        // 5, while "database.tga" is passed over.
        if (nCompare <= 0 || nNameLength <= nCompare || !IsSeparator(szName[nCompare]))
            continue;
        bool bSame = true;
        for (int c = 0; c < nCompare && bSame; ++c)
            bSame = SameChar(szName[c], strFolder[c]);
        if (bSame)
            return nCompare + 1;
    }
    return 0;
}

// An unknown size of -1 prints as 0 kb, since integer division rounds toward zero.
void AnnounceOpen(const char* szName, const c_MX_FILE* pFile, int nSize)
{
    if (!pFile || !IsEngineIOStatisticsOn())
        return;
    if (const EngineMessageFn pfnPrint = GetEngineMessagePrinter())
        pfnPrint("IO:%s => %i kb", szName, nSize / 1024);
}

// The slack leaves room for tiny or empty input: 0 stored bytes allow 1024, and 100 allow 100 *
// 1032 + 1024 = 104224. The cap at MAX_RESOURCE_BYTES lets the caller narrow the result to int
// without loss.
int64_t InflateLimit(int64_t nStored)
{
    return std::min<int64_t>(std::max<int64_t>(nStored, 0) * MAX_INFLATE_RATIO + INFLATE_SLACK, MAX_RESOURCE_BYTES);
}

}  // namespace

// ---- c_MX_FILE: the field readers, built on Read ----

void c_MX_FILE::Release()
{
    delete this;
}

int c_MX_FILE::ReadByte(uint8_t& nValue)
{
    nValue = 0;
    return Read(&nValue, 1) == 1 ? 1 : 0;
}

// The bytes 0x34 0x12 give 0x1234. If only one byte is left it is consumed, but the value becomes
// 0 rather than half a field.
int c_MX_FILE::ReadShort(uint16_t& nValue)
{
    uint8_t ab[2] = {0, 0};
    const bool bRead = Read(ab, 2) == 2;
    nValue = bRead ? uint16_t(ab[0] | ab[1] << 8) : 0;
    return bRead ? 1 : 0;
}

int c_MX_FILE::ReadInt(uint32_t& nValue)
{
    uint8_t ab[4] = {0, 0, 0, 0};
    const bool bRead = Read(ab, 4) == 4;
    nValue = bRead ? LoadLE32(ab) : 0;
    return bRead ? 1 : 0;
}

int c_MX_FILE::ReadFloat(float& fValue)
{
    uint32_t nBits = 0;
    const int nResult = ReadInt(nBits);
    // Copies the bit pattern instead of converting the number. After a failed ReadInt the bits are
    // 0, so the caller gets 0.0f.
    std::memcpy(&fValue, &nBits, sizeof(fValue));
    return nResult;
}

int c_MX_FILE::GetChar()
{
    uint8_t nByte = 0;
    return Read(&nByte, 1) == 1 ? int(nByte) : END_OF_DATA;
}

// ---- c_MX_STREAM_FILE ----

c_MX_STREAM_FILE::~c_MX_STREAM_FILE()
{
    // The stream was attached to the addresses of m_pContents and m_nContentsSize, so it is closed
    // before the block goes. m_pStream is not deleted here, because a streamed source belongs to
    // the derived class.
    m_memory.Close();
    if (m_pContents)
        ThreadFree(m_pContents);
}

int c_MX_STREAM_FILE::Read(void* pBuffer, int nCount)
{
    if (!m_pStream || !pBuffer || nCount <= 0)
        return 0;
    return m_pStream->Read(pBuffer, nCount);
}

int c_MX_STREAM_FILE::Tell()
{
    return m_pStream ? m_pStream->Tell() : -1;
}

int c_MX_STREAM_FILE::Seek(int nOffset, int nOrigin)
{
    if (nOrigin < FILE_BEGIN || nOrigin > FILE_END) {
        REPORT_ERROR("Bad seek origin %i", nOrigin);
        return 1;
    }
    if (!m_pStream)
        return 1;
    m_pStream->Seek(nOffset, nOrigin);
    return m_pStream->IsOk() ? 0 : 1;
}

bool c_MX_STREAM_FILE::ServeFromMemory(uint8_t* pContents, int nLength, int nExpected, const char* szName)
{
    // The file is still served with what was read.
    if (nLength < nExpected)
        REPORT_ERROR("Short read of resource \"%s\": %i of %i bytes", szName, nLength, nExpected);
    // Ownership passes here before anything can fail, so the destructor frees the block even when
    // false is returned and callers must not free it themselves.
    m_pContents = pContents;
    m_nContentsSize = nLength;
    m_memory.Attach(&m_pContents, &m_nContentsSize, STREAM_READ | STREAM_SEEKABLE);
    m_pStream = &m_memory;
    return m_memory.IsOk();
}

bool c_MX_STREAM_FILE::LoadWhole(CSStream& stream, int nExpected, int nLimit, const char* szName)
{
    // Checked before allocating, so a corrupt size cannot ask for more memory than the limit.
    if (nExpected > nLimit) {
        REPORT_ERROR("Resource \"%s\" claims %i bytes, more than the %i its data can hold", szName, nExpected, nLimit);
        return false;
    }
    const int nWanted = nExpected >= 0 ? nExpected : std::min(GROW_STEP, nLimit);
    // At least one byte is allocated, so an empty resource still has a block and GetData is not
    // null for it.
    int nCapacity = std::max(nWanted, 1);
    uint8_t* pContents = static_cast<uint8_t*>(MEM_ALLOC(nCapacity));
    if (!pContents)
        return false;
    int nRead = stream.Read(pContents, nWanted);
    // Unknown size: grow until the data ends or the limit is reached.
    while (nExpected < 0 && nRead == nCapacity && nCapacity < nLimit) {
        // Doubles in 64 bits so the product cannot overflow, then clips to the limit. With a limit
        // of 200000 the block grows from 65536 to 131072 to 200000, and the loop stops there.
        const int nGrown = int(std::min<int64_t>(int64_t(nCapacity) * 2, nLimit));
        uint8_t* pGrown = static_cast<uint8_t*>(MEM_REALLOC(pContents, nGrown));
        if (!pGrown) {
            // The old block is still held when growing fails, so it has to be freed here.
            ThreadFree(pContents);
            return false;
        }
        pContents = pGrown;
        nRead += stream.Read(pContents + nRead, nGrown - nCapacity);
        nCapacity = nGrown;
    }
    if (nExpected < 0 && nRead == nLimit && stream.IsOk())
        REPORT_ERROR("Resource \"%s\" inflates beyond %i bytes; the rest is dropped", szName, nLimit);
    // A known size is kept even after a short read; only an unknown one is replaced by the number
    // of bytes that arrived.
    m_nSize = nExpected >= 0 ? nExpected : nRead;
    return ServeFromMemory(pContents, nRead, nExpected, szName);
}

// ---- c_MX_FILE_STD ----

c_MX_FILE_STD::~c_MX_FILE_STD()
{
    if (m_hFile >= 0)
        close(m_hFile);
}

bool c_MX_FILE_STD::Open(const char* szName, bool bMemory)
{
    const CSStringA strPath = ToHostPath(szName);
    m_hFile = open(strPath, O_RDONLY | O_CLOEXEC);
    if (m_hFile < 0)
        return false;
    // Offset 0 and length 0 cover the whole file. This is only a hint to the kernel that access
    // will be random, so its result is not checked.
    posix_fadvise(m_hFile, 0, 0, POSIX_FADV_RANDOM);
    struct stat info;
    // A directory can also be opened read-only, so the file type has to be tested before the size
    // is used.
    if (fstat(m_hFile, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Staying within this limit is also what makes the cast of st_size to int lossless.
    if (info.st_size > MAX_RESOURCE_BYTES) {
        REPORT_ERROR("Resource \"%s\" is too large (%lld bytes)", szName, static_cast<long long>(info.st_size));
        return false;
    }
    m_nSize = int(info.st_size);
    if (!bMemory)
        return true;

    uint8_t* pContents = static_cast<uint8_t*>(MEM_ALLOC(std::max(m_nSize, 1)));
    if (!pContents)
        return false;
    // Read must run while m_hFile is still open. Setting it to -1 afterwards is what turns Read,
    // Tell and Seek over to the memory stream.
    const int nRead = Read(pContents, m_nSize);
    close(std::exchange(m_hFile, -1));
    return ServeFromMemory(pContents, nRead, m_nSize, szName);
}

int c_MX_FILE_STD::Read(void* pBuffer, int nCount)
{
    if (m_hFile < 0)
        return c_MX_STREAM_FILE::Read(pBuffer, nCount);
    if (!pBuffer || nCount <= 0)
        return 0;
    int nDone = 0;
    // read may deliver fewer bytes than asked for, so it is repeated until the count is met. End
    // of file or an error stops the loop, and the bytes gathered so far are returned.
    while (nDone < nCount) {
        const ssize_t nGot = read(m_hFile, static_cast<uint8_t*>(pBuffer) + nDone, size_t(nCount - nDone));
        if (nGot <= 0)
            break;
        nDone += int(nGot);
    }
    return nDone;
}

int c_MX_FILE_STD::Tell()
{
    if (m_hFile < 0)
        return c_MX_STREAM_FILE::Tell();
    return int(lseek(m_hFile, 0, SEEK_CUR));
}

int c_MX_FILE_STD::Seek(int nOffset, int nOrigin)
{
    if (m_hFile < 0)
        return c_MX_STREAM_FILE::Seek(nOffset, nOrigin);
    // Indexed by FILE_BEGIN, FILE_CURRENT and FILE_END (0, 1, 2), so the order must match them and
    // the origin must be checked before the lookup.
    static constexpr int s_anWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (nOrigin < FILE_BEGIN || nOrigin > FILE_END) {
        REPORT_ERROR("Bad seek origin %i", nOrigin);
        return -1;
    }
    return int(lseek(m_hFile, nOffset, s_anWhence[nOrigin]));
}

// ---- c_MX_WDFILE ----

c_MX_WDFILE::~c_MX_WDFILE()
{
    // When streaming, the base class still points at this object, but its destructor does not use
    // that pointer.
    delete m_pFile;
}

bool c_MX_WDFILE::Open(const char* szName, bool bMemory)
{
    m_pFile = new CSWDFile(szName, STREAM_READ | STREAM_SEEKABLE);
    // A stream that inflates belongs to c_MX_WDFILE_COMPRESSED.
    if (!m_pFile->IsOk() || m_pFile->IsCompressed())
        return false;
    m_nSize = m_pFile->GetDataSize();
    if (!bMemory) {
        SetStream(m_pFile);
        return true;
    }
    const bool bLoaded = LoadWhole(*m_pFile, m_nSize, MAX_RESOURCE_BYTES, szName);
    // The contents are in memory now, so the source is closed early; resetting the pointer keeps
    // the destructor from deleting it twice.
    delete std::exchange(m_pFile, nullptr);
    return bLoaded;
}

// ---- c_MX_WDFILE_COMPRESSED ----

c_MX_WDFILE_COMPRESSED::~c_MX_WDFILE_COMPRESSED()
{
    delete m_pFile;
}

bool c_MX_WDFILE_COMPRESSED::Open(const char* szName, bool bStreaming, bool bSeekable)
{
    CFileManager::CWDEntry entry;
    const bool bEntry = CFileManager::IsInitialized() && CFileManager::GetEntry(szName, entry);
    // Only an archived entry supplies the inflated size. For a loose file or an unknown name it
    // stays -1, which makes LoadWhole grow its block as data arrives.
    m_nSize = bEntry && !entry.IsLoose() ? entry.m_nUnpackedSize : -1;

    if (bStreaming) {
        m_pFile = new CSWDFile(szName, bSeekable ? STREAM_READ | STREAM_SEEKABLE : STREAM_READ);
        SetStream(m_pFile);
        return m_pFile->IsOk();
    }
    CSWDFile file(szName, STREAM_READ);
    if (!file.IsOk())
        return false;
    // The stored size bounds what the data can inflate to.
    const int64_t nStored = bEntry && !entry.IsLoose() ? entry.m_nSize : file.GetLength();
    return LoadWhole(file, m_nSize, int(InflateLimit(nStored)), szName);
}

// ---- bindings ----

c_MX_FILESYSTEM_BINDING::~c_MX_FILESYSTEM_BINDING()
{
    // The test keeps the deletion of a binding that is not the installed one from uninstalling
    // another.
    if (s_pBinding == this)
        s_pBinding = nullptr;
}

c_MX_WDFILE_RESBIND::c_MX_WDFILE_RESBIND()
{
    // The old binding goes first, and its destructor clears s_pBinding. Assigning first would make
    // this line delete the object under construction.
    delete s_pBinding;
    s_pBinding = this;
}

c_MX_FILE* c_MX_WDFILE_RESBIND::Open(const char* szName, bool bStreaming, bool bSeekable)
{
    CCriticalSectionLock lock(m_lock);
    char szMapped[MAX_RESOURCE_NAME];
    if (!MapResourceName(szName, szMapped, MAX_RESOURCE_NAME))
        return nullptr;
    // A model, effect or track that names a file outside the data folders is said, not just missed.
    if (!CheckDataFileName(szMapped) || CFileManager::GetFileTime(szMapped) == 0)
        return nullptr;

    // False only for streaming without seeking. It steers the stored reader alone: a compressed
    // file opened for streaming with seeking keeps its stream open, with the seekable flag set.
    const bool bMemory = !bStreaming || bSeekable;
    CFileManager::CWDEntry entry;
    const bool bCompressed =
        CFileManager::IsInitialized() && CFileManager::GetEntry(szMapped, entry) && entry.IsCompressed();
    // This is a first guess. c_MX_WDFILE::Open refuses data that turns out to inflate, and control
    // then falls through to the compressed reader.
    if (!bCompressed) {
        c_MX_WDFILE* pFile = new c_MX_WDFILE;
        if (pFile->Open(szMapped, bMemory))
            return pFile;
        pFile->Release();
    }
    c_MX_WDFILE_COMPRESSED* pFile = new c_MX_WDFILE_COMPRESSED;
    if (pFile->Open(szMapped, bStreaming, bSeekable))
        return pFile;
    pFile->Release();
    return nullptr;
}

// Applies the same name and time checks as Open but opens nothing, so a later Open can still fail,
// for example when memory runs out.
int c_MX_WDFILE_RESBIND::Exists(const char* szName)
{
    char szMapped[MAX_RESOURCE_NAME];
    return MapResourceName(szName, szMapped, MAX_RESOURCE_NAME) && CheckDataFileName(szMapped) &&
                   CFileManager::GetFileTime(szMapped) != 0
               ? 1
               : 0;
}

c_MX_FILESYSTEM_BINDING* GetResourceBinding()
{
    return s_pBinding;
}

void DeleteResourceBinding()
{
    delete s_pBinding;
}

bool MapResourceName(const char* szName, char* szOut, int nOutSize)
{
    if (!szName || !szOut || nOutSize <= 0)
        return false;
    const char* szRelative = szName + DataFolderPrefixLength(szName);
    const int nLength = int(std::strlen(szRelative));
    // The terminator needs a place too, so a 512-byte buffer takes names of up to 511 characters.
    if (nLength >= nOutSize) {
        REPORT_ERROR("Resource name too long: \"%.64s...\"", szRelative);
        szOut[0] = 0;
        return false;
    }
    // Runs through nLength inclusive so the terminator is copied as well. With a source "data\",
    // "data/mesh/a.tga" becomes "mesh\a.tga".
    for (int i = 0; i <= nLength; ++i)
        szOut[i] = szRelative[i] == '/' ? '\\' : szRelative[i];
    return true;
}

// ---- opening ----

c_MX_FILE* OpenResourceFile(const char* szName, bool bStreaming, bool bSeekable)
{
    if (!szName)
        return nullptr;
    c_MX_FILE* pFile = nullptr;
    if (s_pBinding) {
        pFile = s_pBinding->Open(szName, bStreaming, bSeekable);
    } else {
        c_MX_FILE_STD* pStd = new c_MX_FILE_STD;
        if (pStd->Open(szName, !bStreaming || bSeekable))
            pFile = pStd;
        else
            pStd->Release();
    }
    // Logs the name as the caller gave it, not the mapped one.
    if (pFile)
        AnnounceOpen(szName, pFile, pFile->GetSize());
    return pFile;
}

int ResourceFileExists(const char* szName)
{
    if (!szName)
        return 0;
    if (s_pBinding)
        return s_pBinding->Exists(szName);
    FILE* pFile = std::fopen(ToHostPath(szName), "rb");
    if (!pFile)
        return 0;
    std::fclose(pFile);
    return 1;
}
