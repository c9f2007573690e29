#pragma once
// The two languages built into the code, parallel to the language files:
// entry k is text id k + 1.

#include <cstddef>

#include "text/TextId.h"

namespace qov {

struct BuiltInText {
    wchar_t m_code;         // a glyph code of the font, or 0 for m_strText
    const char* m_strText;  // plain text (ASCII) when m_code is 0
};

inline constexpr std::size_t kBuiltInTextCount = kTextCount;

// Codes 386..461, 548..553, 559, and 624..625 (the volume sliders).
extern const BuiltInText kKoreanTexts[kBuiltInTextCount];
// Codes 462..547, 554..558, 560, and 623 (the effects slider).
extern const BuiltInText kChineseTexts[kBuiltInTextCount];

}  // namespace qov
