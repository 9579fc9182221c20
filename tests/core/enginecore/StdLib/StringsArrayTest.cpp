/*
 * Splits wide text at a separator and compares the pieces with a table: text with n separators
 * gives n + 1 pieces, so ",x," gives three, while empty or null text gives none rather than one
 * empty piece.
 */
#include "enginecore/StdLib/StringsArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(StringsArray, SplitsAtEverySeparatorKeepingEmptyPieces)
{
    struct Case {
        const char16_t* szText;
        std::vector<std::u16string> arrExpected;
    };
    const Case arrCases[] = {
        {u"a,,b", {u"a", u"", u"b"}},
        {u"one", {u"one"}},
        {u",x,", {u"", u"x", u""}},
        {u"", {}},
        {nullptr, {}},
    };
    for (const Case& c : arrCases) {
        const CSStringsArrayW arr(c.szText, u',');
        std::vector<std::u16string> arrGot;
        for (int i = 0; i < arr.GetSize(); ++i)
            arrGot.emplace_back(arr[i].GetText(), arr[i].GetLength());
        EXPECT_EQ(arrGot, c.arrExpected);
    }
}

} // namespace
