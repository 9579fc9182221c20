/*
 * Provides the contents of a key file as one contiguous block. Load borrows the stream's own
 * memory if it has any and otherwise reads everything into a heap copy; both ways end in Attach,
 * which records pointer and size. The destructor frees the copy and releases an owned stream, so
 * pointers from GetData must not be used after the image is gone.
 */
#include "enginecore/Parser/ParserImage.h"

#include "enginecore/Misc/MemAlloc.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <algorithm>

namespace {

// Upper bound of a copy of a stream that does not know its size.
constexpr int64_t MAX_STREAM_COPY = int64_t(1) << 30;
constexpr int64_t STREAM_CHUNK = 1 << 16;

} // namespace

CParserImage::~CParserImage()
{
    if (m_pCopy)
        ThreadFree(m_pCopy);
    if (m_pOwnedStream)
        m_pOwnedStream->Release();
}

void CParserImage::Attach(const uint8_t* pData, size_t nSize)
{
    m_pData = pData;
    // Null data forces size 0, so a size check alone keeps readers off a null pointer.
    m_nSize = pData ? nSize : 0;
}

bool CParserImage::Load(c_MX_FILE* pStream, bool bOwnsStream)
{
    // Ownership is taken before anything can fail, so an owned stream is released by the
    // destructor even when Load returns false.
    if (bOwnsStream)
        m_pOwnedStream = pStream;
    const int nSize = pStream->GetSize();
    if (const uint8_t* pData = pStream->GetData(); pData && nSize >= 0) {
        Attach(pData, static_cast<size_t>(nSize));
        return true;
    }
    // Read through the stream: its known size at once, else in growing steps up to the bound.
    pStream->Seek(0, c_MX_FILE::FILE_BEGIN);
    int64_t nCapacity = nSize > 0 ? nSize : STREAM_CHUNK;
    int64_t nUsed = 0;
    uint8_t* pCopy = static_cast<uint8_t*>(MEM_ALLOC(static_cast<int>(nCapacity)));
    while (pCopy) {
        if (nUsed == nCapacity) {
            // With a known size a full buffer means done. Otherwise the capacity doubles from
            // 65536 to 131072 and so on up to 2^30, where reading stops.
            if (nSize > 0 || nCapacity >= MAX_STREAM_COPY)
                break;
            const int64_t nGrown = std::min(nCapacity * 2, MAX_STREAM_COPY);
            uint8_t* pGrown = static_cast<uint8_t*>(MEM_REALLOC(pCopy, static_cast<int>(nGrown)));
            if (!pGrown)
                break;
            pCopy = pGrown;
            nCapacity = nGrown;
            continue;
        }
        const int nRead = pStream->Read(pCopy + nUsed, static_cast<int>(nCapacity - nUsed));
        if (nRead <= 0)
            break;
        nUsed += nRead;
    }
    if (!pCopy)
        return false;
    m_pCopy = pCopy;
    Attach(pCopy, static_cast<size_t>(nUsed));
    return true;
}
