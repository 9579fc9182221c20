#include "physiclib/Wraper/TerrainSoupFragment.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "physiclib/Wraper/ConcaveCooker.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicWorld.h"
#include "physiclib/Wraper/TerrainSoupFile.h"
#include "platform/io/LittleEndian.h"

namespace {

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
      m_pDirectory(std::move(pDirectory))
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
    delete m_pCooker;
}

std::shared_ptr<const std::vector<uint8_t>> CTerrainSoupFragment::GetDirectory() const
{
    return m_nState > STATE_DIRECTORY ? m_pDirectory : nullptr;
}

void CTerrainSoupFragment::LoadStep()
{
    if (m_nState == STATE_CREATED && ReadDirectory())
        m_nState = STATE_DIRECTORY;
    if (m_nState == STATE_DIRECTORY && ReadData())
        m_nState = STATE_LOADED;
}

bool CTerrainSoupFragment::ReadDirectory()
{
    if (m_pDirectory)
        return true;
    CFileScope file(OpenResourceFile(m_strFile.c_str(), false, true));
    if (!file.Get()) {
        REPORT_ERROR("PhysX: Cannot open phx file [%s] !", m_strFile.c_str());
        return false;
    }
    // A short file leaves the rest of the block zero: the count check below sees what is there.
    auto pBlock = std::make_shared<std::vector<uint8_t>>(PHX_DIRECTORY_BYTES, 0);
    const int nSize = file.Get()->GetSize();
    const int nRead = nSize < PHX_DIRECTORY_BYTES ? nSize : PHX_DIRECTORY_BYTES;
    if (nRead < 0 || !ReadAt(*file.Get(), 0, pBlock->data(), nRead)) {
        REPORT_ERROR("PhysX: Cannot open phx file [%s] !", m_strFile.c_str());
        return false;
    }
    m_pDirectory = std::move(pBlock);
    return true;
}

bool CTerrainSoupFragment::ReadData()
{
    const std::vector<uint8_t>& arrDirectory = *m_pDirectory;
    const uint32_t nCount = LoadLE32(&arrDirectory[4]);
    if (std::memcmp(arrDirectory.data(), "PHYX", PHX_MAGIC_SIZE) != 0 || nCount > PHX_MAX_ENTRIES) {
        REPORT_ERROR("PhysX: not a valid physX collision file!!!\n Frags: %i", int(nCount));
        return false;
    }
    const int nEntry = GetPhxEntryIndex(m_nCol, m_nRow, m_nLevelSize);
    if (uint32_t(nEntry) >= nCount) {
        REPORT_ERROR("PhysX: not a valid physX collision file!!!\n Frags: %i", int(nCount));
        return false;
    }
    const uint8_t* pEntry = &arrDirectory[8 + size_t(nEntry) * PHX_ENTRY_SIZE];
    const auto nOffset = int32_t(LoadLE32(pEntry + 4));
    const auto nCompressed = int32_t(LoadLE32(pEntry + 8));
    const auto nUnpacked = int32_t(LoadLE32(pEntry + 12));
    if (nUnpacked > PHX_MAX_UNPACKED || nCompressed > PHX_MAX_COMPRESSED || nUnpacked <= 0 || nCompressed <= 0 ||
        nOffset < 0) {
        REPORT_ERROR("PhysX: Bad Size Values: %i / %i", nUnpacked, nCompressed);
        return false;
    }
    CFileScope file(OpenResourceFile(m_strFile.c_str(), false, true));
    std::vector<uint8_t> arrPacked(static_cast<size_t>(nCompressed));
    const int64_t nStart = 8 + int64_t(nCount) * PHX_ENTRY_SIZE + nOffset;
    if (!file.Get() || nStart + nCompressed > file.Get()->GetSize() ||
        !ReadAt(*file.Get(), int(nStart), arrPacked.data(), nCompressed)) {
        REPORT_ERROR("PhysX: Cannot open phx file [%s] !", m_strFile.c_str());
        return false;
    }
    m_arrUnpacked.resize(size_t(nUnpacked));
    uLongf nOut = uLongf(nUnpacked);
    if (uncompress(m_arrUnpacked.data(), &nOut, arrPacked.data(), uLong(nCompressed)) != Z_OK ||
        nOut != uLongf(nUnpacked)) {
        REPORT_ERROR("PhysX: fragment %s of [%s] does not unpack", m_strName.c_str(), m_strFile.c_str());
        m_arrUnpacked.clear();
        return false;
    }
    return true;
}

c_CONCAVE_COOKER* CTerrainSoupFragment::GetCooker()
{
    if (!m_pCooker && m_nState == STATE_LOADED) {
        CPhysicsLockScope lock;
        m_pCooker = CreateConcaveCookerFromData(m_arrUnpacked.data(), int(m_arrUnpacked.size()));
    }
    return m_pCooker;
}
