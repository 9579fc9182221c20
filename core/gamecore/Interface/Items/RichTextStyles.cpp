#include "gamecore/Interface/Items/RichTextStyles.h"

namespace {
IRichTextStyles* s_pStyles = nullptr;
}  // namespace

IRichTextStyles* GetRichTextStyles()
{
    return s_pStyles;
}

void SetRichTextStyles(IRichTextStyles* pStyles)
{
    s_pStyles = pStyles;
}
