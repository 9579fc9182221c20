#include "platform/registry/RegistryKeyPair.h"
#include "platform/registry/RegistryStore.h"

#include "RegistryTestSupport.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* PRODUCT_KEY = "Software\\Ostrel Works\\Quellmoor";

// A store over a machine hive written by hand, as an installer would leave it.
class RegistryKeyPairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.Path() / "machine");
        m_strMachineFile = m_dir.File("machine/machine.hive");
        WriteTextFile(m_strMachineFile, "[Software\\Ostrel Works\\Quellmoor\\Graphics]\n"
                                        "\"Width\" dword 1280\n"
                                        "\"Shadows\" dword 0\n"
                                        "\"Mode\" string \"machine\"\n"
                                        "\"Blob\" binary 0a0b\n");
        ASSERT_TRUE(m_store.Open(m_dir.File("user"), m_dir.File("machine")));
        m_pair = m_store.OpenKeyPair(PRODUCT_KEY).OpenSubKey("Graphics");
        ASSERT_TRUE(m_pair.IsOpen());
        ASSERT_TRUE(m_pair.Machine().IsOpen());
    }

    std::string UserFile() const { return m_dir.File("user/settings.hive"); }

    CTempDir m_dir;
    std::string m_strMachineFile;
    CRegistryStore m_store;
    CRegistryKeyPair m_pair;
};

} // namespace

TEST_F(RegistryKeyPairTest, UserValueWinsAndMachineFillsIn)
{
    uint32_t nValue = 0;
    std::string strValue;
    std::vector<uint8_t> arrData;
    ASSERT_TRUE(m_pair.ReadDword("width", nValue));
    EXPECT_EQ(nValue, 1280u);
    ASSERT_TRUE(m_pair.ReadBinary("Blob", arrData));
    EXPECT_EQ(arrData, (std::vector<uint8_t>{0x0A, 0x0B}));

    ASSERT_TRUE(m_pair.WriteDword("Width", 1920));
    ASSERT_TRUE(m_pair.ReadDword("Width", nValue));
    EXPECT_EQ(nValue, 1920u);

    // A user value of another type does not hide the machine's value of the asked type.
    ASSERT_TRUE(m_pair.WriteDword("Mode", 3));
    ASSERT_TRUE(m_pair.ReadString("Mode", strValue));
    EXPECT_EQ(strValue, "machine");

    // Deleting the user's value uncovers the machine's again; the machine hive is never touched.
    ASSERT_TRUE(m_pair.DeleteValue("WIDTH"));
    ASSERT_TRUE(m_pair.ReadDword("Width", nValue));
    EXPECT_EQ(nValue, 1280u);
    EXPECT_FALSE(m_pair.DeleteValue("Shadows"));
    EXPECT_NE(ReadTextFile(m_strMachineFile).find("\"Width\" dword 1280"), std::string::npos);
}

TEST_F(RegistryKeyPairTest, DefaultsAreWrittenToTheUserHiveOnlyWhenMissing)
{
    EXPECT_EQ(m_pair.ReadDwordOrDefault("Height", 768), 768u);
    EXPECT_EQ(m_pair.ReadDwordOrDefault("Width", 1024), 1280u);
    EXPECT_EQ(m_pair.ReadDwordOrDefault("Shadows", 1), 0u);

    std::string strUser = ReadTextFile(UserFile());
    EXPECT_NE(strUser.find("[Software\\Ostrel Works\\Quellmoor\\Graphics]\n\"Height\" dword 768\n"),
              std::string::npos) << strUser;
    EXPECT_EQ(strUser.find("Width"), std::string::npos);
    EXPECT_EQ(strUser.find("Shadows"), std::string::npos);

    // A fresh run reads what the last one stored.
    CRegistryStore store;
    ASSERT_TRUE(store.Open(m_dir.File("user"), m_dir.File("machine")));
    uint32_t nValue = 0;
    ASSERT_TRUE(store.OpenKeyPair("software\\ostrel works\\quellmoor\\graphics").ReadDword("HEIGHT", nValue));
    EXPECT_EQ(nValue, 768u);
}

TEST_F(RegistryKeyPairTest, ValueExistsLooksInBothHivesAndChangesNothing)
{
    ASSERT_TRUE(m_pair.WriteString("UserOnly", ""));
    std::string strUserBefore = ReadTextFile(UserFile());

    EXPECT_TRUE(m_pair.ValueExists("SHADOWS"));   // machine only, and 0
    EXPECT_TRUE(m_pair.ValueExists("useronly"));
    EXPECT_FALSE(m_pair.ValueExists("Missing"));
    EXPECT_EQ(ReadTextFile(UserFile()), strUserBefore);
}

TEST_F(RegistryKeyPairTest, SubKeyMissingInTheMachineHiveStillWorks)
{
    CRegistryKeyPair interface = m_store.OpenKeyPair(PRODUCT_KEY).OpenSubKey("Interface");
    ASSERT_TRUE(interface.IsOpen());
    EXPECT_FALSE(interface.Machine().IsOpen());
    EXPECT_EQ(interface.ReadDwordOrDefault("EnablePad", 0), 0u);
    EXPECT_TRUE(interface.ValueExists("EnablePad"));

    interface.Close();
    EXPECT_FALSE(interface.IsOpen());
    EXPECT_FALSE(interface.WriteDword("EnablePad", 1));
}
