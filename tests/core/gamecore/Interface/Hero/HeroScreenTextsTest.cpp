// The demo's language file, as the build made it, has a text for every key the hero screen's pages look
// up, and each format takes the arguments its page gives it.
#include "core/enginecore/ResourceSystem/VfsTestFixture.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Session/TranslateFormat.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// A key and the arguments its page formats it with: d an int, s a wide text.
struct SScreenKey {
    const char* szKey;
    // One letter for each argument, in the order of the format; empty for a text that is shown
    // without formatting.
    std::string_view args;
};

// The argument strings must be among those Formatted handles: d, s, dd, ss, ds, sdd or empty.
// Another combination would be fetched as plain text, and its remaining percent signs would fail
// the test.
constexpr SScreenKey HERO_SCREEN_KEYS[] = {
    {"translateInventoryDialogTabSkills", ""},
    {"translateInventoryDialogTabInventory", ""},
    {"translateInventoryDialogTabMagic", ""},
    {"translateInventoryDialogTabQuests", ""},
    {"translateInventoryDialogTabReputation", ""},
    {"translateInventoryDialogTooltipClose", ""},
    {"translateInventoryDialogClose", ""},
    {"translateInventoryGold", "d"},
    {"translateInventoryWeightFormat", "dd"},
    {"translateInventoryWeightFormatExceeded", "dd"},
    {"translateInventoryTooltipAutoArrange", ""},
    {"translateInventoryDialogTooltipGold", ""},
    {"translateParamPointsFormat", "d"},
    {"translateSkillsDialogParamsPoints", "d"},
    {"translateSkillsDialogSkillsPoints", "d"},
    {"translateSkillsParamInfoTooltipFormat", "s"},
    {"translateSkillsSkillInfoTooltipFormat", "s"},
    {"translateInventoryCountFormat", "d"},
    {"translateInventoryItemTooltipFormat", "s"},
    {"translateJoinEquipmentsQuestion", "ss"},
    {"translateJoinSpecialArtefactEquipmentQuestion", "ss"},
    {"translateMagicSchoolName0", ""},
    {"translateMagicSchoolName1", ""},
    {"translateMagicSchoolName2", ""},
    {"translateMagicSchoolName3", ""},
    {"translateMagicSchoolName4", ""},
    {"translateAlchemyFormulaNameFormatAvailable", "s"},
    {"translateAlchemyFormulaNameFormatMissing", "s"},
    {"translateAlchemyFormulaResultInfoFormatAvailable", "s"},
    {"translateAlchemyFormulaResultInfoFormatMissing", "s"},
    {"translateAlchemyFormulaIngredientsLabelAvailable", ""},
    {"translateAlchemyFormulaIngredientsLabelMissing", ""},
    {"translateAlchemyFormulaIngredientsFormat", "s"},
    {"translateAlchemyFormulaItemMultiFormatAvailable", "ds"},
    {"translateAlchemyFormulaItemMultiFormatMissing", "ds"},
    {"translateAlchemyFormulaItemSingleFormatAvailable", "s"},
    {"translateAlchemyFormulaItemSingleFormatMissing", "s"},
    {"translateContainerNameFormat", "s"},
    {"translateHorseNameWeightFormat", "sdd"},
    {"translateHorseNameBlinkOverWeightFormat", "sdd"},
    {"translateShopPriceFormat", "d"},
    {"translateQuestsLogQuestsDirFormatActive", "s"},
    {"translateQuestsLogQuestsDirFormatNotActive", "s"},
    {"translateQuestsLogQuestTitleFormatActive", "s"},
    {"translateQuestsLogQuestTitleFormatNotActive", "s"},
    {"translateQuestsLogQuestDescriptionFormatActive", "s"},
    {"translateQuestsLogQuestDescriptionFormatNotActive", "s"},
    {"translateQuestsMapQuestTooltipFormatActive", "s"},
    {"translateQuestsMapQuestTooltipFormatNotActive", "s"},
    {"translateQuestsMapTeleportFormat", "s"},
    {"translateQuestsMapLocationFormat", "s"},
    {"translateQuestsMapLayer0", ""},
    {"translateDemoQuests", ""},
    {"translateDemoQuestDuel", ""},
    {"translateDemoQuestDuelText", ""},
    {"translateDemoQuestDuelMark", ""},
};

// Picks the call by the letters and passes sample values in that order: "sdd" gives Sword, 7, 7,
// and "ds" gives 7, Sword. The order matters, since a number passed where the format wants a text
// would not fit.
CSStringW Formatted(const char* szKey, std::string_view args)
{
    const SFormatArg d = SFormatArg::Int32(7);
    const SFormatArg s = SFormatArg::TextW(u"Sword");
    if (args == "d")
        return TranslateFormat(szKey, d);
    if (args == "s")
        return TranslateFormat(szKey, s);
    if (args == "dd")
        return TranslateFormat(szKey, {d, d});
    if (args == "ss")
        return TranslateFormat(szKey, {s, s});
    if (args == "ds")
        return TranslateFormat(szKey, {d, s});
    if (args == "sdd")
        return TranslateFormat(szKey, {s, d, d});
    // Reached for an empty argument string, and for a combination not listed above.
    return TranslateText(szKey);
}

class HeroScreenTextsTest : public CVfsTest {
protected:
    void TearDown() override
    {
        // The translator's tables are static and would stay loaded for later tests, so they are
        // freed before the base takes its file system down.
        CTranslator::FreeTables();
        CVfsTest::TearDown();
    }
};

} // namespace

TEST_F(HeroScreenTextsTest, TheDemoLanguageHasEveryHeroScreenTextInItsFormat)
{
    // The demo's data has to be mounted before the language is loaded from it. A failed load ends
    // the test, since each key below would fail for the same reason.
    Mount(ToVfs(QM_DEMO_DATA));
    ASSERT_EQ(CTranslator::LoadLanguage(), 1);
    for (const SScreenKey& key : HERO_SCREEN_KEYS) {
        // Names the key in a failure. The checks in this loop do not stop the test, so one run
        // reports all the faulty keys.
        SCOPED_TRACE(key.szKey);
        // Asked separately, so that a key without an entry is reported as missing and not only as
        // a badly formatted text.
        EXPECT_TRUE(CTranslator::HasText(key.szKey));
        // Created anew for each key, so the count belongs to this key alone and one bad format
        // does not fail those after it.
        CErrorCapture errors;
        const CSStringW strText = Formatted(key.szKey, key.args);
        EXPECT_EQ(errors.Count(), 0u) << errors.Reports().front();
        EXPECT_FALSE(strText.IsEmpty());
        // Find gives a negative value when nothing is found. The search is for any percent sign,
        // so a text that shows a literal one, such as "50%", would fail here as well.
        EXPECT_LT(strText.Find(u"%"), 0) << "arguments left unformatted";
    }
}
