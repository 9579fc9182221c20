/*
 * Checks which name is shown for a template and for an object. SetUp reads a small parameter file
 * and mounts a language that translates only some of its templates, so the table rows can land on
 * chosen fallbacks. An object's name falls through custom name, formula name, named template and
 * NPC number before it ends at the name of its own template, which the first test covers.
 */
#include "gamecore/Gameplay/DisplayNames.h"

#include "core/gamecore/Graph/DialogLines.h"
#include "core/gamecore/Session/ParTestSupport.h"
#include "gamecore/Session/ParamFile.h"

#include <gtest/gtest.h>

namespace {

// Group 1 holds "Sword" (index 0) with two variants, one of them translated; group 2 a lone "Stone"
// the language lacks.
class DisplayNamesTest : public CDialogTest {
protected:
    void SetUp() override
    {
        CDialogTest::SetUp();
        CParFileWriter par;
        // A template id has the group in its upper 16 bits and the index in the lower:
        // SwordGilded, third in group 1, is 0x10002.
        par.AddTemplate(1, "Sword");
        par.AddTemplate(1, "SwordRusty");
        par.AddTemplate(1, "SwordGilded");
        par.AddTemplate(2, "Stone");
        ASSERT_EQ(ReadParBytes(ParContent(par)), 1);
        CLanguageFileWriter language;
        language.AddText("translateSword", u"Sword");
        // SwordRusty gets no text, which sends it to the name of its group's first template.
        language.AddText("translateSwordGilded", u"Gilded sword");
        language.AddText("translateNPCName%d", u"Citizen %d");
        language.AddText("translateNPC_%d", u"Guard %d");
        language.AddText("translateRenamed", u"Old friend");
        MountDialogs(language);
    }
    void TearDown() override
    {
        FreeParameters();
        CDialogTest::TearDown();
    }
    static CSStringW Name(uint32_t nTemplateId)
    {
        // Starts non-empty so that a lookup that leaves the string untouched fails the rows that
        // expect an empty name.
        CSStringW strText = u"stale";
        GetTemplateDisplayName(nTemplateId, strText);
        return strText;
    }
};

// A template is named by its own key, a variant without one by its group's first template; an unknown
// name stays its key, and no template names nothing.
TEST_F(DisplayNamesTest, ATemplateIsNamedByItsKeyElseByItsGroupsFirstTemplate)
{
    const struct {
        const char* szWhat;
        uint32_t nId;
        const char* szKey;
        const char16_t* szName;
    } cases[] = {
        {"its own key", 0x10002, "translateSwordGilded", u"Gilded sword"},
        {"a variant without a key", 0x10001, "translateSword", u"Sword"},
        {"the group's first", 0x10000, "translateSword", u"Sword"},
        {"a key the language lacks", 0x20000, "translateStone", u"translateStone"},
        {"an index beyond its group", 0x10007, "", u""},
        {"no template", 0, "", u""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetTemplateNameKey(c.nId).GetText(), c.szKey) << c.szWhat;
        EXPECT_EQ(Name(c.nId), c.szName) << c.szWhat;
    }
}

// The names an object may carry are tried in order; an NPC number above 999 takes the long key.
TEST_F(DisplayNamesTest, AnObjectTakesTheFirstNameItCarries)
{
    auto Source = [](const char16_t* szCustom, const char16_t* szFormula, uint32_t nNamed, int32_t nNpc) {
        SDisplayNameSource source;
        source.m_strCustomName = szCustom;
        source.m_strFormulaName = szFormula;
        source.m_nNamedTemplate = nNamed;
        source.m_nNpcNumber = nNpc;
        // This template ends up named Sword, a text no other row expects, so reaching the last
        // fallback is plain to see.
        source.m_nTemplateId = 0x10001;
        return source;
    };
    // The first row fills in every name to show the order: Bob wins over Elixir, 0x10002 and NPC
    // 12. A named template of 0 and an NPC number of -1 mean none.
    const struct {
        const char* szWhat;
        SDisplayNameSource source;
        const char16_t* szName;
    } cases[] = {
        {"a plain custom name as it is", Source(u"Bob", u"Elixir", 0x10002, 12), u"Bob"},
        {"a custom key translated", Source(u"translateRenamed", u"", 0, -1), u"Old friend"},
        {"the known formula", Source(u"", u"Elixir", 0x10002, 12), u"Elixir"},
        {"the named template", Source(u"", u"", 0x10002, 12), u"Gilded sword"},
        {"NPC 1200", Source(u"", u"", 0, 1200), u"Citizen 1200"},
        {"NPC 12", Source(u"", u"", 0, 12), u"Guard 12"},
        {"no NPC: the template", Source(u"", u"", 0, -1), u"Sword"},
    };
    for (const auto& c : cases) {
        CSStringW strText;
        GetDisplayName(c.source, strText);
        EXPECT_EQ(strText, c.szName) << c.szWhat;
    }
}

} // namespace
