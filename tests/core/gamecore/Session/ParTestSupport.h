#pragma once
// The session's parameter tables written back in memory (reading them from a writer: tools/lib/ParWriter.h).
#include <cstring>
#include <vector>

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"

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
