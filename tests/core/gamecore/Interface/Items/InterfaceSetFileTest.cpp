/*
 * Writes whole interface set files to a temporary folder, mounts it, and loads them with the set
 * file reader, directly or through the interface root. SmallSet describes a valid set, WriteSet
 * puts its bytes on disk, and the tests check the global set data, the error reports and the text
 * styles. Damaged variants are made by cutting or patching the built bytes. The set data, text
 * engine, styles, loader and screen size are global, so the fixture resets them after each test.
 */
#include "gamecore/Interface/Items/InterfaceSetFile.h"

#include "FontFixture.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceText.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "tools/lib/InterfaceSetWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

// The path as seen from the mounted data folder. WriteSet creates the same file on disk, so the
// two must be changed together.
constexpr const char* SET_FILE = "Interface\\GameInterface.dat";

// The first value of a look is an index into the set's font list; with -1 the look needs no font
// in the set.
STemplateLook FontLook(int16_t nState, int32_t nFont)
{
    STemplateLook look;
    look.nId = nState;
    look.arrValues = TemplateValues(nFont, -1);
    return look;
}

class InterfaceSetFileTest : public CInterfaceFontTest {
protected:
    void SetUp() override
    {
        CInterfaceFontTest::SetUp();
        m_pPreviousEngine = InstallInterfaceText();
        // A height of 768 gives a scale of 1, so the sizes in a set are used as written unless a
        // test sets another screen.
        SetInterfaceScreenSize(1024, 768, 0);
    }
    void TearDown() override
    {
        // The set data goes first, while the text engine and the base fixture that its fonts were
        // made with are still in place.
        UnloadInterfaceSetData();
        SetInterfaceTextEngine(m_pPreviousEngine);
        SetRichTextStyles(nullptr);
        SetInterfaceSetFileLoader(nullptr);
        SetEffectSizeCacheWriting(false);
        SetInterfaceScreenSize(0, 0, 0);
        CInterfaceFontTest::TearDown();
    }
    // A set with one font, templates 0 and 5, custom data and the defines of dialog 7.
    static CInterfaceSetWriter SmallSet()
    {
        CInterfaceSetWriter set;
        set.AddTexture("Interface\\Missing.dds");
        set.AddCue("ui_click");
        set.AddFont({"Sans", 16, 400, 0, 1, 1, 0xFFFFFFFF, 0xFF000000});
        set.AddTemplate(0, 0, {FontLook(0, 0)});
        // Index 5 after index 0 leaves a gap on purpose, so that the reader has to fill the list
        // with empty entries.
        set.AddTemplate(5, 0, {FontLook(0, 0)});
        set.AddCustomData("BkgLinks", {"a", "b"});
        // Dialog 7 uses template 5, and its item 3 uses template 0 at offset (1, 2).
        set.AddDialogDefines(7, 5, {{3, 0, 1, 2}});
        return set;
    }
    void WriteSet(const std::vector<uint8_t>& arrBytes)
    {
        std::filesystem::create_directories(m_dir.Path() / "data" / "Interface");
        // Binary mode keeps bytes that look like line ends unchanged. The temporary stream closes
        // at the end of this statement, so the file is complete before the folder is mounted
        // again.
        std::ofstream(m_dir.File("data/Interface/GameInterface.dat"), std::ios::binary)
            .write(reinterpret_cast<const char*>(arrBytes.data()), std::streamsize(arrBytes.size()));
        // The file system lists its folders when they are mounted.
        CFileManager::Unmount();
        CFileManager::Mount(Vfs(m_dir.File("data")).c_str(), Vfs(m_dir.File("user")).c_str(), nullptr);
    }

    IInterfaceTextEngine* m_pPreviousEngine = nullptr;
};

TEST_F(InterfaceSetFileTest, EveryListIsReadInTheFilesOrder)
{
    CInterfaceSetWriter set = SmallSet();
    // SmallSet gives its templates no flags of their own, so the stretch flag found on template 5
    // below can only come from the global flags.
    set.SetGlobalFlags(TEMPLATE_STRETCH_X);
    WriteSet(set.Build());
    // On failure the first captured report is printed, which names the cause.
    ASSERT_TRUE(LoadInterfaceSetFile(SET_FILE)) << (m_errors.Count() ? m_errors.Reports()[0] : "");

    const SInterfaceSetData& data = InterfaceSet();
    EXPECT_EQ(data.arrTextures.GetSize(), 1);
    ASSERT_EQ(data.arrFonts.GetSize(), 1);
    // Indices 0 and 5 make a list of 6 with 1 to 4 empty.
    ASSERT_EQ(data.arrTemplates.GetSize(), 6);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(data.arrTemplates[i], nullptr);
    EXPECT_EQ(GetItemFont(GetInterfaceTemplate(5), 0), data.arrFonts[0]);
    EXPECT_TRUE(GetInterfaceTemplate(5)->m_nFlags & TEMPLATE_STRETCH_X);
    CSArray<CSStringA> arrStrings;
    ASSERT_TRUE(GetCustomDataStrings("bkglinks", arrStrings));
    EXPECT_EQ(arrStrings.GetSize(), 2);
    int nTemplate = 0, dx = 0, dy = 0;
    EXPECT_TRUE(FindItemTemplateDefine(7, 3, nTemplate, dx, dy));
    EXPECT_EQ(GetDialogTemplateIndex(7), 5);
}

