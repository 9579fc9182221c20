#pragma once
// Fitting the load progress's step text into its static: a text that does not fit is cut and ends in
// an ellipsis, and the cut text never overflows. Main thread only.
#include <functional>
#include <string>
#include <string_view>

// The pixel width of a text in the static's font.
using TextWidthFn = std::function<int(std::u16string_view)>;

// The text unchanged when narrower than nWidth, else its longest measured prefix that, with the
// ellipsis, stays narrower than nWidth, followed by the ellipsis (only the ellipsis when no prefix fits).
std::u16string FitTextWithEllipsis(std::u16string_view text, std::u16string_view ellipsis, int nWidth,
                                   const TextWidthFn& measure);
