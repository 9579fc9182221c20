#include "physiclib/Wraper/TerrainSoupFragment.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/TerrainSoupFile.h"
#include "platform/io/LittleEndian.h"

namespace {

// How often a record being destroyed looks whether its read has ended.
constexpr std::chrono::milliseconds FRAGMENT_READ_POLL{200};

// Reads nCount bytes at nOffset of the file; false when they are not all there. (Seek answers 0 or the
// new position, as the kind of file has it: the position is checked instead.)
bool ReadAt(c_MX_FILE& file, int nOffset, uint8_t* pDest, int nCount)
{
    file.Seek(nOffset, c_MX_FILE::FILE_BEGIN);
    return file.Tell() == nOffset && file.Read(pDest, nCount) == nCount;
}

class CFileScope {
public:
    explicit CFileScope(c_MX_FILE* pFile) : m_pFile(pFile) {}
    ~CFileScope()
    {
        if (m_pFile)
            m_pFile->Release();
    }
    c_MX_FILE* Get() const { return m_pFile; }

private:
    c_MX_FILE* m_pFile;
};

} // namespace

std::string GetTerrainFragmentName(const char* szLevel, int nCol, int nRow)
{
    char szSuffix[32];
    std::snprintf(szSuffix, sizeof(szSuffix), "_%02i%02i", nCol, nRow);
    return std::string(szLevel ? szLevel : "") + szSuffix;
}

CTerrainSoupFragment::CTerrainSoupFragment(int bImmediate, int nCol, int nRow, int nLevelSize, const char* szLevel,
                                           std::shared_ptr<const std::vector<uint8_t>> pDirectory)
    : m_bImmediate(bImmediate), m_nCol(nCol), m_nRow(nRow), m_nLevelSize(nLevelSize), m_strLevel(szLevel ? szLevel : ""),
      m_strName(GetTerrainFragmentName(szLevel, nCol, nRow)), m_strFile(GetPhxFileName(szLevel)),
      m_pSharedDirectory(std::move(pDirectory))
{
    LoadStep();
}

int RemoveTerrainFragmentNode(const std::string& strName)
{
    c_PHYSIC_WORLD* pWorld = GetMainPhysicsWorld();
    if (!pWorld)
        return 0;
    CPhysicsLockScope lock;
    auto* pNode = dynamic_cast<c_PHYSIC_OBJECT_STATIC*>(pWorld->FindNode(strName.c_str()));
    if (!pNode)
        return 0;
    pNode->Remove();
    return 1;
}

CTerrainSoupFragment::~CTerrainSoupFragment()
{
    RemoveTerrainFragmentNode(m_strName);
    // A read still under way on the loader thread writes into its request: it must end first.
    if (m_pRead)
        m_pRead->WaitUntilDone();
    delete m_pCooker;
}

std::shared_ptr<const std::vector<uint8_t>> CTerrainSoupFragment::GetDirectory() const
{
    return m_nState > STATE_DIRECTORY ? m_pDirectory : nullptr;
}

bool CTerrainSoupFragment::IsReadPending() const
{
    return m_pRead && !m_pRead->IsDone();
}

void CTerrainSoupFragment::LoadStep()
{
    if (m_nState == STATE_CREATED)
        RequestDirectory();
    if (m_nState == STATE_DIRECTORY && !IsReadPending())
        RequestData();
    if (m_nState == STATE_DATA && !IsReadPending())
        UnpackData();
}

void CTerrainSoupFragment::StartRead(int64_t nOffset, int nCount, bool bPartial)
{
    m_pRead = std::make_unique<CTerrainFragmentRead>(m_strFile, nOffset, nCount, bPartial);
    // A record loaded at once, or one without a loader thread, reads on this thread.
    if (m_bImmediate || !QueueAsyncTask(m_pRead.get()))
        m_pRead->Run();
}

// Takes the finished read's bytes; false (reported, the read dropped) when it failed.
bool CTerrainSoupFragment::TakeReadBytes(std::vector<uint8_t>& arrOut)
{
    const bool bOk = m_pRead->Succeeded();
    if (bOk)
        arrOut = m_pRead->TakeBytes();
    else
        REPORT_ERROR("PhysX: Cannot open phx file [%s] !", m_strFile.c_str());
    m_pRead.reset();
    return bOk;
}

void CTerrainSoupFragment::RequestDirectory()
{
    m_nState = STATE_DIRECTORY;
    if (m_pSharedDirectory) {
        m_pDirectory = m_pSharedDirectory;
        return;
    }
    // A short file leaves the rest of the block zero: the count check sees what is there.
    StartRead(0, PHX_DIRECTORY_BYTES, true);
}

