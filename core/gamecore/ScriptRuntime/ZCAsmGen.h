#pragma once
// The in-memory image of one compiled script unit: its shared data block, a carried value table, the
// sites the loader patches (native calls, data relocations), the entries of its states, commands and
// events, the private-data size of its instances, and its machine code in the encoder's executable
// buffer. Until bound, every entry and site is an offset; binding (done by the unit runtime) turns
// entries into guest addresses. Reading checks that every site and entry lies inside the code, so
// binding never patches outside the buffer.
#include "enginecore/StdLib/Array.h"
#include "gamecore/ScriptRuntime/AsmGen.h"

#include <cstddef>
#include <cstdint>

class CSArchive;
class CSStream;
class CZCDebugInfo;

// How an image reads, writes and frees the debug-information block that may follow its code. The
// block is read only while hooks are installed and s_bReadScriptDebugInfo is on; an image never holds
// debug information without them.
struct SDebugInfoHooks {
    CZCDebugInfo* (*pfnRead)(CSStream& stream);  // null after a report
    bool (*pfnWrite)(const CZCDebugInfo& info, CSStream& stream);
    void (*pfnDelete)(CZCDebugInfo* pInfo);
};
extern const SDebugInfoHooks* s_pDebugInfoHooks;
// The program-wide switch for reading script debug information; off at start.
extern bool s_bReadScriptDebugInfo;

class CZCAsmGen : public CAsmGen {
public:
    // "ZCO" and a zero byte, read as a little-endian word.
    static constexpr uint32_t UNIT_MAGIC = 0x004F435A;
    static constexpr uint32_t UNIT_VERSION = 0x00060000;
    // Upper bound of any block or table of an image, in bytes.
    static constexpr int MAX_BLOCK_BYTES = 64 << 20;

#pragma pack(push, 1)
    // A native call: the code offset of the rel32 after the call opcode, and the native's index.
    struct SFunction {
        uint32_t m_nCodeOffset;
        uint32_t m_nNativeIndex;
    };
    // A state function: its code offset (every state exists, offset 0 included); bound: its address.
    struct SState {
        uint32_t m_nEntry;
    };
    // A command: its code offset, 0 when not implemented (bound: its address or 0); the data-block
    // offset of its parameter table; two words carried unread.
    struct SCommand {
        uint32_t m_nEntry;
        uint32_t m_nParamTable;
        uint32_t m_anCarried[2];
    };
    // An event handler: its code offset, 0 when not handled (bound: its address or 0).
    struct SEvent {
        uint32_t m_nEntry;
    };
#pragma pack(pop)

    CZCAsmGen();
    ~CZCAsmGen() override;

    // Reads one image from a stream positioned at its magic. 1 when it is read completely and every
    // site and entry lies inside the code; 0 (reported) otherwise: a wrong magic or version leaves the
    // image untouched, any later failure leaves it empty.
    int Read(CSArchive& archive);
    // Writes the image in the layout Read takes. 1 when the stream is still good.
    int Write(CSStream& stream) const;
    // Reads the magic and the version; true when both are right. Reports nothing.
    static bool ReadHeader(CSStream& stream);

    // Empties every table and the code and drops the debug information.
    void Clear();
    // Gives dest the source's instance size, data block, values, relocations, native call sites,
    // states, commands and events (each array keeps its own growth step).
    static void CopyTables(CZCAsmGen& dest, const CZCAsmGen& source);
    // Gives dest a copy of the source's code bytes; false (reported) when the buffer cannot grow.
    static bool CopyCode(CZCAsmGen& dest, const CZCAsmGen& source);
    // True when every native call site names an index below nNativeCount; reports the first that does not.
    bool CheckNativeIndexes(uint32_t nNativeCount) const;

    CSArray<uint8_t>& GetDataBlock() { return m_arrData; }
    const CSArray<uint8_t>& GetDataBlock() const { return m_arrData; }
    CSArray<int32_t>& GetValues() { return m_arrValues; }
    const CSArray<int32_t>& GetValues() const { return m_arrValues; }
    CSArray<SFunction>& GetFunctions() { return m_arrFunctions; }
    const CSArray<SFunction>& GetFunctions() const { return m_arrFunctions; }
    CSArray<uint32_t>& GetRelocations() { return m_arrRelocations; }
    const CSArray<uint32_t>& GetRelocations() const { return m_arrRelocations; }
    CSArray<SCommand>& GetCommands() { return m_arrCommands; }
    const CSArray<SCommand>& GetCommands() const { return m_arrCommands; }
    CSArray<SEvent>& GetEvents() { return m_arrEvents; }
    const CSArray<SEvent>& GetEvents() const { return m_arrEvents; }
    CSArray<SState>& GetStates() { return m_arrStates; }
    const CSArray<SState>& GetStates() const { return m_arrStates; }
    int32_t GetInstanceSize() const { return m_nInstanceSize; }
    void SetInstanceSize(int32_t nSize) { m_nInstanceSize = nSize; }
    // Null when the image carries none.
    CZCDebugInfo* GetDebugInfo() const { return m_pDebugInfo; }

private:
    int ReadBody(CSArchive& archive);
    // True when every site and entry lies inside the code; reports the first that does not.
    bool CheckLayout() const;
    void DeleteDebugInfo();

    CSArray<uint8_t> m_arrData;
    CSArray<int32_t> m_arrValues;
    CSArray<SFunction> m_arrFunctions;
    CSArray<uint32_t> m_arrRelocations;
    CSArray<SCommand> m_arrCommands;
    CSArray<SEvent> m_arrEvents;
    CSArray<SState> m_arrStates;
    int32_t m_nInstanceSize = 0;
    CZCDebugInfo* m_pDebugInfo = nullptr;
};

static_assert(sizeof(CZCAsmGen::SFunction) == 8 && offsetof(CZCAsmGen::SFunction, m_nNativeIndex) == 4);
static_assert(sizeof(CZCAsmGen::SState) == 4 && sizeof(CZCAsmGen::SEvent) == 4);
static_assert(sizeof(CZCAsmGen::SCommand) == 16 && offsetof(CZCAsmGen::SCommand, m_nParamTable) == 4 &&
              offsetof(CZCAsmGen::SCommand, m_anCarried) == 8);
