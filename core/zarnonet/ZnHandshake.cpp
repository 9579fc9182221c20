/*
 * Converts the handshake messages between structs and byte payloads. Fields carry no tags, so each
 * encoder and its decoder must name the same fields in the same order. Decoders read straight
 * through and ask the reader once at the end whether all went well. They fill the output as they
 * go, so its contents count only when the result is true.
 */
#include "zarnonet/ZnHandshake.h"

#include "zarnonet/ZnConstants.h"

namespace {

// Names and passwords fit the login dialog's fields many times over.
constexpr uint32_t kMaxLoginText = 1023;

// The caller has already read the status, which lets ZnDecodeLoginReply look at it before choosing
// a layout.
void ReadStatusText(CZnReader& reader, uint32_t nStatus, SZnStatusText& out)
{
    out.nStatus = nStatus;
    out.strText = reader.Text(kZnMaxReplyText);
}

} // namespace

ZnBytes ZnEncodeClientInfo(const SZnClientInfo& info)
{
    CZnWriter writer;
    // Written without a length, so both ends must agree on the size of this array.
    writer.Raw(info.programIdentity.data(), info.programIdentity.size());
    writer.Text(info.strLanguageVersion);
    return writer.Bytes();
}

bool ZnDecodeClientInfo(const ZnBytes& payload, SZnClientInfo& info)
{
    CZnReader reader(payload);
    reader.Raw(info.programIdentity.data(), info.programIdentity.size());
    info.strLanguageVersion = reader.Text(kMaxLoginText);
    // Bytes left over after the last field also make the message invalid.
    return reader.Ok() && reader.AtEnd();
}

ZnBytes ZnEncodeStatusText(const SZnStatusText& answer)
{
    CZnWriter writer;
    writer.U32(answer.nStatus);
    writer.Text(answer.strText);
    return writer.Bytes();
}

bool ZnDecodeStatusText(const ZnBytes& payload, SZnStatusText& answer)
{
    CZnReader reader(payload);
    // The U32 argument is evaluated before the function body runs, so the status is read ahead of
    // the text, as it was written.
    ReadStatusText(reader, reader.U32(), answer);
    return reader.Ok() && reader.AtEnd();
}

ZnBytes ZnEncodeLoginRequest(const SZnLoginRequest& request)
{
    CZnWriter writer;
    writer.Text(request.strName);
    writer.Text(request.strPassword);
    writer.Raw(request.dataIdentity.data(), request.dataIdentity.size());
    writer.U32(request.nMode);
    // A login to an existing account ends after the mode; only account creation adds the personal
    // fields, with age before gender.
    if (request.nMode == kZnLoginCreate) {
        writer.Text(request.strText1);
        writer.Text(request.strText2);
        writer.U8(request.nAge);
        writer.U8(request.nGender);
        writer.Text(request.strText3);
    }
    return writer.Bytes();
}

bool ZnDecodeLoginRequest(const ZnBytes& payload, SZnLoginRequest& request)
{
    CZnReader reader(payload);
    request.strName = reader.Text(kMaxLoginText);
    request.strPassword = reader.Text(kMaxLoginText);
    reader.Raw(request.dataIdentity.data(), request.dataIdentity.size());
    request.nMode = reader.U32();
    if (request.nMode == kZnLoginCreate) {
        request.strText1 = reader.Text(kMaxLoginText);
        request.strText2 = reader.Text(kMaxLoginText);
        request.nAge = reader.U8();
        request.nGender = reader.U8();
        request.strText3 = reader.Text(kMaxLoginText);
    } else if (request.nMode != kZnLoginExisting) {
        // For an unknown mode the layout of the rest is not known, so the message is refused here.
        return false;
    }
    return reader.Ok() && reader.AtEnd();
}

ZnBytes ZnEncodeLoginReply(const SZnLoginReply& reply)
{
    CZnWriter writer;
    // Zero marks success and makes the decoder expect the full reply. A refusal has the layout of
    // ZnEncodeStatusText instead: a non-zero status, then its text.
    writer.U32(0);
    writer.U32(reply.nValue2);
    writer.Text(reply.strFirstText);
    writer.Text(reply.strServerMessage);
    writer.U64(reply.nValue5);
    for (uint32_t nValue : reply.values6to14)
        writer.U32(nValue);
    writer.U32(reply.nPositionInterval);
    writer.U8(reply.nFlag);
    writer.Text(reply.strGuild);
    writer.U32(reply.nSeed);
    for (uint32_t nWord : reply.accountWords)
        writer.U32(nWord);
    return writer.Bytes();
}

// True means the payload could be read, not that the login succeeded: the caller must check
// failure.nStatus, where 0 means the reply is filled in. On a refusal the reply is left untouched.
// Bytes behind the last field are accepted here, unlike in the other decoders.
bool ZnDecodeLoginReply(const ZnBytes& payload, SZnLoginReply& reply, SZnStatusText& failure)
{
    CZnReader reader(payload);
    uint32_t nStatus = reader.U32();
    if (nStatus != 0) {
        ReadStatusText(reader, nStatus, failure);
        return reader.Ok();
    }
    // Clears what an earlier refusal may have left, so that the status reads 0 on success.
    failure = {};
    reply.nValue2 = reader.U32();
    reply.strFirstText = reader.Text(kZnMaxReplyText);
    reply.strServerMessage = reader.Text(kZnMaxReplyText);
    reply.nValue5 = reader.U64();
    // No count is sent: the size of the array sets how many words are read, so changing it shifts
    // every later field.
    for (uint32_t& nValue : reply.values6to14)
        nValue = reader.U32();
    reply.nPositionInterval = reader.U32();
    reply.nFlag = reader.U8();
    reply.strGuild = reader.Text(kZnMaxReplyText);
    reply.nSeed = reader.U32();
    for (uint32_t& nWord : reply.accountWords)
        nWord = reader.U32();
    // The client drops carriage returns from the server message.
    std::erase(reply.strServerMessage, '\r');
    return reader.Ok();
}
