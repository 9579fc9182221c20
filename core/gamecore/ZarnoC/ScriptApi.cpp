#include "gamecore/ZarnoC/ScriptApi.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "enginecore/StdLib/File.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"
#include "gamecore/ZarnoC/ZarnoCTypes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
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

// ---- the script types ----

struct SObjectTypeDef {
    const char* m_szName;
    const char* m_szBase;
    int m_nFlagA, m_nFlagB, m_nFlagC;
    int m_nObjectCode;
};

// The object types in build order; each is followed at once by its by-reference twin "Name&".
const SObjectTypeDef OBJECT_TYPES[] = {
    {"rootobject", nullptr, 0, 1, 1, -1},
    {"ScriptObject", "rootobject", 1, 0, 1, -1},
    {"WorldScriptObject", "ScriptObject", 1, 0, 1, 2},
    {"CampaignScriptObject", "ScriptObject", 1, 0, 1, 3},
    {"GlobalScriptObject", "ScriptObject", 1, 0, 1, 4},
    {"Player", "rootobject", 1, 1, 1, 5},
    {"GameObject", "rootobject", 1, 0, 1, 0},
    {"Hero", "GameObject", 1, 0, 1, 1},
    {"EquipmentParams", "rootobject", 0, 1, 1, 6},
    {"ItemRecord", "rootobject", 0, 1, 1, 7},
    {"WeaponParams", "EquipmentParams", 0, 1, 1, 8},
    {"MagicClubParams", "WeaponParams", 0, 1, 1, 9},
    {"MagicCardParams", "EquipmentParams", 0, 1, 1, 10},
    {"MagicInfo", "rootobject", 0, 1, 1, 11},
    {"MagicData", "MagicInfo", 0, 1, 1, 12},
    {"RulesRecord", "rootobject", 0, 1, 1, 13},
    {"UnitParams", "rootobject", 0, 1, 1, 14},
    {"UnitRecord", "rootobject", 0, 1, 1, 15},
    {"SpecialArtefactInfo", "rootobject", 0, 1, 1, 16},
    {"SpecialArtefactData", "SpecialArtefactInfo", 0, 1, 1, 17},
    {"CustomArtefactInfo", "rootobject", 0, 1, 1, 18},
    {"CustomArtefactData", "CustomArtefactInfo", 0, 1, 1, 19},
    {"PotionInfo", "rootobject", 0, 1, 1, 20},
    {"PotionData", "PotionInfo", 0, 1, 1, 21},
    {"MagicEffectRecord", "rootobject", 0, 1, 1, 22},
    {"TrapInfo", "rootobject", 0, 1, 1, 23},
    {"TrapData", "TrapInfo", 0, 1, 1, 24},
    {"RulesScript", "rootobject", 0, 1, 0, 25},
};

// The order of the object types in the global type list (the table order with the host types regrouped).
const char* const TYPE_LIST_HEAD[] = {"rootobject", "ScriptObject", "CampaignScriptObject", "GlobalScriptObject",
                                      "WorldScriptObject", "Player", "GameObject", "Hero"};
constexpr int FIRST_STRUCTURE_TYPE = 8;

struct SArrayTypeDef {
    const char* m_szName;
    const char* m_szElement;
};
const SArrayTypeDef ARRAY_TYPES[] = {
    {"IntArray", "int"},
    {"StringArray", "string"},
    {"StringWArray", "stringW"},
    {"GameObjectArray", "GameObject"},
};

struct SValueTypeDef {
    const char* m_szName;
    int m_bByRef;
    int m_nKind;
};
// The six slots' types, in slot order, then void.
const SValueTypeDef VALUE_TYPES[] = {
    {"int", 0, TYPE_INT},         {"int&", 1, TYPE_INT},         {"string", 0, TYPE_STRING},
    {"string&", 1, TYPE_STRING},  {"stringW", 0, TYPE_STRINGW},  {"stringW&", 1, TYPE_STRINGW},
    {"void", 0, TYPE_VOID},
};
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

// An empty narrow and wide string in the guest arena, for stand-ins whose native returns text.
uint32_t EmptyScriptText()
{
    static const uint32_t s_nEmpty = [] {
        void* pText = MEM_ALLOC(4);
        std::memset(pText, 0, 4);
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pText));
    }();
    return s_nEmpty;
}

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
    const bool bText = pEntry->m_strReturn == "string" || pEntry->m_strReturn == "stringW";
    return bText ? EmptyScriptText() : 0;
}

template <int N> uint32_t StandIn(const uint32_t* /*pArgs*/)
{
    return RunStandIn(N);
}

template <int... N> constexpr std::array<NativeInvokeFn, sizeof...(N)> MakeStandIns(std::integer_sequence<int, N...>)
{
    return {&StandIn<N>...};
}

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

