#include "platform/window/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(MessageBox, HeadlessBoxPrintsTheQuestionAndAnswersYesWithoutATerminal)
{
    EXPECT_EXIT(
        {
            if (!std::freopen("/dev/null", "r", stdin))
                std::exit(2);
            std::exit(HeadlessYesNoBox("Caption!", "Go on?\n") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Caption!\nGo on\\?");
}

TEST(MessageBox, ShowGoesThroughTheReplacedRoutine)
{
    const YesNoBoxFn pPrevious = s_pYesNoBox;
    s_pYesNoBox = [](const char* szCaption, const char* szText) {
        return std::string(szCaption) == "Q" && std::string(szText) == "No?";
    };
    EXPECT_TRUE(ShowYesNoBox("Q", "No?"));
    EXPECT_FALSE(ShowYesNoBox("Q", "Yes?"));
    s_pYesNoBox = pPrevious;
}
