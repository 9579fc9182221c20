#include "gamecore/ZarnoC/ScriptApi.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"
#include "gamecore/ZarnoC/ZarnoCTypes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* DUMP_FILE = "functionsEx.txt";
// Natives that can have a stand-in; the table may not grow past it without raising it.
constexpr int MAX_STAND_INS = 3072;

constexpr int VALUE_SLOTS = 6;

// ---- registration state ----

struct SRegistration {
    // -1 before the run, then its result.
    int m_nResult = -1;
    std::string m_strDumpFolder;
    std::string m_strDumpPath;
    // Every type the run built, by table name, and the six value-type slots.
    std::map<std::string, CTypeDef*> m_types;
    CSArray<CRef<CTypeDef>> m_arrTypeList;
    CRef<CTypeDef> m_apValueSlots[VALUE_SLOTS];
};

SRegistration& Registration()
{
    static SRegistration s_registration;
    return s_registration;
}

// ---- stand-ins ----

uint32_t RunStandIn(int nIndex)
{
    static std::array<bool, MAX_STAND_INS> s_abReported{};
    const SScriptApiEntry* pEntry = GetScriptApiTable().GetNative(nIndex);
    if (!pEntry)
        return 0;
    if (!s_abReported[nIndex]) {
        s_abReported[nIndex] = true;
        REPORT_ERROR("Script native %d (%s %s, routine %s) is not available yet", nIndex, pEntry->m_strOwner.c_str(),
                     pEntry->m_strName.c_str(), pEntry->m_strRoutine.c_str());
    }
    // A native that returns a text must hand the script a text word, so 0 will not do there; the
    // other return types take 0.
    const bool bText = pEntry->m_strReturn == "string" || pEntry->m_strReturn == "stringW";
    return bText ? GetNeutralScriptText() : 0;
}

// The callback receives the arguments and nothing that tells which native was called, so the
// number is fixed at compile time, with one instance per number.
template <int N> uint32_t StandIn(const uint32_t* /*pArgs*/)
{
    return RunStandIn(N);
}

template <int... N> constexpr std::array<NativeInvokeFn, sizeof...(N)> MakeStandIns(std::integer_sequence<int, N...>)
{
    return {&StandIn<N>...};
}

// Element n is the address of StandIn<n>, so a call through STAND_INS[5] is reported as native 5.
constexpr std::array<NativeInvokeFn, MAX_STAND_INS> STAND_INS =
    MakeStandIns(std::make_integer_sequence<int, MAX_STAND_INS>());

SNativeCallback CallbackFor(const SScriptApiEntry& entry)
{
    if (const SNativeCallback* pRoutine = FindScriptRoutine(entry.m_strRoutine.c_str()))
        return *pRoutine;
    return {STAND_INS[entry.m_nNumber], -1};
}

// ---- building ----

CTypeDef* FindType(const std::string& strName)
{
    const auto it = Registration().m_types.find(strName);
    return it == Registration().m_types.end() ? nullptr : it->second;
}

int TypeKindCode(EScriptTypeKind eKind)
{
    switch (eKind) {
    case SCRIPT_TYPE_INT:
        return TYPE_INT;
    case SCRIPT_TYPE_STRING:
        return TYPE_STRING;
    case SCRIPT_TYPE_STRINGW:
        return TYPE_STRINGW;
    case SCRIPT_TYPE_VOID:
        return TYPE_VOID;
    case SCRIPT_TYPE_ARRAY:
        return TYPE_ARRAY;
    default:
        return TYPE_OBJECT;
    }
}

