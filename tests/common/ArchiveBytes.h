#pragma once
// Bytes of an archive written by one function and read back by another, kept in memory.
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"

#include <cstdint>

class CArchiveBytes {
public:
    CArchiveBytes() = default;
    CArchiveBytes(const CArchiveBytes&) = delete;
    CArchiveBytes& operator=(const CArchiveBytes&) = delete;
    ~CArchiveBytes() { ThreadFree(m_pData); }
    template <class Fn> void Write(Fn fnWrite)
    {
        CSArchiveOnStream archive(new CSBuffer(&m_pData, &m_nSize, STREAM_WRITE, -1, 256));
        fnWrite(archive);
        archive.Close();
    }
    template <class Fn> void Read(Fn fnRead)
    {
        CSArchiveOnStream archive(new CSBuffer(&m_pData, &m_nSize, STREAM_READ));
        fnRead(archive);
    }
    int Size() const { return m_nSize; }
    const uint8_t* Data() const { return m_pData; }

private:
    uint8_t* m_pData = nullptr;
    int m_nSize = 0;
};
