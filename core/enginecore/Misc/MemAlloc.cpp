#include "enginecore/Misc/MemAlloc.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cstdlib>
#include <cstring>

void* MemAlloc(int nSize, int nLine, const char* szFile)
{
    if (nSize <= 0) {
        REPORT_ERROR(nullptr);
        return nullptr;
    }
    void* pBlock = ThreadAlloc(nSize);
    if (!pBlock) {
        REPORT_ERROR("Cannot allocate %i memory [%s:%i]", nSize, szFile, nLine);
        return nullptr;
    }
    std::memset(pBlock, 0, nSize);
    return pBlock;
}

void* MemRealloc(void* pBlock, int nSize, int nLine, const char* szFile)
{
    if (!pBlock) {
        REPORT_ERROR("NULL realloc ! [%s:%i]", szFile, nLine);
        return nullptr;
    }
    return ThreadRealloc(pBlock, nSize);
}

void* ThreadAlloc(size_t nSize) { return std::malloc(nSize ? nSize : 1); }
void ThreadFree(void* pBlock) { std::free(pBlock); }
void* ThreadRealloc(void* pBlock, size_t nSize) { return std::realloc(pBlock, nSize); }