void BuildTypes()
{
    SRegistration& reg = Registration();
    for (int i = 0; i < VALUE_SLOTS + 1; ++i) {
        const SValueTypeDef& def = VALUE_TYPES[i];
        // A reference type follows the value type it refers to.
        CTypeDef* pValueType = def.m_bByRef ? FindType(VALUE_TYPES[i - 1].m_szName) : nullptr;
        reg.m_types[def.m_szName] = BuildValueType(def.m_bByRef, def.m_nKind, pValueType);
        if (i < VALUE_SLOTS)
            reg.m_apValueSlots[i].Share(reg.m_types[def.m_szName]);
    }
    for (const SObjectTypeDef& def : OBJECT_TYPES) {
        CTypeDef* pType = BuildObjectType(def.m_nFlagA, nullptr, 0, def.m_nFlagB, def.m_nFlagC);
        reg.m_types[def.m_szName] = pType;
        reg.m_types[std::string(def.m_szName) + "&"] =
            BuildObjectType(def.m_nFlagA, pType, 1, def.m_nFlagB, def.m_nFlagC);
    }
    for (const SArrayTypeDef& def : ARRAY_TYPES)
        reg.m_types[def.m_szName] = new CTypeDef(FindType(def.m_szElement));
}

// Resolves the line's types; false (reported) when one is unknown.
bool ResolveSignature(const SScriptApiEntry& entry, CTypeDef*& pReturn, std::vector<CTypeDef*>& arrArgs)
{
    pReturn = FindType(entry.m_strReturn);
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
        lists[entry.m_strOwner].m_arrLists[ListOf(entry.m_eKind)].push_back({entry.m_nPosition, pDecl});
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

void SetBasesAndCodes()
{
    for (const SObjectTypeDef& def : OBJECT_TYPES) {
        CTypeDef* pType = FindType(def.m_szName);
        if (def.m_szBase)
            pType->m_pBaseType.Share(FindType(def.m_szBase));
        pType->m_nObjectCode = def.m_nObjectCode;
        FindType(std::string(def.m_szName) + "&")->m_nObjectCode = def.m_nObjectCode;
    }
    for (const SArrayTypeDef& def : ARRAY_TYPES)
        FindType(def.m_szName)->m_pBaseType.Share(FindType("rootobject"));
}

void AddToTypeList(const std::string& strName)
{
    CRef<CTypeDef> pRef;
    pRef.Share(FindType(strName));
    Registration().m_arrTypeList.Add(pRef);
}

// The global type list: array types, object types (host types first), then their twins. With the dump on
// it holds only IntArray and the object types, so the dump shows the array natives once and no twins.
void FillTypeList(bool bDump)
{
    std::vector<std::string> arrObjects(std::begin(TYPE_LIST_HEAD), std::end(TYPE_LIST_HEAD));
    for (int i = FIRST_STRUCTURE_TYPE; i < static_cast<int>(std::size(OBJECT_TYPES)); ++i)
        arrObjects.push_back(OBJECT_TYPES[i].m_szName);
    for (const SArrayTypeDef& def : ARRAY_TYPES) {
        if (!bDump || def.m_szName == ARRAY_TYPES[0].m_szName)
            AddToTypeList(def.m_szName);
    }
    for (const std::string& strName : arrObjects)
        AddToTypeList(strName);
    if (!bDump) {
        for (const std::string& strName : arrObjects)
            AddToTypeList(strName + "&");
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
    if (reg.m_nResult >= 0)
        return reg.m_nResult;
    const CScriptApiTable& table = GetScriptApiTable();
    if (table.GetNativeCount() == 0 || table.GetNativeCount() > MAX_STAND_INS) {
        REPORT_ERROR("The script API table holds %d natives; scripts cannot be bound", table.GetNativeCount());
        return 0;
    }
    if (GetNativeCount() != 0) {
        REPORT_ERROR("The native table already holds %d natives; every script native would shift", GetNativeCount());
        return 0;
    }
    BuildTypes();
    std::map<std::string, STypeLists> lists;
    const bool bDeclared = ConstructDeclarations(lists);
    const bool bAppended = AppendDeclarations(lists);
    SetBasesAndCodes();
    const bool bDump = !reg.m_strDumpFolder.empty();
    FillTypeList(bDump);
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
    reg.m_arrTypeList.RemoveAll();
    for (CRef<CTypeDef>& pSlot : reg.m_apValueSlots)
        pSlot.Release();
    for (auto& [strName, pType] : reg.m_types)
        pType->Release();
    reg.m_types.clear();
}

void SetScriptApiDumpFolder(const char* szFolder)
{
    Registration().m_strDumpFolder = szFolder ? szFolder : "";
}

const char* GetScriptApiDumpPath()
{
    return Registration().m_strDumpPath.c_str();
}
