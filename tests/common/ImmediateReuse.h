#pragma once
// For tests of the allocator's exact reuse: while one lives, freed blocks come back at once, in the
// sanitizer build too (which otherwise holds them back to catch uses after free).
#include "enginecore/Misc/MemLeakCheck.h"

class CImmediateReuse {
public:
    CImmediateReuse() : m_bWasHolding(ThreadAllocHoldFreedBlocks(false)) {}
    ~CImmediateReuse() { ThreadAllocHoldFreedBlocks(m_bWasHolding); }
    CImmediateReuse(const CImmediateReuse&) = delete;
    CImmediateReuse& operator=(const CImmediateReuse&) = delete;

private:
    bool m_bWasHolding;
};
