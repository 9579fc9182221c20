#include "enginecore/Misc/Translator.h"

#include <algorithm>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/TemporaryBuffer.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Map.h"

TranslateFn TranslateHook = TranslateKeyUnchanged;

int TranslateKeyUnchanged(CSStringW& strText, const char* szKey)
{
    strText.AssignAnsi(szKey);
    return 0;
}

namespace {

// Sizes of the tables: texts come by the thousand, conversations by the dozen.
constexpr int TEXT_BUCKETS = 1511;
constexpr int TEXT_NODES_PER_BLOCK = 512;
constexpr int DIALOG_BUCKETS = 53;
constexpr int DIALOG_NODES_PER_BLOCK = 64;

// Smallest stored forms, which bound every count by the bytes left: two string lengths per text or
// alias; a name and an empty line list per conversation; per line four words, two string lengths and
// two empty index lists.
constexpr int TEXT_MIN_BYTES = 8;
constexpr int ALIAS_MIN_BYTES = 8;
constexpr int DIALOG_MIN_BYTES = 12;
constexpr int LINE_MIN_BYTES = 40;

// Files are read into memory in steps of this many bytes (doubling as they grow).
constexpr int READ_STEP = 0x10000;

// The zlib memory stream of a scrambled body: read, zlib level 6.
constexpr int SCRAMBLED_BODY_MODE = STREAM_READ | StreamZlibLevel(6);

// Name -> value table whose inserted names share the body of the string they came from (arena
// strings of the language files stay where they are).
template <class VALUE>
class CNameTable : public CSMap<CSStringA, const char*, VALUE, const VALUE&> {
public:
    CNameTable(int nBuckets, int nNodesPerBlock) : CSMap<CSStringA, const char*, VALUE, const VALUE&>(nNodesPerBlock)
    {
        this->InitHashTable(nBuckets);
    }
    // The value of a name, inserted empty when new; null when no memory could be had (reported).
    VALUE* Insert(const CSStringA& strName)
    {
        auto* pAssoc = this->FindOrInsert(strName);
        return pAssoc ? &pAssoc->value : nullptr;
    }
};

struct STables {
    CNameTable<CSStringW> m_texts{TEXT_BUCKETS, TEXT_NODES_PER_BLOCK};
    CNameTable<CTranslator::SDialog> m_dialogs{DIALOG_BUCKETS, DIALOG_NODES_PER_BLOCK};
    CArray<CSStringA> m_arrLoadedFiles;
};

// Made on first use and freed by FreeTables, never by a static destructor: the tables hold arena
// strings, and the arena may be gone by the time static destructors run.
STables* s_pTables = nullptr;
CTranslator::CDialogLines* s_pCurrentConversationLines = nullptr;
// Name of the file being read, for reports; null while reading a caller's stream.
const char* s_szReadingFile = nullptr;

STables& Tables()
{
    if (!s_pTables)
        s_pTables = new STables;
    return *s_pTables;
}

const char* ReadingFileLabel() { return s_szReadingFile ? s_szReadingFile : "(stream)"; }

// Strings and line lists read from language files live until exit: they come from the arena.
class CArenaSwitches {
public:
    CArenaSwitches() { Set(true); }
    ~CArenaSwitches() { Set(false); }
    CArenaSwitches(const CArenaSwitches&) = delete;
    CArenaSwitches& operator=(const CArenaSwitches&) = delete;

private:
    static void Set(bool bOn) { s_bStringArenaA = s_bStringArenaW = s_bArrayArena = bOn; }
};

// An archive reading a block of memory; the block must outlive it.
class CMemoryArchive {
public:
    CMemoryArchive(uint8_t* pData, int nSize) : m_pData(pData), m_nSize(nSize)
    {
        m_archive.Attach(new CSBuffer(&m_pData, &m_nSize, STREAM_READ));
    }
    CSArchive& Get() { return m_archive; }

private:
    // The buffer stream keeps the addresses of these two.
    uint8_t* m_pData;
    int m_nSize;
    CSArchive m_archive;
};

// Reads everything the stream still delivers into the block, at most CTranslator::MAX_FILE_BYTES
// (reported when the stream holds more). A failing stream reports itself; the block keeps what came.
void ReadWholeStream(CSStream& stream, CTemporaryBuffer<uint8_t>& block)
{
    while (stream.IsOk()) {
        if (block.GetCount() == block.GetCapacity()) {
            if (block.GetCount() >= CTranslator::MAX_FILE_BYTES) {
                REPORT_ERROR("Language file %s is larger than %d bytes; the rest is skipped", ReadingFileLabel(),
                             CTranslator::MAX_FILE_BYTES);
                return;
            }
            const int64_t nWanted = std::max<int64_t>(READ_STEP, int64_t(block.GetCount()) * 2);
            if (!block.Reserve(static_cast<int>(std::min<int64_t>(nWanted, CTranslator::MAX_FILE_BYTES))))
                return;
        }
        const int nRoom = block.GetCapacity() - block.GetCount();
        const int nRead = stream.Read(block.GetData() + block.GetCount(), nRoom);
        block.SetCount(block.GetCount() + std::max(nRead, 0));
        if (nRead < nRoom)
            return;
    }
}

// A section or list count: readable, not negative, and no more entries than the bytes left can hold
// at nMinBytes each.
bool ReadCount(CSArchive& archive, int nMinBytes, int nElementSize, const char* szWhat, int32_t& nCount)
{
    if (!ArchiveReadInt32(archive, nCount)) {
        REPORT_ERROR("Language file %s ends before its %s count", ReadingFileLabel(), szWhat);
        return false;
    }
    return CheckStoredCount(archive, nCount, nMinBytes, nElementSize, szWhat);
}

// Empties a line list and gives it room for nCount lines: from the arena while the array arena switch
// is set. The stored grow-by replaces the list's own unless it is -1.
bool SizeLineList(CTranslator::CDialogLines& arrList, int nCount, int32_t nStoredGrowBy)
{
    arrList.SetSize(0);
    const int nGrowBy = CheckStoredGrowBy(nStoredGrowBy);
    if (nGrowBy != -1)
        arrList.SetGrowBy(nGrowBy);
    if (s_bArrayArena)
        arrList.SetSizeArena(nCount);
    else
        arrList.SetSize(nCount);
    return arrList.GetSize() == nCount;
}

// Count, grow-by and the 32-bit line indices.
bool ReadIndexList(CSStream& stream, CArrayPerm<int>& arrList)
{
    int32_t nCount = 0;
    int32_t nGrowBy = -1;
    arrList.SetSize(0);
    if (!stream.ReadI32(nCount) || !stream.ReadI32(nGrowBy))
        return false;
    if (nCount < 0 || nCount > CONTAINER_MAX_STORED_COUNT) {
        REPORT_ERROR("Language file %s: line index list claims %d entries", ReadingFileLabel(), nCount);
        return false;
    }
    arrList.SetGrowBy(std::max(CheckStoredGrowBy(nGrowBy), 0));
    for (int i = 0; i < nCount; ++i) {
        int32_t nIndex = 0;
        if (!stream.ReadI32(nIndex) || arrList.Add(nIndex) < 0)
            return false;
    }
    return true;
}

bool WriteIndexList(CSStream& stream, const CArrayPerm<int>& arrList)
{
    stream.WriteI32(arrList.GetSize());
    stream.WriteI32(arrList.GetGrowBy());
    for (const int nIndex : arrList)
        stream.WriteI32(nIndex);
    return stream.IsOk();
}

// The lines replace whatever the list held; a list cut short keeps the lines read whole.
bool ReadDialogLines(CSArchive& archive, CTranslator::CDialogLines& arrLines)
{
    int32_t nCount = 0;
    int32_t nGrowBy = -1;
    if (!ReadCount(archive, LINE_MIN_BYTES, sizeof(CTranslator::SDialogText), "conversation line", nCount) ||
        !ArchiveReadInt32(archive, nGrowBy)) {
        arrLines.SetSize(0);
        return false;
    }
    if (!SizeLineList(arrLines, nCount, nGrowBy))
        return false;
    for (int i = 0; i < nCount; ++i) {
        if (!arrLines[i].Read(archive)) {
            arrLines.SetSize(i);
            return false;
        }
    }
    return true;
}

// A section: its count, then that many entries, each read by fnEntry; false ends the file.
template <class FEntry>
bool ReadSection(CSArchive& archive, int nMinEntryBytes, const char* szWhat, FEntry fnEntry)
{
    int32_t nCount = 0;
    if (!ReadCount(archive, nMinEntryBytes, 1, szWhat, nCount))
        return false;
    for (int i = 0; i < nCount; ++i) {
        if (!fnEntry())
            return false;
    }
    return true;
}

// Texts: a later file's text of a key replaces the earlier one.
bool ReadText(CSArchive& archive, STables& tables)
{
    CSStringA strKey;
    CSStringW strText;
    if (!strKey.Read(archive) || !strText.Read(archive))
        return false;
    if (CSStringW* pText = tables.m_texts.Insert(strKey))
        *pText = strText;
    return true;
}

// Aliases take the text their source key has now; an unknown source key is skipped.
bool ReadAlias(CSArchive& archive, STables& tables)
{
    CSStringA strKey;
    CSStringA strSource;
    if (!strKey.Read(archive))
        return false;
    // The source key is only looked up: keep it out of the arena.
    s_bStringArenaA = false;
    const bool bSourceRead = strSource.Read(archive);
    s_bStringArenaA = true;
    if (!bSourceRead)
        return false;
    const CSStringW* pSourceText = tables.m_texts.FindValue(strSource);
    if (!pSourceText)
        return true;
    const CSStringW strText = *pSourceText;
    if (CSStringW* pText = tables.m_texts.Insert(strKey))
        *pText = strText;
    return true;
}

// Conversations: a later definition replaces an earlier one wholly.
bool ReadDialog(CSArchive& archive, STables& tables)
{
    CSStringA strName;
    if (!strName.Read(archive))
        return false;
    CTranslator::SDialog* pDialog = tables.m_dialogs.Insert(strName);
    return pDialog && ReadDialogLines(archive, pDialog->m_arrLines);
}

// 3 for the wanted language, 2 for a file without language part, 0 for "ENG", 1 for any other.
int LanguageRank(const char* szLanguage, const char* szWanted)
{
    if (EqualsNoCaseA(szLanguage, szWanted))
        return 3;
    if (!*szLanguage)
        return 2;
    return EqualsNoCaseA(szLanguage, "ENG") ? 0 : 1;
}

bool ContainsNoCase(const CArray<CSStringA>& arrNames, const char* szName)
{
    for (const CSStringA& strName : arrNames) {
        if (EqualsNoCaseA(strName, szName))
            return true;
    }
    return false;
}

} // namespace

