/*
 * Checks typed values and sub-key handles on a hive that each test builds for itself. A test
 * creates the key path in the hive first and then works through CRegistryKey handles that point at
 * it; the hive is declared before them, so it is destroyed after them. One test takes values of
 * three types through writing, reading, retyping and deletion. The other follows what a handle
 * passes on to the sub-keys opened through it: the path, and the right to write.
 */
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"

#include <gtest/gtest.h>

TEST(RegistryKey, TypedReadsRefuseOtherTypes)
{
    CRegistryHive hive(true);
    ASSERT_TRUE(hive.CreateKey("Software\\Game"));
    CRegistryKey key(&hive, "Software\\Game", true);
    ASSERT_TRUE(key.WriteDword("Number", 0x12345678));
    ASSERT_TRUE(key.WriteString("Text", "abc"));
    const uint8_t arrBlob[] = {1, 2, 3, 4};
    ASSERT_TRUE(key.WriteBinary("Blob", arrBlob, sizeof(arrBlob)));

    uint32_t nValue = 0;
    std::string strValue;
    std::vector<uint8_t> arrData;
    // Value names match without regard to case: "NUMBER" finds "Number" and "text" finds "Text".
    EXPECT_TRUE(key.ReadDword("NUMBER", nValue));
    EXPECT_EQ(nValue, 0x12345678u);
    EXPECT_TRUE(key.ReadString("text", strValue));
    EXPECT_EQ(strValue, "abc");
    EXPECT_TRUE(key.ReadBinary("Blob", arrData));
    EXPECT_EQ(arrData, (std::vector<uint8_t>{1, 2, 3, 4}));

    // A four-byte binary is no DWORD, and so on: callers tell "absent or wrong type" from a value.
    EXPECT_FALSE(key.ReadDword("Blob", nValue));
    EXPECT_FALSE(key.ReadDword("Text", nValue));
    EXPECT_FALSE(key.ReadString("Number", strValue));
    EXPECT_FALSE(key.ReadBinary("Text", arrData));
    EXPECT_FALSE(key.ReadDword("Missing", nValue));
    EXPECT_EQ(nValue, 0x12345678u);   // failed reads leave the output alone

    EXPECT_EQ(key.GetValueType("blob"), ERegistryType::Binary);
    EXPECT_EQ(key.GetValueType("Missing"), ERegistryType::None);
    // Names come back in the order they were written, with the spelling of the write; sorted names
    // would begin with "Blob".
    EXPECT_EQ(key.EnumValueNames(), (std::vector<std::string>{"Number", "Text", "Blob"}));

    // A write replaces the type too.
    ASSERT_TRUE(key.WriteString("Number", "now text"));
    EXPECT_FALSE(key.ReadDword("Number", nValue));
    EXPECT_TRUE(key.DeleteValue("number"));
    EXPECT_FALSE(key.ValueExists("Number"));
    EXPECT_FALSE(key.DeleteValue("Number"));
}

TEST(RegistryKey, SubKeysAndReadOnlyHandles)
{
    CRegistryHive hive(true);
    ASSERT_TRUE(hive.CreateKey("Software"));
    CRegistryKey root(&hive, "Software", true);

    // Opening without write access does not create a missing path. With it, both levels are made
    // in one call, which is why "game" alone opens afterwards.
    EXPECT_FALSE(root.OpenSubKey("Game\\Graphics", false).IsOpen());
    CRegistryKey graphics = root.OpenSubKey("Game\\Graphics", true);
    ASSERT_TRUE(graphics.IsOpen());
    EXPECT_EQ(graphics.GetPath(), "Software\\Game\\Graphics");
    EXPECT_TRUE(root.OpenSubKey("game", false).IsOpen());

    CRegistryKey reader(&hive, "Software", false);
    // A read-only handle cannot hand out a writable sub-key, not even for a key that does not
    // exist yet.
    EXPECT_FALSE(reader.OpenSubKey("Other", true).IsOpen());
    CRegistryKey readGraphics = reader.OpenSubKey("GAME\\graphics", false);
    ASSERT_TRUE(readGraphics.IsOpen());
    EXPECT_FALSE(readGraphics.IsWritable());
    EXPECT_FALSE(readGraphics.WriteDword("Width", 1));
    // This older handle is on the same key, so it would show the value if the refused write had
    // gone through.
    EXPECT_FALSE(graphics.ValueExists("Width"));

    graphics.Close();
    EXPECT_FALSE(graphics.WriteDword("Width", 1));
    // Left unset on purpose of the check: a closed handle refuses the read, and the variable is
    // never used.
    uint32_t nValue;
    EXPECT_FALSE(graphics.ReadDword("Width", nValue));
    EXPECT_FALSE(graphics.OpenSubKey("X", true).IsOpen());
}
