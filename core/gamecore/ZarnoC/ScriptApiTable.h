#pragma once
// The script API table: every native, command and event that scripts see, one line each, in the order the
// engine declares them (ScriptApi.txt, compiled into the program). It is the single source of the native
// indexes, the command and event numbers, the list positions, flags and signatures; the registration at
// start-up, the declaration dump, the C header for units written in C and the unit converter all read it.
// Parsing checks the table's own consistency (types built in order from types before them, declarations
// that name only known types, native numbers in line order, argument counts that match the signatures); a
// table that fails is reported and stays empty.
#include <sstream>
#include <string>
#include <vector>

enum EScriptApiKind {
    SCRIPT_API_NATIVE,
    SCRIPT_API_COMMAND,
    SCRIPT_API_EVENT,
};

enum EScriptApiFlags {
    SCRIPT_API_STATIC = 1,          // no implicit object
    SCRIPT_API_PUBLIC = 2,
    SCRIPT_API_BY_ADDRESS = 4,      // the object (or a static native's first argument) is a variable's address
    SCRIPT_API_LOCAL_VALUE = 8,     // a local-only value: every machine of a network game must answer the same
    SCRIPT_API_WRITES_STRING = 16,  // writes through a `string` argument: only string-variable addresses
};

// Kinds of script types, as the table spells them.
enum EScriptTypeKind {
    SCRIPT_TYPE_INT,
    SCRIPT_TYPE_STRING,
    SCRIPT_TYPE_STRINGW,
    SCRIPT_TYPE_VOID,
    SCRIPT_TYPE_OBJECT,
    SCRIPT_TYPE_ARRAY,
};

struct SScriptApiType {
    std::string m_strName;
    EScriptTypeKind m_eKind = SCRIPT_TYPE_INT;
    // A by-reference twin ("Name&") of the type in m_strOf.
    bool m_bByRef = false;
    // Base type; empty for none.
    std::string m_strBase;
    int m_anFlags[3] = {};
    int m_nObjectCode = -1;
    // Position in the global type list; -1 for the value types, which are not in it.
    int m_nListPosition = -1;
    // The value type a twin refers to, or an array's element type; empty otherwise.
    std::string m_strOf;
    int m_nLine = 0;
};

struct SScriptApiEntry {
    EScriptApiKind m_eKind = SCRIPT_API_NATIVE;
    // Native index, or command / event number.
    int m_nNumber = 0;
    std::string m_strOwner;
    // Position in the owner's function, command or event list.
    int m_nPosition = 0;
    int m_nFlags = 0;
    // Argument words a native pops (implicit object included); declared arguments of commands and events.
    int m_nArgCount = 0;
    std::string m_strReturn;
    std::vector<std::string> m_arrArgs;
    std::string m_strName;
    std::string m_strRoutine;
    int m_nLine = 0;

    bool Has(int nFlag) const { return (m_nFlags & nFlag) != 0; }
};

class CScriptApiTable {
public:
    // Reads the table text; false (reported, table empty) on a malformed or inconsistent line.
    bool Parse(const char* szText);

    int GetTypeCount() const { return static_cast<int>(m_arrTypes.size()); }
    const SScriptApiType& GetType(int i) const { return m_arrTypes[i]; }
    // The type of that name; null when there is none.
    const SScriptApiType* FindType(const std::string& strName) const;

    // Declarations: natives, commands and events in table order.
    int GetCount() const { return static_cast<int>(m_arrEntries.size()); }
    const SScriptApiEntry& Get(int i) const { return m_arrEntries[i]; }
    int GetNativeCount() const { return static_cast<int>(m_arrNatives.size()); }
    // The native of index nIndex; null when out of range.
    const SScriptApiEntry* GetNative(int nIndex) const;
    // Index of the native szName of szOwner; -1 when there is none.
    int FindNative(const char* szOwner, const char* szName) const;

private:
    bool ParseLine(const std::string& strLine, int nLine);
    bool ParseType(std::stringstream& line, int nLine);
    bool ParseDeclaration(const std::string& strKind, std::stringstream& line, int nLine);

    std::vector<SScriptApiType> m_arrTypes;
    std::vector<SScriptApiEntry> m_arrEntries;
    std::vector<int> m_arrNatives;  // entry of each native index
};

// The table compiled into the program, parsed on first use.
const CScriptApiTable& GetScriptApiTable();
