#include "gamecore/Sound/SoundFileSource.h"

#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Stream.h"

#include <cstdio>
#include <vector>

namespace {
class CStreamedSoundFile : public IAudioDataSource {
public:
    bool Open(const char* szName) { return m_file.Open(nullptr, szName, STREAM_READ | STREAM_SEEKABLE, 0) && m_file.GetDataSize() >= 0; }
    int64_t GetSize() const override { return m_file.GetDataSize(); }
    int ReadAt(int64_t nOffset, void* pBuffer, int nCount) override
    {
        if (nOffset < 0 || nOffset > GetSize())
            return -1;
        m_file.Seek(int(nOffset), SEEK_SET);
        return m_file.Read(pBuffer, nCount);
    }

private:
    CSWDFile m_file;
};
} // namespace

std::unique_ptr<IAudioDataSource> OpenStreamedSoundFile(const char* szName)
{
    auto pSource = std::make_unique<CStreamedSoundFile>();
    if (!pSource->Open(szName))
        return nullptr;
    return pSource;
}

std::unique_ptr<CMemoryAudioSource> ReadSoundFile(const char* szName)
{
    std::unique_ptr<IAudioDataSource> pStreamed = OpenStreamedSoundFile(szName);
    std::vector<uint8_t> arrBytes;
    if (!pStreamed || !ReadWholeSource(*pStreamed, arrBytes))
        return nullptr;
    return std::make_unique<CMemoryAudioSource>(std::move(arrBytes));
}
