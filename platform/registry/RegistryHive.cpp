/*
 * Holds a tree of settings in memory and mirrors it to one text file. Load and LoadText feed lines
 * through ParseHiveLine into m_mapKeys, where lookups use a folded, normalised path, so case and
 * stray backslashes make no difference. A change edits the map first and then goes through
 * SaveLocked, which decides from the load and deferral flags whether the whole text is written
 * out. m_mutex is not recursive: the private helpers that use the map expect it to be held already
 * and must not call the public functions that lock it.
 */
#include "platform/registry/RegistryHive.h"

#include "platform/io/AtomicFile.h"
#include "platform/registry/RegistryHiveText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// Loading treats these # lines as blank, so they don't pile up over repeated saves, but comments
// added by hand are not carried over either.
constexpr char FILE_HEADER[] =
    "# Quellmoor settings. Under each [key] one value per line: \"name\" type data, where type is\n"
    "# dword (a number), string (quoted text, \\xNN escapes) or binary (hex pairs).\n";

bool HasControlCharacters(std::string_view text)
{
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters.
    for (char c : text)
        if ((unsigned char)c < 0x20)
            return true;
    return false;
}

// Reads a whole file; false with errno set when it cannot be opened or read.
bool ReadWholeFile(const std::string& strFile, std::string& strText)
{
    FILE* pFile = fopen(strFile.c_str(), "rb");
    if (!pFile)
        return false;
    strText.clear();
    char buffer[16384];
    size_t nRead;
    while ((nRead = fread(buffer, 1, sizeof(buffer), pFile)) > 0)
        strText.append(buffer, nRead);
    bool bOk = !ferror(pFile);
    // fclose may change errno, and Load needs the reason for the read failure.
    int nError = errno;
    fclose(pFile);
    errno = nError;
    return bOk;
}

} // namespace

std::string CRegistryHive::Fold(std::string_view text)
{
    std::string strFolded(text);
    for (char& c : strFolded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return strFolded;
}

bool CRegistryHive::IsValidKeyPath(std::string_view strPath)
{
    if (strPath.empty() || HasControlCharacters(strPath))
        return false;
    size_t nDepth = 0;
    size_t nBegin = 0;
    while (nBegin <= strPath.size()) {
        size_t nEnd = strPath.find('\\', nBegin);
        if (nEnd == std::string_view::npos)
            nEnd = strPath.size();
        if (nEnd - nBegin > REGISTRY_MAX_NAME_LENGTH || ++nDepth > REGISTRY_MAX_KEY_DEPTH)
            return false;
        nBegin = nEnd + 1;
    }
    return true;
}

// "\A\\B\" becomes "A\B". A path made of backslashes alone becomes empty, which IsValidKeyPath
// then refuses.
std::string CRegistryHive::NormalisePath(std::string_view strPath)
{
    std::string strCanonical;
    size_t nBegin = 0;
    while (nBegin <= strPath.size()) {
        size_t nEnd = strPath.find('\\', nBegin);
        if (nEnd == std::string_view::npos)
            nEnd = strPath.size();
        if (nEnd > nBegin) {
            if (!strCanonical.empty())
                strCanonical += '\\';
            strCanonical.append(strPath.substr(nBegin, nEnd - nBegin));
        }
        nBegin = nEnd + 1;
    }
    return strCanonical;
}

bool CRegistryHive::Load(const std::string& strFile)
{
    // The file is read before the lock is taken, so other threads can go on using the old contents
    // meanwhile.
    std::string strText;
    bool bRead = ReadWholeFile(strFile, strText);
    int nError = errno;

    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapKeys.clear();
    m_strFile = strFile;
    m_bFileDamaged = false;
    // The pending change is gone with the old map. m_nSaveDeferrals is kept, because a deferral
    // still open across the load has its EndDeferredSaves yet to come.
    m_bSavePending = false;
    // A missing file is no failure: the hive starts empty and the first save creates the file.
    // After other errors a save could destroy settings still on disk.
    m_bLoadFailed = !bRead && nError != ENOENT;
    if (m_bLoadFailed) {
        ReportRegistryProblem("cannot read %s: %s; its settings are not used and it is left unchanged",
                              strFile.c_str(), strerror(nError));
        return false;
    }
    if (bRead)
        m_bFileDamaged = LoadTextLocked(strText, strFile) > 0;
    return true;
}

void CRegistryHive::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapKeys.clear();
    m_strFile.clear();
    m_bLoadFailed = false;
    m_bFileDamaged = false;
    m_bSavePending = false;
}

void CRegistryHive::LoadText(std::string_view text, const std::string& strSource)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LoadTextLocked(text, strSource);
}