bool CTranslator::SDialogText::Read(CSStream& stream)
{
    return stream.ReadI32(m_nSpeaker) && m_strTextKey.Read(stream) && m_strWave.Read(stream) &&
           ReadIndexList(stream, m_arrNextLines) && stream.ReadU32(m_nEndEvents) &&
           ReadIndexList(stream, m_arrSecondLines) && stream.ReadI32(m_nBodyAnimation) &&
           stream.ReadI32(m_nHeadAnimation);
}

bool CTranslator::SDialogText::Write(CSStream& stream) const
{
    return stream.WriteI32(m_nSpeaker) && m_strTextKey.Write(stream) && m_strWave.Write(stream) &&
           WriteIndexList(stream, m_arrNextLines) && stream.WriteU32(m_nEndEvents) &&
           WriteIndexList(stream, m_arrSecondLines) && stream.WriteI32(m_nBodyAnimation) &&
           stream.WriteI32(m_nHeadAnimation);
}

// ---- lookups ----

int CTranslator::TranslateCallback(CSStringW& strText, const char* szKey)
{
    return GetText(szKey, strText) ? 1 : TranslateKeyUnchanged(strText, szKey);
}

int CTranslator::GetText(const char* szKey, CSStringW& strText)
{
    return s_pTables && s_pTables->m_texts.Lookup(szKey, strText) ? 1 : 0;
}

