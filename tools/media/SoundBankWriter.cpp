/*
 * Collects categories, variables, cues and waves and lays them out as one little-endian sound bank
 * image, with helpers that synthesize tones, encode Vorbis and read PCM wave files.
 * BuildSoundBankFromDescription fills a writer from text, one entry a line: wave and tone lines
 * end in AddRawWave, cue lines in AddCue. Build turns the collected entries into sections without
 * changing them, and WriteFile saves its result. Waves and cues are numbered from 0 in the order
 * they are added, so the order of the lines decides their numbers.
 */
#include "tools/media/SoundBankWriter.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {
constexpr int SAMPLE_RATE_DEFAULT = 22050;

void Put8(std::vector<uint8_t>& arr, uint32_t n)
{
    arr.push_back(uint8_t(n));
}

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. Put8 cuts off the higher
// bits, so no masking is needed here.
void Put16(std::vector<uint8_t>& arr, uint32_t n)
{
    Put8(arr, n);
    Put8(arr, n >> 8);
}

void Put32(std::vector<uint8_t>& arr, uint32_t n)
{
    Put16(arr, n);
    Put16(arr, n >> 16);
}

// Writes the float's bit pattern through Put32, so 1.0 becomes 00 00 80 3F; memcpy gets the bits
// without breaking the aliasing rules.
void PutFloat(std::vector<uint8_t>& arr, float f)
{
    uint32_t n;
    std::memcpy(&n, &f, 4);
    Put32(arr, n);
}

// One length byte, then the characters without a terminator. The length has to fit that byte, so a
// name of 300 characters is cut to its first 255.
void PutName(std::vector<uint8_t>& arr, const std::string& strName)
{
    const size_t nLength = std::min<size_t>(strName.size(), 255);
    Put8(arr, uint32_t(nLength));
    arr.insert(arr.end(), strName.begin(), strName.begin() + long(nLength));
}

