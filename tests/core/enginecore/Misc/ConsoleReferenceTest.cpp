/*
 * Registers four declarations in a private console, formats the reference page from it and checks
 * that the expected headings and rows turn up in order.
 */
#include "enginecore/Misc/ConsoleReference.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int s_nDetail;
float s_fPictureScale;
void Say(const char*) {}
void Reset() {}

// The page groups entries by the part before the first dot, sorts without case, and keeps a help text
// with a bar inside its cell.
TEST(ConsoleReference, ThePageListsEveryEntryWithItsValuesInGroups)
{
    CConsole console;
    // The order here is mixed on purpose of the check: Video comes before Audio, and a
    // case-sensitive sort would put Scale ahead of detail, so the expected page can only come from
    // sorting.
    const SConsoleDecl decls[] = {
        ConsoleVar("Video.Scale", s_fPictureScale, 1.0f, 0.5f, 2.0f, "picture scale"),
        ConsoleCommand("Reset", Reset, "starts over"),
        ConsoleVar("Video.detail", s_nDetail, 1, 0, 2, "detail: low | middle | high"),
        ConsoleCommand("Audio.Say", Say, "says a line"),
    };
    ASSERT_TRUE(RegisterConsoleDecls(decls, console));
    const std::string strPage = FormatConsoleReference(console);

    const char* const aszInOrder[] = {
        "## Without a group",
        "| `Reset` | command |  | starts over |",
        "## Audio",
        "| `Audio.Say` | command | text | says a line |",
        "## Video",
        "| `Video.detail` | variable | 0 to 2 | detail: low \\| middle \\| high |",
        "| `Video.Scale` | variable | 0.5 to 2 | picture scale |",
    };
    // Each search starts at the previous match, which turns a plain find into a check of order.
    // Other text may stand between two expected lines.
    size_t nAt = 0;
    for (const char* szLine : aszInOrder) {
        const size_t nFound = strPage.find(szLine, nAt);
        ASSERT_NE(nFound, std::string::npos) << szLine << "\n" << strPage;
        nAt = nFound;
    }
}

} // namespace
