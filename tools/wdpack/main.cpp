// wdpack: packs every file below a folder into one .wd archive, named by its path relative to the
// folder ("Sub\File.ext"), optionally below a virtual prefix.
//   wdpack [-z] [-r] [-l level] [-p prefix] archive.wd folder
//   -z  compress the archive's header and directory
//   -r  store entries as they are (default: one zlib stream each)
//   -l  zlib level of the entries, 1..9 (default 6)
//   -p  virtual folder the names go below ("Data\Levels")
#include "tools/lib/WdArchiveWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct SOptions {
    bool bCompressDirectory = false;
    SWdEntryOptions entry;
    std::string strPrefix;
    std::string strArchive;
    std::string strFolder;
};

int Usage()
{
    std::fprintf(stderr, "usage: wdpack [-z] [-r] [-l level] [-p prefix] archive.wd folder\n");
    return 2;
}

bool ParseArguments(int argc, char** argv, SOptions& options)
{
    std::vector<std::string> arrPositional;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "-z")
            options.bCompressDirectory = true;
        else if (strArg == "-r")
            options.entry.bCompress = false;
        else if (strArg == "-l" && i + 1 < argc)
            options.entry.nLevel = std::atoi(argv[++i]);
        else if (strArg == "-p" && i + 1 < argc)
            options.strPrefix = argv[++i];
        else if (!strArg.empty() && strArg[0] == '-')
            return false;
        else
            arrPositional.push_back(strArg);
    }
    if (arrPositional.size() != 2 || options.entry.nLevel < 1 || options.entry.nLevel > 9)
        return false;
    options.strArchive = arrPositional[0];
    options.strFolder = arrPositional[1];
    std::replace(options.strPrefix.begin(), options.strPrefix.end(), '/', '\\');
    while (!options.strPrefix.empty() && options.strPrefix.back() == '\\')
        options.strPrefix.pop_back();
    return true;
}

// Regular files below the folder, sorted so that the same folder always gives the same archive.
std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> arrFiles;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (item.is_regular_file())
            arrFiles.push_back(item.path());
    }
    std::sort(arrFiles.begin(), arrFiles.end());
    return arrFiles;
}

std::string VirtualName(const SOptions& options, const std::filesystem::path& file)
{
    std::string strName = std::filesystem::relative(file, options.strFolder).generic_string();
    std::replace(strName.begin(), strName.end(), '/', '\\');
    return options.strPrefix.empty() ? strName : options.strPrefix + "\\" + strName;
}

}  // namespace

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseArguments(argc, argv, options))
        return Usage();
    std::error_code error;
    if (!std::filesystem::is_directory(options.strFolder, error)) {
        std::fprintf(stderr, "wdpack: %s is not a folder\n", options.strFolder.c_str());
        return 1;
    }

    CWdArchiveWriter writer;
    if (!writer.Open(options.strArchive.c_str(), options.bCompressDirectory)) {
        std::fprintf(stderr, "wdpack: cannot create %s\n", options.strArchive.c_str());
        return 1;
    }
    int nCount = 0;
    for (const auto& file : ListFiles(options.strFolder)) {
        std::ifstream input(file, std::ios::binary);
        const std::vector<char> arrBytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        const std::string strName = VirtualName(options, file);
        if (!input.good() && !input.eof()) {
            std::fprintf(stderr, "wdpack: cannot read %s\n", file.c_str());
            return 1;
        }
        if (!writer.AddEntry(strName.c_str(), arrBytes.data(), int(arrBytes.size()), options.entry)) {
            std::fprintf(stderr, "wdpack: cannot add %s\n", strName.c_str());
            return 1;
        }
        ++nCount;
    }
    if (!writer.Close()) {
        std::fprintf(stderr, "wdpack: writing %s failed\n", options.strArchive.c_str());
        return 1;
    }
    std::printf("wdpack: %d files packed into %s\n", nCount, options.strArchive.c_str());
    return 0;
}
