#pragma once
#include "platform/registry/RegistryValue.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One tree of settings keys kept in a text file (RegistryHiveText.h). Key paths are backslash paths
// ("Software\Ostrel Works\Quellmoor\FileSystem"); key and value names are matched without case
// (ASCII) and keep the spelling they were first written with. A writable hive rewrites its file after
// every change, atomically (temporary file, then rename); a read-only hive never writes. Safe to use
// from several threads.
class CRegistryHive {
public:
    explicit CRegistryHive(bool bWritable) : m_bWritable(bWritable) {}
    CRegistryHive(const CRegistryHive&) = delete;
    CRegistryHive& operator=(const CRegistryHive&) = delete;

    // Empties the hive and reads strFile into it; a missing file leaves it empty. Malformed lines are
    // reported and skipped, and the damaged file is kept beside it (as "<file>.damaged") before the
    // first rewrite. False when the file exists but cannot be read: then the hive never writes, so
    // the unread file is not overwritten.
    bool Load(const std::string& strFile);
    // Empties the hive and forgets its file.
    void Clear();
    // Reads text in the file form; strSource names it in reports.
    void LoadText(std::string_view text, const std::string& strSource);
    // The hive in the file form.
    std::string SaveText() const;

    bool IsWritable() const { return m_bWritable; }
    const std::string& GetFile() const { return m_strFile; }

    // Path in canonical form: components joined by one "\", empty ones dropped.
    static std::string NormalisePath(std::string_view strPath);
    // True for a canonical path a key may have: not empty, no control characters, at most
    // REGISTRY_MAX_KEY_DEPTH components of at most REGISTRY_MAX_NAME_LENGTH bytes.
    static bool IsValidKeyPath(std::string_view strPath);

    // True when the key (canonical path) exists.
    bool KeyExists(const std::string& strPath) const;
    // Creates the key and any missing parents; false on a read-only hive or a name with control
    // characters, or when the file could not be written (the key then exists for this run).
    bool CreateKey(const std::string& strPath);

    // Copies the named value of a key; false when the key or value is absent.
    bool GetValue(const std::string& strPath, std::string_view strName, SRegistryValue& value) const;
    // The value at nIndex in the key's order; false past the end.
    bool GetValueAt(const std::string& strPath, uint32_t nIndex, SRegistryValue& value) const;
    // Sets a value of an existing key; false when read-only or the key is absent, or when the file
    // could not be written (the value then holds for this run).
    bool SetValue(const std::string& strPath, std::string_view strName, ERegistryType eType,
                  const void* pData, size_t nSize);
    // Removes a value; false when read-only, absent, or the file could not be written.
    bool DeleteValue(const std::string& strPath, std::string_view strName);

    // Each change rewrites the whole file, so a run of changes to a large file would cost one rewrite
    // each. While saves are deferred, changes stay in memory and the file is rewritten once, when the
    // last deferral ends; a value written again unchanged never rewrites it. EndDeferredSaves is false
    // when that rewrite failed.
    void DeferSaves();
    bool EndDeferredSaves();

private:
    struct SKey {
        std::string strPath;
        std::vector<SRegistryValue> arrValues;
        // Folded value name -> index in arrValues, so that keys with many values load in linear time.
        std::unordered_map<std::string, size_t> mapIndex;
    };

    static std::string Fold(std::string_view text);
    // Index of the named value in the key, -1 when absent.
    static int FindValue(const SKey& key, std::string_view strName);
    static void StoreValue(SKey& key, SRegistryValue&& value);
    static void EraseValue(SKey& key, size_t nIndex);
    SKey* FindKey(const std::string& strPath);
    const SKey* FindKey(const std::string& strPath) const;
    SKey& AddKey(const std::string& strPath);
    bool HasSubKeys(const std::string& strFoldedPath) const;
    // Returns the number of lines skipped.
    int LoadTextLocked(std::string_view text, const std::string& strSource);
    std::string SaveTextLocked() const;
    bool SaveLocked();
    bool KeepDamagedFile();

    mutable std::mutex m_mutex;
    std::map<std::string, SKey> m_mapKeys;   // by folded canonical path, so parents come first
    std::string m_strFile;
    bool m_bWritable;
    bool m_bLoadFailed = false;
    // The file had lines that could not be read: it is kept aside before it is first rewritten.
    bool m_bFileDamaged = false;
    int m_nSaveDeferrals = 0;
    // A change was made while saves were deferred.
    bool m_bSavePending = false;
};
