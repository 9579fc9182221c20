#pragma once
// Bank files for the audio layer, read through the virtual file system (so banks may lie inside
// archives): a streamed source reads on demand, an in-memory one is read whole at once.
#include "platform/audio/AudioDataSource.h"

#include <memory>

// A source that reads szName while it plays; null when the name does not open.
std::unique_ptr<IAudioDataSource> OpenStreamedSoundFile(const char* szName);
// The whole file in memory; null when the name does not open or cannot be read.
std::unique_ptr<CMemoryAudioSource> ReadSoundFile(const char* szName);