// A file that cannot be opened gives an empty vector; both users then fail on it, the Vorbis
// reader when opening the stream and the wave reader at its size check.
std::vector<uint8_t> ReadFileBytes(const char* szPath)
{
    std::ifstream file(szPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// vorbisfile over a byte vector.
struct SMemoryOgg {
    // Borrowed: the vector must stay alive and unchanged while vorbisfile reads from it.
    const std::vector<uint8_t>* pBytes;
    // Stays within 0 and the vector's size; MemoryRead subtracts it from the size without a check,
    // and MemorySeek refuses targets outside that range.
    size_t nPos;
};

// Follows fread: near the end it copies what is left, and it returns a count of items, 0 at the
// end. The test of nSize avoids a division by zero.
size_t MemoryRead(void* pBuffer, size_t nSize, size_t nCount, void* pContext)
{
    auto* pOgg = static_cast<SMemoryOgg*>(pContext);
    const size_t nBytes = std::min(nSize * nCount, pOgg->pBytes->size() - pOgg->nPos);
    std::memcpy(pBuffer, pOgg->pBytes->data() + pOgg->nPos, nBytes);
    pOgg->nPos += nBytes;
    return nSize ? nBytes / nSize : 0;
}

int MemorySeek(void* pContext, ogg_int64_t nOffset, int nWhence)
{
    auto* pOgg = static_cast<SMemoryOgg*>(pContext);
    const int64_t nBase = nWhence == SEEK_CUR ? int64_t(pOgg->nPos) : nWhence == SEEK_END ? int64_t(pOgg->pBytes->size()) : 0;
    // The end itself is a valid target, since vorbisfile seeks there to learn the stream's length.
    // A refused seek leaves the position as it was.
    if (nBase + nOffset < 0 || nBase + nOffset > int64_t(pOgg->pBytes->size()))
        return -1;
    pOgg->nPos = size_t(nBase + nOffset);
    return 0;
}

long MemoryTell(void* pContext)
{
    return long(static_cast<SMemoryOgg*>(pContext)->nPos);
}

// Adds a 12-byte table entry (kind, offset, size) and the section's bytes. The offset is the
// file's size before the insert, counted from the start of the bank, so the header and the room
// for the table must already be in arrFile.
void AppendSection(std::vector<uint8_t>& arrFile, std::vector<uint8_t>& arrTable, uint32_t nKind,
                   const std::vector<uint8_t>& arrSection)
{
    Put32(arrTable, nKind);
    Put32(arrTable, uint32_t(arrFile.size()));
    Put32(arrTable, uint32_t(arrSection.size()));
    arrFile.insert(arrFile.end(), arrSection.begin(), arrSection.end());
}

// Reads what follows the word "cue". "Step 0 0 1 100 2000 0:3:5 0:4" gives category 0, no loop,
// volume 1, distances 100 and 2000, and two variations of bank 0: wave 3 with weight 5 and wave 4
// with weight 1.
bool ParseCueLine(std::istringstream& line, CSoundBankWriter& writer)
{
    SSoundBankCue cue;
    int nCategory = 0;
    int nLoop = 0;
    line >> cue.strName >> nCategory >> nLoop >> cue.fVolume >> cue.fMinDistance >> cue.fMaxDistance;
    cue.nCategory = uint8_t(nCategory);
    cue.nFlags = nLoop ? SOUND_BANK_CUE_LOOP : 0;
    std::string strVariation;
    // A missing or malformed number above leaves the stream failed, so this loop reads nothing and
    // the line is refused below for having no variations.
    while (line >> strVariation) {
        unsigned nBank = 0, nWave = 0, nWeight = 1;
        // Bank and wave are required; without a third number nWeight keeps its 1.
        if (std::sscanf(strVariation.c_str(), "%u:%u:%u", &nBank, &nWave, &nWeight) < 2)
            return false;
        cue.arrVariations.push_back({uint8_t(nBank), uint16_t(nWave), uint16_t(nWeight)});
    }
    if (cue.strName.empty() || cue.arrVariations.empty())
        return false;
    writer.AddCue(cue);
    return true;
}
} // namespace

void CSoundBankWriter::AddCategory(const char* szName, float fVolume)
{
    m_tables.arrCategories.push_back({szName, fVolume});
}

void CSoundBankWriter::AddVariable(const char* szName, float fStart, float fMin, float fMax)
{
    m_tables.arrVariables.push_back({szName, fStart, fMin, fMax});
}

// Shorthand for a cue with a single variation; volume and distances keep the defaults of
// SSoundBankCue.
int CSoundBankWriter::AddCue(const char* szName, uint8_t nCategory, bool bLoop, uint8_t nWaveBank, uint16_t nWave)
{
    SSoundBankCue cue;
    cue.strName = szName;
    cue.nCategory = nCategory;
    cue.nFlags = bLoop ? SOUND_BANK_CUE_LOOP : 0;
    cue.arrVariations.push_back({nWaveBank, nWave, 1});
    return AddCue(cue);
}

int CSoundBankWriter::AddCue(const SSoundBankCue& cue)
{
    m_tables.arrCues.push_back(cue);
    // Only the stored copy gets the converted name; every cue passes here, whichever way it was
    // added.
    m_tables.arrCues.back().strName = SoundBankUpperName(cue.strName.c_str());
    return int(m_tables.arrCues.size()) - 1;
}

int CSoundBankWriter::AddPcmWave(int nChannels, int nSampleRate, const std::vector<int16_t>& arrSamples)
{
    SSoundBankWave wave;
    wave.nFormat = SOUND_BANK_WAVE_PCM16;
    wave.nChannels = uint8_t(nChannels);
    wave.nSampleRate = uint32_t(nSampleRate);
    // A frame is one sample for each channel, so 44100 stereo samples are 22050 frames. nChannels
    // must not be 0.
    wave.nFrames = uint32_t(arrSamples.size() / size_t(nChannels));
    std::vector<uint8_t> arrData;
    for (int16_t nSample : arrSamples)
        Put16(arrData, uint16_t(nSample));
    return AddRawWave(wave, arrData);
}

// Opens the stream only to learn its channels, rate and length; the bank stores the Ogg bytes
// unchanged. Returns -1 for data vorbisfile cannot open and for more than two channels.
int CSoundBankWriter::AddVorbisWave(const std::vector<uint8_t>& arrOgg)
{
    SMemoryOgg ogg{&arrOgg, 0};
    OggVorbis_File file;
    // No close callback: the bytes belong to the caller, and ov_clear must leave them alone.
    const ov_callbacks callbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};
    if (ov_open_callbacks(&ogg, &file, nullptr, 0, callbacks) != 0)
        return -1;
    const vorbis_info* pInfo = ov_info(&file, -1);
    SSoundBankWave wave;
    wave.nFormat = SOUND_BANK_WAVE_VORBIS;
    wave.nChannels = uint8_t(pInfo ? pInfo->channels : 0);
    wave.nSampleRate = uint32_t(pInfo ? pInfo->rate : 0);
    const ogg_int64_t nFrames = ov_pcm_total(&file, -1);
    // ov_pcm_total reports failure as a negative number, which is stored as 0 frames.
    wave.nFrames = uint32_t(nFrames > 0 ? nFrames : 0);
    // pInfo points into the open file, so its values had to be copied before this call.
    ov_clear(&file);
    if (wave.nChannels < 1 || wave.nChannels > 2)
        return -1;
    return AddRawWave(wave, arrOgg);
}