bool CTranslator::HasText(const char* szKey) { return s_pTables && s_pTables->m_texts.HasKey(szKey); }

bool CTranslator::HasDialog(const char* szName) { return FindDialog(szName) != nullptr; }

const CTranslator::SDialog* CTranslator::FindDialog(const char* szName)
{
    return s_pTables ? s_pTables->m_dialogs.FindValue(szName) : nullptr;
}

int CTranslator::SelectDialog(const char* szName)
{
    if (!s_pCurrentConversationLines) {
        REPORT_ERROR("Conversation %s selected with no conversation player attached", szName);
        return 0;
    }
    return SelectDialog(szName, *s_pCurrentConversationLines);
}

int CTranslator::SelectDialog(const char* szName, CDialogLines& arrLines)
{
    const SDialog* pDialog = FindDialog(szName);
    if (!pDialog)
        return 0;
    arrLines.Assign(pDialog->m_arrLines);
    return 1;
}

void CTranslator::SetCurrentConversationLines(CDialogLines* pLines) { s_pCurrentConversationLines = pLines; }

// ---- loading ----

int CTranslator::LoadLanguage()
{
    TranslateHook = TranslateCallback;
    STables& tables = Tables();
    CArray<CSStringA> arrModules;
    EnumLanguages(tables.m_arrLoadedFiles, arrModules);

    int nRead = 0;
    for (const CSStringA& strName : tables.m_arrLoadedFiles)
        nRead += LoadFile(strName);
    // The language identifier comes from the common files just read.
    ChooseLanguage(arrModules);
    for (const CSStringA& strName : arrModules) {
        nRead += LoadFile(strName);
        tables.m_arrLoadedFiles.Add(strName);
    }
    return nRead > 0 ? 1 : 0;
}

