#include "platform/io/DataSource.h"

#include <algorithm>
#include <cstring>

int CMemoryDataSource::ReadAt(int64_t nOffset, void* pBuffer, int nCount)
{
    if (nOffset < 0 || nCount < 0)
        return -1;
    const int64_t nSize = GetSize();
    if (nOffset >= nSize)
        return 0;
    const int nRead = int(std::min<int64_t>(nCount, nSize - nOffset));
    std::memcpy(pBuffer, m_arrBytes.data() + nOffset, size_t(nRead));
    return nRead;
}

bool ReadWholeSource(IDataSource& source, std::vector<uint8_t>& arrOut)
{
    const int64_t nSize = source.GetSize();
    if (nSize < 0 || nSize > (int64_t(1) << 30))
        return false;
    arrOut.resize(size_t(nSize));
    return nSize == 0 || source.ReadAt(0, arrOut.data(), int(nSize)) == int(nSize);
}
