/*
 * Generates the C header from the script API table. Typedefs for objects and arrays come first,
 * because the native declarations after them use those names; CType spells each type for both the
 * parameters and the return value.
 */
#include "tools/zco/ScriptApiHeader.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include <fstream>

namespace {
const char HEADER_START[] =
    "/* The natives of the script API for units written in C, generated from the script API table: call\n"
    "   Owner_name(...); the zco converter binds each call to the native's index. Rebuild units when the\n"
    "   table changes. */\n"
    "#ifndef ZC_SCRIPT_API_H\n"
    "#define ZC_SCRIPT_API_H\n\n"
    "#define ZC_STDCALL __attribute__((stdcall))\n"
    "/* A script string variable (a `string&` or `stringW&`): one word, the engine's string. */\n"
    "typedef struct { unsigned m_nBody; } zc_string_var;\n"
    "typedef struct { unsigned m_nBody; } zc_stringW_var;\n";

// The C spelling of a script type; bByAddress gives the variable that holds such a value.
std::string CType(std::string strType, bool bByAddress)
{
    // The type must not be empty, since its last character is read first. "int&" becomes int*,
    // "string&" becomes zc_string_var*, and a plain "string" stays const char*.
    if (strType.back() == '&') {
        strType.pop_back();
        bByAddress = true;
    }
    std::string strC;
    if (strType == "int")
        strC = "int";
    else if (strType == "string")
        strC = bByAddress ? "zc_string_var" : "const char*";
    else if (strType == "stringW")
        strC = bByAddress ? "zc_stringW_var" : "const unsigned short*";
    else
        strC = strType;
    if (bByAddress)
        strC += "*";
    return strC;
}

std::string Declaration(const SScriptApiEntry& entry)
{
    const bool bStatic = entry.Has(SCRIPT_API_STATIC);
    // The flag applies to one parameter only: self for a member native, the first argument for a
    // static one.
    const bool bByAddress = entry.Has(SCRIPT_API_BY_ADDRESS);
    std::string strParams;
    auto addParam = [&](const std::string& strParam) { strParams += (strParams.empty() ? "" : ", ") + strParam; };
    if (!bStatic)
        addParam(CType(entry.m_strOwner, bByAddress) + " self");
    for (size_t i = 0; i < entry.m_arrArgs.size(); ++i)
        addParam(CType(entry.m_arrArgs[i], bStatic && bByAddress && i == 0) + " a" + std::to_string(i + 1));
    const std::string strName = entry.m_strOwner + "_" + entry.m_strName;
    // The assembler label is what the converter later looks up. Owner Foo, name Bar and an int
    // argument give Foo_Bar(Foo self, int a1) with the label zc_api_Foo_Bar.
    return CType(entry.m_strReturn, false) + " ZC_STDCALL " + strName + "(" + (strParams.empty() ? "void" : strParams) +
           ") __asm__(\"zc_api_" + strName + "\"); /* native " + std::to_string(entry.m_nNumber) + " */\n";
}
}  // namespace

std::string BuildScriptApiHeader()
{
    const CScriptApiTable& table = GetScriptApiTable();
    std::string strText = HEADER_START;
    strText += "/* Objects, records and arrays: opaque pointers. */\n";
    for (int i = 0; i < table.GetTypeCount(); ++i) {
        const SScriptApiType& type = table.GetType(i);
        const bool bPointer = type.m_eKind == SCRIPT_TYPE_OBJECT || type.m_eKind == SCRIPT_TYPE_ARRAY;
        // The struct is only named, not defined, so C code can pass the pointer on but cannot look
        // inside it.
        if (bPointer && !type.m_bByRef)
            strText += "typedef struct zc_" + type.m_strName + "_* " + type.m_strName + ";\n";
    }
    strText += "\n";
    for (int i = 0; i < table.GetNativeCount(); ++i)
        strText += Declaration(*table.GetNative(i));
    strText += "\n#endif\n";
    return strText;
}

bool WriteScriptApiHeader(const char* szPath)
{
    std::ofstream file(szPath, std::ios::binary);
    file << BuildScriptApiHeader();
    // Flushing brings a late write error to light here; a file that did not open fails the same
    // test, because the stream keeps its error state.
    if (!file.flush()) {
        REPORT_ERROR("Cannot write the script API header %s", szPath);
        return false;
    }
    return true;
}
