#pragma once
// Renders bytes through the engine's own write streams into memory, so that what the tools store is
// made by the same code (and zlib settings) that the engine reads with.
#include "enginecore/StdLib/Buffer.h"
#include "enginecore/StdLib/Guid.h"

#include <cstdint>

// A memory write stream and the block it fills (from MemAlloc, freed with the object).
class CEncodedBlock {
public:
    CEncodedBlock() = default;
    ~CEncodedBlock();
    CEncodedBlock(const CEncodedBlock&) = delete;
    CEncodedBlock& operator=(const CEncodedBlock&) = delete;

    // Opens the stream for writing with the extra mode bits (zlib level, text); the block grows by
    // nGrowStep bytes at a time. Null on failure.
    CSStream* Open(int nMode, int nGrowStep);
    // Ends the stream (finishing a zlib stream); true when every byte made it into the block.
    bool Finish();

    const uint8_t* GetData() const { return m_pData; }
    int GetSize() const { return m_nSize; }

private:
    uint8_t* m_pData = nullptr;
    int m_nSize = 0;
    CSBuffer m_stream;
};

// The bytes as one zlib stream at nLevel (1..9).
bool EncodeBytes(CEncodedBlock& block, const void* pData, int nSize, int nLevel);
// A data-file header alone, as its own finished zlib stream when nLevel is not 0. False when the
// header could not be written (a header with no name, id or GUID writes nothing).
bool EncodeDataHeader(CEncodedBlock& block, int nLevel, const char* szName, const SGuid* pGuid, int nId);