int CSoundBankWriter::AddWaveFile(const char* szPath)
{
    const std::string strExtension = std::filesystem::path(szPath).extension().string();
    // The extension picks the reader: these two spellings go to Vorbis, anything else must be a
    // PCM wave file.
    if (strExtension == ".ogg" || strExtension == ".OGG")
        return AddVorbisWave(ReadFileBytes(szPath));
    int nChannels = 0, nRate = 0;
    std::vector<int16_t> arrSamples;
    if (!ReadPcmWaveFile(szPath, nChannels, nRate, arrSamples))
        return -1;
    return AddPcmWave(nChannels, nRate, arrSamples);
}

int CSoundBankWriter::AddRawWave(const SSoundBankWave& wave, const std::vector<uint8_t>& arrData)
{
    m_arrWaves.push_back({wave, arrData});
    return int(m_arrWaves.size()) - 1;
}

// Layout: a 12-byte header (magic, version, section count), the section table, the sections, then
// the wave data. Kinds without entries get no section, so an empty writer yields the header alone.
std::vector<uint8_t> CSoundBankWriter::Build() const
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> arrSections;
    if (!m_tables.arrCategories.empty()) {
        std::vector<uint8_t> arr;
        Put32(arr, uint32_t(m_tables.arrCategories.size()));
        for (const SSoundBankCategory& category : m_tables.arrCategories) {
            PutName(arr, category.strName);
            PutFloat(arr, category.fVolume);
        }
        arrSections.emplace_back(SOUND_BANK_SECTION_CATEGORIES, arr);
    }
    if (!m_tables.arrVariables.empty()) {
        std::vector<uint8_t> arr;
        Put32(arr, uint32_t(m_tables.arrVariables.size()));
        for (const SSoundBankVariable& variable : m_tables.arrVariables) {
            PutName(arr, variable.strName);
            PutFloat(arr, variable.fStart);
            PutFloat(arr, variable.fMin);
            PutFloat(arr, variable.fMax);
        }
        arrSections.emplace_back(SOUND_BANK_SECTION_VARIABLES, arr);
    }
    if (!m_tables.arrCues.empty()) {
        std::vector<uint8_t> arr;
        Put32(arr, uint32_t(m_tables.arrCues.size()));
        for (const SSoundBankCue& cue : m_tables.arrCues) {
            PutName(arr, cue.strName);
            Put8(arr, cue.nCategory);
            Put8(arr, cue.nFlags);
            PutFloat(arr, cue.fVolume);
            PutFloat(arr, cue.fMinDistance);
            PutFloat(arr, cue.fMaxDistance);
            Put16(arr, uint32_t(cue.arrVariations.size()));
            for (const SSoundBankVariation& variation : cue.arrVariations) {
                Put8(arr, variation.nWaveBank);
                Put16(arr, variation.nWave);
                Put16(arr, variation.nWeight);
            }
        }
        arrSections.emplace_back(SOUND_BANK_SECTION_CUES, arr);
    }
    const bool bWaves = !m_arrWaves.empty();
    // Must match the number of AppendSection calls below, because it sizes the table reserved in
    // the file.
    const uint32_t nSections = uint32_t(arrSections.size() + (bWaves ? 1 : 0));
    std::vector<uint8_t> arrFile = {'Q', 'M', 'S', 'B'};
    Put32(arrFile, SOUND_BANK_VERSION);
    Put32(arrFile, nSections);
    std::vector<uint8_t> arrTable;
    const size_t nTableAt = arrFile.size();
    // Reserves the table before any section is appended, so the offsets are final at once; the
    // entries are copied in at the end, when all are known.
    arrFile.resize(arrFile.size() + nSections * 12);
    for (const auto& [nKind, arrSection] : arrSections)
        AppendSection(arrFile, arrTable, nKind, arrSection);
    if (bWaves) {
        // The wave table first (its size is known), then the data the entries point at.
        const size_t nTableBytes = 4 + m_arrWaves.size() * 18;
        // Each wave entry takes 18 bytes (1 + 1 + 4 * 4). With two waves and no other section, the
        // file holds 24 bytes here and the table takes 4 + 36, so the first data starts at 64; if
        // it is 100 bytes long, the second starts at 164.
        uint32_t nDataAt = uint32_t(arrFile.size() + nTableBytes);
        std::vector<uint8_t> arr;
        Put32(arr, uint32_t(m_arrWaves.size()));
        for (const SPendingWave& pending : m_arrWaves) {
            Put8(arr, pending.wave.nFormat);
            Put8(arr, pending.wave.nChannels);
            Put32(arr, pending.wave.nSampleRate);
            Put32(arr, pending.wave.nFrames);
            // An offset or size already set in the wave is written as it stands instead of the
            // computed one. nDataAt still moves on by the real data, which keeps later waves
            // right.
            Put32(arr, pending.wave.nDataOffset ? pending.wave.nDataOffset : nDataAt);
            Put32(arr, pending.wave.nDataSize ? pending.wave.nDataSize : uint32_t(pending.arrData.size()));
            nDataAt += uint32_t(pending.arrData.size());
        }
        // The section's recorded size covers the wave table only; the data follows outside any
        // section and is reached through the entries' offsets.
        AppendSection(arrFile, arrTable, SOUND_BANK_SECTION_WAVES, arr);
        for (const SPendingWave& pending : m_arrWaves)
            arrFile.insert(arrFile.end(), pending.arrData.begin(), pending.arrData.end());
    }
    std::memcpy(arrFile.data() + nTableAt, arrTable.data(), arrTable.size());
    return arrFile;
}

