/*
 * Checks the path helpers against plain tables of inputs and results: normalizing, comparing,
 * splitting and suffix matching. The tests write into local buffers and compare the text left
 * there. Null and empty input is part of most tables, as the helpers must accept both. Errors that
 * a helper reports are counted through CErrorCapture, which has to be constructed before the calls
 * it is to observe.
 */
#include "enginecore/Misc/PathUtil.h"

#include "common/ErrorCapture.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathUtil, NormalizePathFoldsCaseAndSeparators)
{
    struct Case {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"Data\\Textures//grass.Tga", "DATA/TEXTURES/GRASS.TGA"},
        {"\\\\a\\/\\b\\", "/A/B/"},
        {"x", "X"},
        {"caf\xE9\\\xC8", "CAF\xE9/\xC8"},  // bytes above 127 stay as they are
    };
    for (const Case& c : cases) {
        char szOut[64];
        NormalizePath(c.szIn, szOut);
        EXPECT_STREQ(szOut, c.szOut) << c.szIn;
    }

    // An empty or null source writes nothing, not even a terminator, so "keep" survives both
    // calls. A caller therefore has to initialize the buffer if the source may be empty.
    char szUntouched[8] = "keep";
    NormalizePath("", szUntouched);
    NormalizePath(nullptr, szUntouched);
    EXPECT_STREQ(szUntouched, "keep");
}

TEST(PathUtil, ComparePaths)
{
    // The result is not an ordering. Two different paths give 1 whichever would sort first, as
    // "a\\b" against "a\\c" does, and -1 appears where one side is null and the other has text.
    // Null and "" count as equal.
    struct Case {
        const char* a;
        const char* b;
        int nResult;
    } cases[] = {
        {"Data\\Levels\\one.lnd", "DATA/levels//ONE.LND", 0},
        {"a\\b", "a\\c", 1},
        {"a\\b", "a\\b\\", 1},
        {"ab", "a", 1},
        {nullptr, nullptr, 0},
        {nullptr, "", 0},
        {"", nullptr, 0},
        {nullptr, "a", -1},
        {"a", nullptr, -1},
        {"", "a", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComparePaths(c.a, c.b), c.nResult) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");

    // Long paths are compared in full (no fixed-size working buffers).
    const std::string strLong(700, 'a');
    // Both strings are 702 characters long and differ at most in the last one, so a comparison
    // that stopped early would return 0 for the second pair too.
    EXPECT_EQ(ComparePaths((strLong + "\\X").c_str(), (strLong + "/x").c_str()), 0);
    EXPECT_EQ(ComparePaths((strLong + "\\X").c_str(), (strLong + "/y").c_str()), 1);
}

TEST(PathUtil, GetPathFolderAndFileTitle)
{
    struct Case {
        const char* szPath;
        const char* szFolder;
        const char* szTitle;
    } cases[] = {
        {"Data\\Meshes/tree.big.msh", "Data\\Meshes/", "tree.big"},
        {"Data\\Meshes\\tree", "Data\\Meshes\\", "tree"},
        {"\\root.txt", "", "root"},  // the only separator at position 0
        {"plain.txt", "", "plain"},
        {"dir.v2\\file", "dir.v2\\", "file"},  // a dot in the folder is not an extension
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // The buffer starts as "x", so an expected "" shows that the helper wrote a terminator
        // itself, for a null path as well.
        char szOut[64] = "x";
        const char* szShown = c.szPath ? c.szPath : "null";
        GetPathFolder(c.szPath, szOut);
        EXPECT_STREQ(szOut, c.szFolder) << szShown;
        GetFileTitle(c.szPath, szOut);
        EXPECT_STREQ(szOut, c.szTitle) << szShown;
    }

    // A title of 511 characters is returned whole, while one of 512 gives an empty string rather
    // than a shortened one.
    std::string strLong(511, 'a');
    std::string strOut(1024, 'x');
    GetFileTitle(strLong.c_str(), strOut.data());
    EXPECT_EQ(strOut.c_str(), strLong);
    strLong += 'a';
    GetFileTitle(strLong.c_str(), strOut.data());
    EXPECT_STREQ(strOut.c_str(), "");
}

TEST(PathUtil, SameBufferIsReportedButCarriedOut)
{
    // Each of the two in-place calls still gives the right text and adds one error, hence the
    // count of 2. The later call with a separate buffer must leave that count alone.
    CErrorCapture errors;
    char szPath[32] = "a\\b\\name.ext";
    GetFileTitle(szPath, szPath);
    EXPECT_STREQ(szPath, "name");
    char szFolder[32] = "a\\b\\name.ext";
    GetPathFolder(szFolder, szFolder);
    EXPECT_STREQ(szFolder, "a\\b\\");
    EXPECT_EQ(errors.Count(), 2u);

    char szOther[32];
    GetFileTitle("a\\b", szOther);
    EXPECT_EQ(errors.Count(), 2u);
}

TEST(PathUtil, PathEndsWithNoCase)
{
    struct Case {
        const char* szText;
        const char* szSuffix;
        int nResult;
    } cases[] = {
        {"Textures\\Grass.TGA", ".tga", 1},
        {"Textures\\Grass.TGA", "grass.tga", 1},
        {"Textures\\Grass.TGA", ".bmp", 0},
        {"a.tga", "xa.tga", 0},  // a longer suffix never matches
        {"", "a", 0},
        {nullptr, "a", 0},
        {"abc", "", 0},
        {"abc", nullptr, 0},
        {"\xC8X", "\xE8x", 0},  // only ASCII letters fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathEndsWithNoCase(c.szText, c.szSuffix), c.nResult)
            << (c.szText ? c.szText : "null") << " / " << (c.szSuffix ? c.szSuffix : "null");
}