int CTranslator::ReloadLanguage()
{
    STables& tables = Tables();
    CArray<CSStringA> arrCommon;
    CArray<CSStringA> arrModules;
    EnumLanguages(arrCommon, arrModules);
    ChooseLanguage(arrModules);

    int nLoaded = 0;
    for (const CArray<CSStringA>* pList : {&arrCommon, &arrModules}) {
        for (const CSStringA& strName : *pList) {
            if (ContainsNoCase(tables.m_arrLoadedFiles, strName) || !LoadFile(strName))
                continue;
            tables.m_arrLoadedFiles.Add(strName);
            ++nLoaded;
        }
    }
    return nLoaded;
}

const CArray<CSStringA>& CTranslator::GetLoadedFiles() { return Tables().m_arrLoadedFiles; }

int CTranslator::LoadFile(const char* szName)
{
    // The whole file is read first so that every stored count and length is checked against the bytes
    // really left, also for entries the file system inflates on the fly.
    CTemporaryBuffer<uint8_t> block;
    {
        CSWDFile file(szName, STREAM_READ);
        if (!file.IsOk()) {
            REPORT_ERROR("Language file %s cannot be opened", szName);
            return 0;
        }
        s_szReadingFile = szName;
        ReadWholeStream(file, block);
    }
    CMemoryArchive memory(block.GetData(), block.GetCount());
    const int nResult = ReadLanguageHeader(memory.Get());
    s_szReadingFile = nullptr;
    return nResult;
}

int CTranslator::ReadLanguageHeader(CSArchive& archive)
{
    uint32_t nTag = 0;
    int32_t nVersion = 0;
    if (!archive.ReadU32(nTag) || nTag != LANGUAGE_TAG) {
        REPORT_ERROR("%s is not a language file", ReadingFileLabel());
        return 0;
    }
    if (!archive.ReadI32(nVersion) ||
        (nVersion != VERSION_PLAIN && nVersion != VERSION_SCRAMBLED_1 && nVersion != VERSION_SCRAMBLED_2)) {
        REPORT_ERROR("Language file %s has the unknown version 0x%X", ReadingFileLabel(), nVersion);
        return 0;
    }
    if (nVersion == VERSION_PLAIN)
        ReadTables(archive);
    else
        ReadScrambledTables(archive, nVersion);
    return 1;
}

int CTranslator::ReadTables(CSArchive& archive)
{
    STables& tables = Tables();
    const CArenaSwitches arena;
    if (ReadSection(archive, TEXT_MIN_BYTES, "text", [&] { return ReadText(archive, tables); }) &&
        ReadSection(archive, ALIAS_MIN_BYTES, "alias", [&] { return ReadAlias(archive, tables); }) &&
        ReadSection(archive, DIALOG_MIN_BYTES, "conversation", [&] { return ReadDialog(archive, tables); }))
        return 1;
    REPORT_ERROR("Language file %s is cut short or corrupt; the rest of it is skipped", ReadingFileLabel());
    return 0;
}

int CTranslator::ReadScrambledTables(CSArchive& archive, int32_t nVariant)
{
    int32_t nSize = 0;
    if (!ArchiveReadInt32(archive, nSize)) {
        REPORT_ERROR("Language file %s ends before its scrambled body", ReadingFileLabel());
        return 0;
    }
    const int64_t nBytesLeft = ArchiveBytesLeft(archive);
    CTemporaryBuffer<uint8_t> scrambled;
    if (nSize < 0 || nSize > MAX_FILE_BYTES || (nBytesLeft >= 0 && nSize > nBytesLeft) ||
        (nSize > 0 && (!scrambled.Reserve(nSize) || !ArchiveRead(archive, scrambled.GetData(), nSize)))) {
        REPORT_ERROR("Language file %s: scrambled body of %d bytes cannot be read", ReadingFileLabel(), nSize);
        return 0;
    }
    scrambled.SetCount(nSize);
    ScrambleBody(scrambled.GetData(), nSize, nVariant);

    // The body is a zlib stream; inflated whole, so the tables' counts are checked against its size.
    CTemporaryBuffer<uint8_t> body;
    {
        uint8_t* pData = scrambled.GetData();
        int nDataSize = nSize;
        CSBuffer inflater(&pData, &nDataSize, SCRAMBLED_BODY_MODE);
        ReadWholeStream(inflater, body);
    }
    CMemoryArchive memory(body.GetData(), body.GetCount());
    return ReadTables(memory.Get());
}

