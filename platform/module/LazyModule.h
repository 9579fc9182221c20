#pragma once
// A module of ours loaded on first use: a layer that needs a large library (FFmpeg for films, libcurl
// for web requests) keeps every call to it in a module of its own, so a program that never uses the
// layer does not map and relocate that library and its dependencies at every start. The module exports
// one function, named by the layer, that answers the layer's table of entry points; the table starts
// with its version, and a module of another version does not load.
//
// The module is looked for in the given folders in turn (the program's own folder, then the one the
// build put it in): the first file found is the one loaded. A module that is missing or does not load is
// reported once through the layer's report hook, naming the files, and Get answers null from then on.
// The module stays loaded to the end of the process (what it made may live that long). Any thread.
#include "platform/report/ReportHook.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct SLazyModuleName {
    const char* szFile;        // "libqm<name>.so"
    const char* szEntry;       // the exported function answering the table
    uint32_t nVersion;         // the table's first field must hold it
    const char* szWithout;     // what the program goes without, for the report: "films are not played"
    CPlatformReportHook* pHook; // the layer's
};

class CLazyModule {
public:
    CLazyModule(const SLazyModuleName& name, std::vector<std::string> arrFolders)
        : m_name(name), m_arrFolders(std::move(arrFolders))
    {
    }
    // The module's table, loading it on the first call; null when it is missing or does not load.
    const void* Get();

private:
    const void* Load() const;
    const void* Open(const std::string& strPath) const;

    SLazyModuleName m_name;
    std::vector<std::string> m_arrFolders;
    std::once_flag m_loaded;
    const void* m_pTable = nullptr;
};

// Where a program's modules are looked for: beside the executable, then in the build's folder for them.
std::vector<std::string> ProgramModuleFolders();
