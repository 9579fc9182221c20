/*
 * Keeps compiled script units loaded, bound and shared by GUID. A unit is read from a unit file or
 * a saved game, its image is copied aside unbound, and the working image is then patched in place
 * with the addresses of this process. The unit cache is asked before a file is read, and a unit
 * removes its own entry when it is destroyed. The parameter-table queries follow offsets through
 * the data block and check the bounds of each word before reading it.
 */
#include "gamecore/ScriptRuntime/ZarnoCVM.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/ReadNotes.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"

#include <cstring>

int s_bScriptDebugger = 0;

REGISTER_STOREABLE_CLASS(CZarnoCVM, CZarnoCVM::CLASS_ID);

namespace {
using CUnitCache = CSMap<SGuid, const SGuid&, CZarnoCVM*, CZarnoCVM*>;

// Holds plain pointers: a unit is in it exactly while something references the unit.
CUnitCache& UnitCache()
{
    static CUnitCache s_cache;
    return s_cache;
}

CReadNotes<CZarnoCVM>& ReadUnits()
{
    static CReadNotes<CZarnoCVM> s_units;
    return s_units;
}

// BindLoadedImage refuses anything smaller: 7 bytes fail, 8 pass.
constexpr int32_t MIN_INSTANCE_SIZE = 8;

// Must read the fields in the order and widths WriteGuid uses, 4 + 2 + 2 + 8 = 16 bytes; guid may
// be partly filled when this returns false.
bool ReadGuid(CSStream& stream, SGuid& guid)
{
    return stream.ReadU32(guid.nData1) && stream.ReadU16(guid.nData2) && stream.ReadU16(guid.nData3) &&
           stream.Read(guid.abData4, 8) == 8;
}

void WriteGuid(CSStream& stream, const SGuid& guid)
{
    stream.WriteU32(guid.nData1);
    stream.WriteU16(guid.nData2);
    stream.WriteU16(guid.nData3);
    stream.Write(guid.abData4, 8);
}

// Copies bytes instead of dereferencing a word pointer, because a site can lie at an unaligned
// offset. The caller vouches for the offset; nothing is checked here.
uint32_t ReadCodeWord(const uint8_t* pCode, uint32_t nOffset)
{
    uint32_t nValue = 0;
    std::memcpy(&nValue, pCode + nOffset, 4);
    return nValue;
}

void WriteCodeWord(uint8_t* pCode, uint32_t nOffset, uint32_t nValue)
{
    std::memcpy(pCode + nOffset, &nValue, 4);
}
}  // namespace

// One command's parameter table as it lies in the data block.
struct CZarnoCVM::STable {
    // Byte offset of the table header in the data block; the four header words below are stored
    // there in this order.
    uint32_t m_nOffset = 0;
    uint32_t m_nRows = 0;
    uint32_t m_nSelector = 0;
    uint32_t m_nValueA = 0;
    uint32_t m_nValueB = 0;

    static constexpr uint32_t HEADER_BYTES = 16;
    static constexpr uint32_t ROW_BYTES = 12;
    // Zero rows with selector zero does not mean empty: one row is stored, row 0, and it applies
    // without looking at instance data.
    bool IsFixedRow() const { return m_nRows == 0 && m_nSelector == 0; }
    // A table at offset 40 has its row 1 at 40 + 16 + 1 * 12 = 68.
    uint32_t RowOffset(uint32_t nRow) const { return m_nOffset + HEADER_BYTES + nRow * ROW_BYTES; }
};

// ---- cache and lifetime ----

int FindScriptUnitByGuid(const SGuid& guid, CZarnoCVM*& pUnitOut)
{
    CZarnoCVM* const* ppUnit = UnitCache().FindValue(guid);
    pUnitOut = ppUnit ? *ppUnit : nullptr;
    return ppUnit ? 1 : 0;
}

int GetScriptUnitCacheCount()
{
    return UnitCache().GetCount();
}

CZarnoCVM* GetOrLoadScriptUnit(const SGuid& guid)
{
    CZarnoCVM* pUnit = nullptr;
    if (FindScriptUnitByGuid(guid, pUnit)) {
        pUnit->AddRef();
        return pUnit;
    }
    pUnit = new CZarnoCVM();
    if (!ReadCompiledScriptFile(*pUnit, guid) || !pUnit->BindLoadedImage()) {
        delete pUnit;
        return nullptr;
    }
    // The GUID and the cache entry are set only after binding succeeded, so a failed unit is
    // deleted above without ever being found by others.
    pUnit->m_guid = guid;
    UnitCache()[guid] = pUnit;
    return pUnit;
}

// The list is a snapshot of plain pointers: an entry dangles once its unit loses its last
// reference, so a caller that may release units must hold its own.
void GetCachedScriptUnits(CSArray<CZarnoCVM*>& arrUnitsOut)
{
    arrUnitsOut.RemoveAll();
    for (const auto& entry : UnitCache())
        arrUnitsOut.Add(entry.value);
}

