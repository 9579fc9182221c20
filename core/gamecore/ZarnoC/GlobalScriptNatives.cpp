/*
 * Implements script functions that belong to no object: numbered global arrays, integer geometry,
 * text and file helpers, party sets, scratch records and console commands. GLOBAL_ROUTINES ties
 * their script names to the C++ functions. The global arrays live in one table per element type,
 * made on first use and written to saved games; storing and restoring must visit the tables in the
 * same order. Console lines from scripts go through MakeScriptConsoleLine, which refuses commands
 * outside a fixed list, before they reach the console.
 */
#include "gamecore/ZarnoC/GlobalScriptNatives.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathTables.h"
#include "enginecore/Misc/MathUtil.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptStringVariable.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "gamecore/Session/PartyNumsArray.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/ScriptArrayCopies.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace {
constexpr int GLOBAL_ARRAY_SLOTS = 256;
constexpr int TEXT_LINE_BYTES = 4096;

// ---- global script arrays ----

// One table of global arrays of one element type. Slots 0..255 are created on request; any other index
// gets one shared array that is never saved.
template <class T> class CGlobalArrayTable {
public:
    using TArray = CArray<T>;

    CGlobalArrayTable() = default;
    ~CGlobalArrayTable() { Clear(); }
    // The table owns its arrays through raw pointers, so a copy would delete them a second time.
    CGlobalArrayTable(const CGlobalArrayTable&) = delete;
    CGlobalArrayTable& operator=(const CGlobalArrayTable&) = delete;

    // Returns an array the table goes on owning, and creates it when the slot is empty.
    TArray* Get(int nIndex)
    {
        // The script gets a usable array even for a bad index; -1 and 300 both reach this same
        // one.
        if (nIndex < 0 || nIndex >= GLOBAL_ARRAY_SLOTS) {
            if (!m_pOutOfRange)
                m_pOutOfRange = new TArray();
            return m_pOutOfRange;
        }
        // Asking for index 5 in an empty table makes six slots, with 0 to 4 left null. This and
        // Restore count on SetSize filling new slots with null.
        if (nIndex >= m_arrSlots.GetSize())
            m_arrSlots.SetSize(nIndex + 1);
        if (!m_arrSlots[nIndex])
            m_arrSlots[nIndex] = new TArray();
        return m_arrSlots[nIndex];
    }
    // Looks without creating anything. An index out of range answers false, even when Get has
    // already made the shared array.
    bool Has(int nIndex) const { return nIndex >= 0 && nIndex < m_arrSlots.GetSize() && m_arrSlots[nIndex]; }
    // The emptied slot stays in the table as null, so a later Get for the index starts with an
    // empty array. The shared out-of-range array is left alone.
    void Delete(int nIndex)
    {
        if (Has(nIndex)) {
            delete m_arrSlots[nIndex];
            m_arrSlots[nIndex] = nullptr;
        }
    }
    void Clear()
    {
        for (TArray* pArray : m_arrSlots)
            delete pArray;
        m_arrSlots.RemoveAll();
        delete m_pOutOfRange;
        // Reset so that the next bad index allocates again and a second Clear, such as the one in
        // the destructor, frees nothing twice.
        m_pOutOfRange = nullptr;
    }
    // Writes the slot count, then for each slot a flag that is followed by the array's contents
    // when it is 1. With just slot 2 in use that is 3, 0, 0, 1, contents.
    void Store(CSArchive& archive)
    {
        archive.WriteU32(static_cast<uint32_t>(m_arrSlots.GetSize()));
        for (TArray* pArray : m_arrSlots) {
            archive.WriteU32(pArray ? 1 : 0);
            if (pArray)
                pArray->Store(archive);
        }
    }
    bool Restore(CSArchive& archive)
    {
        Clear();
        int32_t nCount = 0;
        // The count comes from the file, so it is checked before it sizes anything. On this path a
        // count of 0 still means success, an empty table, provided the archive is in order; other
        // counts that land here are refused.
        if (!archive.ReadI32(nCount) || nCount < 0 || nCount > GLOBAL_ARRAY_SLOTS ||
            !CheckStoredCount(archive, nCount, 4, sizeof(TArray*), "global script array table"))
            return nCount == 0 && archive.IsOk();
        m_arrSlots.SetSize(nCount);
        for (int i = 0; i < nCount; ++i) {
            int32_t bPresent = 0;
            if (!archive.ReadI32(bPresent))
                return false;
            if (bPresent) {
                // The array goes into its slot before it is loaded, so a later Clear frees it even
                // if the data breaks off halfway. A failed load shows up in the IsOk test at the
                // end.
                m_arrSlots[i] = new TArray();
                m_arrSlots[i]->Load(archive);
            }
        }
        return archive.IsOk();
    }

private:
    CSArray<TArray*> m_arrSlots;
    TArray* m_pOutOfRange = nullptr;
};

