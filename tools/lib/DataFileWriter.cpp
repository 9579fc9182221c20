#include "tools/lib/DataFileWriter.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"
#include "enginecore/StdLib/File.h"

bool WriteDataFile(const char* szHostPath, const void* pData, int nSize, const SDataFileOptions& options)
{
    const int nMode = STREAM_WRITE | StreamZlibLevel(options.nZlibLevel) | (options.bText ? STREAM_TEXT : 0);
    CSFile file;
    if (!file.OpenFile(szHostPath, nMode)) {
        REPORT_ERROR("Cannot create the data file \"%s\"", szHostPath ? szHostPath : "");
        return false;
    }
    // The content of a compressed file is a zlib stream of its own behind the header's.
    if (WriteDataHeader(file, options.szStoredName, options.pGuid, options.nId) == 1 && options.nZlibLevel != 0)
        file.ResetCompression();
    file.Write(pData, nSize);
    return file.Close() == 1;
}
