/*
 * Holds one unowned styles pointer, null at first; setting another hands back the old.
 */
#include "gamecore/Interface/Items/RichTextStyles.h"

#include <utility>

namespace {
IRichTextStyles* s_pStyles = nullptr;
}  // namespace

IRichTextStyles* GetRichTextStyles()
{
    return s_pStyles;
}

IRichTextStyles* SetRichTextStyles(IRichTextStyles* pStyles)
{
    return std::exchange(s_pStyles, pStyles);
}