void CZarnoCVM::TakeImageOf(const CZarnoCVM& source, const SGuid& guid)
{
    // Both images are filled from the unbound image of source. Its working image already contains
    // addresses, and Link would add the bases to them a second time.
    CopyTables(*this, source.m_image);
    CopyCode(*this, source.m_image);
    CopyTables(m_image, source.m_image);
    CopyCode(m_image, source.m_image);
    Link();

    // The cache entry moves to the new key while m_guid still holds the old one, because the old
    // GUID is needed to find it.
    CZarnoCVM* pCached = nullptr;
    if (FindScriptUnitByGuid(m_guid, pCached) && pCached == this) {
        UnitCache().RemoveKey(m_guid);
        UnitCache()[guid] = this;
    }
    m_guid = guid;
}

CZarnoCVM::~CZarnoCVM()
{
    CZarnoCVM* pCached = nullptr;
    // The pointer comparison matters: a unit replaced during Load, or one never cached, can share
    // its GUID with another live unit whose entry must stay.
    if (FindScriptUnitByGuid(m_guid, pCached) && pCached == this)
        UnitCache().RemoveKey(m_guid);
    // A unit may go while reads are still being noted; left in the list, it would be a dangling
    // pointer when the noting ends.
    ReadUnits().Forget(this);
}

void BeginNotingReadUnits()
{
    ReadUnits().Begin();
}

void EndNotingReadUnits(bool bFree)
{
    EndHeldReadNotes(ReadUnits(), bFree);
}

// ---- binding ----

void CZarnoCVM::PatchNativeCalls()
{
    uint8_t* pCode = GetCode().GetData();
    const uint32_t nCodeAddress = GetCode().GetAddress();
    for (const SFunction& site : GetFunctions()) {
        const uint32_t nTarget = GetNativeAddress(static_cast<int>(site.m_nNativeIndex));
        // The operand is relative to the end of its own four bytes. With code at 0x1000, a site at
        // 0x20 and a trap at 0x5000, it becomes 0x5000 - 0x1024 = 0x3FDC. It is overwritten, not
        // added to.
        WriteCodeWord(pCode, site.m_nCodeOffset, nTarget - (nCodeAddress + site.m_nCodeOffset + 4));
    }
}

// Expects a freshly copied, unbound image: relocations and entries are offsets to which bases are
// added, so a second run on the same image would add them twice. Afterwards the data block must
// not be reallocated, since the code holds its address.
int CZarnoCVM::Link()
{
    // Never bind an index the table lacks: the call would land on some other native.
    if (!CheckNativeIndexes(static_cast<uint32_t>(GetNativeCount())))
        return 0;
    PatchNativeCalls();

    uint8_t* pCode = GetCode().GetData();
    const uint32_t nCodeAddress = GetCode().GetAddress();
    const uint32_t nDataAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(GetDataBlock().GetData()));
    for (uint32_t nSite : GetRelocations())
        WriteCodeWord(pCode, nSite, ReadCodeWord(pCode, nSite) + nDataAddress);
    for (SCommand& command : GetCommands()) {
        // Zero marks a command without code and has to stay zero, as FindTable tests for it;
        // adding the base would turn it into a call to the start of the code.
        if (command.m_nEntry != 0)
            command.m_nEntry += nCodeAddress;
    }
    for (SEvent& event : GetEvents()) {
        if (event.m_nEntry != 0)
            event.m_nEntry += nCodeAddress;
    }
    for (SState& state : GetStates())
        state.m_nEntry += nCodeAddress;
    // From here on script code may run the bytes but never change them.
    return GetCode().Seal() ? 1 : 0;
}

int CZarnoCVM::BindLoadedImage()
{
    if (GetInstanceSize() < MIN_INSTANCE_SIZE) {
        REPORT_ERROR("Compiled script unit: instance data of %d bytes cannot hold the state and flags words",
                     GetInstanceSize());
        return 0;
    }
    // The copy is taken before Link, the last moment at which the working image still holds plain
    // offsets.
    CopyTables(m_image, *this);
    if (!CopyCode(m_image, *this))
        return 0;
    // Binding always runs, even before natives are registered: an unbound image would run offsets.
    return Link();
}

void CZarnoCVM::Disable()
{
    Clear();
    m_image.Clear();
}

// ---- stored form ----

void CZarnoCVM::Store(CSArchive& archive)
{
    archive.WriteI32(GetRefCount());
    WriteGuid(archive, m_guid);
    // The unbound image is written, as addresses in the working one mean nothing to another run.
    m_image.Write(archive);
}

