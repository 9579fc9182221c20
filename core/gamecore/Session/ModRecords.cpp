/*
 * Lists the mounted mod archives with their identities for a save, and reads past such a list on
 * loading. Writing collects the list afresh, so callers prepare nothing.
 */
#include "gamecore/Session/ModRecords.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Archive.h"

namespace {

// Length of the "Mods\" prefix cut from the names found.
constexpr int MODS_PREFIX_LENGTH = 5;

} // namespace

bool CModSaveInfo::Read(CSStream& stream)
{
    // A short read of the identity counts as failure.
    return m_strName.Read(stream) && stream.Read(&m_identity, sizeof(m_identity)) == sizeof(m_identity);
}

bool CModSaveInfo::Write(CSStream& stream) const
{
    m_strName.Write(stream);
    stream.Write(&m_identity, sizeof(m_identity));
    return stream.IsOk();
}

bool GetRegisteredFileGuid(const char* szName, SGuid& guidOut)
{
    // Cleared first, so a failed lookup leaves zeros.
    guidOut = SGuid{};
    CFileManager::CWDEntry entry;
    CFileManager::CWDInfo source;
    if (!CFileManager::FindEntry(szName, entry) || !CFileManager::GetSourceRow(entry.m_nSource, source) ||
        !entry.GetGuid())
        return false;
    guidOut = *entry.GetGuid();
    return true;
}

bool GetProgramFileGuid(SGuid& guidOut)
{
    return GetRegisteredFileGuid("Quellmoor.exe", guidOut);
}

void CollectModSaveInfos(CModSaveInfoArray& arrMods)
{
    arrMods.SetSize(0);
    CSStringA strName;
    const int nSearch = CFileManager::FindFirst("Mods\\*.wd", strName);
    if (nSearch < 0)
        return;
    // FindFirst has already delivered a name, so the body runs before FindNext is asked.
    do {
        CModSaveInfo info;
        info.m_strName = strName.MidToEnd(MODS_PREFIX_LENGTH);
        // The lookup needs the full name, "Mods\Forest.wd", while the record keeps "Forest.wd". A
        // failed lookup still lists the mod, with a zero identity.
        GetRegisteredFileGuid(strName, info.m_identity);
        arrMods.Add(info);
    } while (CFileManager::FindNext(nSearch, strName) == 0);
    CFileManager::FindClose(nSearch);
}

void WriteModSaveInfos(CSArchive& archive)
{
    CModSaveInfoArray arrMods;
    CollectModSaveInfos(arrMods);
    arrMods.Store(archive);
}

bool SkipModSaveInfos(CSArchive& archive)
{
    // Older saves hold no list, so nothing may be read from them here.
    if (!IsArchiveVersionAtLeast(archive, SAVE_VERSION_MOD_LIST))
        return true;
    CModSaveInfoArray arrMods;
    arrMods.Load(archive);
    return archive.IsOk();
}
