/*
 * Copies all bytes of a named file into a vector and moves it into the returned source; a failed
 * read discards the partial bytes.
 */
#include "gamecore/Sound/SoundFileSource.h"

#include "enginecore/ResourceSystem/WdFileDataSource.h"

#include <vector>

std::unique_ptr<CMemoryDataSource> ReadSoundFile(const char* szName)
{
    std::unique_ptr<CWdFileDataSource> pFile = CWdFileDataSource::Open(szName);
    std::vector<uint8_t> arrBytes;
    if (!pFile || !ReadWholeSource(*pFile, arrBytes))
        return nullptr;
    return std::make_unique<CMemoryDataSource>(std::move(arrBytes));
}
