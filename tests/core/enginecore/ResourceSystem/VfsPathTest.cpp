/*
 * Checks which names count as staying below a folder, and how paths change between the host's
 * separators and those of the file system.
 */
#include "enginecore/ResourceSystem/VfsPath.h"

#include <gtest/gtest.h>

// Two dots count only as a whole part between separators: "a..b" passes, while "Saves/../x" fails
// although it would end up below the folder.
TEST(VfsPath, SafeNamesStayBelowTheirFolder)
{
    struct Case {
        const char* szName;
        bool bSafe;
    } aCases[] = {
        {"Saves\\000001.QuellmoorSave", true},
        {"Players/Hero/UserInfo.usr", true},
        {"a..b\\c", true},
        {"..", false},
        {"Saves\\..\\..\\x", false},
        {"Saves/../x", false},
        {".\\x", false},
        {"\\etc\\passwd", false},
        {"/etc/passwd", false},
        {"C:\\Windows", false},
        {"Saves\\\\x", false},
        {"Saves\\", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(IsSafeRelativeName(c.szName), c.bSafe) << (c.szName ? c.szName : "(null)");
}

TEST(VfsPath, ConversionAtTheHostBoundary)
{
    EXPECT_EQ(ToHostPath("\\home\\me\\Saves\\a.sav"), "/home/me/Saves/a.sav");
    EXPECT_EQ(ToVfsPath("/home/me"), "\\home\\me");
    EXPECT_EQ(JoinVfsPath("\\data", "A.txt"), "\\data\\A.txt");
    // A folder that already ends in a separator gets no second one, and an empty folder adds none.
    EXPECT_EQ(JoinVfsPath("\\data\\", "A.txt"), "\\data\\A.txt");
    EXPECT_EQ(JoinVfsPath("", "A.txt"), "A.txt");
}
