/*
 * Turns the text of the script API table into types, declarations and an index of the natives,
 * checking each line against the lines already read. Parse hands each line to ParseType or
 * ParseDeclaration, and these append to the arrays only once their checks have passed. Because
 * names are looked up among the types read so far, a type has to stand above its first use. One
 * bad line empties the whole table, so users of GetScriptApiTable see either all of it or nothing.
 */
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include "enginecore/Misc/ErrorReport.h"

#include <cstddef>
#include <cstdlib>
#include <sstream>
#include <string>

// Declared outside the unnamed namespace, since inside it the name would mean a separate variable
// private to this file. The text is read as a C string and so must end with a zero character.
extern const char g_szScriptApiText[];

namespace {
// Pairs a spelling with its enum value; ParseWord walks an array of these and leaves eKind
// untouched when no spelling matches.
template <class TKind> struct SWord {
    const char* m_szWord;
    TKind m_eKind;
};

// The kind a word of the table names; false when it names none.
template <class TKind, size_t N>
bool ParseWord(const SWord<TKind> (&words)[N], const std::string& strWord, TKind& eKind)
{
    for (const SWord<TKind>& word : words) {
        if (strWord == word.m_szWord) {
            eKind = word.m_eKind;
            return true;
        }
    }
    return false;
}

// "type" is absent because ParseLine takes such lines out first. Any other unknown first word
// reaches ParseDeclaration and is refused there.
const SWord<EScriptApiKind> KIND_WORDS[] = {
    {"native", SCRIPT_API_NATIVE},
    {"command", SCRIPT_API_COMMAND},
    {"event", SCRIPT_API_EVENT},
};

// The flag letters in the order of the EScriptApiFlags bits.
const char FLAG_LETTERS[] = "SPRLW";

const SWord<EScriptTypeKind> TYPE_KIND_WORDS[] = {
    {"int", SCRIPT_TYPE_INT},       {"string", SCRIPT_TYPE_STRING}, {"stringW", SCRIPT_TYPE_STRINGW},
    {"void", SCRIPT_TYPE_VOID},     {"object", SCRIPT_TYPE_OBJECT}, {"array", SCRIPT_TYPE_ARRAY},
};

// "-" is the empty text of an optional column.
std::string Optional(const std::string& strColumn)
{
    return strColumn == "-" ? std::string() : strColumn;
}

bool ParseFlags(const std::string& strFlags, int& nFlags)
{
    nFlags = 0;
    if (strFlags == "-")
        return true;
    for (char c : strFlags) {
        // The length leaves out the terminating zero, so just the five letters can match. A
        // letter's place gives its bit: "PW" sets 1 << 1 and 1 << 4, which makes 18,
        // SCRIPT_API_PUBLIC with SCRIPT_API_WRITES_STRING. A "-" counts as "no flags" only when it
        // stands alone.
        const char* pLetter = std::char_traits<char>::find(FLAG_LETTERS, sizeof(FLAG_LETTERS) - 1, c);
        if (!pLetter)
            return false;
        nFlags |= 1 << (pLetter - FLAG_LETTERS);
    }
    return true;
}

// "ret(a,b)" into its parts; false when the text is no signature.
bool ParseSignature(const std::string& strSignature, std::string& strReturn, std::vector<std::string>& arrArgs)
{
    const size_t nOpen = strSignature.find('(');
    // The search for '(' comes first, so back() is not reached with an empty text. Together the
    // tests ensure at least "x()", which keeps the length computed below from dropping under zero.
    if (nOpen == std::string::npos || nOpen == 0 || strSignature.back() != ')')
        return false;
    strReturn = strSignature.substr(0, nOpen);
    arrArgs.clear();
    // For "int(string,int&)" nOpen is 3 and the size 16, so 11 characters from position 4 are
    // taken: "string,int&". For "void()" the length is 0, the loop does not run and the argument
    // list stays empty.
    const std::string strArgs = strSignature.substr(nOpen + 1, strSignature.size() - nOpen - 2);
    std::stringstream args(strArgs);
    for (std::string strArg; std::getline(args, strArg, ',');) {
        if (strArg.empty())
            return false;
        arrArgs.push_back(strArg);
    }
    return true;
}
}  // namespace