// Builds the table's types in order; the first six value types (not void) fill the value-type slots.
void BuildTypes()
{
    SRegistration& reg = Registration();
    const CScriptApiTable& table = GetScriptApiTable();
    int nSlot = 0;
    for (int i = 0; i < table.GetTypeCount(); ++i) {
        const SScriptApiType& def = table.GetType(i);
        // The type referred to must stand earlier in the table, since the map holds just the types
        // built so far; a later name gives null here.
        CTypeDef* pOf = def.m_strOf.empty() ? nullptr : FindType(def.m_strOf);
        CTypeDef* pType = nullptr;
        if (def.m_eKind == SCRIPT_TYPE_ARRAY)
            pType = new CTypeDef(pOf);
        else if (def.m_eKind == SCRIPT_TYPE_OBJECT)
            pType = BuildObjectType(def.m_anFlags[0], pOf, def.m_bByRef, def.m_anFlags[1], def.m_anFlags[2]);
        else
            pType = BuildValueType(def.m_bByRef, TypeKindCode(def.m_eKind), pOf);
        // The map keeps the type until UnregisterScriptApi clears and releases it. Names must
        // differ: a second type of the same name would take over the entry, and the first would
        // miss both steps.
        reg.m_types[def.m_strName] = pType;
        if (def.m_eKind != SCRIPT_TYPE_OBJECT && def.m_eKind != SCRIPT_TYPE_ARRAY && def.m_eKind != SCRIPT_TYPE_VOID &&
            nSlot < VALUE_SLOTS)
            reg.m_apValueSlots[nSlot++].Share(pType);
    }
}

// Resolves the line's types; false (reported) when one is unknown.
bool ResolveSignature(const SScriptApiEntry& entry, CTypeDef*& pReturn, std::vector<CTypeDef*>& arrArgs)
{
    pReturn = FindType(entry.m_strReturn);
    // The owner is looked up too, though not handed back, because AppendDeclarations later uses it
    // without a null check.
    bool bKnown = pReturn && FindType(entry.m_strOwner);
    arrArgs.clear();
    for (const std::string& strArg : entry.m_arrArgs) {
        arrArgs.push_back(FindType(strArg));
        bKnown = bKnown && arrArgs.back();
    }
    if (!bKnown)
        REPORT_ERROR("Script API table line %d names an unknown type", entry.m_nLine);
    return bKnown;
}

CFuncDef* Construct(const SScriptApiEntry& entry, CTypeDef* pReturn, const std::vector<CTypeDef*>& arrArgs)
{
    const std::span<CTypeDef* const> args(arrArgs.data(), arrArgs.size());
    switch (entry.m_eKind) {
    case SCRIPT_API_COMMAND:
        return new CCommandDef("", pReturn, args);
    case SCRIPT_API_EVENT:
        return new CEventDef("", pReturn, args);
    default:
        break;
    }
    auto* pDecl = new CFuncDef(CallbackFor(entry), nullptr, entry.Has(SCRIPT_API_STATIC),
                               entry.Has(SCRIPT_API_BY_ADDRESS), "", pReturn, args);
    pDecl->m_bPublic = entry.Has(SCRIPT_API_PUBLIC) ? 1 : 0;
    return pDecl;
}

// The three lists of one type, each as (position, declaration) until they are appended.
struct STypeLists {
    std::vector<std::pair<int, CFuncDef*>> m_arrLists[3];
};

// The numbers are the list indexes that AppendDeclarations tests to choose between AddFunction,
// AddEvent and AddCommand, so both places must change together.
int ListOf(EScriptApiKind eKind)
{
    return eKind == SCRIPT_API_NATIVE ? 0 : eKind == SCRIPT_API_EVENT ? 1 : 2;
}

