/*
 * Checks how the video module is found and loaded. The program's own loader is used first to learn
 * which folder holds the working module. The tests then give fresh loaders lists of folders, some
 * empty or holding a broken file, and compare the table they get and the reports they make.
 */
#include "platform/video/VideoCodec.h"

#include "platform/video/VideoReport.h"
#include "common/PlatformReportCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <link.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The folder of the program's own module, which its first film loaded.
std::string LoadedModuleFolder()
{
    // Asking for the codec loads the module, which has to happen before the list of loaded modules
    // is searched. An empty result stops the calling test at its assertion.
    if (!VideoCodec())
        return {};
    std::string strFolder;
    // The callback is a plain C function pointer, so the lambda captures nothing and gets the
    // string through the user pointer. A non-zero return ends the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void* pFolder) {
            const std::filesystem::path path(pInfo->dlpi_name ? pInfo->dlpi_name : "");
            if (path.filename() != QM_VIDEO_CODEC_FILE)
                return 0;
            *static_cast<std::string*>(pFolder) = path.parent_path().string();
            return 1;
        },
        &strFolder);
    return strFolder;
}

class VideoCodecLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(Empty());
        std::filesystem::create_directory(Broken());
        // The broken module has the right name but is plain text, so it is found and then fails to
        // load.
        std::ofstream(Broken() + "/" QM_VIDEO_CODEC_FILE) << "not a shared library";
    }
    std::string Empty() const { return m_dir.File("empty"); }
    std::string Broken() const { return m_dir.File("broken"); }

    CTempDir m_dir;
};

// The first module file found is the one loaded: one that is missing everywhere or does not load is
// reported once, naming the files, and no film plays after it.
TEST_F(VideoCodecLoaderTest, AMissingOrBrokenModuleIsReportedOnceByItsFile)
{
    const std::string strModule = LoadedModuleFolder();
    ASSERT_FALSE(strModule.empty());
    // In the second case the working module comes last and is still not used: the search stops at
    // the first file with the name, even when that file is broken.
    const struct {
        std::vector<std::string> arrFolders;
        std::string strReport;
    } arrCases[] = {
        {{Empty(), ""}, "the video module is missing (looked for " + Empty() + "/" QM_VIDEO_CODEC_FILE ")"},
        {{Empty(), Broken(), strModule}, Broken() + "/" QM_VIDEO_CODEC_FILE ": the video module does not load"},
    };
    for (const auto& c : arrCases) {
        CPlatformReportCapture reports(VideoReportHook());
        CVideoCodecLoader loader(c.arrFolders);
        EXPECT_EQ(loader.Get(), nullptr) << c.strReport;
        // The second call repeats the failure without a second report.
        EXPECT_EQ(loader.Get(), nullptr) << c.strReport;
        ASSERT_EQ(reports.Count(), 1u) << c.strReport;
        EXPECT_TRUE(reports.Contains(c.strReport.c_str())) << reports.Reports()[0];
        EXPECT_TRUE(reports.Contains("films are not played")) << reports.Reports()[0];
    }
}

TEST_F(VideoCodecLoaderTest, TheModuleLoadsFromTheFirstFolderThatHoldsIt)
{
    const std::string strModule = LoadedModuleFolder();
    ASSERT_FALSE(strModule.empty());
    CPlatformReportCapture reports(VideoReportHook());
    CVideoCodecLoader loader({Empty(), strModule, Broken()});
    const SVideoCodecTable* pTable = loader.Get();
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->nVersion, SVideoCodecTable::VERSION);
    // Both loaders reach the same file, which the dynamic linker maps once, so the table's address
    // is equal too.
    EXPECT_EQ(pTable, VideoCodec()) << "the same module, loaded once";
    EXPECT_EQ(reports.Count(), 0u);
}

} // namespace