bool CSoundBankWriter::WriteFile(const char* szPath) const
{
    const std::vector<uint8_t> arrBytes = Build();
    FILE* pFile = std::fopen(szPath, "wb");
    if (!pFile)
        return false;
    const bool bWritten = std::fwrite(arrBytes.data(), 1, arrBytes.size(), pFile) == arrBytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write; its
    // result counts because buffered bytes may fail only then.
    return std::fclose(pFile) == 0 && bWritten;
}

// A mono sine that fades in and out linearly, starting and ending at 0 so that it does not click.
// fAmplitude has to stay within -1 and 1 for the samples to fit 16 bits.
std::vector<int16_t> SynthesizeTone(float fFrequency, int nMilliseconds, int nSampleRate, float fAmplitude)
{
    // The 64-bit product matters for long tones: at 22050 Hz, 32 bits would overflow beyond about
    // 97 seconds.
    const int nFrames = int(int64_t(nMilliseconds) * nSampleRate / 1000);
    // The fade lasts 10 ms, or a quarter of a short tone: 100 ms at 22050 Hz are 2205 frames with
    // a fade of min(551, 220) = 220. At least 1, as the envelope divides by it.
    const int nFade = std::max(1, std::min(nFrames / 4, nSampleRate / 100));
    std::vector<int16_t> arrSamples(size_t(std::max(nFrames, 0)));
    for (int i = 0; i < nFrames; ++i) {
        const float fEnvelope = std::min({1.0f, float(i) / float(nFade), float(nFrames - 1 - i) / float(nFade)});
        const double fPhase = 2.0 * M_PI * fFrequency * double(i) / double(nSampleRate);
        arrSamples[size_t(i)] = int16_t(std::lround(32767.0 * fAmplitude * fEnvelope * std::sin(fPhase)));
    }
    return arrSamples;
}