// Each table is made by its first use and freed when a game's arrays are cleared: no static destructor,
// so the game session's end (which clears them, also at exit) never meets a table already destroyed.
template <class T> CGlobalArrayTable<T>* s_pTable = nullptr;

template <class T> CGlobalArrayTable<T>& Table()
{
    // Also covers the time after FreeTable, when the next use starts with a new, empty table.
    if (!s_pTable<T>)
        s_pTable<T> = new CGlobalArrayTable<T>();
    return *s_pTable<T>;
}

template <class T> void FreeTable()
{
    delete s_pTable<T>;
    // Without this reset Table() would return the freed table.
    s_pTable<T> = nullptr;
}

CGlobalArrayTable<int32_t>& IntArrays()
{
    return Table<int32_t>();
}

CGlobalArrayTable<CSStringA>& StringArrays()
{
    return Table<CSStringA>();
}

CGlobalArrayTable<CSStringW>& StringWArrays()
{
    return Table<CSStringW>();
}

// Takes the table function rather than a table, so one body serves the three element types and
// finds the current table on each call, even after the old one was freed.
template <auto FnTable> uint32_t GetGlobalArray(int32_t nIndex)
{
    return ScriptArrayToWord(FnTable().Get(nIndex));
}

template <auto FnTable> int32_t HasGlobalArray(int32_t nIndex)
{
    return FnTable().Has(nIndex) ? 1 : 0;
}

template <auto FnTable> void DeleteGlobalArray(int32_t nIndex)
{
    FnTable().Delete(nIndex);
}

// ---- numbers and geometry ----

int32_t Random(int32_t nRange)
{
    // Guards the modulo against a zero range; negative ranges answer 0 as well.
    if (nRange <= 0)
        return 0;
    return DrawGameRandom() % nRange;
}

int32_t SquareRoot(int32_t nValue)
{
    // Negative input is caught before the cast, which would turn -1 into 4294967295.
    return nValue < 0 ? 0 : static_cast<int32_t>(ISqrtTable(static_cast<uint32_t>(nValue)));
}

int32_t GetLength2DNative(int32_t x, int32_t y)
{
    return GetLength2D(x, y);
}

int32_t GetLength3DNative(int32_t x, int32_t y, int32_t z)
{
    return GetLength3D(x, y, z);
}

// Approximates the length without a root: the longer side plus half the shorter. From (0,0) to
// (30,40) it gives 40 + 15 = 55, where the exact length is 50.
int32_t GetDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Widened first, because the difference of two 32-bit coordinates can need 33 bits.
    const int64_t dx = std::llabs(int64_t{x1} - x2);
    const int64_t dy = std::llabs(int64_t{y1} - y2);
    return static_cast<int32_t>(std::max(dx, dy) + std::min(dx, dy) / 2);
}

int32_t GetExactDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const uint64_t ax = static_cast<uint64_t>(std::llabs(int64_t{x1} - x2));
    const uint64_t ay = static_cast<uint64_t>(std::llabs(int64_t{y1} - y2));
    // A side beyond 31 bits makes the length saturate; below that the squares sum within 64 bits.
    if (ax > INT32_MAX || ay > INT32_MAX)
        return INT32_MAX;
    const uint64_t nSquare = ax * ax + ay * ay;
    // A double holds 53 significant bits, so for large squares this root can be slightly off. The
    // two loops move it to the largest integer whose square does not exceed nSquare; sides 1 and 2
    // give 5 and so 2.
    uint64_t nRoot = static_cast<uint64_t>(std::sqrt(static_cast<double>(nSquare)));
    while (nRoot * nRoot > nSquare)
        --nRoot;
    while ((nRoot + 1) * (nRoot + 1) <= nSquare)
        ++nRoot;
    // Two sides close to the 31-bit limit have a length of about 3.04 billion, more than an
    // int32_t holds.
    return static_cast<int32_t>(std::min<uint64_t>(nRoot, INT32_MAX));
}