// Key sections that appear twice merge into one key, and for a repeated value name the last line
// wins.
int CRegistryHive::LoadTextLocked(std::string_view text, const std::string& strSource)
{
    SKey* pKey = nullptr;
    std::string strText;
    SRegistryValue value;
    int nLine = 0;
    int nSkipped = 0;
    for (size_t nBegin = 0; nBegin < text.size();) {
        size_t nEnd = text.find('\n', nBegin);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        std::string_view line = text.substr(nBegin, nEnd - nBegin);
        nBegin = nEnd + 1;
        ++nLine;

        EHiveLine eKind = ParseHiveLine(line, strText, value);
        if (eKind == EHiveLine::Key) {
            std::string strPath = NormalisePath(strText);
            if (!IsValidKeyPath(strPath)) {
                ReportRegistryProblem("%s:%d: bad key name; its values are skipped", strSource.c_str(), nLine);
                // With no current key, the values below a bad key line are reported instead of
                // landing in the key above it.
                pKey = nullptr;
                ++nSkipped;
            } else {
                pKey = &AddKey(strPath);
            }
        } else if (eKind == EHiveLine::Value && !pKey) {
            ReportRegistryProblem("%s:%d: value outside a valid key; skipped", strSource.c_str(), nLine);
            ++nSkipped;
        } else if (eKind == EHiveLine::Value) {
            StoreValue(*pKey, std::move(value));
        } else if (eKind == EHiveLine::Malformed) {
            ReportRegistryProblem("%s:%d: %s; line skipped", strSource.c_str(), nLine, strText.c_str());
            ++nSkipped;
        }
    }
    return nSkipped;
}

std::string CRegistryHive::SaveText() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SaveTextLocked();
}

// Keys come out in folded path order, values in the order they were first stored. A parent left
// out here comes back on loading, when AddKey sees its subkey.
std::string CRegistryHive::SaveTextLocked() const
{
    std::string strText = FILE_HEADER;
    for (const auto& [strFolded, key] : m_mapKeys) {
        // A key without values shows up only when no subkey implies it.
        if (key.arrValues.empty() && HasSubKeys(strFolded))
            continue;
        strText += '\n' + FormatHiveKeyLine(key.strPath) + '\n';
        for (const SRegistryValue& value : key.arrValues)
            strText += FormatHiveValueLine(value) + '\n';
    }
    return strText;
}

// The order of the checks matters. A hive without a file has nothing to write; a deferred change
// is only noted, so a batch reports a failure once, at its end; and the damaged file is copied
// only when a write is about to follow.
bool CRegistryHive::SaveLocked()
{
    if (m_strFile.empty())
        return true;
    if (m_nSaveDeferrals > 0) {
        m_bSavePending = true;
        return true;
    }
    if (m_bLoadFailed) {
        ReportRegistryProblem("%s was unreadable; the change holds for this run only", m_strFile.c_str());
        return false;
    }
    if (m_bFileDamaged && !KeepDamagedFile())
        return false;
    if (WriteFileAtomically(m_strFile, SaveTextLocked()))
        return true;
    ReportRegistryProblem("cannot write %s: %s; the change holds for this run only", m_strFile.c_str(),
                          strerror(errno));
    return false;
}

// The lines the rewrite would drop stay readable in a copy of the damaged file beside it. Without
// that copy the file is not rewritten: the change holds for this run only.
bool CRegistryHive::KeepDamagedFile()
{
    std::string strKept = m_strFile + ".damaged";
    std::error_code error;
    // Tries .damaged, then .damaged-2 up to .damaged-99. If all of them exist, copy_file fails on
    // the last one, as it does not overwrite by default, so an earlier copy is never replaced.
    for (int nCopy = 2; std::filesystem::exists(strKept, error) && nCopy < 100; ++nCopy)
        strKept = m_strFile + ".damaged-" + std::to_string(nCopy);
    if (!std::filesystem::copy_file(m_strFile, strKept, error)) {
        ReportRegistryProblem("cannot keep the damaged %s as %s: %s; the change holds for this run only",
                              m_strFile.c_str(), strKept.c_str(), error.message().c_str());
        return false;
    }
    ReportRegistryProblem("%s had lines that could not be read; the file as it was is kept as %s",
                          m_strFile.c_str(), strKept.c_str());
    m_bFileDamaged = false;
    return true;
}

CRegistryHive::SKey* CRegistryHive::FindKey(const std::string& strPath)
{
    auto it = m_mapKeys.find(Fold(NormalisePath(strPath)));
    return it == m_mapKeys.end() ? nullptr : &it->second;
}

const CRegistryHive::SKey* CRegistryHive::FindKey(const std::string& strPath) const
{
    auto it = m_mapKeys.find(Fold(NormalisePath(strPath)));
    return it == m_mapKeys.end() ? nullptr : &it->second;
}

// strPath must be canonical and valid, as nothing is checked here. try_emplace leaves an existing
// entry alone, so its values and first spelling survive.
CRegistryHive::SKey& CRegistryHive::AddKey(const std::string& strPath)
{
    // Parents first, so that every key on the path can be opened on its own.
    for (size_t nSeparator = strPath.find('\\'); nSeparator != std::string::npos;
         nSeparator = strPath.find('\\', nSeparator + 1)) {
        std::string strParent = strPath.substr(0, nSeparator);
        m_mapKeys.try_emplace(Fold(strParent), SKey{strParent, {}, {}});
    }
    return m_mapKeys.try_emplace(Fold(strPath), SKey{strPath, {}, {}}).first->second;
}

