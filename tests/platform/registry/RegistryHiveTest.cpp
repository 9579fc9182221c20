#include "platform/registry/RegistryHive.h"

#include "RegistryTestSupport.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* KEY = "Software\\Ostrel Works\\Quellmoor\\Graphics";

uint32_t DwordOf(const SRegistryValue& value)
{
    uint32_t nValue = 0;
    for (size_t i = 0; i < value.arrData.size(); ++i)
        nValue |= uint32_t(value.arrData[i]) << (8 * i);
    return nValue;
}

} // namespace

TEST(RegistryHive, ChangesPersistAndReloadWithoutCase)
{
    CTempDir dir;
    std::string strFile = dir.File("not/yet/there/settings.hive");
    {
        CRegistryHive hive(true);
        ASSERT_TRUE(hive.Load(strFile));   // missing file: an empty hive
        ASSERT_TRUE(hive.CreateKey(KEY));
        uint32_t nWidth = 1024, nHeight = 768;
        ASSERT_TRUE(hive.SetValue(KEY, "Width", ERegistryType::Dword, &nWidth, 4));
        ASSERT_TRUE(hive.SetValue(KEY, "Height", ERegistryType::Dword, &nHeight, 4));
        ASSERT_TRUE(hive.SetValue(KEY, "Name", ERegistryType::String, "x\"y", 3));
        // Rewriting under another spelling keeps the first spelling and the place.
        nWidth = 800;
        ASSERT_TRUE(hive.SetValue(KEY, "WIDTH", ERegistryType::Dword, &nWidth, 4));
        ASSERT_TRUE(hive.SetValue(KEY, "Name", ERegistryType::Binary, "\x01\x02", 2));
        ASSERT_TRUE(hive.DeleteValue(KEY, "height"));
        ASSERT_TRUE(hive.CreateKey("Software\\Ostrel Works\\Quellmoor\\Empty"));
    }
    EXPECT_FALSE(std::filesystem::exists(strFile + ".tmp"));

    CRegistryHive reloaded(true);
    ASSERT_TRUE(reloaded.Load(strFile));
    std::string strUpper = "SOFTWARE\\ostrel works\\\\QUELLMOOR\\graphics\\";
    SRegistryValue value;
    ASSERT_TRUE(reloaded.GetValueAt(strUpper, 0, value));
    EXPECT_EQ(value.strName, "Width");
    EXPECT_EQ(DwordOf(value), 800u);
    ASSERT_TRUE(reloaded.GetValueAt(KEY, 1, value));
    EXPECT_EQ(value.strName, "Name");
    EXPECT_EQ(value.eType, ERegistryType::Binary);
    EXPECT_EQ(value.arrData, (std::vector<uint8_t>{1, 2}));
    EXPECT_FALSE(reloaded.GetValueAt(KEY, 2, value));
    EXPECT_FALSE(reloaded.GetValue(KEY, "Height", value));

    // Parents of a stored key exist, and a key without values survives.
    EXPECT_TRUE(reloaded.KeyExists("software\\ostrel works"));
    EXPECT_TRUE(reloaded.KeyExists("Software\\Ostrel Works\\Quellmoor\\Empty"));
    EXPECT_FALSE(reloaded.KeyExists("Software\\Ostrel"));
    EXPECT_EQ(reloaded.SaveText(), ReadTextFile(strFile));
}

TEST(RegistryHive, MalformedLinesAreReportedAndSkipped)
{
    CTempDir dir;
    std::string strFile = dir.File("settings.hive");
    WriteTextFile(strFile,
              "\"Orphan\" dword 1\n"
              "[Software\\Game]\n"
              "\"Good\" dword 7\n"
              "\"Bad\" dword seven\n"
              "garbage\n"
              "[\\\\]\n"
              "\"Lost\" dword 2\n"
              "[software\\GAME]\n"
              "\"Later\" string \"ok\"");   // no final line break

    CRegistryReportCapture capture;
    CRegistryHive hive(true);
    ASSERT_TRUE(hive.Load(strFile));
    const std::vector<std::string>& reports = CRegistryReportCapture::Reports();
    ASSERT_EQ(reports.size(), 5u);
    const int arrLines[] = {1, 4, 5, 6, 7};
    for (size_t i = 0; i < reports.size(); ++i) {
        std::string strWhere = "settings.hive:" + std::to_string(arrLines[i]) + ":";
        EXPECT_NE(reports[i].find(strWhere), std::string::npos) << reports[i];
    }

    SRegistryValue value;
    EXPECT_TRUE(hive.GetValue("Software\\Game", "good", value));
    EXPECT_TRUE(hive.GetValue("Software\\Game", "Later", value));
    EXPECT_FALSE(hive.GetValue("Software\\Game", "Bad", value));
    EXPECT_FALSE(hive.GetValue("Software\\Game", "Lost", value));
}