// Step 0 points along the second axis, step 64 along the first; 16.16 fixed-point sines.
void DirectionToVector(int32_t nLength, int32_t nDirection, int32_t* pFirst, int32_t* pSecond)
{
    if (!pFirst || !pSecond)
        return;
    // Wraps the direction to 256 steps in both senses: 256 becomes 0 and -64 becomes 192.
    const int nStep = nDirection & 0xFF;
    // Scaled so that 1.0 is 65536; the shift by 16 takes the scale out again. Length 100 at step
    // 64 gives 100 and 0. The products are formed in 64 bits, since a length of 32768 at full sine
    // would already overflow 32.
    const int64_t nSin = std::lround(MathTables().arrSin[nStep] * 65536.0);
    const int64_t nCos = std::lround(MathTables().arrCos[nStep] * 65536.0);
    *pFirst = static_cast<int32_t>((int64_t{nLength} * nSin) >> 16);
    *pSecond = static_cast<int32_t>((int64_t{nLength} * nCos) >> 16);
}

// ---- narrow text ----

int32_t GetLength(const char* szText)
{
    return szText ? static_cast<int32_t>(std::strlen(szText)) : 0;
}

int32_t GetCharAt(const char* szText, int32_t nIndex)
{
    if (!szText || nIndex < 0 || nIndex >= GetLength(szText))
        return 0;
    // The cast fixes the sign whether or not plain char is signed on the platform: byte E9 hex
    // gives -23.
    return static_cast<int8_t>(szText[nIndex]);
}

int32_t FindChar(const char* szText, int32_t nChar)
{
    // Null text answers 0, whereas a character that is not found answers -1.
    if (!szText)
        return 0;
    const char* pFound = std::strchr(szText, static_cast<char>(nChar));
    // Searching for character 0 makes strchr return the terminator; the *pFound test reports that
    // as not found instead of as the text's length.
    return pFound && *pFound ? static_cast<int32_t>(pFound - szText) : -1;
}

int32_t FindLastChar(const char* szText, int32_t nChar)
{
    if (!szText)
        return 0;
    const char* pFound = std::strrchr(szText, static_cast<char>(nChar));
    // The terminator is excluded as in FindChar. The last 'a' of "banana" gives 5.
    return pFound && *pFound ? static_cast<int32_t>(pFound - szText) : -1;
}

// The integer conversions of a scan format (flags " #+-0" and a width allowed, "%%" a literal), or -1
// when it holds any other conversion: a length modifier or a text conversion would let the scan write
// past the script's int.
int CountIntScanConversions(const char* szFormat)
{
    int nCount = 0;
    for (const char* p = szFormat; *p; ++p) {
        // The increment inside the test steps past the percent sign, so for "%%" the loop moves on
        // behind both signs and does not take the second one for a new conversion.
        if (*p != '%' || *++p == '%')
            continue;
        // strchr also matches the terminating zero, so without the *p test this loop would run
        // past the end of the format.
        while (*p && std::strchr(" #+-0", *p))
            ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        // "%5d,%x" passes as two conversions, while "%ld", "%s", "%*d" and a percent sign at the
        // end of the format are refused.
        if (!*p || !std::strchr("diouxX", *p))
            return -1;
        ++nCount;
    }
    return nCount;
}

