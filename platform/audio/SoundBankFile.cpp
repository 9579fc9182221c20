/*
 * Reads a sound-bank file into tables and refuses damaged input as a whole. The file starts with a
 * 12-byte header (mark, version, section count), followed by a 12-byte row per section (kind,
 * offset, size) that says where its bytes lie. ReadSoundBankTables loads each section into memory
 * and ParseSection hands it to the parser for its kind. The parsers share a reader whose failure
 * sticks, so they check it at a few points instead of after each field. A failure anywhere clears
 * the tables.
 */
#include "platform/audio/SoundBankFile.h"

#include "platform/audio/AudioReport.h"

#include <cstring>

namespace {
constexpr uint32_t MAX_SECTIONS = 16;
// 16 MiB. Bounds what a damaged size field can make the reader allocate, and keeps sizes within
// the int that ReadAt takes.
constexpr uint32_t MAX_SECTION_SIZE = 16u << 20;

// A bounds-checked reader over one section's bytes; any read past the end marks it failed.
class CSectionReader {
public:
    // Keeps a reference: the bytes must outlive the reader and must not be resized while it is in
    // use.
    explicit CSectionReader(const std::vector<uint8_t>& arrBytes) : m_arrBytes(arrBytes) {}

    bool Ok() const { return m_bOk; }
    bool AtEnd() const { return m_nPos == m_arrBytes.size(); }
    uint8_t U8() { return uint8_t(Take(1)); }
    uint16_t U16() { return uint16_t(Take(2)); }
    uint32_t U32() { return Take(4); }
    float F32()
    {
        const uint32_t nBits = Take(4);
        float fValue;
        std::memcpy(&fValue, &nBits, 4);
        return fValue;
    }
    // A length byte followed by that many characters, without a terminator; length 0 gives an
    // empty name.
    std::string Name()
    {
        const uint8_t nLength = U8();
        if (!m_bOk || m_arrBytes.size() - m_nPos < nLength) {
            m_bOk = false;
            return {};
        }
        std::string strName(reinterpret_cast<const char*>(m_arrBytes.data() + m_nPos), nLength);
        m_nPos += nLength;
        return strName;
    }

private:
    // Little-endian whatever the host: bytes 34 12 (hex) give 0x1234. After a failure every read
    // returns 0 and the position stays put. The position never passes the end, so the subtraction
    // cannot wrap.
    uint32_t Take(size_t nBytes)
    {
        if (!m_bOk || m_arrBytes.size() - m_nPos < nBytes) {
            m_bOk = false;
            return 0;
        }
        uint32_t nValue = 0;
        for (size_t i = 0; i < nBytes; ++i)
            nValue |= uint32_t(m_arrBytes[m_nPos + i]) << (8 * i);
        m_nPos += nBytes;
        return nValue;
    }

    const std::vector<uint8_t>& m_arrBytes;
    size_t m_nPos = 0;
    bool m_bOk = true;
};

bool ReadSection(IDataSource& source, uint32_t nOffset, uint32_t nSize, std::vector<uint8_t>& arrOut)
{
    // The sum is made in 64 bits because offset and size could wrap around in 32 and seem to fit.
    if (nSize > MAX_SECTION_SIZE || int64_t(nOffset) + nSize > source.GetSize())
        return false;
    arrOut.resize(nSize);
    // An empty section succeeds without a read; a short read counts as damage.
    return nSize == 0 || source.ReadAt(nOffset, arrOut.data(), int(nSize)) == int(nSize);
}

bool ParseCategories(CSectionReader& reader, SSoundBankTables& tables)
{
    const uint32_t nCount = reader.U32();
    if (nCount >= SOUND_BANK_NO_CATEGORY)
        return false;
    // Stopping at the first failed read keeps a huge count in a short section from growing the
    // table. The function still returns true then; ParseSection checks the reader afterwards.
    for (uint32_t i = 0; i < nCount && reader.Ok(); ++i) {
        SSoundBankCategory& category = tables.arrCategories.emplace_back();
        category.strName = reader.Name();
        category.fVolume = reader.F32();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(category.fVolume >= 0.0f && category.fVolume <= 1.0f))
            return false;
    }
    return true;
}

bool ParseVariables(CSectionReader& reader, SSoundBankTables& tables)
{
    const uint32_t nCount = reader.U32();
    // Keeps every index of the section below 0xFFFF, the value that stands for no index.
    if (nCount > 0xFFFE)
        return false;
    for (uint32_t i = 0; i < nCount && reader.Ok(); ++i) {
        SSoundBankVariable& variable = tables.arrVariables.emplace_back();
        variable.strName = reader.Name();
        variable.fStart = reader.F32();
        variable.fMin = reader.F32();
        variable.fMax = reader.F32();
    }
    return true;
}