// A file with lines that could not be read is kept beside it before the first rewrite drops them;
// values of types the store does not know stay in the rewritten file.
TEST(RegistryHive, DamagedFileIsKeptBeforeItIsRewritten)
{
    CTempDir dir;
    std::string strFile = dir.File("settings.hive");
    const std::string strDamaged = "[Software\\Game]\n\"Good\" dword 7\n\"Bad\" dword seven\n\"Wide\" qword 5\n";
    WriteTextFile(strFile, strDamaged);

    CRegistryReportCapture capture;
    CRegistryHive hive(true);
    ASSERT_TRUE(hive.Load(strFile));
    EXPECT_EQ(CRegistryReportCapture::Reports().size(), 1u);
    uint32_t nValue = 8;
    ASSERT_TRUE(hive.SetValue("Software\\Game", "Good", ERegistryType::Dword, &nValue, 4));
    EXPECT_EQ(ReadTextFile(strFile + ".damaged"), strDamaged);
    ASSERT_EQ(CRegistryReportCapture::Reports().size(), 2u);
    EXPECT_NE(CRegistryReportCapture::Reports()[1].find("settings.hive.damaged"), std::string::npos);
    const std::string strRewritten = ReadTextFile(strFile);
    EXPECT_EQ(strRewritten.find("seven"), std::string::npos);
    EXPECT_NE(strRewritten.find("\"Wide\" qword 5"), std::string::npos);

    // Later rewrites keep no further copies; a second damaged load does not replace the first copy.
    ASSERT_TRUE(hive.SetValue("Software\\Game", "Good", ERegistryType::Dword, &nValue, 4));
    EXPECT_FALSE(std::filesystem::exists(strFile + ".damaged-2"));
    WriteTextFile(strFile, strDamaged + "garbage\n");
    ASSERT_TRUE(hive.Load(strFile));
    ASSERT_TRUE(hive.SetValue("Software\\Game", "Good", ERegistryType::Dword, &nValue, 4));
    EXPECT_EQ(ReadTextFile(strFile + ".damaged"), strDamaged);
    EXPECT_EQ(ReadTextFile(strFile + ".damaged-2"), strDamaged + "garbage\n");
}

// Bounds keep a damaged or hostile file from taking unbounded memory: deep keys are refused, and a key
// with many values still finds each of them after deletions.
TEST(RegistryHive, KeyDepthIsBoundedAndManyValuesStayIndexed)
{
    std::string strDeep = "Software";
    for (size_t i = 1; i < REGISTRY_MAX_KEY_DEPTH; ++i)
        strDeep += "\\K";
    CRegistryHive hive(true);
    EXPECT_TRUE(hive.CreateKey(strDeep));
    EXPECT_FALSE(hive.CreateKey(strDeep + "\\TooDeep"));
    EXPECT_FALSE(hive.CreateKey("Software\\" + std::string(REGISTRY_MAX_NAME_LENGTH + 1, 'k')));

    CRegistryReportCapture capture;
    std::string strText = "[" + strDeep + "\\TooDeep]\n\"Lost\" dword 1\n[Software\\Many]\n";
    for (int i = 0; i < 1000; ++i)
        strText += "\"Value" + std::to_string(i) + "\" dword " + std::to_string(i) + "\n";
    hive.LoadText(strText, "test");
    EXPECT_EQ(CRegistryReportCapture::Reports().size(), 2u) << "the deep key and its value";
    for (int i = 0; i < 1000; i += 2)
        ASSERT_TRUE(hive.DeleteValue("Software\\Many", "VALUE" + std::to_string(i)));
    SRegistryValue value;
    for (int i = 1; i < 1000; i += 2) {
        ASSERT_TRUE(hive.GetValue("Software\\Many", "value" + std::to_string(i), value)) << i;
        EXPECT_EQ(DwordOf(value), uint32_t(i));
    }
    ASSERT_TRUE(hive.GetValueAt("Software\\Many", 0, value));
    EXPECT_EQ(value.strName, "Value1");
}