// Constructs every declaration in table order; false (reported) when a line cannot be declared or a
// native would not land at its index.
bool ConstructDeclarations(std::map<std::string, STypeLists>& lists)
{
    const CScriptApiTable& table = GetScriptApiTable();
    std::vector<CTypeDef*> arrArgs;
    for (int i = 0; i < table.GetCount(); ++i) {
        const SScriptApiEntry& entry = table.Get(i);
        CTypeDef* pReturn = nullptr;
        if (!ResolveSignature(entry, pReturn, arrArgs))
            return false;
        CFuncDef* pDecl = Construct(entry, pReturn, arrArgs);
        // Stored before the index check, so that a declaration that fails it is already in the
        // lists and AppendDeclarations still hands it over and releases it.
        lists[entry.m_strOwner].m_arrLists[ListOf(entry.m_eKind)].push_back({entry.m_nPosition, pDecl});
        // The order of construction decides the index: if the entry numbered 7 is the seventh
        // native built, it lands at 6 and the run stops, because calls by number would reach the
        // wrong native.
        if (entry.m_eKind == SCRIPT_API_NATIVE && pDecl->m_nNativeIndex != entry.m_nNumber) {
            REPORT_ERROR("Script native %d landed at index %d", entry.m_nNumber, pDecl->m_nNativeIndex);
            return false;
        }
    }
    return true;
}

// Appends each type's declarations in list-position order; false (reported) when the positions of a list
// are not exactly 0 to its count - 1.
bool AppendDeclarations(std::map<std::string, STypeLists>& lists)
{
    bool bGood = true;
    for (auto& [strOwner, typeLists] : lists) {
        CTypeDef* pType = FindType(strOwner);
        for (int nList = 0; nList < 3; ++nList) {
            auto& arrList = typeLists.m_arrLists[nList];
            std::sort(arrList.begin(), arrList.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (int nPos = 0; nPos < static_cast<int>(arrList.size()); ++nPos) {
                // After the sort, positions 0, 1, 3 fail at nPos 2, and so does the duplicate in
                // 0, 1, 1. The first mismatch alone is reported, but the loop goes on so that the
                // remaining declarations are still appended and released.
                if (arrList[nPos].first != nPos && bGood) {
                    REPORT_ERROR("Script API type %s: list %d has no entry at position %d", strOwner.c_str(), nList,
                                 nPos);
                    bGood = false;
                }
                CFuncDef* pDecl = arrList[nPos].second;
                if (nList == 0)
                    pType->AddFunction(pDecl);
                else if (nList == 1)
                    pType->AddEvent(pDecl);
                else
                    pType->AddCommand(pDecl);
                pDecl->Release();
            }
        }
    }
    return bGood;
}

// A pass of its own after BuildTypes, so a base may stand later in the table than the type that
// names it.
void SetBasesAndCodes()
{
    const CScriptApiTable& table = GetScriptApiTable();
    for (int i = 0; i < table.GetTypeCount(); ++i) {
        const SScriptApiType& def = table.GetType(i);
        CTypeDef* pType = FindType(def.m_strName);
        if (!def.m_strBase.empty())
            pType->m_pBaseType.Share(FindType(def.m_strBase));
        if (def.m_eKind == SCRIPT_TYPE_OBJECT)
            pType->m_nObjectCode = def.m_nObjectCode;
    }
}

// The global type list, in the table's list positions. With the dump on it holds only the first array
// type and the object types, so the dump shows the array natives once and no reference twins.
void FillTypeList(bool bDump)
{
    const CScriptApiTable& table = GetScriptApiTable();
    std::vector<const SScriptApiType*> arrListed;
    for (int i = 0; i < table.GetTypeCount(); ++i) {
        const SScriptApiType& def = table.GetType(i);
        const bool bDumped = def.m_nListPosition == 0 || (def.m_eKind == SCRIPT_TYPE_OBJECT && !def.m_bByRef);
        // A negative position keeps a type out of the list. With an array at 0, an object at 1 and
        // its by-reference twin at 2, a plain run lists all three and a dumping run the first two.
        if (def.m_nListPosition >= 0 && (!bDump || bDumped))
            arrListed.push_back(&def);
    }
    std::sort(arrListed.begin(), arrListed.end(),
              [](const SScriptApiType* a, const SScriptApiType* b) { return a->m_nListPosition < b->m_nListPosition; });
    for (const SScriptApiType* pDef : arrListed) {
        CRef<CTypeDef> pRef;
        pRef.Share(FindType(pDef->m_strName));
        Registration().m_arrTypeList.Add(pRef);
    }
}

void WriteDump()
{
    SRegistration& reg = Registration();
    const CSStringA strPath = ToHostPath(JoinVfsPath(reg.m_strDumpFolder.c_str(), DUMP_FILE).GetText());
    CSFile file;
    if (!file.OpenFile(strPath.GetText(), STREAM_WRITE | STREAM_TEXT)) {
        REPORT_ERROR("Cannot write the script API dump %s", strPath.GetText());
        return;
    }
    // The text types are written by name because the dump's filter drops value types past position
    // 0. Both names must be in the table, as the lookups are not checked.
    FindType("string")->DumpDeclarations(file);
    FindType("stringW")->DumpDeclarations(file);
    for (const CRef<CTypeDef>& pType : reg.m_arrTypeList)
        pType->DumpDeclarations(file);
    file.Close();
    reg.m_strDumpPath = strPath.GetText();
    std::printf("created %s\n", reg.m_strDumpPath.c_str());
    std::fflush(stdout);
}
}  // namespace

