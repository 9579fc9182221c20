#pragma once
// The small file interface the engine's resource readers (meshes, sounds, physics, key files) read
// through. It hides whether a file comes from disk or from the virtual file system, and whether it was
// read whole into memory at open or is streamed. Once the archives are mounted a binding routes every
// open through the file system; before that, names are plain host files.
// A file object belongs to the thread that opened it.
#include "enginecore/StdLib/Buffer.h"
#include "platform/thread/CriticalSection.h"

#include <cstdint>

class CSWDFile;

class c_MX_FILE {
public:
    // Seek origins.
    static constexpr int FILE_BEGIN = 0;
    static constexpr int FILE_CURRENT = 1;
    static constexpr int FILE_END = 2;
    // GetChar at the end of the data or after a stream error.
    static constexpr int END_OF_DATA = -1;

    virtual ~c_MX_FILE() = default;
    c_MX_FILE(const c_MX_FILE&) = delete;
    c_MX_FILE& operator=(const c_MX_FILE&) = delete;

    // Closes the file and deletes the object.
    virtual void Release();
    // Reads up to nCount bytes; returns the bytes read.
    virtual int Read(void* pBuffer, int nCount) = 0;
    // Current position; 0 for a compressed stream, -1 for a stream not open for reading.
    virtual int Tell() = 0;
    // Moves by nOffset from nOrigin. A stream returns 0 while still good and 1 otherwise; a streamed
    // disk file returns the new position (-1 on failure).
    virtual int Seek(int nOffset, int nOrigin) = 0;
    // Size in bytes recorded at open (-1 when unknown).
    virtual int GetSize() = 0;
    // Little-endian fields; 1 when all their bytes were read, else 0.
    virtual int ReadByte(uint8_t& nValue);
    virtual int ReadShort(uint16_t& nValue);
    virtual int ReadInt(uint32_t& nValue);
    virtual int ReadFloat(float& fValue);
    // The next byte as 0..255, or END_OF_DATA (a byte 0xFF is data, not the end).
    virtual int GetChar();
    // The file's contents in memory, or null when the object does not hold them as one block.
    virtual const uint8_t* GetData() = 0;

protected:
    c_MX_FILE() = default;
};

// A resource file served by an engine stream: a memory stream over the contents read whole at open,
// or a stream kept open for streaming. The base of the concrete readers below.
class c_MX_STREAM_FILE : public c_MX_FILE {
public:
    ~c_MX_STREAM_FILE() override;

    int Read(void* pBuffer, int nCount) override;
    int Tell() override;
    int Seek(int nOffset, int nOrigin) override;
    int GetSize() override { return m_nSize; }
    const uint8_t* GetData() override { return m_pContents; }

protected:
    // Takes a block holding nLength bytes (allocated with MemAlloc) and serves reads from it; fewer
    // bytes than nExpected is reported as a short read of szName.
    bool ServeFromMemory(uint8_t* pContents, int nLength, int nExpected, const char* szName);
    // Reads the whole stream into memory: nExpected bytes, or up to the end of the data (at most
    // nLimit bytes) when nExpected is negative. A short read is reported with szName.
    bool LoadWhole(CSStream& stream, int nExpected, int nLimit, const char* szName);
    // The stream reads go to; null while nothing is open.
    CSStream* GetStream() const { return m_pStream; }
    void SetStream(CSStream* pStream) { m_pStream = pStream; }

    int m_nSize = -1;

private:
    CSBuffer m_memory;
    uint8_t* m_pContents = nullptr;
    int m_nContentsSize = 0;
    CSStream* m_pStream = nullptr;
};

// A plain host file, used before the file system is mounted.
class c_MX_FILE_STD : public c_MX_STREAM_FILE {
public:
    ~c_MX_FILE_STD() override;

    // Opens the host file; false when it cannot be opened or read.
    bool Open(const char* szName, bool bMemory);

    int Read(void* pBuffer, int nCount) override;
    int Tell() override;
    int Seek(int nOffset, int nOrigin) override;
    // Disk files never hand out their contents.
    const uint8_t* GetData() override { return nullptr; }

private:
    int m_hFile = -1;
};

// A stored (not compressed) file of the virtual file system.
class c_MX_WDFILE : public c_MX_STREAM_FILE {
public:
    ~c_MX_WDFILE() override;

    // Opens the name; false when it is unknown, not readable or compressed.
    bool Open(const char* szName, bool bMemory);

private:
    CSWDFile* m_pFile = nullptr;
};

// A compressed file of the virtual file system, inflated as it is read.
class c_MX_WDFILE_COMPRESSED : public c_MX_STREAM_FILE {
public:
    ~c_MX_WDFILE_COMPRESSED() override;

    // Opens the name; GetSize is the inflated size (-1 when the file system does not know it).
    bool Open(const char* szName, bool bStreaming, bool bSeekable);

private:
    CSWDFile* m_pFile = nullptr;
};

// Routes resource opens to a file source. At most one binding is installed at a time.
class c_MX_FILESYSTEM_BINDING {
public:
    virtual ~c_MX_FILESYSTEM_BINDING();
    // A file object for the name, or null.
    virtual c_MX_FILE* Open(const char* szName, bool bStreaming, bool bSeekable) = 0;
    // 1 when the name can be opened, else 0.
    virtual int Exists(const char* szName) = 0;

protected:
    c_MX_FILESYSTEM_BINDING() = default;
};

// The binding to the virtual file system: created when the archives are mounted (it installs itself,
// deleting any binding installed before), deleted at shutdown.
class c_MX_WDFILE_RESBIND : public c_MX_FILESYSTEM_BINDING {
public:
    c_MX_WDFILE_RESBIND();

    c_MX_FILE* Open(const char* szName, bool bStreaming, bool bSeekable) override;
    int Exists(const char* szName) override;

private:
    CCriticalSection m_lock;
};

// The installed binding, or null.
c_MX_FILESYSTEM_BINDING* GetResourceBinding();
// Deletes the installed binding (shutdown); later opens use host files.
void DeleteResourceBinding();

// The name as the file system registers it: a data folder in front is dropped and "/" becomes "\".
// False when the result would not fit the file system's name limit.
bool MapResourceName(const char* szName, char* szOut, int nOutSize);

// Opens a resource file, read whole into memory unless streaming is asked for without seeking.
// Null when it cannot be opened.
c_MX_FILE* OpenResourceFile(const char* szName, bool bStreaming, bool bSeekable);
// 1 when the name can be opened: known to the file system, or, with no binding, a readable host file.
int ResourceFileExists(const char* szName);
