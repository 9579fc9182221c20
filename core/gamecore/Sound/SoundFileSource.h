#pragma once
// Bank files for the audio layer, read through the virtual file system (so banks may lie inside
// archives): a streamed bank is a CWdFileDataSource that reads on demand, an in-memory one is read
// whole at once.
#include "platform/io/DataSource.h"

#include <memory>

// The whole file in memory; null when the name does not open or cannot be read.
std::unique_ptr<CMemoryDataSource> ReadSoundFile(const char* szName);
