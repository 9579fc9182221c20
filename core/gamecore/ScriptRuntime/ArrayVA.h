#pragma once
// The byte buffer that holds a script unit's machine code. Its storage is whole pages of the guest
// arena's code part, so every code byte has a 32-bit address that the script emulator maps at the same
// address. Script code runs a buffer only once it is sealed, and never writes it; the host writes it
// (reading, binding, replacement) only while it is unsealed, and every change unseals it. A buffer that
// cannot get its storage keeps what it had and says so: code never runs from anywhere else.
#include "enginecore/StdLib/Object.h"

#include <cstdint>

class CSArrayVA : public CSObject {
public:
    CSArrayVA() = default;
    ~CSArrayVA() override { Release(); }
    CSArrayVA(const CSArrayVA&) = delete;
    CSArrayVA& operator=(const CSArrayVA&) = delete;

    // Resizes to nNewSize bytes; nGrowBy other than -1 first becomes the growth step (0: an eighth of
    // the count, 4..1024). Grown bytes are zero; 0 frees the storage. False (reported, buffer unchanged)
    // when the arena cannot supply the storage or the size is negative.
    bool SetSize(int nNewSize, int nGrowBy = -1);
    // Frees the storage; the buffer is empty afterwards.
    void Release();
    // Appends nCount bytes; false (reported, buffer unchanged) when it cannot grow.
    bool Append(const void* pBytes, int nCount);
    // Lets script code run the bytes and no longer write them; false (reported) when the emulator refuses.
    bool Seal();
    bool IsSealed() const { return m_bSealed; }

    uint8_t* GetData() { return m_pData; }
    const uint8_t* GetData() const { return m_pData; }
    // The guest address of the first byte (0 when empty).
    uint32_t GetAddress() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_pData)); }
    int GetSize() const { return m_nCount; }
    // Bytes obtained from the arena.
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowBy() const { return m_nGrowBy; }
    void SetGrowBy(int nGrowBy) { m_nGrowBy = nGrowBy; }

private:
    // Takes the bytes away from script code before the host changes or frees them.
    void Unseal();

    uint8_t* m_pData = nullptr;
    int m_nCount = 0;
    int m_nCapacity = 0;
    int m_nGrowBy = 0;
    bool m_bSealed = false;
};
