#include "gamecore/ScriptRuntime/ZarnoCUnitFile.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/StdLib/Archive.h"
#include "gamecore/ScriptRuntime/ZCAsmGen.h"

#include <memory>

namespace {
// An archive over the file registered for the GUID; null (quiet) when there is none or it cannot be read.
std::unique_ptr<CSArchive> OpenUnitFile(const SGuid& guid)
{
    const CSStringA strName = CFileManager::FindNameByGuid(guid);
    if (strName.IsEmpty())
        return nullptr;
    // The archive takes over the file, and deletes it at once when it is not open and good.
    auto pArchive = std::make_unique<CSArchiveOnStream>(new CSWDFile(strName, STREAM_READ));
    if (!pArchive->IsOk())
        return nullptr;
    return pArchive;
}
}  // namespace

SGuid GetFileGuid(const char* szName)
{
    CFileManager::CWDEntry entry;
    CFileManager::CWDInfo source;
    if (!CFileManager::FindEntry(szName ? szName : "", entry) || !entry.GetGuid() ||
        !CFileManager::GetSourceRow(entry.m_nSource, source) || source.m_strPath.IsEmpty())
        return SGuid{};
    return *entry.GetGuid();
}

int ReadCompiledScriptFile(CZCAsmGen& unit, const SGuid& guid)
{
    const std::unique_ptr<CSArchive> pArchive = OpenUnitFile(guid);
    return pArchive ? unit.Read(*pArchive) : 0;
}

int CheckCompiledScriptHeader(const SGuid& guid)
{
    const std::unique_ptr<CSArchive> pArchive = OpenUnitFile(guid);
    return pArchive && CZCAsmGen::ReadHeader(*pArchive) ? 1 : 0;
}

int IsCompiledScriptValid(const char* szName)
{
    return CheckCompiledScriptHeader(GetFileGuid(szName));
}