bool CScriptApiTable::Parse(const char* szText)
{
    // Emptied first, so parsing again replaces the old content instead of adding to it. A null or
    // empty text is accepted and gives an empty table.
    m_arrTypes.clear();
    m_arrEntries.clear();
    m_arrNatives.clear();
    std::stringstream text(szText ? szText : "");
    int nLine = 0;
    for (std::string strLine; std::getline(text, strLine);) {
        // Blank and comment lines are counted too, so that a reported number matches the line in
        // the text.
        ++nLine;
        const size_t nStart = strLine.find_first_not_of(" \t\r");
        if (nStart == std::string::npos || strLine[nStart] == '#')
            continue;
        if (!ParseLine(strLine, nLine)) {
            m_arrTypes.clear();
            m_arrEntries.clear();
            m_arrNatives.clear();
            return false;
        }
    }
    return true;
}

bool CScriptApiTable::ParseLine(const std::string& strLine, int nLine)
{
    // The first word is taken off the stream here, and the parser chosen next continues with the
    // second column of the same stream.
    std::stringstream line(strLine);
    std::string strKind;
    line >> strKind;
    return strKind == "type" ? ParseType(line, nLine) : ParseDeclaration(strKind, line, nLine);
}

bool CScriptApiTable::ParseType(std::stringstream& line, int nLine)
{
    SScriptApiType type;
    type.m_nLine = nLine;
    int nOrder = -1;
    std::string strKind, strBase, strFlags, strList, strOf, strExtra;
    line >> nOrder >> type.m_strName >> strKind >> strBase >> strFlags >> type.m_nObjectCode >> strList >> strOf;
    // The stream is tested before the extra read, because a line that was too short would also
    // fail to give an extra word and look complete. The order number must equal the count of types
    // so far, so the first type is 0 and neither a gap nor a swapped line passes.
    if (!line || (line >> strExtra) || nOrder != GetTypeCount() || FindType(type.m_strName)) {
        REPORT_ERROR("Script API table line %d: expected type %d, new, in eight columns", nLine, GetTypeCount());
        return false;
    }
    const bool bKind = ParseWord(TYPE_KIND_WORDS, strKind, type.m_eKind);
    // Exactly three digits of 0 or 1 are accepted, so "101" becomes {1, 0, 1}. The loop is skipped
    // for other texts and the line is refused below.
    const bool bFlags = strFlags.size() == 3 && strFlags.find_first_not_of("01") == std::string::npos;
    for (int i = 0; bFlags && i < 3; ++i)
        type.m_anFlags[i] = strFlags[i] - '0';
    type.m_bByRef = type.m_strName.back() == '&';
    type.m_strBase = Optional(strBase);
    type.m_strOf = Optional(strOf);
    type.m_nListPosition = strList == "-" ? -1 : std::atoi(strList.c_str());
    // Twins and arrays refer to a type built before them, bases too; only they refer to one.
    const bool bRefers = type.m_bByRef || type.m_eKind == SCRIPT_TYPE_ARRAY;
    // The type itself is not in the array yet, so it cannot name itself as base or referred type.
    // The comparison works both ways: a twin or array without a referred type fails, and so does
    // any other type that has one.
    const bool bLinks = (type.m_strBase.empty() || FindType(type.m_strBase)) && bRefers == !type.m_strOf.empty() &&
                        (type.m_strOf.empty() || FindType(type.m_strOf));
    if (!bKind || !bFlags || !bLinks) {
        REPORT_ERROR("Script API table line %d: bad type kind, flags, base or referred type", nLine);
        return false;
    }
    m_arrTypes.push_back(std::move(type));
    return true;
}

