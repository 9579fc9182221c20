/*
 * Sends questions and error texts through replaceable function pointers, with stderr and stdin
 * versions standing in when a pointer is null.
 */
#include "platform/window/MessageBox.h"

#include <cstdio>
#include <unistd.h>

YesNoBoxFn s_pYesNoBox = HeadlessYesNoBox;
ErrorBoxFn s_pErrorBox = HeadlessErrorBox;

bool ShowYesNoBox(const char* szCaption, const char* szText)
{
    return (s_pYesNoBox ? s_pYesNoBox : HeadlessYesNoBox)(szCaption, szText);
}

bool HeadlessYesNoBox(const char* szCaption, const char* szText)
{
    std::fprintf(stderr, "%s\n%s", szCaption, szText);
    // Unattended runs (CI, pipes) go on as if Yes had been pressed.
    if (!isatty(STDIN_FILENO)) {
        std::fputs("[Yes]\n", stderr);
        return true;
    }
    // Just the first character counts, so "yes" is Yes, while an empty line or " y" asks again.
    // End of input or a read error also gives Yes, which keeps the loop from spinning on a closed
    // terminal.
    for (;;) {
        std::fputs("[y/n] ", stderr);
        char szAnswer[32];
        if (!std::fgets(szAnswer, sizeof(szAnswer), stdin))
            return true;
        if (szAnswer[0] == 'y' || szAnswer[0] == 'Y')
            return true;
        if (szAnswer[0] == 'n' || szAnswer[0] == 'N')
            return false;
    }
}

void ShowErrorBox(const char* szCaption, const char* szText)
{
    (s_pErrorBox ? s_pErrorBox : HeadlessErrorBox)(szCaption, szText);
}

void HeadlessErrorBox(const char* szCaption, const char* szText)
{
    std::fprintf(stderr, "%s: %s\n", szCaption ? szCaption : "", szText ? szText : "");
}
