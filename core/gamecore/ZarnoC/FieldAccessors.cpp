/*
 * Turns the accessor names in the script API table into natives that read and write packed records
 * by byte position. On the first request BuildRoutines parses the names, stores what each accepted
 * one means in a slot of s_aAccess, and pairs the slot with the InvokeAccess instance that has the
 * same number compiled in. A call then runs from InvokeAccess to RunAccess, which finds the byte
 * through FieldAt and loads or stores it. ArgumentWords and RunAccess have to agree on the words a
 * kind takes, because RunAccess indexes pArgs without a count.
 */
#include "gamecore/ZarnoC/FieldAccessors.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/ParamsInfo.h"
#include "gamecore/ZarnoC/ScriptApiTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <sstream>
#include <utility>
#include <vector>

namespace {
// Distinct accessors the routines can serve; the table may not name more without raising it.
constexpr int MAX_FIELD_ACCESSORS = 384;

// An invoker receives nothing but its argument words, so it learns which field it serves from the
// slot number in its template argument.
std::array<SFieldAccess, MAX_FIELD_ACCESSORS> s_aAccess;

// Zero-extends the script word to a host pointer, so a record has to lie in the lowest 4 GB of the
// address space; word 0 becomes null.
uint8_t* FieldRecord(uint32_t nWord)
{
    return reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(nWord));
}

// Copies the bytes instead of dereferencing a cast pointer, since a field may start at an address
// that does not suit the alignment of T.
template <class T> T Load(const uint8_t* pAt)
{
    T value;
    std::memcpy(&value, pAt, sizeof(T));
    return value;
}

template <class T> void Save(uint8_t* pAt, T value)
{
    std::memcpy(pAt, &value, sizeof(T));
}

// The byte of element nIndex (or of the field itself), or null when there is no such element.
uint8_t* FieldAt(const SFieldAccess& access, uint32_t nRecord, int32_t nIndex)
{
    uint8_t* pRecord = FieldRecord(nRecord);
    if (!pRecord)
        return nullptr;
    // A single field ignores nIndex.
    if (access.m_nCount == 0)
        return pRecord + access.m_nByte;
    // Getters turn this null into 0 and setters into no store, so a bad index from a script
    // touches no memory outside the array.
    if (nIndex < 0 || nIndex >= access.m_nCount)
        return nullptr;
    // For "Field.Get.i16.50.x40", index 3 gives 50 + 3 * 2 = byte 56 of the record.
    return pRecord + access.m_nByte + nIndex * access.m_nSpacing;
}

// The empty text a name getter answers, in the arena like every string body.
const char* EmptyText()
{
    // Allocated once and not freed, so the pointer handed to scripts stays valid for the rest of
    // the run.
    static const CSStringA* s_pEmpty = new CSStringA();
    return s_pEmpty->GetText();
}

