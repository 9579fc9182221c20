#pragma once
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKeyPair.h"

#include <string>

// The settings store: a writable user hive over a read-only machine hive, each one text file in its
// own folder. The user folder is normally DefaultUserFolder(); the machine hive lies beside the data
// folder. Both folders are given, so tests use a temporary folder.
class CRegistryStore {
public:
    static constexpr const char* USER_HIVE_FILE = "settings.hive";
    static constexpr const char* MACHINE_HIVE_FILE = "machine.hive";

    CRegistryStore() : m_userHive(true), m_machineHive(false) {}

    // Loads both hives. The user folder is created on the first write; an empty user folder text
    // keeps the user hive in memory only, an empty machine folder text means no machine hive. False
    // when an existing hive file cannot be read (the store is open all the same).
    bool Open(const std::string& strUserFolder, const std::string& strMachineFolder);
    // Forgets both hives; keys opened earlier must not be used any more.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // A key of the user hive, writable; bCreate makes it with its parents. Closed when absent.
    CRegistryKey OpenUserKey(std::string_view strPath, bool bCreate);
    // A key of the machine hive, read-only. Closed when absent.
    CRegistryKey OpenMachineKey(std::string_view strPath);
    // The pair of a settings key: created in the user hive, opened in the machine hive when present.
    CRegistryKeyPair OpenKeyPair(std::string_view strPath);

    // $XDG_CONFIG_HOME/quellmoor, or ~/.config/quellmoor when that variable is unset or not absolute.
    static std::string DefaultUserFolder();

    CRegistryHive& UserHive() { return m_userHive; }
    CRegistryHive& MachineHive() { return m_machineHive; }

private:
    CRegistryHive m_userHive;
    CRegistryHive m_machineHive;
    bool m_bOpen = false;
};

// The process-wide store; start-up opens it.
CRegistryStore& GetRegistryStore();

// Defers the user hive's rewrites for its lifetime (CRegistryHive::DeferSaves): the changes a run of
// steps makes are written once, at its end.
class CRegistrySaveBatch {
public:
    explicit CRegistrySaveBatch(CRegistryStore& store) : m_hive(store.UserHive()) { m_hive.DeferSaves(); }
    ~CRegistrySaveBatch() { m_hive.EndDeferredSaves(); }
    CRegistrySaveBatch(const CRegistrySaveBatch&) = delete;
    CRegistrySaveBatch& operator=(const CRegistrySaveBatch&) = delete;

private:
    CRegistryHive& m_hive;
};