TEST_F(InterfaceSetFileTest, ADamagedSetKeepsWhatWasReadCompletelyAndFails)
{
    const std::vector<uint8_t> arrWhole = SmallSet().Build();
    CInterfaceSetWriter missingFont;
    // No font file provides this face, so reading stops at the fonts and the template after them
    // is not read.
    missingFont.AddFont({"Nope", 16, 400, 0, 0, 0, 0xFFFFFFFF, 0xFF000000});
    missingFont.AddTemplate(0, 0, {FontLook(0, 0)});
    std::vector<uint8_t> arrNegativeCount = SmallSet().Build();
    struct Case {
        const char* szName;
        std::function<std::vector<uint8_t>()> build;
        int nTemplates;
        bool bCustomData;
    } arrCases[] = {
        // Cut inside template 5: template 0 stays, custom data and defines are not read.
        {"cut in the templates", [&] { return std::vector<uint8_t>(arrWhole.begin(), arrWhole.end() - 120); }, 1, false},
        {"a missing font file", [&] { return missingFont.Build(); }, 0, false},
        {"cut in the defines", [&] { return std::vector<uint8_t>(arrWhole.begin(), arrWhole.end() - 3); }, 6, true},
    };
    for (const Case& c : arrCases) {
        WriteSet(c.build());
        m_errors.Clear();
        EXPECT_FALSE(LoadInterfaceSetFile(SET_FILE)) << c.szName;
        EXPECT_GT(m_errors.Count(), 0u) << c.szName;
        EXPECT_EQ(InterfaceSet().arrTemplates.GetSize(), c.nTemplates) << c.szName;
        CSArray<CSStringA> arrStrings;
        EXPECT_EQ(GetCustomDataStrings("BkgLinks", arrStrings), c.bCustomData) << c.szName;
        // The cases share the global set, and what one case read would be counted in the next.
        UnloadInterfaceSetData();
    }
    m_errors.Clear();
    EXPECT_FALSE(LoadInterfaceSetFile("Interface\\Absent.dat"));
    EXPECT_TRUE(m_errors.Contains("Absent.dat"));
}

TEST_F(InterfaceSetFileTest, ANegativeCountIsRefusedWithAReport)
{
    CInterfaceSetWriter set;
    // The set holds no fonts, so the look must name none; otherwise the load could fail before it
    // reaches the custom data.
    set.AddTemplate(0, 0, {FontLook(0, -1)});
    std::vector<uint8_t> arrBytes = set.Build();
    // The custom data count is the second last word: make it -1.
    const size_t nCount = arrBytes.size() - 8;
    for (size_t i = 0; i < 4; ++i)
        arrBytes[nCount + i] = 0xFF;
    WriteSet(arrBytes);
    EXPECT_FALSE(LoadInterfaceSetFile(SET_FILE));
    EXPECT_TRUE(m_errors.Contains("custom data"));
    // Templates come before the custom data in the file, so template 0 has been stored by the time
    // the count is refused.
    EXPECT_NE(GetInterfaceTemplate(0), nullptr);
}

TEST_F(InterfaceSetFileTest, ReadingFixesTheScaleOfTheInterfaceScreen)
{
    WriteSet(SmallSet().Build());
    // The size has to be set before the load, because the scale is taken while reading.
    SetInterfaceScreenSize(800, 600, 0);
    ASSERT_TRUE(LoadInterfaceSetFile(SET_FILE));
    EXPECT_FLOAT_EQ(GetInterfaceScaleY(), 600.0f / 768.0f);
    EXPECT_FLOAT_EQ(GetInterfaceScaleX(), 600.0f / 768.0f);
    // The fonts are sized by it.
    EXPECT_EQ(InterfaceSet().arrFonts[0]->GetPixelSize(), 13);
}

TEST_F(InterfaceSetFileTest, TheRootLoadsThroughTheReaderAndTextStylesComeFromTemplate50)
{
    CInterfaceSetWriter set = SmallSet();
    set.AddFont({"Sans", 24, 700, 0, 0, 0, 0xFFFFFFFF, 0xFF000000});
    // State 1 of the style template describes text style 1. The next line replaces the whole value
    // list, so the font index 1 is given again along with the colour.
    STemplateLook style = FontLook(1, 1);
    style.arrValues = TemplateValues(1, -1, {{VALUES_TEXT_COLOUR, {int32_t(0xFF00FF00)}}});
    set.AddTemplate(TEXT_STYLE_TEMPLATE, 0, {FontLook(0, 0), style});
    WriteSet(set.Build());
    // Makes the file reader the root's loader, so LoadInterfaceSet below reads the real file.
    InstallInterfaceSetFileReader();
    ASSERT_EQ(LoadInterfaceSet(SET_FILE), 1);
    IRichTextStyles* pStyles = GetRichTextStyles();
    ASSERT_NE(pStyles, nullptr);
    EXPECT_EQ(pStyles->GetStyleFont(1), InterfaceSet().arrFonts[1]);
    EXPECT_EQ(pStyles->GetStyleColour(1), 0xFF00FF00u);
    // The lookup also works backwards, from a font to the colour of the style that uses it.
    EXPECT_EQ(pStyles->GetFontTextColour(InterfaceSet().arrFonts[1]), 0xFF00FF00u);
    // This test loaded through the root, so it unloads through the root too; TearDown drops only
    // the set data.
    UnloadInterfaceSet();
}

TEST_F(InterfaceSetFileTest, WithCacheWritingTheEffectSizeCacheIsWrittenBesideTheSet)
{
    WriteSet(SmallSet().Build());
    SetEffectSizeCacheWriting(true);
    ASSERT_TRUE(LoadInterfaceSetFile(SET_FILE));
    // The cache takes the set's path with another extension. A file time of 0 would mean that no
    // such file exists.
    EXPECT_NE(CFileManager::GetFileTime("Interface\\GameInterface.phd"), 0u);
}

} // namespace
