/*
 * Encodes data into a memory block through an engine write stream. A caller opens the block,
 * writes, and calls Finish before using the bytes, since closing the stream completes the zlib
 * data.
 */
#include "tools/lib/StreamEncode.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/DataFileHeader.h"

namespace {
// Growth of small blocks (headers, directories).
constexpr int SMALL_GROW_STEP = 4096;
}  // namespace

// The stream was attached to the addresses of m_pData and m_nSize, so it is closed before the
// block is freed.
CEncodedBlock::~CEncodedBlock()
{
    m_stream.Close();
    ThreadFree(m_pData);
}

CSStream* CEncodedBlock::Open(int nMode, int nGrowStep)
{
    if (!m_stream.Attach(&m_pData, &m_nSize, STREAM_WRITE | nMode, -1, nGrowStep))
        return nullptr;
    return &m_stream;
}

bool CEncodedBlock::Finish()
{
    return m_stream.Close() == 1;
}

bool EncodeBytes(CEncodedBlock& block, const void* pData, int nSize, int nLevel)
{
    // One growth step holds the whole result, even when deflate expands the bytes a little.
    CSStream* pStream = block.Open(StreamZlibLevel(nLevel), nSize + nSize / 256 + SMALL_GROW_STEP);
    if (!pStream)
        return false;
    pStream->Write(pData, nSize);
    return block.Finish();
}

bool EncodeDataHeader(CEncodedBlock& block, int nLevel, const char* szName, const SGuid* pGuid, int nId)
{
    CSStream* pStream = block.Open(StreamZlibLevel(nLevel), SMALL_GROW_STEP);
    if (!pStream)
        return false;
    const bool bWritten = WriteDataHeader(*pStream, szName, pGuid, nId) == 1;
    // Finish comes first so that the stream is ended even when the header was not written.
    return block.Finish() && bWritten;
}