void CTranslator::ScrambleBody(uint8_t* pData, int nSize, int32_t nVariant)
{
    // A key stream from a linear congruential generator seeded by the variant, folded with the byte's
    // position; XOR makes the operation its own inverse.
    uint32_t nState = 0x5EED0000u ^ (static_cast<uint32_t>(nVariant) * 0x9E3779B1u);
    for (int i = 0; i < nSize; ++i) {
        nState = nState * 214013u + 2531011u;
        pData[i] ^= static_cast<uint8_t>((nState >> 16) ^ static_cast<uint32_t>(i));
    }
}

// ---- file selection ----

void CTranslator::EnumLanguages(CArray<CSStringA>& arrCommon, CArray<CSStringA>& arrModules)
{
    arrCommon.RemoveAll();
    arrModules.RemoveAll();
    CArray<CSStringA> arrNames;
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst("Language\\*.lan", strName);
    if (nHandle >= 0) {
        do
            arrNames.Add(strName);
        while (CFileManager::FindNext(nHandle, strName) == 0);
        CFileManager::FindClose(nHandle);
    }
    arrNames.Sort(CompareNames);

    CSStringA strModule;
    CSStringA strLanguage;
    for (const CSStringA& strFile : arrNames) {
        if (ParseLanguageFileName(strFile, strModule, strLanguage))
            arrModules.Add(strFile);
        else
            arrCommon.Add(strFile);
    }
}

bool CTranslator::ParseLanguageFileName(const char* szName, CSStringA& strModule, CSStringA& strLanguage)
{
    const char* szBase = std::strrchr(szName, '\\');
    if (!szBase)
        return false;
    ++szBase;
    const char* pFirstDot = std::strchr(szBase, '.');
    const char* pSecondDot = pFirstDot ? std::strchr(pFirstDot + 1, '.') : nullptr;
    if (!pSecondDot)
        return false;
    strModule.Assign(szBase, static_cast<int>(pFirstDot - szBase));
    strLanguage.Assign(pFirstDot + 1, static_cast<int>(pSecondDot - pFirstDot - 1));
    return true;
}

void CTranslator::ChooseLanguage(CArray<CSStringA>& arrModules)
{
    CSStringW strIdText;
    if (!GetText(LANGUAGE_ID_KEY, strIdText))
        return;
    const CSStringA strWanted = CSStringA::FromWide(strIdText);

    CArray<CSStringA> arrChosen;
    CSStringA strModule;
    CSStringA strLanguage;
    CSStringA strOtherModule;
    while (!arrModules.IsEmpty()) {
        CSStringA strCandidate = arrModules[0];
        arrModules.RemoveAt(0);
        if (!ParseLanguageFileName(strCandidate, strModule, strLanguage)) {
            strModule = strCandidate;
            strLanguage = "";
        }
        int nRank = LanguageRank(strLanguage, strWanted);
        for (int i = 0; i < arrModules.GetSize();) {
            if (!ParseLanguageFileName(arrModules[i], strOtherModule, strLanguage) ||
                !EqualsNoCaseA(strOtherModule, strModule)) {
                ++i;
                continue;
            }
            const int nOtherRank = LanguageRank(strLanguage, strWanted);
            if (nOtherRank > nRank) {
                strCandidate = arrModules[i];
                nRank = nOtherRank;
            }
            arrModules.RemoveAt(i);
        }
        arrChosen.Add(strCandidate);
    }
    arrModules = arrChosen;
}

bool CTranslator::CompareNames(const CSStringA& strA, const CSStringA& strB) { return strA.CompareNoCase(strB) < 0; }

// ---- lifetime ----

int CTranslator::GetTextCount() { return s_pTables ? s_pTables->m_texts.GetCount() : 0; }

int CTranslator::GetDialogCount() { return s_pTables ? s_pTables->m_dialogs.GetCount() : 0; }

void CTranslator::FreeTables()
{
    delete s_pTables;
    s_pTables = nullptr;
    TranslateHook = TranslateKeyUnchanged;
}
