#pragma once
// Bounded zlib inflation of blocks from the other side: a stream that would grow past the limit, or
// that is damaged or cut short, is refused instead of filling memory.
#include "zarnonet/ZnConstants.h"
#include "zarnonet/ZnWire.h"

#include <cstdint>

// True with the inflated bytes; false when the data is not a complete zlib stream or inflates to more
// than nMaxLength bytes.
bool ZnInflateBounded(const uint8_t* pData, size_t nSize, ZnBytes& out, uint32_t nMaxLength = kZnMaxInflatedLength);
