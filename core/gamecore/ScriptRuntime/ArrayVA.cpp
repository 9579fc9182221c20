#include "gamecore/ScriptRuntime/ArrayVA.h"

#include "enginecore/Misc/ErrorReport.h"
#include "platform/x86/GuestArena.h"
#include "platform/x86/X86Emulator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool CSArrayVA::SetSize(int nNewSize, int nGrowBy)
{
    if (nGrowBy != -1)
        m_nGrowBy = nGrowBy;
    if (nNewSize < 0) {
        REPORT_ERROR("Negative code buffer size %d", nNewSize);
        return false;
    }
    Unseal();
    if (nNewSize == 0) {
        Release();
        return true;
    }
    if (nNewSize <= m_nCapacity) {
        if (nNewSize > m_nCount)
            std::memset(m_pData + m_nCount, 0, static_cast<size_t>(nNewSize - m_nCount));
        m_nCount = nNewSize;
        return true;
    }

    int64_t nNewCapacity = nNewSize;
    if (m_pData) {
        const int nStep = m_nGrowBy != 0 ? m_nGrowBy : std::clamp(m_nCount / 8, 4, 1024);
        nNewCapacity = std::max<int64_t>(static_cast<int64_t>(m_nCapacity) + nStep, nNewSize);
    }
    if (nNewCapacity > INT32_MAX) {
        REPORT_ERROR("Code buffer of %lld bytes is too large", static_cast<long long>(nNewCapacity));
        return false;
    }
    auto* pNew = static_cast<uint8_t*>(GuestArenaCodeAlloc(static_cast<size_t>(nNewCapacity)));
    if (!pNew) {
        REPORT_ERROR("No guest memory for %d bytes of script code", nNewSize);
        return false;
    }
    if (m_nCount > 0)
        std::memcpy(pNew, m_pData, static_cast<size_t>(m_nCount));
    GuestArenaFree(m_pData);
    m_pData = pNew;
    m_nCount = nNewSize;
    m_nCapacity = static_cast<int>(nNewCapacity);
    return true;
}

void CSArrayVA::Release()
{
    Unseal();
    GuestArenaFree(m_pData);
    m_pData = nullptr;
    m_nCount = m_nCapacity = 0;
}

bool CSArrayVA::Append(const void* pBytes, int nCount)
{
    const int64_t nNewSize = static_cast<int64_t>(m_nCount) + nCount;
    if (nCount < 0 || nNewSize > INT32_MAX) {
        REPORT_ERROR("Cannot append %d bytes to %d bytes of script code", nCount, m_nCount);
        return false;
    }
    const int nOld = m_nCount;
    if (nCount == 0 || !SetSize(static_cast<int>(nNewSize)))
        return nCount == 0;
    std::memcpy(m_pData + nOld, pBytes, static_cast<size_t>(nCount));
    return true;
}

bool CSArrayVA::Seal()
{
    Unseal();
    if (m_nCapacity == 0)
        return true;
    m_bSealed = CX86Emulator::Get().SealCode(GetAddress(), static_cast<uint32_t>(m_nCapacity));
    return m_bSealed;
}

void CSArrayVA::Unseal()
{
    if (m_bSealed)
        CX86Emulator::Get().UnsealCode(GetAddress(), static_cast<uint32_t>(m_nCapacity));
    m_bSealed = false;
}