// Finds the first entry not below the prefix; if there is a subkey, that entry is one. Checking
// the entry right after the key would not do: "a b" sorts between "a" and "a\b", as a space comes
// before a backslash.
bool CRegistryHive::HasSubKeys(const std::string& strFoldedPath) const
{
    std::string strPrefix = strFoldedPath + '\\';
    auto it = m_mapKeys.lower_bound(strPrefix);
    return it != m_mapKeys.end() && it->first.compare(0, strPrefix.size(), strPrefix) == 0;
}

int CRegistryHive::FindValue(const SKey& key, std::string_view strName)
{
    auto it = key.mapIndex.find(Fold(strName));
    return it == key.mapIndex.end() ? -1 : int(it->second);
}

void CRegistryHive::StoreValue(SKey& key, SRegistryValue&& value)
{
    // A value keeps its place and first spelling when rewritten.
    auto [it, bAdded] = key.mapIndex.try_emplace(Fold(value.strName), key.arrValues.size());
    if (bAdded) {
        key.arrValues.push_back(std::move(value));
        return;
    }
    SRegistryValue& stored = key.arrValues[it->second];
    stored.eType = value.eType;
    stored.arrData = std::move(value.arrData);
    stored.strTypeName = std::move(value.strTypeName);
}

void CRegistryHive::EraseValue(SKey& key, size_t nIndex)
{
    key.mapIndex.erase(Fold(key.arrValues[nIndex].strName));
    key.arrValues.erase(key.arrValues.begin() + nIndex);
    // Values behind the gap moved down by one: after erasing index 1 of three, the former index 2
    // is at 1, and mapIndex must follow.
    for (size_t i = nIndex; i < key.arrValues.size(); ++i)
        key.mapIndex[Fold(key.arrValues[i].strName)] = i;
}

bool CRegistryHive::KeyExists(const std::string& strPath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindKey(strPath) != nullptr;
}

bool CRegistryHive::CreateKey(const std::string& strPath)
{
    std::string strCanonical = NormalisePath(strPath);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bWritable || !IsValidKeyPath(strCanonical))
        return false;
    if (FindKey(strCanonical))
        return true;
    AddKey(strCanonical);
    return SaveLocked();
}

bool CRegistryHive::GetValue(const std::string& strPath, std::string_view strName, SRegistryValue& value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SKey* pKey = FindKey(strPath);
    int nIndex = pKey ? FindValue(*pKey, strName) : -1;
    if (nIndex >= 0)
        value = pKey->arrValues[nIndex];
    return nIndex >= 0;
}

bool CRegistryHive::GetValueAt(const std::string& strPath, uint32_t nIndex, SRegistryValue& value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SKey* pKey = FindKey(strPath);
    if (!pKey || nIndex >= pKey->arrValues.size())
        return false;
    value = pKey->arrValues[nIndex];
    return true;
}

bool CRegistryHive::SetValue(const std::string& strPath, std::string_view strName, ERegistryType eType,
                             const void* pData, size_t nSize)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SKey* pKey = m_bWritable ? FindKey(strPath) : nullptr;
    // Other is refused because there is no parameter for its type name, which the file line needs.
    // None would be saved as binary and read back as that type.
    if (!pKey || eType == ERegistryType::None || eType == ERegistryType::Other || nSize > REGISTRY_MAX_VALUE_SIZE ||
        strName.size() > REGISTRY_MAX_NAME_LENGTH)
        return false;
    SRegistryValue value;
    value.strName = strName;
    value.eType = eType;
    value.arrData.assign((const uint8_t*)pData, (const uint8_t*)pData + nSize);
    // Equal bytes under a different type still count as a change and are saved.
    const int nIndex = FindValue(*pKey, strName);
    if (nIndex >= 0 && pKey->arrValues[size_t(nIndex)].eType == eType &&
        pKey->arrValues[size_t(nIndex)].arrData == value.arrData)
        return true;
    StoreValue(*pKey, std::move(value));
    return SaveLocked();
}

void CRegistryHive::DeferSaves()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nSaveDeferrals;
}

bool CRegistryHive::EndDeferredSaves()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The zero test comes before the decrement, so an unmatched call can't make the count
    // negative. With two deferrals open, the first call only brings it to 1 and the second one
    // saves.
    if (m_nSaveDeferrals == 0 || --m_nSaveDeferrals > 0 || !m_bSavePending)
        return true;
    m_bSavePending = false;
    return SaveLocked();
}

bool CRegistryHive::DeleteValue(const std::string& strPath, std::string_view strName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SKey* pKey = m_bWritable ? FindKey(strPath) : nullptr;
    int nIndex = pKey ? FindValue(*pKey, strName) : -1;
    if (nIndex < 0)
        return false;
    // The key itself stays, even when its last value goes.
    EraseValue(*pKey, size_t(nIndex));
    return SaveLocked();
}
