// Built-in shaders: shader files, shaders from texts, and the text builder with its two caches that
// turn equal texts into one shared shader and survive device resets.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Opens and reads a shader file; empty with a report when it cannot be read.
bool ReadShaderFile(const char* szPath, std::string& strText, const char* szKind)
{
    c_MX_FILE* pFile = OpenResourceFile(szPath, false, true);
    if (!pFile) {
        REPORT_ERROR("Cannot assemble %s shader from file [%s] (cannot open file) !", szKind, szPath);
        return false;
    }
    // From here on the file is open, so each way out has to release it first.
    const int nSize = pFile->GetSize();
    if (nSize <= 0) {
        pFile->Release();
        REPORT_ERROR(nullptr);
        return false;
    }
    strText.resize(size_t(nSize));
    // The text is cut to the bytes really read: a 300-byte file that delivers 280 leaves 280
    // characters. A negative result counts as 0, because a negative length would turn into a huge
    // size.
    strText.resize(size_t(std::max(pFile->Read(strText.data(), nSize), 0)));
    pFile->Release();
    return true;
}

// Assembles and creates a shader; szPath names the file it came from, null for a text.
CGfxShader* CreateShader(CGfxDevice* pDevice, const std::string& strText, bool bPixel, const char* szPath)
{
    const char* szKind = bPixel ? "pixel" : "vertex";
    CGfxShader* pShader = nullptr;
    // A missing device is treated as a failed creation, so callers need no check of their own and
    // get null with a report.
    const GfxResult nResult = !pDevice ? GFXERR_NOTAVAILABLE
                              : bPixel ? pDevice->CreatePixelShader(strText, &pShader)
                                       : pDevice->CreateVertexShader(strText, &pShader);
    if (nResult == GFX_OK)
        return pShader;
    // An invalid-call result is reported as an assembly failure, and any other failure as one of
    // creation.
    const char* szStep = nResult == GFXERR_INVALIDCALL ? "assemble" : "create";
    if (szPath)
        REPORT_ERROR("Cannot %s %s shader from file [%s] !", szStep, szKind, szPath);
    else
        REPORT_ERROR("Cannot %s %s shader from string !", szStep, szKind);
    return nullptr;
}

} // namespace

// Each call reads the file and creates a new shader. The result does not enter the text caches, so
// the lost-device and reset methods below do not handle it.
CGfxShader* c_D3DINTERFACE::LoadPixelShader(const char* szName)
{
    CCriticalSectionLock lock(m_csInterface);
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, szName, DATA_PIXEL_SHADERS, szPath);
    std::string strText;
    if (!ReadShaderFile(szPath, strText, "pixel"))
        return nullptr;
    return CreateShader(m_pDevice, strText, true, szPath);
}

CGfxShader* c_D3DINTERFACE::LoadVertexShader(const char* szName)
{
    // The lock spans path building, reading and creation, so loads by other threads holding the
    // same lock run one after another.
    CCriticalSectionLock lock(m_csInterface);
    char szPath[DATA_PATH_MAX] = {};
    BuildDataPath(nullptr, szName, DATA_VERTEX_SHADERS, szPath);
    std::string strText;
    if (!ReadShaderFile(szPath, strText, "vertex"))
        return nullptr;
    return CreateShader(m_pDevice, strText, false, szPath);
}

// Creates a shader without looking in the cache; EndShaderText calls it for texts it has not met.
// Null text is treated as empty.
CGfxShader* c_D3DINTERFACE::CreatePixelShaderFromText(const char* szText)
{
    return CreateShader(m_pDevice, szText ? szText : "", true, nullptr);
}

CGfxShader* c_D3DINTERFACE::CreateVertexShaderFromText(const char* szText)
{
    return CreateShader(m_pDevice, szText ? szText : "", false, nullptr);
}