// Each change rewrites the whole file, which makes a run of changes to a large file slow: a value
// written again unchanged leaves the file alone, and deferred changes reach it in one rewrite, when the
// outermost deferral ends. A marker in place of the file shows whether it was rewritten.
TEST(RegistryHive, DeferredChangesAreWrittenOnceAndUnchangedValuesNever)
{
    CTempDir dir;
    const std::string strFile = dir.File("settings.hive");
    CRegistryHive hive(true);
    ASSERT_TRUE(hive.Load(strFile));
    ASSERT_TRUE(hive.CreateKey(KEY));
    uint32_t nWidth = 1024;
    ASSERT_TRUE(hive.SetValue(KEY, "Width", ERegistryType::Dword, &nWidth, 4));
    WriteTextFile(strFile, "marker");
    ASSERT_TRUE(hive.SetValue(KEY, "width", ERegistryType::Dword, &nWidth, 4));
    ASSERT_TRUE(hive.CreateKey(KEY));
    EXPECT_EQ(ReadTextFile(strFile), "marker");
    ASSERT_TRUE(hive.SetValue(KEY, "Width", ERegistryType::Binary, &nWidth, 4));
    EXPECT_EQ(ReadTextFile(strFile), hive.SaveText()) << "the same bytes under another type are a change";

    WriteTextFile(strFile, "marker");
    hive.DeferSaves();
    hive.DeferSaves();
    uint32_t nHeight = 768;
    ASSERT_TRUE(hive.SetValue(KEY, "Height", ERegistryType::Dword, &nHeight, 4));
    ASSERT_TRUE(hive.CreateKey("Software\\Ostrel Works\\Quellmoor\\Sound"));
    ASSERT_TRUE(hive.DeleteValue(KEY, "Width"));
    EXPECT_TRUE(hive.EndDeferredSaves());
    EXPECT_EQ(ReadTextFile(strFile), "marker") << "the outer deferral still holds";
    EXPECT_TRUE(hive.EndDeferredSaves());
    EXPECT_EQ(ReadTextFile(strFile), hive.SaveText());

    CRegistryHive reloaded(true);
    ASSERT_TRUE(reloaded.Load(strFile));
    SRegistryValue value;
    ASSERT_TRUE(reloaded.GetValue(KEY, "Height", value));
    EXPECT_EQ(DwordOf(value), 768u);
    EXPECT_FALSE(reloaded.GetValue(KEY, "Width", value));
    EXPECT_TRUE(reloaded.KeyExists("Software\\Ostrel Works\\Quellmoor\\Sound"));

    WriteTextFile(strFile, "marker");
    hive.DeferSaves();
    EXPECT_TRUE(hive.EndDeferredSaves());
    EXPECT_EQ(ReadTextFile(strFile), "marker") << "a deferral without changes writes nothing";
}

TEST(RegistryHive, ReadOnlyHiveNeitherChangesNorWrites)
{
    CTempDir dir;
    std::string strFile = dir.File("machine.hive");
    const std::string strText = "[Software\\Game]\n\"A\" dword 1\n";
    WriteTextFile(strFile, strText);

    CRegistryHive hive(false);
    ASSERT_TRUE(hive.Load(strFile));
    uint32_t nValue = 2;
    EXPECT_FALSE(hive.SetValue("Software\\Game", "A", ERegistryType::Dword, &nValue, 4));
    EXPECT_FALSE(hive.DeleteValue("Software\\Game", "A"));
    EXPECT_FALSE(hive.CreateKey("Software\\Other"));
    SRegistryValue value;
    ASSERT_TRUE(hive.GetValue("Software\\Game", "A", value));
    EXPECT_EQ(DwordOf(value), 1u);
    EXPECT_EQ(ReadTextFile(strFile), strText);
}

TEST(RegistryHive, WriteFailuresAreReportedAndKeepTheValueForTheRun)
{
    CTempDir dir;
    // A folder where the temporary file should go: nothing can be written.
    std::filesystem::create_directory(dir.File("settings.hive.tmp"));
    CRegistryReportCapture capture;
    CRegistryHive hive(true);
    ASSERT_TRUE(hive.Load(dir.File("settings.hive")));
    EXPECT_FALSE(hive.CreateKey("Software\\Game"));
    EXPECT_TRUE(hive.KeyExists("Software\\Game"));
    uint32_t nValue = 5;
    EXPECT_FALSE(hive.SetValue("Software\\Game", "A", ERegistryType::Dword, &nValue, 4));
    SRegistryValue value;
    EXPECT_TRUE(hive.GetValue("Software\\Game", "A", value));
    EXPECT_EQ(CRegistryReportCapture::Reports().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("settings.hive")));
}

TEST(RegistryHive, UnreadableFileIsNeverOverwritten)
{
    CTempDir dir;
    std::string strFile = dir.File("settings.hive");
    std::filesystem::create_directory(strFile);   // exists, but cannot be read as a file

    CRegistryReportCapture capture;
    CRegistryHive hive(true);
    EXPECT_FALSE(hive.Load(strFile));
    EXPECT_EQ(CRegistryReportCapture::Reports().size(), 1u);
    EXPECT_FALSE(hive.CreateKey("Software\\Game"));
    EXPECT_TRUE(std::filesystem::is_directory(strFile));
    EXPECT_FALSE(std::filesystem::exists(strFile + ".tmp"));
}

TEST(RegistryHive, KeyNamesWithLineBreaksAreRefused)
{
    CRegistryHive hive(true);
    EXPECT_FALSE(hive.CreateKey("Software\\Bad\nName"));
    EXPECT_FALSE(hive.CreateKey("\\\\"));
    EXPECT_FALSE(hive.KeyExists("Software"));
}