// Reads N ints from the text by the format; the number of fields stored, 0 when an argument is missing or
// the format is not one of N integer conversions.
template <int N> int32_t ScanIntsFrom(uint32_t nText, uint32_t nFormat, int32_t* (&apOut)[3])
{
    const char* szText = GetScriptText(nText, GetRunningNative());
    const char* szFormat = GetScriptText(nFormat, GetRunningNative());
    for (int i = 0; i < N; ++i) {
        if (!apOut[i])
            return 0;
    }
    // The count has to be exactly N: with more conversions sscanf would store through the null
    // pointers that fill up apOut.
    if (!szText || !szFormat || CountIntScanConversions(szFormat) != N)
        return 0;
    // For N below 3 the trailing arguments are null, and sscanf ignores arguments its format does
    // not use. The result is below N when the text stops matching, and EOF, a negative number,
    // when it ends before the first conversion.
    return std::sscanf(szText, szFormat, apOut[0], apOut[1], apOut[2]);
}

int32_t ScanInts1(uint32_t nText, uint32_t nFormat, int32_t* pA)
{
    int32_t* apOut[3] = {pA, nullptr, nullptr};
    return ScanIntsFrom<1>(nText, nFormat, apOut);
}

int32_t ScanInts2(uint32_t nText, uint32_t nFormat, int32_t* pA, int32_t* pB)
{
    int32_t* apOut[3] = {pA, pB, nullptr};
    return ScanIntsFrom<2>(nText, nFormat, apOut);
}

int32_t ScanInts3(uint32_t nText, uint32_t nFormat, int32_t* pA, int32_t* pB, int32_t* pC)
{
    int32_t* apOut[3] = {pA, pB, pC};
    return ScanIntsFrom<3>(nText, nFormat, apOut);
}

int32_t Compare(const char* a, const char* b)
{
    // Null answers 0, the same as equal texts, so a script can't tell the two apart by the result.
    if (!a || !b)
        return 0;
    const int nOrder = std::strcmp(a, b);
    // strcmp promises no more than a sign, so the result is reduced to -1, 0 or 1.
    return nOrder < 0 ? -1 : (nOrder > 0 ? 1 : 0);
}

int32_t CompareNoCase(const char* a, const char* b)
{
    // The library's value is passed on as it is, unlike in Compare, so scripts should test its
    // sign and not compare it with 1 or -1.
    return a && b ? strcasecmp(a, b) : 0;
}

int32_t CompareN(const char* a, const char* b, int32_t nCount)
{
    // The count test comes first because a negative count would become a huge size_t. A count of 0
    // or less compares nothing and answers 0.
    return a && b && nCount > 0 ? std::strncmp(a, b, static_cast<size_t>(nCount)) : 0;
}

int32_t CompareNoCaseN(const char* a, const char* b, int32_t nCount)
{
    return a && b && nCount > 0 ? strncasecmp(a, b, static_cast<size_t>(nCount)) : 0;
}

int32_t HasTranslation(const char* szKey)
{
    return szKey && CTranslator::HasText(szKey) ? 1 : 0;
}

// ---- files ----

int32_t FileExists(const char* szName)
{
    // A file counts as present when its file time is not zero.
    return szName && *szName && CFileManager::GetFileTime(szName) != 0 ? 1 : 0;
}

int32_t ReadTextFileLines(const char* szPath, CScriptStringArray* pLines, int32_t bTrim)
{
    // Emptied before the other checks, so a call that fails leaves no lines from an earlier file.
    if (pLines)
        pLines->RemoveAll();
    if (!szPath || !pLines || !FileExists(szPath))
        return 0;
    CSWDFile file(szPath, STREAM_READ);
    if (!file.IsOk())
        return 0;
    auto* pLine = static_cast<char*>(MEM_ALLOC(TEXT_LINE_BYTES));
    while (file.IsOk()) {
        file.ReadLine(pLine, TEXT_LINE_BYTES);
        // The stream can turn bad while the last line is being read, for example when no line
        // break ends it. Text already in the buffer is therefore kept, and the loop ends here just
        // when there is none.
        if (!file.IsOk() && *pLine == '\0')
            break;
        CSStringA strLine(pLine);
        if (bTrim) {
            strLine.TrimRight();
            strLine.TrimLeft();
            // With trimming on, blank lines are dropped, so an index into the array need not match
            // a line of the file.
            if (strLine.IsEmpty())
                continue;
        }
        pLines->Add(strLine);
    }
    // The loop has no return in it, so both ways out of it pass here and the buffer is freed.
    ThreadFree(pLine);
    return 1;
}

