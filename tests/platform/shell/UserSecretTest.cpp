#include "platform/shell/UserSecret.h"

#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// A secret sealed twice looks different each time and opens to itself; the key is made once, for its
// owner alone; a sealed text cut short, or opened under a key made afresh, is refused.
TEST(UserSecret, SealedTextsOpenOnlyUnderTheirKeyAndWhole)
{
    CTempDir folder;
    const std::filesystem::path key = folder.Path() / "SecretKey";
    std::vector<uint8_t> first, second;
    std::string strError;
    ASSERT_TRUE(SealUserSecret(key, "pass word", first, strError)) << strError;
    ASSERT_TRUE(SealUserSecret(key, "pass word", second, strError)) << strError;
    EXPECT_NE(first, second) << "each seal takes a nonce of its own";
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::string(first.begin(), first.end()).find("pass"), std::string::npos);

    std::string plain;
    EXPECT_EQ(OpenUserSecret(key, second, plain, strError), EUserSecretOpen::Opened);
    EXPECT_EQ(plain, "pass word");
    const std::vector<uint8_t> older = {'o', 'l', 'd'};
    EXPECT_EQ(OpenUserSecret(key, older, plain, strError), EUserSecretOpen::NotSealed);
    EXPECT_EQ(plain, "old");

    std::vector<uint8_t> shortened(first.begin(), first.begin() + 20);
    EXPECT_EQ(OpenUserSecret(key, shortened, plain, strError), EUserSecretOpen::Refused);
    std::filesystem::remove(key);
    std::vector<uint8_t> unused;
    ASSERT_TRUE(SealUserSecret(key, "other", unused, strError));
    EXPECT_EQ(OpenUserSecret(key, first, plain, strError), EUserSecretOpen::Refused);
    EXPECT_NE(strError.find("another key"), std::string::npos) << strError;
}
