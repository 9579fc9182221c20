/*
 * Serves positioned reads from a memory block or a host file, and loads a whole source through the
 * same interface. Neither source keeps a read position, so a read does not depend on the one
 * before.
 */
#include "platform/io/DataSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int CMemoryDataSource::ReadAt(int64_t nOffset, void* pBuffer, int nCount)
{
    if (nOffset < 0 || nCount < 0)
        return -1;
    const int64_t nSize = GetSize();
    if (nOffset >= nSize)
        return 0;
    // Clamped to what is left: offset 90 of 100 bytes with nCount 20 reads 10.
    const int nRead = int(std::min<int64_t>(nCount, nSize - nOffset));
    std::memcpy(pBuffer, m_arrBytes.data() + nOffset, size_t(nRead));
    return nRead;
}

std::unique_ptr<CHostFileDataSource> CHostFileDataSource::Open(const char* szPath)
{
    if (!szPath)
        return nullptr;
    const int nDescriptor = open(szPath, O_RDONLY | O_CLOEXEC);
    if (nDescriptor < 0)
        return nullptr;
    struct stat info {};
    // Checks the opened descriptor, not the path, so the file examined is the one later read.
    if (fstat(nDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(nDescriptor);
        return nullptr;
    }
    return std::unique_ptr<CHostFileDataSource>(new CHostFileDataSource(nDescriptor, int64_t(info.st_size)));
}

CHostFileDataSource::~CHostFileDataSource()
{
    close(m_nDescriptor);
}

int CHostFileDataSource::ReadAt(int64_t nOffset, void* pBuffer, int nCount)
{
    if (nOffset < 0 || nCount < 0)
        return -1;
    ssize_t nRead = 0;
    // A signal can interrupt pread before it reads anything; the same read is then repeated.
    do
        nRead = pread(m_nDescriptor, pBuffer, size_t(nCount), off_t(nOffset));
    while (nRead < 0 && errno == EINTR);
    return nRead < 0 ? -1 : int(nRead);
}

bool ReadWholeSource(IDataSource& source, std::vector<uint8_t>& arrOut)
{
    const int64_t nSize = source.GetSize();
    // The 1 GiB cap keeps the size within the int that ReadAt takes.
    if (nSize < 0 || nSize > (int64_t(1) << 30))
        return false;
    arrOut.resize(size_t(nSize));
    // A short read counts as failure, and arrOut then keeps its new size; an empty source succeeds
    // without a read.
    return nSize == 0 || source.ReadAt(0, arrOut.data(), int(nSize)) == int(nSize);
}
