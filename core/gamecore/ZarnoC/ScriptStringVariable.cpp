/*
 * Decides whether a script word is the address of a narrow string variable that a native may write
 * to. The word must lie in the guest arena and hold the address of a body whose header and
 * terminator are consistent; otherwise the refusal is reported and null returned.
 */
#include "gamecore/ZarnoC/ScriptStringVariable.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringBody.h"
#include "platform/x86/GuestArena.h"

#include <cstring>

namespace {
const void* AtWord(uint32_t nWord)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(nWord));
}

bool InArena(uint32_t nWord, uint32_t nBytes)
{
    // The sum test rejects ranges that wrap: 0xFFFFFFFE plus 4 gives 2, which is not above the
    // start. Then the first and last byte must both be in the arena.
    return nWord != 0 && nWord + nBytes > nWord && GuestArenaContains(AtWord(nWord)) &&
           GuestArenaContains(AtWord(nWord + nBytes - 1));
}

bool IsNarrowStringBody(uint32_t nBodyAddress)
{
    if (!InArena(nBodyAddress, sizeof(SStringBody)))
        return false;
    SStringBody body;
    // Copied out because an arbitrary word need not be aligned for the header type.
    std::memcpy(&body, AtWord(nBodyAddress), sizeof(body));
    const bool bHeader = body.m_nKind <= STRING_BODY_ARENA && body.m_arrPad[0] == 0 && body.m_arrPad[1] == 0 &&
                         body.m_arrPad[2] == 0 && body.m_nRefCount > 0 && body.m_nLength >= 0 &&
                         body.m_nLength <= body.m_nCapacity;
    if (!bHeader)
        return false;
    // The characters follow the header, so a length of 5 puts the terminator 5 bytes past it. The
    // length is already known not to be negative, which makes the cast sound.
    const uint32_t nTerminator = nBodyAddress + sizeof(SStringBody) + static_cast<uint32_t>(body.m_nLength);
    return InArena(nTerminator, 1) && *static_cast<const char*>(AtWord(nTerminator)) == 0;
}
}  // namespace

CSStringA* GetScriptStringVariable(uint32_t nWord, int nNative)
{
    static_assert(sizeof(CSStringA) == sizeof(uint32_t), "a string variable is one word: its body's address");
    uint32_t nBody = 0;
    // A word outside the arena leaves nBody at 0, which the body check refuses, so both failures
    // share one report.
    if (InArena(nWord, sizeof(nBody)))
        std::memcpy(&nBody, AtWord(nWord), sizeof(nBody));
    if (!IsNarrowStringBody(nBody)) {
        REPORT_ERROR("Script native %d needs a string variable to write into; its argument is none", nNative);
        return nullptr;
    }
    return reinterpret_cast<CSStringA*>(static_cast<uintptr_t>(nWord));
}
