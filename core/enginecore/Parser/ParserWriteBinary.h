#pragma once
// c_PARSER_WRITE_BINARY: writes a binary key file in one pass to a host file, patching each section's
// size when the section ends. Only the Put operations and the section operations are served.
#include "enginecore/Parser/Parser.h"

#include <cstdint>
#include <cstdio>

class c_PARSER_WRITE_BINARY : public c_PARSER {
public:
    // Creates (truncates) the host file, writes the magic and opens the root; test IsOpen.
    explicit c_PARSER_WRITE_BINARY(const char* szFileName);
    // Closes the root (and any section left open, after a report), then the file.
    ~c_PARSER_WRITE_BINARY() override;

    bool IsOpen() const { return m_pFile != nullptr; }

    int GetBool(const char* szKey, int32_t* pnValue, int bRequired) override;
    int GetInt(const char* szKey, int32_t* pnValue, int bRequired) override;
    int GetFloat(const char* szKey, float* pfValue, int bRequired) override;
    int GetString(const char* szKey, char* szBuffer, int nLength, int bRequired) override;
    int GetVector(const char* szKey, c_VECTOR* pValue, int bRequired) override;
    int GetMatrix(const char* szKey, c_MATRIX* pValue, int bRequired) override;
    int GetData(const char* szKey, void* pBuffer, int nCount, int bRequired) override;

    // A BOOL is stored as 1 for any non-zero value.
    int PutBool(const char* szKey, int32_t nValue) override;
    int PutInt(const char* szKey, int32_t nValue) override;
    int PutFloat(const char* szKey, float fValue) override;
    int PutString(const char* szKey, const char* szValue) override;
    int PutVector(const char* szKey, const c_VECTOR& value) override;
    int PutMatrix(const char* szKey, const c_MATRIX& value) override;
    // A count of 0 or less is reported and writes nothing.
    int PutData(const char* szKey, const void* pData, int nCount) override;

    // Always opens a section while fewer than PARSER_MAX_OPEN_SECTIONS are open; 1 when written.
    int BeginSection(int32_t nId) override;
    int EndSection() override;
    int HasSection(int32_t nId) override;
    int Reserved(int32_t nArgument) override;

    // Sections open at once, the root included.
    static constexpr int PARSER_MAX_OPEN_SECTIONS = 127;

private:
    struct SOpenSection {
        int32_t nId;
        int64_t nSizeFieldPos;
    };

    // Key record: marker, header, name, value.
    int PutKey(const char* szKey, uint8_t nCode, const void* pValue, uint32_t nValueSize);
    // Reports a short write; false then.
    bool WriteBytes(const void* pData, size_t nCount);
    void CloseSection();

    std::FILE* m_pFile = nullptr;
    SOpenSection m_arrSections[PARSER_MAX_OPEN_SECTIONS] = {};
    int m_nDepth = 0;
    // Sections refused beyond the limit; their EndSection calls are absorbed so the rest stays balanced.
    int m_nRefusedSections = 0;
};
