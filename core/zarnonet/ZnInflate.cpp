/*
 * Inflates through a fixed 16 KiB buffer and tests the limit before each chunk is appended, so the
 * output never grows past nMaxLength.
 */
#include "zarnonet/ZnInflate.h"

#include <zlib.h>

bool ZnInflateBounded(const uint8_t* pData, size_t nSize, ZnBytes& out, uint32_t nMaxLength)
{
    out.clear();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(pData);
    stream.avail_in = static_cast<uInt>(nSize);
    uint8_t chunk[16384];
    int nResult = Z_OK;
    while (nResult == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        nResult = inflate(&stream, Z_NO_FLUSH);
        size_t nProduced = sizeof chunk - stream.avail_out;
        if (out.size() + nProduced > nMaxLength) {
            nResult = Z_BUF_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + nProduced);
        // No progress with input left means the stream is cut short.
        if (nResult == Z_OK && nProduced == 0 && stream.avail_in == 0)
            nResult = Z_BUF_ERROR;
    }
    // The break on an oversized stream also lands here, so zlib's state is released before the
    // refusal.
    inflateEnd(&stream);
    // Only a stream that reached its end marker counts; partial output is dropped.
    if (nResult != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}
