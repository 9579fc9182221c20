// Feeds arbitrary text (the input's bytes taken two by two as UTF-16 units) to the rich-text readers and
// the text layout as interpreted items and edits lay their text out, to the chat's own treatment of
// typed and received text (markup strip, smileys, escaping), and to the chat log, which writes it.
#include "FuzzInterface.h"
#include "enginecore/StdLib/Buffer.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Online/ChatLog.h"
#include "gamecore/Interface/Online/ChatText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

CInterfaceFont& FuzzFont()
{
    static CInterfaceFont* s_pFont = [] {
        std::vector<uint8_t> arrRecord;
        AppendFontRecord(arrRecord, {"Sans", 16, 400, 0, 1, 1, 0xFFFFFFFF, 0xFF000000});
        uint8_t* pData = arrRecord.data();
        int nSize = static_cast<int>(arrRecord.size());
        CSBuffer stream(&pData, &nSize, STREAM_READ);
        uint8_t nLength = 0;
        auto* pFont = new CInterfaceFont;
        if (!stream.ReadU8(nLength) || !pFont->Load(nLength, stream))
            std::abort();
        return pFont;
    }();
    return *s_pFont;
}

std::tm FixedTime()
{
    std::tm time{};
    time.tm_mday = 1;
    time.tm_year = 126;
    return time;
}

void LayOut(std::u16string_view text)
{
    std::vector<STextLine> arrLines;
    for (uint32_t nFormat : {TEXT_FORMAT_MARKUP | TEXT_FORMAT_WORD_WRAP, TEXT_FORMAT_MARKUP | TEXT_FORMAT_NO_PREFIX,
             TEXT_FORMAT_EDITABLE | TEXT_FORMAT_WORD_WRAP, TEXT_FORMAT_SINGLE_LINE}) {
        arrLines.clear();
        LayoutRichText(text, nFormat, &FuzzFont(), 120, arrLines);
        SCaretMeasure caret;
        caret.nCaret = static_cast<int32_t>(text.size() / 2);
        int32_t nCaretLine = 0;
        MeasureText(200, text, nFormat, &FuzzFont(), &caret, &nCaretLine);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetUpFuzzInterface();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::u16string text(nSize / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(pData[2 * i] | (pData[2 * i + 1] << 8));
    LayOut(text);
    const std::u16string escaped = EscapeRichText(text);
    LayOut(escaped);
    LayOut(StripTextTags(text));
    std::u16string chat = StripChatMarkup(text);
    ReplaceChatSmiles(chat, ParseChatSmileys(u":)<ico0t0l,0,0,1,1,'smile.dds'>\n;)<b>"));
    LayOut(chat);
    LayOut(FormatRemoteUserName(text, escaped));

    static CChatLog s_log(FixedTime);
    static int s_nLines = 0;
    s_log.BeginSession(text);
    s_log.AddLine(text, true);
    s_log.AddLine(chat, true);
    if (++s_nLines % 64 == 0) {
        s_log.Save();
        s_log.DeleteLogs();
        s_log.ClearHistory();
    }
    return 0;
}
