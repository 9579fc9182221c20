/*
 * Exercises Base64 in both directions: known text pairs, a block holding each byte value once, and
 * inputs that must yield nothing. Decode returns the number of bytes written, with 0 standing for
 * refused or empty input.
 */
#include "enginecore/Misc/Base64.h"

#include "enginecore/StdLib/StringA.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Base64, EncodesAndDecodesTheStandardVectors)
{
    struct Case {
        const char* szPlain;
        const char* szEncoded;
    } cases[] = {{"f", "Zg=="},     {"fo", "Zm8="},         {"foo", "Zm9v"},     {"abc", "YWJj"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    CBase64 base64;
    for (const Case& c : cases) {
        const int nLength = static_cast<int>(std::strlen(c.szPlain));
        EXPECT_STREQ(base64.Encode(c.szPlain, nLength).GetText(), c.szEncoded);
        // One byte more than the encoded text, filled with 0xAA so that untouched bytes show up.
        // For "Zg==" the buffer has 5 bytes: one receives 'f' and the other four must read 0.
        std::vector<uint8_t> arrOut(std::strlen(c.szEncoded) + 1, 0xAA);
        EXPECT_EQ(base64.Decode(c.szEncoded, arrOut.data()), nLength) << c.szEncoded;
        EXPECT_EQ(std::memcmp(arrOut.data(), c.szPlain, nLength), 0) << c.szEncoded;
        for (size_t i = nLength; i < arrOut.size(); ++i)
            EXPECT_EQ(arrOut[i], 0) << "output is cleared first";
    }
}

TEST(Base64, RoundTripsEveryByteValue)
{
    uint8_t arrData[256];
    for (int i = 0; i < 256; ++i)
        arrData[i] = static_cast<uint8_t>(255 - i);
    CBase64 base64;
    const CSStringA strText = base64.Encode(arrData, 256);
    // 256 bytes make 85 full groups of three and one byte over, so 86 groups of four characters:
    // 344.
    EXPECT_EQ(strText.GetLength(), 344);
    std::vector<uint8_t> arrOut(strText.GetLength() + 1);
    ASSERT_EQ(base64.Decode(strText.GetText(), arrOut.data()), 256);
    EXPECT_EQ(std::memcmp(arrOut.data(), arrData, 256), 0);
}

TEST(Base64, EdgeInputs)
{
    CBase64 base64;
    EXPECT_TRUE(base64.Encode(nullptr, 5).IsEmpty());
    EXPECT_TRUE(base64.Encode("x", 0).IsEmpty());

    uint8_t arrOut[16] = {};
    // One character outside the alphabet voids the whole text, even though "YW" before it is
    // valid.
    EXPECT_EQ(base64.Decode("YW*j", arrOut), 0);
    EXPECT_EQ(base64.Decode("", arrOut), 0);
    EXPECT_EQ(base64.Decode(nullptr, arrOut), 0);
    EXPECT_EQ(base64.Decode("YWJj", nullptr), 0);
    // Characters are taken modulo 128: a set top bit maps like the plain character.
    const char szHigh[] = {'Y', static_cast<char>('W' | 0x80), 'J', 'j', 0};
    EXPECT_EQ(base64.Decode(szHigh, arrOut), 3);
    EXPECT_EQ(std::memcmp(arrOut, "abc", 3), 0);
}