void FindFiles(const char* szPattern, CScriptStringArray* pNames)
{
    if (!pNames)
        return;
    pNames->RemoveAll();
    if (!szPattern)
        return;
    CSStringA strName;
    const int nHandle = CFileManager::FindFirst(szPattern, strName);
    if (nHandle < 0)
        return;
    // FindFirst has already delivered a name, so it is added before the next one is requested;
    // FindNext answers 0 as long as there are more.
    do
        pNames->Add(strName);
    while (CFileManager::FindNext(nHandle, strName) == 0);
    CFileManager::FindClose(nHandle);
    // Sorting without regard to case gives scripts a fixed order, whatever order the search
    // delivers.
    pNames->Sort([](const CSStringA& a, const CSStringA& b) { return a.CompareNoCase(b.GetText()) < 0; });
}

// ---- the session ----

uint32_t GetCampaignScriptObject()
{
    CCampaignScriptObject* pCampaign = GetScriptSession().GetCampaignScriptObject();
    return pCampaign ? pCampaign->ToWord() : 0;
}

// A set holding only party n. Scripts may change what they receive, so each request hands out the
// copy kept for that number, refreshed.
uint32_t GetPartySet(int32_t nParty)
{
    CSArray<int32_t> arrSet;
    arrSet.Add(nParty);
    return ScriptIntArrayCopy(COPIES_PARTY_SET, nParty, arrSet);
}

void MergePartySets(CScriptIntArray* pInto, CScriptIntArray* pFrom)
{
    if (!pInto || !pFrom || pInto == pFrom)
        return;
    int i = 0;
    for (const int32_t nParty : CScriptIntArray(*pFrom)) {
        // i is not reset between parties, so both sets must be in ascending order, and the result
        // then stays so. Merging {2,4,6} into {1,4} inserts 2 at index 1, finds 4 present and
        // appends 6, giving {1,2,4,6}.
        while (i < pInto->GetSize() && (*pInto)[i] < nParty)
            ++i;
        if (i == pInto->GetSize() || (*pInto)[i] != nParty)
            pInto->InsertAt(i, nParty);
    }
}

// ---- empty records of the rules script ----

// A record in the arena, cleared at every call: the rules script fills it and hands it back.
template <int BYTES> uint32_t EmptyRecord()
{
    // The static belongs to the template instance, so calls for one size return the same address.
    // A second call wipes what the script wrote after the first, and two natives of equal size
    // would share the record.
    static uint8_t* s_pRecord = new uint8_t[BYTES];
    std::memset(s_pRecord, 0, BYTES);
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s_pRecord));
}

constexpr int RULES_RECORD_BYTES = 64;
constexpr int MAGIC_EFFECT_RECORD_BYTES = 216;

// ---- console and debug output ----

void ExecuteConsoleCommand(const char* szLine)
{
    CSStringA strLine;
    if (!szLine)
        return;
    // What gets executed is the rebuilt strLine, not the text the script passed in; the log shows
    // the original.
    if (!MakeScriptConsoleLine(szLine, strLine)) {
        ScriptLog("Script console command refused: %s", szLine);
        return;
    }
    GetConsole().Execute(strLine, false, false);
}

void PrintInt(int32_t nValue)
{
    CSStringA strText;
    strText.Format("%d", nValue);
    ScriptDebugOutput(strText);
}

void ReportLoopOverrun(int32_t nLine)
{
    // The report names this module and line, not the native's own source position.
    s_szErrorFile = "StaticZC";
    s_nErrorLine = 135;
    (ErrorHook ? ErrorHook : DefaultErrorReporter)("ZarnoC loop exception %s (line %d)", GetCurrentScriptName().GetText(), nLine);
}

