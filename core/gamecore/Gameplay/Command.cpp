/*
 * Keeps command objects in a fixed pool and moves them to and from saves. Store and Load must
 * agree on the field order: count, type, parameters, two ids, target, text, data. Load also takes
 * older layouts through version tests, and marks the archive failed on an invalid type or a
 * refused data size.
 */
#include "gamecore/Gameplay/Command.h"

#include <cstring>

#include "3dengineex/Entity/FastContainer.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Gameplay/ClassIds.h"

namespace {

// 256 blocks of 256 commands; the pool's scan stops at its table and refuses beyond it.
CFastContainer<CCommand, 256, 256>& CommandPool()
{
    // Never deleted, so a command freed during program exit still finds its pool.
    static auto* s_pPool = new CFastContainer<CCommand, 256, 256>();
    return *s_pPool;
}

} // namespace

REGISTER_STOREABLE_CLASS(CCommand, CLASS_ID_COMMAND);

// As this operator is noexcept, a null from the pool makes the new expression yield null without
// running the constructor; callers must test for it.
void* CCommand::operator new(size_t /*nSize*/) noexcept
{
    return CommandPool().Alloc();
}

void CCommand::operator delete(void* pSlot) noexcept
{
    CommandPool().Free(pSlot);
}

int GetCommandPoolBlockCount()
{
    return CommandPool().GetBlockCount();
}

int GetCommandPoolFreeCount(int nBlock)
{
    return CommandPool().GetFreeCount(nBlock);
}

unsigned CCommand::GetClassId() const
{
    return CLASS_ID_COMMAND;
}

void CCommand::SetPlace(int32_t nX, int32_t nY, int32_t nZ)
{
    m_anParams[COMMAND_PARAM_X] = nX;
    m_anParams[COMMAND_PARAM_Y] = nY;
    m_anParams[COMMAND_PARAM_Z] = nZ;
}

void CCommand::SetData(const void* pData, int nSize)
{
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    // The bytes are copied. Null data or a size of 0 or less leaves an empty block.
    m_arrData.assign(pBytes, pBytes + (pData && nSize > 0 ? nSize : 0));
}

void CCommand::Store(CSArchive& archive)
{
    archive.WriteI32(GetRefCount());
    archive.WriteI32(m_nType);
    // EXTRA must stay directly after VALUE: it ends this loop, while Load reads up to VALUE and
    // then takes EXTRA separately.
    for (int i = COMMAND_PARAM_NUMBER; i <= COMMAND_PARAM_EXTRA; ++i)
        archive.WriteI32(m_anParams[i]);
    WriteUpdateIdAsName(static_cast<uint32_t>(m_anParams[COMMAND_PARAM_PARAMS_ID]), archive);
    WriteUpdateIdAsName(static_cast<uint32_t>(m_anParams[COMMAND_PARAM_PARAMS_ID2]), archive);
    archive.WriteObjectRef(m_pTarget.Get());
    m_strText.Write(archive);
    archive.WriteI32(static_cast<int32_t>(m_arrData.size()));
    if (!m_arrData.empty())
        archive.Write(m_arrData.data(), static_cast<int>(m_arrData.size()));
}

void CCommand::Load(CSArchive& archive)
{
    int32_t nStoredCount = 0;
    // Read only to move past it; the loaded object keeps its own reference count.
    archive.ReadI32(nStoredCount);
    archive.ReadI32(m_nType);
    if (!IsValidCommandType(m_nType)) {
        REPORT_ERROR("Stored command has type %d, outside 0..%d", m_nType, COMMAND_TYPE_COUNT - 1);
        m_nType = 0;
        archive.MarkFailed();
        return;
    }
    for (int i = COMMAND_PARAM_NUMBER; i <= COMMAND_PARAM_VALUE; ++i)
        archive.ReadI32(m_anParams[i]);
    if (IsArchiveVersionAtLeast(archive, COMMAND_VERSION_EXTRA)) {
        archive.ReadI32(m_anParams[COMMAND_PARAM_EXTRA]);
    } else {
        // A save from before EXTRA still holds a NUMBER, which was read above to keep the position
        // and is now discarded.
        m_anParams[COMMAND_PARAM_EXTRA] = 0;
        m_anParams[COMMAND_PARAM_NUMBER] = 0;
    }
    for (int nParam : {COMMAND_PARAM_PARAMS_ID, COMMAND_PARAM_PARAMS_ID2}) {
        uint32_t nId = 0;
        ReadUpdateIdByName(archive, nId);
        m_anParams[nParam] = static_cast<int32_t>(nId);
    }
    m_pTarget.Release();
    LoadElement(archive, m_pTarget);
    // The data block follows the text, so it can be read only if the text was.
    if (LoadText(archive))
        LoadData(archive);
}

bool CCommand::LoadText(CSArchive& archive)
{
    if (IsArchiveVersionAtLeast(archive, COMMAND_VERSION_WIDE_TEXT))
        return m_strText.Read(archive);
    // Older saves kept the text in the ANSI code page; an empty one leaves the text as it was.
    CSStringA strNarrow;
    if (!strNarrow.Read(archive))
        return false;
    if (!strNarrow.IsEmpty())
        m_strText.AssignAnsi(strNarrow.GetText());
    return true;
}

bool CCommand::LoadData(CSArchive& archive)
{
    int32_t nSize = 0;
    if (!archive.ReadI32(nSize))
        return false;
    // Clearing comes first, so that an empty stored block replaces the old bytes.
    m_arrData.clear();
    if (nSize <= 0)
        return true;
    // The size comes from the save, so it is checked before memory is reserved for it.
    if (!CheckStoredCount(archive, nSize, 1, 1, "command data block")) {
        archive.MarkFailed();
        return false;
    }
    m_arrData.resize(static_cast<size_t>(nSize));
    return ArchiveRead(archive, m_arrData.data(), nSize);
}
