/*
 * Checks how CLazyModule searches a list of folders for a shared library, and what it answers and
 * reports when the search fails. The fixture builds one folder without the module and one with a
 * text file under the module's name, then finds the real module's folder by letting the program
 * load it first. The tests put these folders in different orders and compare Get() with the
 * reports caught by the video hook.
 */
#include "platform/module/LazyModule.h"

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

// The folder of the video layer's module, which its first film loads.
std::string LoadedVideoModuleFolder()
{
    // The call is made for its side effect: it loads the module, and the walk below sees only
    // libraries that are already loaded.
    if (!VideoCodec())
        return {};
    std::string strFolder;
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void* pFolder) {
            // The main program is listed with an empty name, and a path must not be built from
            // null.
            const std::filesystem::path path(pInfo->dlpi_name ? pInfo->dlpi_name : "");
            if (path.filename() != QM_VIDEO_CODEC_FILE)
                return 0;
            *static_cast<std::string*>(pFolder) = path.parent_path().string();
            // A nonzero value ends the walk at the first match; without one the folder stays empty
            // and SetUp stops the test.
            return 1;
        },
        &strFolder);
    return strFolder;
}

class LazyModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(Empty());
        std::filesystem::create_directory(Broken());
        // The folder must exist by now, since ofstream creates none.
        std::ofstream(Broken() + "/" QM_VIDEO_CODEC_FILE) << "not a shared library";
        m_strModule = LoadedVideoModuleFolder();
        ASSERT_FALSE(m_strModule.empty());
    }
    std::string Empty() const { return m_dir.File("empty"); }
    std::string Broken() const { return m_dir.File("broken"); }
    static SLazyModuleName VideoModule(uint32_t nVersion = SVideoCodecTable::VERSION)
    {
        return {QM_VIDEO_CODEC_FILE, QM_VIDEO_CODEC_ENTRY, nVersion, "films are not played", &VideoReportHook()};
    }

    CTempDir m_dir;
    std::string m_strModule;
};

// The first module file found is the one loaded: one that is missing everywhere, does not load or is of
// another version is reported once, naming the files, and answers null from then on.
TEST_F(LazyModuleTest, AMissingBrokenOrOtherModuleIsReportedOnceByItsFile)
{
    const std::string strFile = "/" QM_VIDEO_CODEC_FILE;
    // In the second case the working module comes last, so a search that went on past the broken
    // file would load it and fail the test. The third uses the real file and only asks for a
    // version one higher.
    const struct {
        std::vector<std::string> arrFolders;
        uint32_t nVersion;
        std::string strReport;
    } arrCases[] = {
        {{Empty(), ""}, SVideoCodecTable::VERSION, "is missing (looked for " + Empty() + strFile + ")"},
        {{Empty(), Broken(), m_strModule}, SVideoCodecTable::VERSION, Broken() + strFile + ": the module does not load"},
        {{m_strModule}, SVideoCodecTable::VERSION + 1, m_strModule + strFile + ": not a module of this program"},
    };
    for (const auto& c : arrCases) {
        // A new capture for each case, so that the count of one covers both Get() calls of this
        // case alone.
        CPlatformReportCapture reports(VideoReportHook());
        CLazyModule module(VideoModule(c.nVersion), c.arrFolders);
        EXPECT_EQ(module.Get(), nullptr) << c.strReport;
        EXPECT_EQ(module.Get(), nullptr) << c.strReport;
        ASSERT_EQ(reports.Count(), 1u) << c.strReport;
        EXPECT_TRUE(reports.Contains(c.strReport.c_str())) << reports.Reports()[0];
        EXPECT_TRUE(reports.Contains("; films are not played")) << reports.Reports()[0];
    }
}

TEST_F(LazyModuleTest, TheModuleLoadsFromTheFirstFolderThatHoldsIt)
{
    CPlatformReportCapture reports(VideoReportHook());
    CLazyModule module(VideoModule(), {Empty(), m_strModule, Broken()});
    // Equal pointers show that this loader reached the table already in use, not a second copy.
    EXPECT_EQ(module.Get(), VideoCodec()) << "the same module's table";
    EXPECT_EQ(reports.Count(), 0u);
}

} // namespace
