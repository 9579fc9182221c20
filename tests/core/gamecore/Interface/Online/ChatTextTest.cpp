/*
 * Checks the text steps of the chat: reading the smiley table, putting smileys into a line, and
 * stripping icons and paragraphs from outgoing text. The replacement test runs on a table made by
 * the parser, so the order of the rows carries over into which code wins.
 */
#include "gamecore/Interface/Online/ChatText.h"

#include <gtest/gtest.h>

namespace {

const char16_t kIcon[] = u"<ico24t0l,0,0,63,63,'Smile.dds'>";

// Each unit is cut down to a char, which is enough for the plain ASCII texts shown in failure
// messages.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

} // namespace

TEST(ChatText, TheSmileyTableTakesCodesBeforeTheFirstTagAndSkipsEmptyCodes)
{
    // Each row is split at its first tag. The second row has no tag and the third has no code
    // before it, so two of the four rows remain.
    const std::u16string text = std::u16string(u":)") + kIcon + u"\nno tag here\n<ico_loops_forever>\n:(<b>sad</b>\n";
    const std::vector<SChatSmiley> table = ParseChatSmileys(text);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].code, u":)");
    EXPECT_EQ(table[0].replacement, kIcon);
    EXPECT_EQ(table[1].code, u":(");
    EXPECT_EQ(table[1].replacement, u"<b>sad</b>");
}

TEST(ChatText, SmileysAreReplacedFirstCodeFirstWhereverTheyStand)
{
    const std::vector<SChatSmiley> table = ParseChatSmileys(std::u16string(u":)") + kIcon + u"\n:<X>\n:))<Y>");
    struct SCase {
        std::u16string text;
        std::u16string expected;
    };
    const SCase cases[] = {
        {u"a:)b", std::u16string(u"a") + kIcon + u"b"},
        {u":))", std::u16string(kIcon) + u")"}, // the earlier code wins over the longer one
        {u"::", u"<X><X>"},
        {u"plain", u"plain"},
        {u"", u""},
    };
    for (const SCase& c : cases) {
        std::u16string text = c.text;
        ReplaceChatSmiles(text, table);
        EXPECT_EQ(text, c.expected) << Narrow(c.text);
    }
    // A table made by hand with an empty code still ends.
    std::u16string text = u"ab";
    // An empty code would match everywhere without using up any text, so it has to be passed over
    // for the loop to end.
    ReplaceChatSmiles(text, {{u"", u"<Z>"}, {u"b", u"<B>"}});
    EXPECT_EQ(text, u"a<B>");
}

TEST(ChatText, OutgoingChatLosesIconsAndParagraphsButKeepsOtherText)
{
    // An icon goes up to its closing bracket, and the spaces on both sides stay. A paragraph takes
    // its content with it up to the closing tag, and an icon or paragraph left open takes the rest
    // of the text.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"hi <ico24t0l,0,0,1,1,'x.dds'> there", u"hi  there"},
        {u"a<p align=1>hidden<p/>b", u"ab"},
        {u"a<p/>b", u"ab"},
        {u"<b>bold</b> & <<>", u"<b>bold</b> & <<>"},
        {u"cut <ico never closed", u"cut "},
        {u"open <p forever", u"open "},
        {u"x<p/y", u"x<p/y"},
        // Tags in capitals are read by the interpreter all the same.
        {u"hi <ICO24t0l,0,0,1,1,'x.dds'> there", u"hi  there"},
        {u"a<P ALIGN=1>hidden<P/>b", u"ab"},
        {u"a<Ico>b<p/>C", u"abC"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(StripChatMarkup(text), expected) << Narrow(text);
}