bool CScriptApiTable::ParseDeclaration(const std::string& strKind, std::stringstream& line, int nLine)
{
    std::string strFlags, strSignature, strExtra;
    SScriptApiEntry entry;
    entry.m_nLine = nLine;
    line >> entry.m_nNumber >> entry.m_strOwner >> entry.m_nPosition >> strFlags >> entry.m_nArgCount >>
        strSignature >> entry.m_strName >> entry.m_strRoutine;
    if (!line || (line >> strExtra)) {
        REPORT_ERROR("Script API table line %d: expected nine columns", nLine);
        return false;
    }
    if (!ParseWord(KIND_WORDS, strKind, entry.m_eKind) || !ParseFlags(strFlags, entry.m_nFlags) ||
        !ParseSignature(strSignature, entry.m_strReturn, entry.m_arrArgs)) {
        REPORT_ERROR("Script API table line %d: bad kind, flags or signature", nLine);
        return false;
    }
    bool bTypesKnown = FindType(entry.m_strOwner) && FindType(entry.m_strReturn);
    for (const std::string& strArg : entry.m_arrArgs)
        bTypesKnown = bTypesKnown && FindType(strArg);
    if (!bTypesKnown) {
        REPORT_ERROR("Script API table line %d names a type the table does not build", nLine);
        return false;
    }
    const int nDeclared = static_cast<int>(entry.m_arrArgs.size());
    const bool bNative = entry.m_eKind == SCRIPT_API_NATIVE;
    // A native that is not static pops its object as one more word. "int(string)" therefore needs
    // 2 words as a member native, 1 as a static native and 1 as a command or event.
    const int nExpectedArgs = nDeclared + (bNative && !entry.Has(SCRIPT_API_STATIC) ? 1 : 0);
    if (entry.m_nArgCount != nExpectedArgs) {
        REPORT_ERROR("Script API table line %d: %d argument words, the signature gives %d", nLine,
                     entry.m_nArgCount, nExpectedArgs);
        return false;
    }
    if (bNative) {
        if (entry.m_nNumber != GetNativeCount()) {
            REPORT_ERROR("Script API table line %d: native %d out of order (expected %d)", nLine,
                         entry.m_nNumber, GetNativeCount());
            return false;
        }
        // Must run before the entry is appended: GetCount() is then the position the entry is
        // about to take. With two commands already read, native 0 is stored as entry 2.
        m_arrNatives.push_back(GetCount());
    }
    m_arrEntries.push_back(std::move(entry));
    return true;
}

// The pointer leads into the type array, so it must not be kept across the reading of another type
// line, which may move the array. The parser uses it just as a yes or no.
const SScriptApiType* CScriptApiTable::FindType(const std::string& strName) const
{
    for (const SScriptApiType& type : m_arrTypes) {
        if (type.m_strName == strName)
            return &type;
    }
    return nullptr;
}

const SScriptApiEntry* CScriptApiTable::GetNative(int nIndex) const
{
    // Two steps: the native index selects an entry number, and that selects the entry among
    // natives, commands and events in table order.
    return nIndex >= 0 && nIndex < GetNativeCount() ? &m_arrEntries[m_arrNatives[nIndex]] : nullptr;
}

// Both names must match exactly, and base types are not followed, so szOwner has to be the type
// whose line declares the native. Neither pointer may be null.
int CScriptApiTable::FindNative(const char* szOwner, const char* szName) const
{
    for (int nEntry : m_arrNatives) {
        const SScriptApiEntry& entry = m_arrEntries[nEntry];
        if (entry.m_strOwner == szOwner && entry.m_strName == szName)
            return entry.m_nNumber;
    }
    return -1;
}

const CScriptApiTable& GetScriptApiTable()
{
    // The result of Parse is not needed: after a failure the table is empty, so GetNative gives
    // null and FindNative -1 for every request.
    static const CScriptApiTable s_table = [] {
        CScriptApiTable table;
        table.Parse(g_szScriptApiText);
        return table;
    }();
    return s_table;
}
