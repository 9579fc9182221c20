// Feeds arbitrary bytes to the update check's reader of the server's answer, as the worker hands it the
// reply's body, and escapes an announced address as the dialog does before showing it.
#include "FuzzSupport.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Menu/UpdateCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    ErrorHook = IgnoreFuzzReport;
    // The worker reads the body as a terminated text.
    const std::string strBody(reinterpret_cast<const char*>(pData), nSize);
    std::string strAddress;
    if (ParseUpdateAnswer(std::string_view(strBody.c_str()), "updates.example.org", strAddress) ==
        UPDATE_CHECK_NEW_VERSION)
        EscapeRichText(std::u16string(strAddress.begin(), strAddress.end()));
    return 0;
}
