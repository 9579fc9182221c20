#pragma once
// The four handshake messages that open a session (payloads, without the length prefix): the client's
// information, the server's answer to it, the login request and the login reply. Decoders refuse a
// payload whose fields run past its end or whose texts exceed their limits.
#include "zarnonet/ZnWire.h"

#include <array>
#include <cstdint>
#include <string>

using ZnIdentity = std::array<uint8_t, 16>;

struct SZnClientInfo {
    ZnIdentity programIdentity{};
    std::string strLanguageVersion;
};

// Answer to the client information, and the failed login reply: a status (0 accepted) and a text.
struct SZnStatusText {
    uint32_t nStatus = 0;
    std::string strText;
};

struct SZnLoginRequest {
    std::string strName;
    std::string strPassword;
    ZnIdentity dataIdentity{};
    uint32_t nMode = 0; // kZnLoginExisting or kZnLoginCreate
    // Account fields, carried in create mode only.
    std::string strText1;
    std::string strText2;
    uint8_t nAge = 255;    // the account number: 0 to 254, 255 not given
    uint8_t nGender = 255; // the account choice: index of the gender list, 255 not given
    std::string strText3;
};

// A successful login reply. Values the client only stores are the server's to choose.
struct SZnLoginReply {
    uint32_t nValue2 = 0;
    std::string strFirstText;
    std::string strServerMessage;
    uint64_t nValue5 = 0;
    std::array<uint32_t, 9> values6to14{};
    uint32_t nPositionInterval = 0;
    uint8_t nFlag = 0;
    std::string strGuild;
    uint32_t nSeed = 0;
    std::array<uint32_t, 4> accountWords{};
};

ZnBytes ZnEncodeClientInfo(const SZnClientInfo& info);
bool ZnDecodeClientInfo(const ZnBytes& payload, SZnClientInfo& info);

ZnBytes ZnEncodeStatusText(const SZnStatusText& answer);
bool ZnDecodeStatusText(const ZnBytes& payload, SZnStatusText& answer);

ZnBytes ZnEncodeLoginRequest(const SZnLoginRequest& request);
bool ZnDecodeLoginRequest(const ZnBytes& payload, SZnLoginRequest& request);

ZnBytes ZnEncodeLoginReply(const SZnLoginReply& reply);
// Reads the status first: a non-zero status fills failure and leaves reply as it is.
bool ZnDecodeLoginReply(const ZnBytes& payload, SZnLoginReply& reply, SZnStatusText& failure);
