// The demo's language file, as the build made it, has a text for every key that the game's code and
// its demo data name: a key without a text reaches the player's screen (or the log) as the key itself.
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/DisplayNames.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Session/ParamFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace {

// Each key and the first file that names it.
using CKeyPlaces = std::map<std::string, std::string>;

constexpr std::string_view KEY_PREFIX = "translate";
constexpr const char* SOURCE_FOLDERS[] = {"core", "server", "platform", "data", "tools"};

bool IsKeyChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The key that starts at nPos: the prefix and the letters, digits and underscores after it.
std::string_view KeyAt(std::string_view text, size_t nPos)
{
    size_t nEnd = nPos + KEY_PREFIX.size();
    while (nEnd < text.size() && IsKeyChar(text[nEnd]))
        ++nEnd;
    return text.substr(nPos, nEnd - nPos);
}

// Whether the code adds to the literal that ends before nPos ("translateKey" + strName).
bool IsExtended(std::string_view text, size_t nPos)
{
    while (nPos < text.size() && text[nPos] == ' ')
        ++nPos;
    return nPos < text.size() && text[nPos] == '+';
}

// Keys of source text: a key between double quotes, in a literal or a comment. A literal that goes on
// with anything else ("translateTip_%03i"), or that the code adds to, is the start of keys made at run
// time, not a key.
void CollectQuotedKeys(std::string_view text, const std::string& strPlace, CKeyPlaces& keys)
{
    for (size_t nPos = text.find(KEY_PREFIX); nPos != std::string_view::npos; nPos = text.find(KEY_PREFIX, nPos + 1)) {
        const std::string_view key = KeyAt(text, nPos);
        const size_t nEnd = nPos + key.size();
        if (key.size() > KEY_PREFIX.size() && nPos > 0 && text[nPos - 1] == '"' && nEnd < text.size() &&
            text[nEnd] == '"' && !IsExtended(text, nEnd + 1))
            keys.emplace(key, strPlace);
    }
}

// The UTF-16 text of bytes from nStart as 8-bit text: a unit above 0xFF becomes a zero.
std::string Narrowed(std::string_view bytes, size_t nStart)
{
    std::string text;
    for (size_t i = nStart; i + 1 < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 ? bytes[i] : '\0';
    return text;
}

// Keys of a data file, whatever its format: every key held as 8-bit or as UTF-16 text.
void CollectStoredKeys(std::string_view bytes, const std::string& strPlace, CKeyPlaces& keys)
{
    const std::string even = Narrowed(bytes, 0), odd = Narrowed(bytes, 1);
    for (std::string_view text : {bytes, std::string_view(even), std::string_view(odd)})
        for (size_t nPos = text.find(KEY_PREFIX); nPos != std::string_view::npos; nPos = text.find(KEY_PREFIX, nPos + 1))
            if (const std::string_view key = KeyAt(text, nPos); key.size() > KEY_PREFIX.size())
                keys.emplace(key, strPlace);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

template <typename FCollect>
void CollectFolder(const std::filesystem::path& root, const std::filesystem::path& folder, FCollect collect, CKeyPlaces& keys)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            collect(ReadFile(entry.path()), std::filesystem::relative(entry.path(), root).string(), keys);
}

// One line per key without a text, with where it was found.
std::string MissingTexts(const CKeyPlaces& keys)
{
    std::string strList;
    for (const auto& [key, place] : keys)
        if (!CTranslator::HasText(key.c_str()))
            strList += "  " + key + "    (" + place + ")\n";
    return strList;
}

constexpr const char* HOW_TO_MEND = "give each an English text in the demo-data tool's tables (tools/lib/*Texts.cpp):\n";

class DemoTextsTest : public CVfsTest {
protected:
    void SetUp() override
    {
        CVfsTest::SetUp();
        Mount(ToVfs(QM_DEMO_DATA));
        ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    }
    void TearDown() override
    {
        FreeParameters();
        CTranslator::FreeTables();
        CVfsTest::TearDown();
    }
};

} // namespace

TEST_F(DemoTextsTest, EveryKeyTheSourcesNameHasAText)
{
    const std::filesystem::path root(QM_PROJECT_SOURCE_DIR);
    CKeyPlaces keys;
    for (const char* szFolder : SOURCE_FOLDERS)
        CollectFolder(root, root / szFolder, CollectQuotedKeys, keys);
    ASSERT_GT(keys.size(), 100u) << "the sources were not found in " << root;
    const std::string strMissing = MissingTexts(keys);
    EXPECT_TRUE(strMissing.empty()) << "Keys the sources name have no text in Language/English.lan; " << HOW_TO_MEND
                                    << strMissing;
}

TEST_F(DemoTextsTest, EveryKeyTheDemoDataNamesHasAText)
{
    const std::filesystem::path root(QM_DEMO_DATA);
    CKeyPlaces keys;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        if (entry.is_directory() && entry.path().filename() != "Language")
            CollectFolder(root, entry.path(), CollectStoredKeys, keys);
    ASSERT_GT(keys.size(), 10u) << "the demo data were not found in " << root;
    // The names of the things a level may hold, as the game asks for them: templates whose first word is
    // the class of an object the game makes (an animation table's first word names its set, whose id may
    // look like a class id).
    ASSERT_EQ(LoadParameters(), 1);
    size_t nObjectTemplates = 0;
    for (const CItemInfo& group : GetItemGroups())
        for (const CUpdateInfo& info : group.m_arrTemplates) {
            const uint32_t nId = GetUpdateIdByName(info.GetName().GetText());
            const uint32_t nClassId = GetTemplateClassId(nId);
            if (IsClassIdOf(nClassId, CLASS_ID_STOREABLE) && FindClassRegistration(nClassId)) {
                keys.emplace(GetTemplateNameKey(nId).GetText(), "Parameters/Quellmoor.par");
                ++nObjectTemplates;
            }
        }
    ASSERT_GT(nObjectTemplates, 10u) << "no template of the demo data names a class the game makes";
    const std::string strMissing = MissingTexts(keys);
    EXPECT_TRUE(strMissing.empty()) << "Keys the demo data name have no text in Language/English.lan; " << HOW_TO_MEND
                                    << strMissing;
}