// Runs one accessor: pArgs holds the record, then the declared arguments.
uint32_t RunAccess(const SFieldAccess& access, const uint32_t* pArgs)
{
    const uint32_t nRecord = pArgs[0];
    // For an array field pArgs[1] is the index and a setter's value moves on to pArgs[2]; for a
    // single field the value is pArgs[1].
    const bool bElement = access.m_nCount > 0;
    switch (access.m_eKind) {
    case SFieldAccess::GET_I32: {
        const uint8_t* pAt = FieldAt(access, nRecord, bElement ? static_cast<int32_t>(pArgs[1]) : 0);
        return pAt ? Load<uint32_t>(pAt) : 0;
    }
    case SFieldAccess::GET_I16: {
        const uint8_t* pAt = FieldAt(access, nRecord, bElement ? static_cast<int32_t>(pArgs[1]) : 0);
        // Widening through int32_t keeps the sign: stored bytes FF FF reach the script as -1, not
        // as 65535.
        return pAt ? static_cast<uint32_t>(static_cast<int32_t>(Load<int16_t>(pAt))) : 0;
    }
    case SFieldAccess::SET_I32:
        if (uint8_t* pAt = FieldAt(access, nRecord, bElement ? static_cast<int32_t>(pArgs[1]) : 0))
            Save<uint32_t>(pAt, pArgs[bElement ? 2 : 1]);
        return 0;
    // A value out of range is clamped before the store, so 40000 is kept as 32767 where a plain
    // cast would wrap it to -25536.
    case SFieldAccess::SET_I16:
        if (uint8_t* pAt = FieldAt(access, nRecord, bElement ? static_cast<int32_t>(pArgs[1]) : 0))
            Save<int16_t>(pAt, ClampToInt16(static_cast<int32_t>(pArgs[bElement ? 2 : 1])));
        return 0;
    case SFieldAccess::GET_NAME: {
        // The field holds a numeric id, not text. A null record, id 0 and an id without a template
        // all answer the empty text.
        const uint8_t* pAt = FieldAt(access, nRecord, 0);
        const CUpdateInfo* pTemplate = pAt && Load<uint32_t>(pAt) ? GetUpdateInfo(Load<uint32_t>(pAt)) : nullptr;
        return GuestWord(pTemplate ? pTemplate->GetName().GetText() : EmptyText());
    }
    case SFieldAccess::SET_NAME:
        if (uint8_t* pAt = FieldAt(access, nRecord, 0)) {
            const char* szName = reinterpret_cast<const char*>(static_cast<uintptr_t>(pArgs[1]));
            // A null, empty or unknown name stores id 0, which GET_NAME reads back as empty text,
            // so a failed lookup clears the field instead of keeping the old template.
            uint32_t nId = 0;
            if (szName && *szName && !FindUpdateIdByName(szName, nId))
                nId = 0;
            Save<uint32_t>(pAt, nId);
        }
        return 0;
    // The first word is the destination, the second the source, and m_nByte the number of bytes to
    // move. Either word being null, or both being equal, makes it a no-op.
    case SFieldAccess::COPY:
        if (nRecord && pArgs[1] && nRecord != pArgs[1])
            std::memmove(FieldRecord(nRecord), FieldRecord(pArgs[1]), static_cast<size_t>(access.m_nByte));
        return 0;
    case SFieldAccess::BLOCK:
        // The null test keeps a null record null; adding the offset to 0 would give a small
        // non-zero word that looks like an address.
        return nRecord ? nRecord + static_cast<uint32_t>(access.m_nByte) : 0;
    case SFieldAccess::PLACEHOLDER_GET:
        return static_cast<uint32_t>(-1);
    case SFieldAccess::PLACEHOLDER_SET:
        return 0;
    }
    return 0;
}

template <int I> uint32_t InvokeAccess(const uint32_t* pArgs)
{
    return RunAccess(s_aAccess[I], pArgs);
}

template <int... I> constexpr std::array<NativeInvokeFn, sizeof...(I)> MakeInvokers(std::integer_sequence<int, I...>)
{
    return {&InvokeAccess<I>...};
}

// Entry n runs slot n of s_aAccess, so a routine must take its invoker and its slot by the same
// number.
constexpr std::array<NativeInvokeFn, MAX_FIELD_ACCESSORS> INVOKERS =
    MakeInvokers(std::make_integer_sequence<int, MAX_FIELD_ACCESSORS>());

// Argument words (the record included) an accessor takes.
int ArgumentWords(const SFieldAccess& access)
{
    // An array setter, for example, takes three words: record, index and value.
    switch (access.m_eKind) {
    case SFieldAccess::GET_I32:
    case SFieldAccess::GET_I16:
        return access.m_nCount > 0 ? 2 : 1;
    case SFieldAccess::SET_I32:
    case SFieldAccess::SET_I16:
        return access.m_nCount > 0 ? 3 : 2;
    case SFieldAccess::GET_NAME:
    case SFieldAccess::BLOCK:
        return 1;
    case SFieldAccess::SET_NAME:
    case SFieldAccess::COPY:
    case SFieldAccess::PLACEHOLDER_GET:
        return 2;
    case SFieldAccess::PLACEHOLDER_SET:
        return 3;
    }
    return 1;
}

struct SAccessorRoutines {
    // The routines keep c_str() pointers into these strings. A deque does not move its elements on
    // push_back, while a growing vector would relocate them and leave the pointers of short names
    // dangling.
    std::deque<std::string> arrNames;
    std::vector<SScriptRoutine> arrRoutines;
};

