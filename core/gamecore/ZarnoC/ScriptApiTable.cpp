#include "gamecore/ZarnoC/ScriptApiTable.h"

#include "enginecore/Misc/ErrorReport.h"

#include <sstream>

extern const char g_szScriptApiText[];

namespace {
struct SKindWord {
    const char* m_szWord;
    EScriptApiKind m_eKind;
};
const SKindWord KIND_WORDS[] = {
    {"native", SCRIPT_API_NATIVE},
    {"command", SCRIPT_API_COMMAND},
    {"event", SCRIPT_API_EVENT},
};

const char FLAG_LETTERS[] = "SPRLW";

bool ParseFlags(const std::string& strFlags, int& nFlags)
{
    nFlags = 0;
    if (strFlags == "-")
        return true;
    for (char c : strFlags) {
        const char* pLetter = c ? std::char_traits<char>::find(FLAG_LETTERS, sizeof(FLAG_LETTERS) - 1, c) : nullptr;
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
    if (nOpen == std::string::npos || nOpen == 0 || strSignature.back() != ')')
        return false;
    strReturn = strSignature.substr(0, nOpen);
    arrArgs.clear();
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
    m_arrEntries.clear();
    m_arrNatives.clear();
    std::stringstream text(szText ? szText : "");
    int nLine = 0;
    for (std::string strLine; std::getline(text, strLine);) {
        ++nLine;
        const size_t nStart = strLine.find_first_not_of(" \t\r");
        if (nStart == std::string::npos || strLine[nStart] == '#')
            continue;
        if (!ParseLine(strLine, nLine)) {
            m_arrEntries.clear();
            m_arrNatives.clear();
            return false;
        }
    }
    return true;
}

bool CScriptApiTable::ParseLine(const std::string& strLine, int nLine)
{
    std::stringstream line(strLine);
    std::string strKind, strFlags, strSignature, strExtra;
    SScriptApiEntry entry;
    entry.m_nLine = nLine;
    line >> strKind >> entry.m_nNumber >> entry.m_strOwner >> entry.m_nPosition >> strFlags >> entry.m_nArgCount >>
        strSignature >> entry.m_strName >> entry.m_strRoutine;
    if (!line || (line >> strExtra)) {
        REPORT_ERROR("Script API table line %d: expected nine columns", nLine);
        return false;
    }
    bool bKind = false;
    for (const SKindWord& word : KIND_WORDS) {
        if (strKind == word.m_szWord) {
            entry.m_eKind = word.m_eKind;
            bKind = true;
        }
    }
    if (!bKind || !ParseFlags(strFlags, entry.m_nFlags) ||
        !ParseSignature(strSignature, entry.m_strReturn, entry.m_arrArgs)) {
        REPORT_ERROR("Script API table line %d: bad kind, flags or signature", nLine);
        return false;
    }
    const int nDeclared = static_cast<int>(entry.m_arrArgs.size());
    const bool bNative = entry.m_eKind == SCRIPT_API_NATIVE;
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
        m_arrNatives.push_back(GetCount());
    }
    m_arrEntries.push_back(std::move(entry));
    return true;
}

const SScriptApiEntry* CScriptApiTable::GetNative(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetNativeCount() ? &m_arrEntries[m_arrNatives[nIndex]] : nullptr;
}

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
    static const CScriptApiTable s_table = [] {
        CScriptApiTable table;
        table.Parse(g_szScriptApiText);
        return table;
    }();
    return s_table;
}