void CTerrainSoupFragment::RequestData()
{
    if (m_pRead) {
        auto pBlock = std::make_shared<std::vector<uint8_t>>();
        if (!TakeReadBytes(*pBlock)) {
            // Not loading: the next request tries the file again.
            m_nState = STATE_CREATED;
            return;
        }
        pBlock->resize(PHX_DIRECTORY_BYTES, 0);
        m_pDirectory = std::move(pBlock);
    }
    const std::vector<uint8_t>& arrDirectory = *m_pDirectory;
    const uint32_t nCount = LoadLE32(&arrDirectory[4]);
    const int nEntry = GetPhxEntryIndex(m_nCol, m_nRow, m_nLevelSize);
    if (std::memcmp(arrDirectory.data(), "PHYX", PHX_MAGIC_SIZE) != 0 || nCount > PHX_MAX_ENTRIES ||
        uint32_t(nEntry) >= nCount) {
        REPORT_ERROR("PhysX: not a valid physX collision file!!!\n Frags: %i", int(nCount));
        m_nState = STATE_DAMAGED;
        return;
    }
    const uint8_t* pEntry = &arrDirectory[8 + size_t(nEntry) * PHX_ENTRY_SIZE];
    const auto nOffset = int32_t(LoadLE32(pEntry + 4));
    const auto nCompressed = int32_t(LoadLE32(pEntry + 8));
    m_nUnpackedSize = int32_t(LoadLE32(pEntry + 12));
    if (m_nUnpackedSize > PHX_MAX_UNPACKED || nCompressed > PHX_MAX_COMPRESSED || m_nUnpackedSize <= 0 ||
        nCompressed <= 0 || nOffset < 0) {
        REPORT_ERROR("PhysX: Bad Size Values: %i / %i", m_nUnpackedSize, nCompressed);
        m_nState = STATE_DAMAGED;
        return;
    }
    m_nState = STATE_DATA;
    StartRead(8 + int64_t(nCount) * PHX_ENTRY_SIZE + nOffset, nCompressed, false);
}

void CTerrainSoupFragment::UnpackData()
{
    std::vector<uint8_t> arrPacked;
    // A fragment whose bytes cannot be had goes back to its directory's state: it is read again at the
    // next request. Bytes that do not unpack to the size the directory gives are damaged for good.
    if (!TakeReadBytes(arrPacked)) {
        m_nState = STATE_DIRECTORY;
        return;
    }
    m_arrUnpacked.resize(size_t(m_nUnpackedSize));
    uLongf nOut = uLongf(m_nUnpackedSize);
    if (uncompress(m_arrUnpacked.data(), &nOut, arrPacked.data(), uLong(arrPacked.size())) != Z_OK ||
        nOut != uLongf(m_nUnpackedSize)) {
        REPORT_ERROR("PhysX: fragment %s of [%s] does not unpack", m_strName.c_str(), m_strFile.c_str());
        m_arrUnpacked.clear();
        m_nState = STATE_DAMAGED;
        return;
    }
    m_nState = STATE_LOADED;
}

// ---- reads on the loader thread ----

CTerrainFragmentRead::CTerrainFragmentRead(std::string strFile, int64_t nOffset, int nCount, bool bPartial)
    : m_strFile(std::move(strFile)), m_nOffset(nOffset), m_nCount(nCount), m_bPartial(bPartial)
{
}

void CTerrainFragmentRead::Run()
{
    std::vector<uint8_t> arrBytes;
    const bool bOk = ReadFileBytes(arrBytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrBytes = std::move(arrBytes);
    m_bOk = bOk;
    m_bDone = true;
    m_done.notify_all();
}

bool CTerrainFragmentRead::ReadFileBytes(std::vector<uint8_t>& arrOut) const
{
    CFileScope file(OpenResourceFile(m_strFile.c_str(), false, true));
    if (!file.Get())
        return false;
    const int64_t nSize = file.Get()->GetSize();
    int64_t nCount = m_nCount;
    if (m_nOffset + nCount > nSize) {
        if (!m_bPartial)
            return false;
        nCount = std::max<int64_t>(0, nSize - m_nOffset);
    }
    arrOut.resize(size_t(nCount));
    return nCount == 0 || ReadAt(*file.Get(), int(m_nOffset), arrOut.data(), int(nCount));
}

bool CTerrainFragmentRead::IsDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bDone;
}

bool CTerrainFragmentRead::Succeeded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bDone && m_bOk;
}

std::vector<uint8_t> CTerrainFragmentRead::TakeBytes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_arrBytes);
}

void CTerrainFragmentRead::WaitUntilDone()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bDone)
        m_done.wait_for(lock, FRAGMENT_READ_POLL);
}

c_CONCAVE_COOKER* CTerrainSoupFragment::GetCooker()
{
    if (!m_pCooker && m_nState == STATE_LOADED) {
        CPhysicsLockScope lock;
        m_pCooker = CreateConcaveCookerFromData(m_arrUnpacked.data(), int(m_arrUnpacked.size()));
    }
    return m_pCooker;
}