SAccessorRoutines BuildRoutines()
{
    SAccessorRoutines routines;
    const CScriptApiTable& table = GetScriptApiTable();
    for (int i = 0; i < table.GetNativeCount(); ++i) {
        const std::string& strName = table.GetNative(i)->m_strRoutine;
        SFieldAccess access;
        // Names that are no accessor are passed over, and a name listed twice gets one slot, at
        // its first appearance.
        if (!ParseFieldAccessName(strName, access) ||
            std::find(routines.arrNames.begin(), routines.arrNames.end(), strName) != routines.arrNames.end())
            continue;
        // Counts accepted routines, not table rows, so skipped names use up no slot.
        const int nSlot = static_cast<int>(routines.arrRoutines.size());
        if (nSlot >= MAX_FIELD_ACCESSORS) {
            REPORT_ERROR("More than %d field accessors in the script API table", MAX_FIELD_ACCESSORS);
            break;
        }
        s_aAccess[static_cast<size_t>(nSlot)] = access;
        routines.arrNames.push_back(strName);
        routines.arrRoutines.push_back({routines.arrNames.back().c_str(), {INVOKERS[static_cast<size_t>(nSlot)], ArgumentWords(access)}});
    }
    return routines;
}
}  // namespace

int16_t ClampToInt16(int32_t nValue)
{
    return static_cast<int16_t>(std::clamp<int32_t>(nValue, INT16_MIN, INT16_MAX));
}

// Splits the name at its dots and reads the parts from left to right. Use accessOut just when the
// result is true, since a placeholder name with extra parts fills it and still fails.
bool ParseFieldAccessName(const std::string& strName, SFieldAccess& accessOut)
{
    std::vector<std::string> arrParts;
    std::stringstream stream(strName);
    for (std::string strPart; std::getline(stream, strPart, '.');)
        arrParts.push_back(strPart);
    if (arrParts.size() < 2 || arrParts[0] != "Field")
        return false;
    SFieldAccess access;
    if (arrParts[1] == "PlaceholderGet" || arrParts[1] == "PlaceholderSet") {
        access.m_eKind = arrParts[1] == "PlaceholderGet" ? SFieldAccess::PLACEHOLDER_GET : SFieldAccess::PLACEHOLDER_SET;
        accessOut = access;
        return arrParts.size() == 2;
    }
    // Index of the part with the byte number: 2 in "Field.Copy.216", but 3 for Get and Set, whose
    // part 2 is the value type.
    size_t nNext = 2;
    if (arrParts[1] == "Copy" || arrParts[1] == "Block") {
        access.m_eKind = arrParts[1] == "Copy" ? SFieldAccess::COPY : SFieldAccess::BLOCK;
    } else if (arrParts[1] == "Get" || arrParts[1] == "Set") {
        if (arrParts.size() < 4)
            return false;
        const bool bGet = arrParts[1] == "Get";
        if (arrParts[2] == "i32")
            access.m_eKind = bGet ? SFieldAccess::GET_I32 : SFieldAccess::SET_I32;
        else if (arrParts[2] == "i16")
            access.m_eKind = bGet ? SFieldAccess::GET_I16 : SFieldAccess::SET_I16;
        else if (arrParts[2] == "name")
            access.m_eKind = bGet ? SFieldAccess::GET_NAME : SFieldAccess::SET_NAME;
        else
            return false;
        nNext = 3;
    } else {
        return false;
    }
    if (nNext >= arrParts.size())
        return false;
    access.m_nByte = std::atoi(arrParts[nNext].c_str());
    // Elements are packed by default, two bytes apart for 16-bit fields and four otherwise; an "s"
    // part replaces this.
    access.m_nSpacing = access.m_eKind == SFieldAccess::GET_I16 || access.m_eKind == SFieldAccess::SET_I16 ? 2 : 4;
    // The optional parts are a letter and a number, in either order. "Field.Get.i32.8.x5.s12" has
    // five elements 12 bytes apart, so index 2 is at byte 8 + 2 * 12 = 32.
    for (size_t i = nNext + 1; i < arrParts.size(); ++i) {
        if (arrParts[i].size() < 2)
            return false;
        const int nValue = std::atoi(arrParts[i].c_str() + 1);
        if (arrParts[i][0] == 'x')
            access.m_nCount = nValue;
        else if (arrParts[i][0] == 's')
            access.m_nSpacing = nValue;
        else
            return false;
    }
    accessOut = access;
    return true;
}

const SScriptRoutine* GetFieldAccessorRoutines(int& nCount)
{
    // Built once, on the first call, so the API table must be filled by then; names added later
    // get no routine. The static also keeps the returned array alive.
    static const SAccessorRoutines s_routines = BuildRoutines();
    nCount = static_cast<int>(s_routines.arrRoutines.size());
    return s_routines.arrRoutines.data();
}