std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& arrSamples, int nChannels, int nSampleRate)
{
    std::vector<uint8_t> arrOut;
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails for channel and rate combinations the encoder does not support; the empty result is
    // then refused by AddVorbisWave.
    if (vorbis_encode_init_vbr(&info, nChannels, nSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return arrOut;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number tells logical streams in one file apart; there is just one here, so a
    // constant will do.
    ogg_stream_init(&stream, 0x514D);
    ogg_page page;
    ogg_packet packet;
    // Moves finished pages to the output. With bAll false only pages libogg considers full are
    // taken; with true the rest is forced out as well.
    auto flushPages = [&](bool bAll) {
        while (bAll ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            arrOut.insert(arrOut.end(), page.header, page.header + page.header_len);
            arrOut.insert(arrOut.end(), page.body, page.body + page.body_len);
        }
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Vorbis wants the three header packets first, in this order, and the audio to begin on a
    // fresh page, hence the forced flush.
    flushPages(true);

    const size_t nFrames = arrSamples.size() / size_t(nChannels);
    constexpr size_t CHUNK = 1024;
    for (size_t nDone = 0; nDone <= nFrames; nDone += CHUNK) {
        const size_t nCount = std::min(CHUNK, nFrames - nDone);
        if (nCount == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** ppBuffer = vorbis_analysis_buffer(&dsp, int(nCount));
            for (size_t i = 0; i < nCount; ++i) {
                // libvorbis takes one float array per channel, while the input is interleaved: in
                // stereo, channel 1 of frame 2 is arrSamples[5]. Dividing by 32768 maps the
                // samples to -1 up to just below 1.
                for (int c = 0; c < nChannels; ++c)
                    ppBuffer[c][i] = float(arrSamples[(nDone + i) * size_t(nChannels) + size_t(c)]) / 32768.0f;
            }
            vorbis_analysis_wrote(&dsp, int(nCount));
        }
        // One chunk may complete no block or several, and a block may yield no packet at once, so
        // both levels are drained before more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                flushPages(false);
            }
        }
        if (nCount == 0)
            break;
    }
    flushPages(true);
    // The info is cleared last because the encoder state still refers to it while being cleared.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return arrOut;
}

// Accepts 16-bit PCM with one or two channels and stops at the first data chunk after a usable
// format chunk. On false, nChannels and nSampleRate may already have been overwritten.
bool ReadPcmWaveFile(const char* szPath, int& nChannels, int& nSampleRate, std::vector<int16_t>& arrSamples)
{
    const std::vector<uint8_t> arr = ReadFileBytes(szPath);
    // These readers do not check bounds; the conditions before each use have to guarantee the
    // bytes.
    auto u16 = [&](size_t p) { return uint32_t(arr[p] | arr[p + 1] << 8); };
    auto u32 = [&](size_t p) { return u16(p) | u16(p + 2) << 16; };
    if (arr.size() < 12 || std::memcmp(arr.data(), "RIFF", 4) != 0 || std::memcmp(arr.data() + 8, "WAVE", 4) != 0)
        return false;
    bool bFormat = false;
    for (size_t nPos = 12; nPos + 8 <= arr.size();) {
        const uint32_t nSize = u32(nPos + 4);
        const size_t nBody = nPos + 8;
        // Written as a subtraction so that a huge nSize cannot wrap; the loop condition ensures
        // nBody is not past the end.
        if (nSize > arr.size() - nBody)
            return false;
        if (std::memcmp(arr.data() + nPos, "fmt ", 4) == 0 && nSize >= 16) {
            if (u16(nBody) != 1 || u16(nBody + 14) != 16)
                return false;
            nChannels = int(u16(nBody + 2));
            nSampleRate = int(u32(nBody + 4));
            // Other channel counts leave this false, so the data chunk is passed over and the
            // function ends with false.
            bFormat = nChannels == 1 || nChannels == 2;
        } else if (std::memcmp(arr.data() + nPos, "data", 4) == 0 && bFormat) {
            arrSamples.resize(nSize / 2);
            std::memcpy(arrSamples.data(), arr.data() + nBody, arrSamples.size() * 2);
            return true;
        }
        // Chunks are padded to even length: one of 5 bytes moves nPos on by 8 + 5 + 1 = 14.
        nPos = nBody + nSize + (nSize & 1);
    }
    return false;
}

// Stops at the first bad line and puts its number and text into strError. Entries added up to then
// stay in the writer, so after false its content is incomplete.
bool BuildSoundBankFromDescription(const char* szText, const char* szBaseFolder, CSoundBankWriter& writer,
                                   std::string& strError)
{
    std::istringstream text(szText);
    std::string strLine;
    for (int nLine = 1; std::getline(text, strLine); ++nLine) {
        std::istringstream line(strLine);
        std::string strWord;
        // Blank lines and comments are skipped but still counted, which keeps the reported number
        // equal to the line in the text.
        if (!(line >> strWord) || strWord[0] == '#')
            continue;
        bool bOk = true;
        if (strWord == "category") {
            std::string strName;
            float fVolume = 1.0f;
            // The volume is required: without it the extraction fails and the line is refused.
            bOk = bool(line >> strName >> fVolume);
            writer.AddCategory(strName.c_str(), fVolume);
        } else if (strWord == "variable") {
            std::string strName;
            float fStart = 0, fMin = 0, fMax = 0;
            bOk = bool(line >> strName >> fStart >> fMin >> fMax);
            writer.AddVariable(strName.c_str(), fStart, fMin, fMax);
        } else if (strWord == "wave") {
            std::string strFile;
            line >> strFile;
            // Relative names are taken from the base folder, or from the current one if that is
            // null; an absolute name replaces it. Names end at the first space.
            const std::filesystem::path path = std::filesystem::path(szBaseFolder ? szBaseFolder : ".") / strFile;
            bOk = !strFile.empty() && writer.AddWaveFile(path.string().c_str()) >= 0;
        } else if (strWord == "tone") {
            float fFrequency = 0;
            int nMs = 0;
            std::string strCodec;
            bOk = bool(line >> fFrequency >> nMs) && fFrequency > 0 && nMs > 0;
            // The codec word is optional: without it, or with any word but "vorbis", the tone is
            // stored as PCM.
            line >> strCodec;
            const std::vector<int16_t> arrTone = SynthesizeTone(fFrequency, nMs, SAMPLE_RATE_DEFAULT);
            if (bOk && strCodec == "vorbis")
                bOk = writer.AddVorbisWave(EncodeVorbis(arrTone, 1, SAMPLE_RATE_DEFAULT)) >= 0;
            else if (bOk)
                writer.AddPcmWave(1, SAMPLE_RATE_DEFAULT, arrTone);
        } else if (strWord == "cue") {
            bOk = ParseCueLine(line, writer);
        } else {
            bOk = false;
        }
        if (!bOk) {
            strError = "line " + std::to_string(nLine) + ": " + strLine;
            return false;
        }
    }
    return true;
}