// Commands scripts may run: camera and debug-text settings, and the captures (whose one argument is a
// file name). Everything else (quitting, settings, folders, starting games) is the player's.
struct SScriptConsoleCommand {
    const char* m_szName;
    // The name is a prefix ("Camera." covers every camera variable).
    bool m_bPrefix;
    // The argument is a capture file name.
    bool m_bFileName;
};
const SScriptConsoleCommand SCRIPT_CONSOLE_COMMANDS[] = {
    {"Camera.", true, false},         {"DebugText.", true, false},       {"Game.ShowTiming", false, false},
    {"StartAviCapture", false, true}, {"StartAviCaptureFrames", false, false}, {"PauseAviCapture", false, false},
    {"StopAviCapture", false, false}, {"StartInputCapture", false, true}, {"StopInputCapture", false, false},
};

const SScriptConsoleCommand* FindScriptConsoleCommand(std::string_view strName)
{
    for (const SScriptConsoleCommand& command : SCRIPT_CONSOLE_COMMANDS) {
        const std::string_view strAllowed(command.m_szName);
        // The length test comes first: it keeps the comparison inside the view, which has no
        // terminator of its own. A prefix needs something after it, so "camera.x" matches and a
        // bare "Camera." does not. Other names must match in full, which keeps "StartAviCapture"
        // and "StartAviCaptureFrames" apart in any table order.
        const bool bMatch = command.m_bPrefix
                                ? strName.size() > strAllowed.size() && strncasecmp(strName.data(), command.m_szName, strAllowed.size()) == 0
                                : strName.size() == strAllowed.size() && strncasecmp(strName.data(), command.m_szName, strAllowed.size()) == 0;
        if (bMatch)
            return &command;
    }
    return nullptr;
}

const SScriptRoutine GLOBAL_ROUTINES[] = {
    {"GetGlobalIntArray", NativeCallback<&GetGlobalArray<&IntArrays>>()},
    {"HasGlobalIntArray", NativeCallback<&HasGlobalArray<&IntArrays>>()},
    {"DeleteGlobalIntArray", NativeCallback<&DeleteGlobalArray<&IntArrays>>()},
    {"GetGlobalStringArray", NativeCallback<&GetGlobalArray<&StringArrays>>()},
    {"HasGlobalStringArray", NativeCallback<&HasGlobalArray<&StringArrays>>()},
    {"DeleteGlobalStringArray", NativeCallback<&DeleteGlobalArray<&StringArrays>>()},
    {"GetGlobalStringWArray", NativeCallback<&GetGlobalArray<&StringWArrays>>()},
    {"HasGlobalStringWArray", NativeCallback<&HasGlobalArray<&StringWArrays>>()},
    {"DeleteGlobalStringWArray", NativeCallback<&DeleteGlobalArray<&StringWArrays>>()},
    {"Random", NativeCallback<&Random>()},
    {"SquareRoot", NativeCallback<&SquareRoot>()},
    {"GetLength2D", NativeCallback<&GetLength2DNative>()},
    {"GetLength3D", NativeCallback<&GetLength3DNative>()},
    {"GetDistance", NativeCallback<&GetDistance>()},
    {"GetExactDistance", NativeCallback<&GetExactDistance>()},
    {"DirectionToVector", NativeCallback<&DirectionToVector>()},
    {"GetLength", NativeCallback<&GetLength>()},
    {"GetCharAt", NativeCallback<&GetCharAt>()},
    {"FindChar", NativeCallback<&FindChar>()},
    {"FindLastChar", NativeCallback<&FindLastChar>()},
    {"ScanInts1", NativeCallback<&ScanInts1>()},
    {"ScanInts2", NativeCallback<&ScanInts2>()},
    {"ScanInts3", NativeCallback<&ScanInts3>()},
    {"Compare", NativeCallback<&Compare>()},
    {"CompareNoCase", NativeCallback<&CompareNoCase>()},
    {"CompareN", NativeCallback<&CompareN>()},
    {"CompareNoCaseN", NativeCallback<&CompareNoCaseN>()},
    {"HasTranslation", NativeCallback<&HasTranslation>()},
    {"FileExists", NativeCallback<&FileExists>()},
    {"ReadTextFileLines", NativeCallback<&ReadTextFileLines>()},
    {"FindFiles", NativeCallback<&FindFiles>()},
    {"GetCampaignScriptObject", NativeCallback<&GetCampaignScriptObject>()},
    {"GetPartySet", NativeCallback<&GetPartySet>()},
    {"MergePartySets", NativeCallback<&MergePartySets>()},
    {"ExecuteConsoleCommand", NativeCallback<&ExecuteConsoleCommand>()},
    {"PrintInt", NativeCallback<&PrintInt>()},
    {"ReportLoopOverrun", NativeCallback<&ReportLoopOverrun>()},
    {"GetEmptyRulesRecord", NativeCallback<&EmptyRecord<RULES_RECORD_BYTES>>()},
    {"GetEmptyMagicEffectRecord", NativeCallback<&EmptyRecord<MAGIC_EFFECT_RECORD_BYTES>>()},
};
}  // namespace

