#pragma once
// Reading parameter-file contents built by the writer straight from memory.
#include <cstring>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/App/ParamFile.h"
#include "tools/lib/ParWriter.h"

inline std::vector<uint8_t> ParContent(CParFileWriter& writer)
{
    std::vector<uint8_t> arrBytes;
    writer.WriteContent(arrBytes);
    return arrBytes;
}

// Replaces the session's tables by the contents and builds the maps; the result of ReadParFile.
inline int ReadParBytes(const std::vector<uint8_t>& arrBytes)
{
    FreeParameters();
    int nSize = static_cast<int>(arrBytes.size());
    auto* pData = static_cast<uint8_t*>(MEM_ALLOC(nSize > 0 ? nSize : 1));
    if (nSize > 0)
        std::memcpy(pData, arrBytes.data(), arrBytes.size());
    int nResult = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_READ));
        nResult = archive.IsOk() ? ReadParFile(archive) : 0;
    }
    ThreadFree(pData);
    if (nResult)
        BuildParameterMaps();
    return nResult;
}

// The session's tables written back in the file's form.
inline std::vector<uint8_t> WriteSessionParameters()
{
    uint8_t* pData = nullptr;
    int nSize = 0;
    {
        CSArchiveOnStream archive(new CSBuffer(&pData, &nSize, STREAM_WRITE));
        WriteParFile(archive, GetItemGroups(), GetResearchList());
        archive.Close();
    }
    std::vector<uint8_t> arrBytes(pData, pData + nSize);
    ThreadFree(pData);
    return arrBytes;
}
