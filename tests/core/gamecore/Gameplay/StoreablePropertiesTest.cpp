/*
 * Checks the text properties of a lone storeable: names match without regard to case, and integers
 * are kept as text that must be a number as a whole to read back.
 */
#include <gtest/gtest.h>

#include "gamecore/Gameplay/Storeable.h"

namespace {

CRef<CStoreable> MakeObject()
{
    // The CRef takes over the reference the new object starts with, so nothing here calls Release.
    return CRef<CStoreable>(new CStoreable);
}

} // namespace

TEST(StoreableProperties, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    CRef<CStoreable> object = MakeObject();
    object->SetProperty("Owner", "Anna");
    object->SetProperty("owner", "Bert");
    // A null name or a null value is ignored, so the count below stays at 1.
    object->SetProperty(nullptr, "x");
    object->SetProperty("x", nullptr);
    ASSERT_NE(object->GetProperties(), nullptr);
    EXPECT_EQ(object->GetProperties()->GetCount(), 1);
    for (const auto& entry : *object->GetProperties()) {
        EXPECT_STREQ(entry.key.GetText(), "Owner");
        EXPECT_STREQ(entry.value.GetText(), "Bert");
    }
    object->RemoveProperty("OWNER");
    EXPECT_EQ(object->GetProperties()->GetCount(), 0);
    EXPECT_EQ(object->GetProperties()->GetHashTableSize(), 3) << "the empty map stays for the next property";
}

TEST(StoreableProperties, NumbersReadBackOnlyWhenTheWholeTextIsOne)
{
    struct Case {
        const char* szText;
        bool bOk;
        int32_t nValue;
    } const cases[] = {{"12", true, 12},  {" 12", true, 12}, {"-3", true, -3}, {"12a", false, 0},
                       {"", false, 0},    {"abc", false, 0}, {"99999999999", true, INT32_MAX}};
    CRef<CStoreable> object = MakeObject();
    int32_t nValue = 0;
    EXPECT_FALSE(object->GetPropertyInt("Points", nValue)) << "no map yet";
    for (const Case& c : cases) {
        object->SetProperty("Points", c.szText);
        // Cleared so that the previous case's number can't pass for this one's. Leading blanks are
        // accepted, trailing letters are not, and too large a number reads as INT32_MAX.
        nValue = 0;
        EXPECT_EQ(object->GetPropertyInt("points", nValue), c.bOk) << c.szText;
        EXPECT_EQ(nValue, c.nValue) << c.szText;
    }
    object->SetIntProperty(5, 7);
    CSStringA strValue;
    ASSERT_TRUE(object->GetIntKeyProperty(5, strValue));
    EXPECT_STREQ(strValue.GetText(), "7");
    EXPECT_FALSE(object->GetIntKeyProperty(6, strValue));
}