const SScriptRoutine* GetGlobalScriptRoutines(int& nCount)
{
    nCount = static_cast<int>(std::size(GLOBAL_ROUTINES));
    return GLOBAL_ROUTINES;
}

// Deletes the tables along with their arrays, so array words handed out earlier are dead
// afterwards. Types whose table was not made yet are no problem, as deleting null does nothing.
void ClearGlobalScriptArrays()
{
    FreeTable<int32_t>();
    FreeTable<CSStringA>();
    FreeTable<CSStringW>();
}

void StoreGlobalScriptArrays(CSArchive& archive)
{
    // No marker separates the tables in the archive, so this order is part of the save format and
    // RestoreGlobalScriptArrays must keep to it.
    IntArrays().Store(archive);
    StringArrays().Store(archive);
    StringWArrays().Store(archive);
}

int RestoreGlobalScriptArrays(CSArchive& archive)
{
    // What scripts of the game before left in the scratch cells must not reach the loaded one.
    ResetScriptArrayScratchCells();
    // Stops at the first table that fails, because the reading position of the ones behind it can
    // no longer be relied on.
    if (IntArrays().Restore(archive) && StringArrays().Restore(archive) && StringWArrays().Restore(archive))
        return 1;
    REPORT_ERROR("Global script arrays in the saved game are damaged");
    // Throws away what was restored before the damage, so scripts find no arrays rather than a
    // part of them.
    ClearGlobalScriptArrays();
    return 0;
}

// Rebuilds a script's console line from its permitted parts; false means refused, with strLineOut
// left untouched. szLine must not be null, which ExecuteConsoleCommand checks beforehand.
bool MakeScriptConsoleLine(const char* szLine, CSStringA& strLineOut)
{
    std::string_view strLine(szLine);
    const size_t nStart = strLine.find_first_not_of(" \t");
    // An empty line or one of blanks and tabs is refused, as it names no command.
    if (nStart == std::string_view::npos)
        return false;
    strLine.remove_prefix(nStart);
    // Without a blank the search returns npos, the largest size_t, and min turns that into the
    // full length.
    const size_t nNameEnd = std::min(strLine.find_first_of(" \t"), strLine.size());
    const SScriptConsoleCommand* pCommand = FindScriptConsoleCommand(strLine.substr(0, nNameEnd));
    if (!pCommand)
        return false;
    std::string strResult(strLine.substr(0, nNameEnd));
    // Still begins with the blank after the name, so for commands without a file name the rest is
    // passed on unchanged.
    std::string_view strArgument = strLine.substr(nNameEnd);
    if (pCommand->m_bFileName) {
        // Only the base name: the capture lands in the capture folder whatever path the script gave.
        const size_t nSlash = strArgument.find_last_of("\\/:");
        if (nSlash != std::string_view::npos)
            strArgument.remove_prefix(nSlash + 1);
        const size_t nFirst = strArgument.find_first_not_of(" \t");
        strArgument = nFirst == std::string_view::npos ? std::string_view() : strArgument.substr(nFirst);
        while (!strArgument.empty() && (strArgument.back() == ' ' || strArgument.back() == '\t'))
            strArgument.remove_suffix(1);
        // A path that ends in a separator leaves no name, and "." and ".." stand for folders, so
        // none of these can be a capture file.
        if (strArgument.empty() || strArgument == "." || strArgument == "..")
            return false;
        // The separating blank was trimmed off with the argument and has to be put back.
        strResult += ' ';
    }
    strResult += strArgument;
    strLineOut = strResult.c_str();
    return true;
}
