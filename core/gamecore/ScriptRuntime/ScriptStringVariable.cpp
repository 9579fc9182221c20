#include "gamecore/ScriptRuntime/ScriptStringVariable.h"

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringBody.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Session/ParamFile.h"
#include "platform/x86/GuestArena.h"

#include <cstring>

namespace {
const void* AtStringWord(uint32_t nWord)
{
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(nWord));
}

uintptr_t ArenaEnd()
{
    return GuestArenaBase() + GuestArenaSize();
}

template <typename TChar> bool IsStringBody(uint32_t nBodyAddress)
{
    if (!IsGuestRange(nBodyAddress, sizeof(SStringBody)) || nBodyAddress % alignof(TChar) != 0)
        return false;
    SStringBody body;
    std::memcpy(&body, AtStringWord(nBodyAddress), sizeof(body));
    const bool bHeader = body.m_nKind <= STRING_BODY_ARENA && body.m_arrPad[0] == 0 && body.m_arrPad[1] == 0 &&
                         body.m_arrPad[2] == 0 && body.m_nRefCount > 0 && body.m_nLength >= 0 &&
                         body.m_nLength <= body.m_nCapacity;
    if (!bHeader)
        return false;
    const uint64_t nTerminator =
        nBodyAddress + sizeof(SStringBody) + static_cast<uint64_t>(body.m_nLength) * sizeof(TChar);
    if (nTerminator > UINT32_MAX || !IsGuestRange(static_cast<uint32_t>(nTerminator), sizeof(TChar)))
        return false;
    TChar chEnd;
    std::memcpy(&chEnd, AtStringWord(static_cast<uint32_t>(nTerminator)), sizeof(chEnd));
    return chEnd == 0;
}

template <typename TChar> const char* WidthName()
{
    return sizeof(TChar) == 1 ? "string" : "wide string";
}

// The body address a variable at nWord holds; false when nWord is no variable's address.
bool ReadVariable(uint32_t nWord, uint32_t& nBody)
{
    if (!IsGuestRange(nWord, sizeof(nBody)) || nWord % alignof(uint32_t) != 0)
        return false;
    std::memcpy(&nBody, AtStringWord(nWord), sizeof(nBody));
    return true;
}

// The variable at nWord when it holds a body, or (with bMayBeNull) nothing yet; null after a report.
template <typename TString, typename TChar> TString* StringVariable(uint32_t nWord, int nNative, bool bMayBeNull)
{
    static_assert(sizeof(TString) == sizeof(uint32_t), "a string variable is one word: its body's address");
    uint32_t nBody = 0;
    if (!ReadVariable(nWord, nBody) || (!(bMayBeNull && nBody == 0) && !IsStringBody<TChar>(nBody))) {
        REPORT_ERROR("Script native %d needs a %s variable; its argument is none", nNative, WidthName<TChar>());
        return nullptr;
    }
    return reinterpret_cast<TString*>(static_cast<uintptr_t>(nWord));
}

template <typename TChar> const TChar* ScriptText(uint32_t nWord, int nNative)
{
    if (nWord == 0)
        return nullptr;
    if (IsGuestRange(nWord, sizeof(TChar)) && nWord % alignof(TChar) == 0) {
        const auto* pText = static_cast<const TChar*>(AtStringWord(nWord));
        const size_t nMax = (ArenaEnd() - nWord) / sizeof(TChar);
        if constexpr (sizeof(TChar) == 1) {
            if (std::memchr(pText, 0, nMax))
                return pText;
        } else {
            for (size_t i = 0; i < nMax; ++i) {
                if (pText[i] == 0)
                    return pText;
            }
        }
    }
    REPORT_ERROR("Script native %d was handed a %s that is no text of the script's memory", nNative,
                 WidthName<TChar>());
    return nullptr;
}
}  // namespace

bool IsGuestRange(uint32_t nWord, uint32_t nBytes)
{
    return nWord != 0 && nBytes > 0 && nWord + nBytes > nWord && GuestArenaContains(AtStringWord(nWord)) &&
           GuestArenaContains(AtStringWord(nWord + nBytes - 1));
}

CSStringA* GetScriptStringVariable(uint32_t nWord, int nNative)
{
    return StringVariable<CSStringA, char>(nWord, nNative, false);
}

CSStringW* GetScriptStringVariableW(uint32_t nWord, int nNative)
{
    return StringVariable<CSStringW, char16_t>(nWord, nNative, false);
}

int32_t GetScriptStringLength(uint32_t nWord, int nNative)
{
    uint32_t nBody = 0;
    if (!ReadVariable(nWord, nBody) || !(IsStringBody<char>(nBody) || IsStringBody<char16_t>(nBody))) {
        REPORT_ERROR("Script native %d needs a string variable; its argument is none", nNative);
        return -1;
    }
    return StringBodyFromAddress(nBody)->m_nLength;
}

CSStringA* GetScriptStringSlot(uint32_t nWord, int nNative)
{
    return StringVariable<CSStringA, char>(nWord, nNative, true);
}

CSStringW* GetScriptStringSlotW(uint32_t nWord, int nNative)
{
    return StringVariable<CSStringW, char16_t>(nWord, nNative, true);
}

const char* GetScriptText(uint32_t nWord, int nNative)
{
    return ScriptText<char>(nWord, nNative);
}

const char16_t* GetScriptTextW(uint32_t nWord, int nNative)
{
    return ScriptText<char16_t>(nWord, nNative);
}

uint32_t GetScriptTemplateId(uint32_t nWord, int nNative)
{
    const char* szName = GetScriptText(nWord, nNative);
    uint32_t nId = 0;
    return szName && FindUpdateIdByName(szName, nId) ? nId : 0;
}