int RegisterScriptApi()
{
    SRegistration& reg = Registration();
    // A completed run, good or failed, is not repeated. The two early returns below leave the
    // result at -1, so a call after them tries again.
    if (reg.m_nResult >= 0)
        return reg.m_nResult;
    const CScriptApiTable& table = GetScriptApiTable();
    if (table.GetTypeCount() == 0 || table.GetNativeCount() == 0 || table.GetNativeCount() > MAX_STAND_INS) {
        REPORT_ERROR("The script API table is damaged or too large (%d types, %d natives)", table.GetTypeCount(),
                     table.GetNativeCount());
        return 0;
    }
    // Natives get their indexes in order of construction, so a single one already in the table
    // would move each script native up by one.
    if (GetNativeCount() != 0) {
        REPORT_ERROR("The native table already holds %d natives; every script native would shift", GetNativeCount());
        return 0;
    }
    BuildTypes();
    std::map<std::string, STypeLists> lists;
    const bool bDeclared = ConstructDeclarations(lists);
    // Runs after a failed construction too, because it releases the declarations made so far.
    const bool bAppended = AppendDeclarations(lists);
    SetBasesAndCodes();
    const bool bDump = !reg.m_strDumpFolder.empty();
    FillTypeList(bDump);
    // The dump reads the types and their declarations, so it must come before UnregisterScriptApi
    // clears them.
    if (bDump && bDeclared && bAppended)
        WriteDump();
    UnregisterScriptApi(1);
    reg.m_nResult = bDeclared && bAppended ? 1 : 0;
    return reg.m_nResult;
}

void UnregisterScriptApi(int /*bKeepSnapshot: the script debugger takes no snapshot of the types yet*/)
{
    SRegistration& reg = Registration();
    // Every type the run built is cleared, also those the list leaves out while dumping, so the cycles
    // between types and their declarations never outlive the run.
    for (auto& [strName, pType] : reg.m_types)
        pType->Clear();
    // The order matters: types are cleared while all of them still exist, then the list and the
    // slots give up their references, and the map's own go last. Emptying the map drops the stale
    // pointers, so a second call finds nothing to do.
    reg.m_arrTypeList.RemoveAll();
    for (CRef<CTypeDef>& pSlot : reg.m_apValueSlots)
        pSlot.Release();
    for (auto& [strName, pType] : reg.m_types)
        pType->Release();
    reg.m_types.clear();
}

void SetScriptApiDumpFolder(const char* szFolder)
{
    // Null counts as empty, which means no dump. After a completed run the folder has no effect,
    // since RegisterScriptApi then returns its stored result.
    Registration().m_strDumpFolder = szFolder ? szFolder : "";
}

const char* GetScriptApiDumpPath()
{
    return Registration().m_strDumpPath.c_str();
}