void CZarnoCVM::Load(CSArchive& archive)
{
    // Noted before anything can fail, so that a unit whose read fails is still released when the
    // noting ends.
    ReadUnits().Note(this);
    int32_t nRefCount = 0;
    const bool bRead = archive.ReadI32(nRefCount) && ReadGuid(archive, m_guid) && Read(archive);
    SetStoredCount(nRefCount);
    if (!bRead) {
        REPORT_ERROR("Stored script unit cannot be read");
        Disable();
        return;
    }

    // The data folders' unit of this GUID is the current one; the saved image is only a fallback.
    CZCAsmGen fileImage;
    // Read into a separate image, so that a missing or refused file leaves the saved one
    // untouched.
    if (ReadCompiledScriptFile(fileImage, m_guid)) {
        CopyTables(*this, fileImage);
        if (!CopyCode(*this, fileImage)) {
            Disable();
            return;
        }
    }
    if (!BindLoadedImage()) {
        Disable();
        return;
    }

    // One canonical unit per GUID: a live unit of this GUID keeps its cache entry and stands in for
    // this one.
    CZarnoCVM* pCached = nullptr;
    if (FindScriptUnitByGuid(m_guid, pCached) && pCached != this) {
        m_pReplacement = pCached;
        return;
    }
    UnitCache()[m_guid] = this;
}

// ---- parameter tables ----

bool CZarnoCVM::ReadDataWord(uint32_t nOffset, uint32_t& nValue) const
{
    const CSArray<uint8_t>& arrData = GetDataBlock();
    // The sum is taken in 64 bits so that an offset near the 32-bit limit cannot wrap past the
    // test. In a block of 20 bytes, offset 16 is the last one accepted.
    if (static_cast<uint64_t>(nOffset) + 4 > static_cast<uint64_t>(arrData.GetSize()))
        return false;
    std::memcpy(&nValue, arrData.GetData() + nOffset, 4);
    return true;
}

bool CZarnoCVM::FindTable(int nCommand, STable& table) const
{
    if (nCommand < 0 || nCommand >= GetCommands().GetSize() || GetCommands()[nCommand].m_nEntry == 0)
        return false;
    table.m_nOffset = GetCommands()[nCommand].m_nParamTable;
    return ReadDataWord(table.m_nOffset, table.m_nRows) && ReadDataWord(table.m_nOffset + 4, table.m_nSelector) &&
           ReadDataWord(table.m_nOffset + 8, table.m_nValueA) && ReadDataWord(table.m_nOffset + 12, table.m_nValueB);
}

bool CZarnoCVM::ReadSelector(const STable& table, const void* pInstanceData, uint32_t& nValue) const
{
    // The selector is a byte offset into the instance data; the word found there is the row
    // number, which callers still compare with the row count.
    if (!pInstanceData || static_cast<uint64_t>(table.m_nSelector) + 4 > static_cast<uint64_t>(GetInstanceSize()))
        return false;
    std::memcpy(&nValue, static_cast<const uint8_t*>(pInstanceData) + table.m_nSelector, 4);
    return true;
}

int CZarnoCVM::GetParamValue(int nCommand, const void* pInstanceData) const
{
    STable table;
    if (!FindTable(nCommand, table))
        return -1;
    uint32_t nRow = 0;
    if (!table.IsFixedRow() && (!ReadSelector(table, pInstanceData, nRow) || nRow >= table.m_nRows))
        return -1;
    uint32_t nValueOffset = 0, nValue = 0;
    // Two steps: the first word of the row is itself an offset, and the value lies there. A stored
    // value of -1 looks the same to the caller as a failure.
    if (!ReadDataWord(table.RowOffset(nRow), nValueOffset) || !ReadDataWord(nValueOffset, nValue))
        return -1;
    return static_cast<int32_t>(nValue);
}

int CZarnoCVM::GetParamValueA(int nCommand) const
{
    STable table;
    return FindTable(nCommand, table) ? static_cast<int32_t>(table.m_nValueA) : 0;
}

int CZarnoCVM::GetParamValueB(int nCommand) const
{
    STable table;
    return FindTable(nCommand, table) ? static_cast<int32_t>(table.m_nValueB) : 0;
}

int CZarnoCVM::SelectDifficultyRow(const void* pInstanceData) const
{
    STable table;
    if (!FindTable(DIFFICULTY_COMMAND, table))
        return -1;
    if (table.IsFixedRow())
        return 0;
    uint32_t nRow = 0;
    return ReadSelector(table, pInstanceData, nRow) && nRow < table.m_nRows ? static_cast<int>(nRow) : -1;
}

int CZarnoCVM::GetDifficultyText(int nRow, CSStringW& strOut) const
{
    STable table;
    if (!FindTable(DIFFICULTY_COMMAND, table))
        return 0;
    // A negative row becomes a huge unsigned number in the cast and fails the comparison.
    const bool bValid = (nRow == 0 && table.IsFixedRow()) || static_cast<uint32_t>(nRow) < table.m_nRows;
    uint32_t nTextOffset = 0;
    // The second word of the row, 4 bytes in, is the offset of the text key.
    if (!bValid || !ReadDataWord(table.RowOffset(static_cast<uint32_t>(nRow)) + 4, nTextOffset))
        return 0;
    // The key must end inside the data block.
    const CSArray<uint8_t>& arrData = GetDataBlock();
    if (nTextOffset >= static_cast<uint32_t>(arrData.GetSize()) ||
        !std::memchr(arrData.GetData() + nTextOffset, 0, arrData.GetSize() - nTextOffset))
        return 0;
    TranslateHook(strOut, reinterpret_cast<const char*>(arrData.GetData() + nTextOffset));
    return 1;
}