// Takes the one text buffer for the calling thread and must be paired with an End call. A second
// Begin on the same thread before that End would wait forever.
void c_D3DINTERFACE::BeginShaderText()
{
    int nExpected = 0;
    while (!m_bShaderTextBusy.compare_exchange_strong(nExpected, 1)) {
        // A failed exchange writes the current value, 1, into nExpected. Without this reset the
        // next try would succeed against a buffer still in use.
        nExpected = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The zero fill also supplies the terminator, as AddShaderLine appends characters without one.
    std::memset(m_szShaderText, 0, sizeof(m_szShaderText));
    m_nShaderTextLen = 0;
}

void c_D3DINTERFACE::AddShaderLine(const char* szLine)
{
    if (m_bShaderTextBusy.load() != 1)
        REPORT_ERROR(nullptr);
    // The line break separates instructions for the assembler. It is part of the cache key too, so
    // "ps_2_0" takes 8 characters.
    const std::string strLine = std::string(szLine ? szLine : "") + " \n";
    for (char c : strLine) {
        // At the limit the rest of the line is dropped, and the part that already fitted stays in
        // the buffer.
        if (m_nShaderTextLen >= SHADER_TEXT_LIMIT) {
            REPORT_ERROR(nullptr);
            return;
        }
        m_szShaderText[m_nShaderTextLen++] = c;
    }
}

// Finishes the text and frees the buffer on both ways out. The returned shader carries just the
// cache's reference, so callers must not release it.
CGfxShader* c_D3DINTERFACE::EndShaderText(std::vector<SShaderCacheRecord*>& arrCache, bool bPixel)
{
    if (m_bShaderTextBusy.load() != 1)
        REPORT_ERROR(nullptr);
    if (m_nShaderTextLen == 0) {
        REPORT_ERROR("Empty code !");
        m_bShaderTextBusy.exchange(0);
        return nullptr;
    }
    CGfxShader* pShader = nullptr;
    // A found record may hold a null shader, so the pointer alone cannot tell whether the text is
    // known.
    bool bFound = false;
    for (SShaderCacheRecord* pRecord : arrCache) {
        if (pRecord->strText == m_szShaderText) {
            pShader = pRecord->pShader;
            bFound = true;
            break;
        }
    }
    if (!bFound) {
        auto* pRecord = new SShaderCacheRecord{nullptr, m_szShaderText};
        pRecord->pShader = bPixel ? CreatePixelShaderFromText(m_szShaderText) : CreateVertexShaderFromText(m_szShaderText);
        // A failed shader is recorded as well, so a bad text is not assembled and reported again
        // on each draw.
        arrCache.push_back(pRecord);
        pShader = pRecord->pShader;
    }
    // The buffer is freed only after the search and insertion, because holding it is also what
    // keeps two builders from changing the cache together.
    m_bShaderTextBusy.exchange(0);
    return pShader;
}

CGfxShader* c_D3DINTERFACE::EndPixelShaderText()
{
    return EndShaderText(m_arrPixelShaderCache, true);
}

CGfxShader* c_D3DINTERFACE::EndVertexShaderText()
{
    return EndShaderText(m_arrVertexShaderCache, false);
}

// Releases the shaders but keeps their texts, from which ShaderCachesOnResetDevice rebuilds them.
// Pointers handed out earlier are no longer valid afterwards, so users must ask again by text.
void c_D3DINTERFACE::ShaderCachesOnLostDevice()
{
    for (auto* pCache : {&m_arrVertexShaderCache, &m_arrPixelShaderCache})
        for (SShaderCacheRecord* pRecord : *pCache)
            if (pRecord->pShader) {
                pRecord->pShader->Release();
                pRecord->pShader = nullptr;
            }
}

void c_D3DINTERFACE::ShaderCachesOnResetDevice()
{
    for (auto* pCache : {&m_arrVertexShaderCache, &m_arrPixelShaderCache}) {
        for (SShaderCacheRecord* pRecord : *pCache) {
            // A shader still present here means the lost-device step was not run for it. It is
            // reported and released so that replacing the pointer does not leak it.
            if (pRecord->pShader) {
                REPORT_ERROR(nullptr);
                pRecord->pShader->Release();
            }
            // Texts that failed before get another attempt here, since their records were kept
            // with a null shader.
            pRecord->pShader = pCache == &m_arrPixelShaderCache ? CreatePixelShaderFromText(pRecord->strText.c_str())
                                                                : CreateVertexShaderFromText(pRecord->strText.c_str());
        }
    }
}

void c_D3DINTERFACE::ReleaseShaderCaches()
{
    // The shaders go first, while the records still hold the pointers to them; then the records,
    // allocated in EndShaderText, are deleted.
    ShaderCachesOnLostDevice();
    for (auto* pCache : {&m_arrVertexShaderCache, &m_arrPixelShaderCache}) {
        for (SShaderCacheRecord* pRecord : *pCache)
            delete pRecord;
        pCache->clear();
    }
}