bool ParseCues(CSectionReader& reader, SSoundBankTables& tables)
{
    const uint32_t nCount = reader.U32();
    if (nCount > 0xFFFE)
        return false;
    for (uint32_t i = 0; i < nCount && reader.Ok(); ++i) {
        SSoundBankCue& cue = tables.arrCues.emplace_back();
        // Stored in upper case, so a name to be found here has to go through SoundBankUpperName as
        // well.
        cue.strName = SoundBankUpperName(reader.Name().c_str());
        cue.nCategory = reader.U8();
        cue.nFlags = reader.U8();
        cue.fVolume = reader.F32();
        cue.fMinDistance = reader.F32();
        cue.fMaxDistance = reader.F32();
        const uint16_t nVariations = reader.U16();
        // A cue needs at least one variation to have something to play. A section that ends early
        // inside the fields above also lands here, as the count then reads as 0.
        if (nVariations == 0 || nVariations > SOUND_BANK_MAX_VARIATIONS || !(cue.fVolume >= 0.0f && cue.fVolume <= 1.0f))
            return false;
        for (uint16_t v = 0; v < nVariations && reader.Ok(); ++v) {
            SSoundBankVariation& variation = cue.arrVariations.emplace_back();
            variation.nWaveBank = reader.U8();
            variation.nWave = reader.U16();
            variation.nWeight = reader.U16();
        }
    }
    return true;
}

bool ParseWaves(CSectionReader& reader, int64_t nFileSize, SSoundBankTables& tables)
{
    const uint32_t nCount = reader.U32();
    if (nCount > 0xFFFF)
        return false;
    for (uint32_t i = 0; i < nCount && reader.Ok(); ++i) {
        SSoundBankWave& wave = tables.arrWaves.emplace_back();
        wave.nFormat = reader.U8();
        wave.nChannels = reader.U8();
        wave.nSampleRate = reader.U32();
        wave.nFrames = reader.U32();
        wave.nDataOffset = reader.U32();
        wave.nDataSize = reader.U32();
        // Fields of a failed read are zeros, so they are not judged as a wave.
        if (!reader.Ok())
            return false;
        const bool bKnownFormat = wave.nFormat == SOUND_BANK_WAVE_PCM16 || wave.nFormat == SOUND_BANK_WAVE_VORBIS;
        // The data offset counts from the start of the file, not of the section, and is therefore
        // held against the file size.
        if (!bKnownFormat || wave.nChannels < 1 || wave.nChannels > 2 || wave.nSampleRate < 1000 ||
            wave.nSampleRate > 192000 || int64_t(wave.nDataOffset) + wave.nDataSize > nFileSize)
            return false;
        // PCM size follows from the frame count: 1000 stereo frames need 1000 × 2 × 2 = 4000
        // bytes. Vorbis data is compressed, so no such check is possible for it.
        if (wave.nFormat == SOUND_BANK_WAVE_PCM16 && uint64_t(wave.nFrames) * wave.nChannels * 2 > wave.nDataSize)
            return false;
    }
    return true;
}

bool ParseSection(uint32_t nKind, const std::vector<uint8_t>& arrBytes, int64_t nFileSize, SSoundBankTables& tables)
{
    CSectionReader reader(arrBytes);
    bool bParsed = false;
    switch (nKind) {
    case SOUND_BANK_SECTION_CATEGORIES: bParsed = ParseCategories(reader, tables); break;
    case SOUND_BANK_SECTION_VARIABLES: bParsed = ParseVariables(reader, tables); break;
    case SOUND_BANK_SECTION_CUES: bParsed = ParseCues(reader, tables); break;
    case SOUND_BANK_SECTION_WAVES: bParsed = ParseWaves(reader, nFileSize, tables); break;
    default: return true; // a later version's section: skipped
    }
    // Bytes left over are damage too: they mean that count and content disagree.
    return bParsed && reader.Ok() && reader.AtEnd();
}
} // namespace

bool ReadSoundBankTables(IDataSource& source, const char* szWhat, SSoundBankTables& tablesOut)
{
    tablesOut = {};
    std::vector<uint8_t> arrHeader;
    // The order matters: the comparison may touch the header bytes only after all 12 have been
    // read.
    if (!ReadSection(source, 0, 12, arrHeader) || std::memcmp(arrHeader.data(), "QMSB", 4) != 0) {
        AudioReportHook().Report("%s is not a sound bank", szWhat);
        return false;
    }
    CSectionReader header(arrHeader);
    // Steps over the four bytes of the mark, compared above.
    header.U32();
    const uint32_t nVersion = header.U32();
    const uint32_t nSections = header.U32();
    std::vector<uint8_t> arrTable;
    // The section count is checked before it is multiplied, so the table is at most 16 × 12 = 192
    // bytes. Its size matches the reads in the loop below exactly, so those cannot run short.
    if (nVersion != SOUND_BANK_VERSION || nSections > MAX_SECTIONS || !ReadSection(source, 12, nSections * 12, arrTable)) {
        AudioReportHook().Report("%s: unsupported version or damaged section table", szWhat);
        return false;
    }
    CSectionReader table(arrTable);
    std::vector<uint8_t> arrSection;
    for (uint32_t i = 0; i < nSections; ++i) {
        const uint32_t nKind = table.U32();
        const uint32_t nOffset = table.U32();
        const uint32_t nSize = table.U32();
        if (!ReadSection(source, nOffset, nSize, arrSection) ||
            !ParseSection(nKind, arrSection, source.GetSize(), tablesOut)) {
            AudioReportHook().Report("%s: damaged section %u (kind %u)", szWhat, i, nKind);
            // Drops what earlier sections filled in, so a caller never sees half a bank.
            tablesOut = {};
            return false;
        }
    }
    return true;
}

// Changes only a to z and ignores the locale, so a name gives the same key on every machine:
// "Door_1" becomes "DOOR_1". Null gives an empty name.
std::string SoundBankUpperName(const char* szName)
{
    std::string strName(szName ? szName : "");
    for (char& c : strName) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return strName;
}
