#pragma once
// The bytes of a key file as its readers see them: the memory image of a resource file, a copy read
// through it when it does not hold its contents as one block, or a block of the caller's.
#include <cstddef>
#include <cstdint>

class c_MX_FILE;

class CParserImage {
public:
    CParserImage() = default;
    ~CParserImage();
    CParserImage(const CParserImage&) = delete;
    CParserImage& operator=(const CParserImage&) = delete;

    // Takes the stream's contents from its start; with bOwnsStream the stream is released with the
    // image. False when no memory could be had.
    bool Load(c_MX_FILE* pStream, bool bOwnsStream);
    // Uses a block of the caller's that must outlive the image.
    void Attach(const uint8_t* pData, size_t nSize);

    const uint8_t* GetData() const { return m_pData; }
    uint64_t GetSize() const { return m_nSize; }

private:
    c_MX_FILE* m_pOwnedStream = nullptr;
    // Copy of a stream without a memory image (MemAlloc).
    uint8_t* m_pCopy = nullptr;
    const uint8_t* m_pData = nullptr;
    uint64_t m_nSize = 0;
};
