#pragma once
// Writes loose data files: a data-file header, then the content, through the engine's own streams
// (compressed files as two zlib streams: the header's, then the content's).
#include "enginecore/StdLib/Guid.h"

#include <cstdint>

struct SDataFileOptions {
    // zlib level of header and content (1..9); 0 writes a plain data file.
    int nZlibLevel = 0;
    bool bText = false;
    const char* szStoredName = nullptr;
    int32_t nId = 0;
    const SGuid* pGuid = nullptr;
};

// Creates szHostPath with a header and the content. A header with no name, id or GUID is not
// written (the file is then plain content). False on failure.
bool WriteDataFile(const char* szHostPath, const void* pData, int nSize, const SDataFileOptions& options);
