#pragma once
// Decodes one wave of a bank into 16-bit samples while it plays, reading its bytes from the bank file
// as it goes: PCM is read as stored, Ogg Vorbis goes through vorbisfile. A damaged stream (also one
// that ends before its table's frame count) ends the wave with a report; it never reads outside the
// wave's range of the file.
#include "platform/io/DataSource.h"
#include "platform/audio/SoundBankFile.h"

#include <cstdint>
#include <memory>
#include <string>

struct OggVorbis_File;

class CWaveDecoder {
public:
    CWaveDecoder();
    ~CWaveDecoder();
    CWaveDecoder(const CWaveDecoder&) = delete;
    CWaveDecoder& operator=(const CWaveDecoder&) = delete;

    // Opens the wave at its start; false (with a report) when a Vorbis stream does not open or its
    // channels and rate differ from the table's. The label names the wave in every report (its bank
    // file and index), since damage found while it plays is said long after it was opened.
    bool Open(IDataSource* pSource, const SSoundBankWave& wave, const std::string& strLabel = "a wave");
    void Close();
    // Back to the first sample; false when the stream cannot seek.
    bool Rewind();
    // Decodes up to nFrames frames of interleaved samples; the frames decoded, 0 at the end, -1 on a
    // damaged stream (reported once).
    int Read(int16_t* pSamples, int nFrames);
    int GetChannels() const { return m_wave.nChannels; }
    int GetSampleRate() const { return int(m_wave.nSampleRate); }

    // vorbisfile's callbacks read through these.
    size_t ReadBytes(void* pBuffer, size_t nBytes);
    int SeekBytes(int64_t nOffset, int nWhence);
    long TellBytes() const { return long(m_nPosition); }

private:
    IDataSource* m_pSource = nullptr;
    SSoundBankWave m_wave;
    std::string m_strLabel;
    std::unique_ptr<OggVorbis_File> m_pVorbis;
    bool m_bVorbisOpen = false;
    // Byte position inside the wave's data.
    int64_t m_nPosition = 0;
    // Frames a Vorbis stream gave since it opened or rewound.
    uint64_t m_nVorbisFrames = 0;
    bool m_bFailed = false;
};
