// Feeds arbitrary bytes, as a file, to the data-file header probe and the .wd directory reader, and
// reads every entry the directory claims both inflated and as stored.
#include "FuzzSupport.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/ResourceSystem/WdArchive.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
void ReadEntry(const char* szPath, const SWdDirectoryRecord& record, bool bRaw)
{
    std::vector<char> arrOut(size_t(GetWdEntryReadSize(record, bRaw)) + 1);
    ReadWdEntry(szPath, record, bRaw, arrOut.data(), int(arrOut.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "/dev/shm/qm-fuzz-%d.wd", int(getpid()));
    FILE* pFile = std::fopen(szPath, "wb");
    if (!pFile)
        return 0;
    std::fwrite(pData, 1, nSize, pFile);
    std::fclose(pFile);

    SDataFileInfo header;
    SWdDirectory directory;
    if (ProbeDataFile(szPath, header) == 1 && ReadWdDirectory(szPath, header, directory))
        for (const SWdDirectoryRecord& record : directory.arrRecords) {
            ReadEntry(szPath, record, false);
            ReadEntry(szPath, record, true);
        }
    return 0;
}
