/*
 * Serves positioned reads by moving the one file's stream position and reading from there, so
 * calls on the same source must not overlap.
 */
#include "enginecore/ResourceSystem/WdFileDataSource.h"

#include "enginecore/StdLib/Stream.h"

#include <cstdio>

std::unique_ptr<CWdFileDataSource> CWdFileDataSource::Open(const char* szName)
{
    auto pSource = std::make_unique<CWdFileDataSource>();
    if (!pSource->m_file.Open(nullptr, szName, STREAM_READ | STREAM_SEEKABLE, 0) || pSource->m_file.GetDataSize() < 0)
        return nullptr;
    return pSource;
}

int CWdFileDataSource::ReadAt(int64_t nOffset, void* pBuffer, int nCount)
{
    if (nOffset < 0 || nOffset > GetSize())
        return -1;
    // The range check above keeps the offset within an int.
    m_file.Seek(int(nOffset), SEEK_SET);
    return m_file.Read(pBuffer, nCount);
}
