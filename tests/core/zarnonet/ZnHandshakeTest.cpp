/*
 * Checks the login payloads by encoding a structure, decoding the bytes and comparing the fields.
 * The refusal tests start from a good encoding and damage one spot, so each failure has a single
 * cause. A login reply decodes into one of two results, a filled reply or a status text, and the
 * status number tells which.
 */
#include "zarnonet/ZnHandshake.h"

#include "zarnonet/ZnConstants.h"

#include <gtest/gtest.h>

TEST(ZnHandshake, LoginRequestOfBothModesRoundTrips)
{
    SZnLoginRequest create;
    create.strName = "Aria";
    // The bare percent sign shows that the password travels as counted text, without the escaping
    // that text lines use.
    create.strPassword = "pa%ss";
    create.dataIdentity[0] = 0xAB;
    create.nMode = kZnLoginCreate;
    create.strText1 = "first";
    create.strText2 = "second";
    create.nAge = 30;
    create.nGender = 1;
    create.strText3 = "about me";
    SZnLoginRequest read;
    ASSERT_TRUE(ZnDecodeLoginRequest(ZnEncodeLoginRequest(create), read));
    EXPECT_EQ(read.strName, "Aria");
    EXPECT_EQ(read.strPassword, "pa%ss");
    EXPECT_EQ(read.dataIdentity, create.dataIdentity);
    EXPECT_EQ(read.nAge, 30);
    EXPECT_EQ(read.nGender, 1);
    EXPECT_EQ(read.strText3, "about me");

    SZnLoginRequest existing;
    existing.strName = "Aria";
    existing.strPassword = "pw";
    // The 34 bytes are a 4-byte count and Aria, a 4-byte count and pw, 16 identity bytes and a
    // 4-byte mode.
    ZnBytes bytes = ZnEncodeLoginRequest(existing);
    // Mode 0 carries no account fields: name, password, identity and mode only.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 2 + 16 + 4);
    ASSERT_TRUE(ZnDecodeLoginRequest(bytes, read));
    EXPECT_EQ(read.nMode, kZnLoginExisting);
}

TEST(ZnHandshake, DamagedPayloadsAreRefused)
{
    SZnLoginRequest request;
    request.strName = "Aria";
    ZnBytes good = ZnEncodeLoginRequest(request);
    SZnLoginRequest read;

    ZnBytes cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(ZnDecodeLoginRequest(cut, read));
    ZnBytes trailing = good;
    // A payload has to be used up exactly, so one spare byte is refused just like one missing
    // byte.
    trailing.push_back(0);
    EXPECT_FALSE(ZnDecodeLoginRequest(trailing, read));
    ZnBytes badMode = good;
    // The mode is the last field here and is little-endian, so the fourth byte from the end is its
    // low byte and the mode becomes 7.
    badMode[badMode.size() - 4] = 7;
    EXPECT_FALSE(ZnDecodeLoginRequest(badMode, read));
    ZnBytes hugeName = good;
    // The payload opens with the name's count. Setting its high byte turns 4 into 0x7F000004, far
    // more than the bytes that follow.
    hugeName[3] = 0x7F;
    EXPECT_FALSE(ZnDecodeLoginRequest(hugeName, read));

    SZnClientInfo info;
    EXPECT_FALSE(ZnDecodeClientInfo(ZnBytes(10, 0), info));
}

TEST(ZnHandshake, LoginReplyCarriesSuccessOrFailure)
{
    SZnLoginReply reply;
    reply.nValue2 = 5;
    // The carriage return does not survive the trip: the text read back has a bare line feed.
    reply.strServerMessage = "Welcome\r\nback";
    reply.nPositionInterval = 750;
    reply.strGuild = "Wolves";
    reply.nSeed = 0xDEADBEEF;
    reply.accountWords = {1, 2, 3, 4};
    SZnLoginReply read;
    SZnStatusText failure;
    ASSERT_TRUE(ZnDecodeLoginReply(ZnEncodeLoginReply(reply), read, failure));
    EXPECT_EQ(failure.nStatus, 0u);
    EXPECT_EQ(read.strServerMessage, "Welcome\nback");
    EXPECT_EQ(read.nPositionInterval, 750u);
    EXPECT_EQ(read.strGuild, "Wolves");
    EXPECT_EQ(read.nSeed, 0xDEADBEEFu);
    EXPECT_EQ(read.accountWords, reply.accountWords);

    // Decoding also returns true for a well-formed refusal, so a caller must look at nStatus
    // before it uses the reply.
    ASSERT_TRUE(ZnDecodeLoginReply(ZnEncodeStatusText({3, "translateBadPassword"}), read, failure));
    EXPECT_EQ(failure.nStatus, 3u);
    EXPECT_EQ(failure.strText, "translateBadPassword");
}

TEST(ZnHandshake, LoginReplyTextsLongerThanTheClientsBufferAreRefused)
{
    SZnLoginReply reply;
    reply.strServerMessage.assign(kZnMaxReplyText + 1, 'x');
    SZnLoginReply read;
    SZnStatusText failure;
    EXPECT_FALSE(ZnDecodeLoginReply(ZnEncodeLoginReply(reply), read, failure));
}
