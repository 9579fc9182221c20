#pragma once
// The rich-text language's tags: "<" up to the next ">" on the line, selected by the lowered character
// after "<". One reader serves the text builder, the line measurer, the line breaker and the stripper, so
// that what is drawn, measured and stripped always agrees. Also the escaping that every text from outside
// (other players, the online service) goes through before it reaches an interpreted item: its '<' and
// '&' then show as they are. No state; any thread.
#include <cstdint>
#include <string>
#include <string_view>

enum class ERichTag : uint8_t {
    Unknown,        // malformed, unknown, reserved ('c', 'u') or out of range: consumed, draws nothing
    Less,           // <<>: a '<'
    ColourReset,    // <*>
    Char,           // <aN>: n[0] the character
    Typing,         // <aLN> or <aLN,'cue'>: chLetter 'c' or 'w', n[0] the delay, strName the cue (may be empty)
    Blue,           // <bN>, <gN>, <rN>: n[0] the byte
    Green,
    Red,
    Break,          // <br>
    EndLine,        // <el>
    Font,           // <fN>: n[0] the text style state
    FontDefault,    // <f-...>
    BlinkOff,       // <l>
    Blink,          // <lN...>: n[0] half period, n[1] on time, n[2] length
    ParagraphOpen,  // <pX,f=F,r=R,i=I>: chLetter X, n[0] F, n[1] R, n[2] I
    ParagraphClose, // <p/>
    Home,           // <sh>
    TabNext,        // <t+>
    TabPrevious,    // <t->
    TabColumn,      // <tN>: n[0] N
    TabDefine,      // <tN,S[%][A]>: n[0] N, n[1] S, bPercent, chLetter the alignment
    Colour,         // <0xAARRGGBB>: n[0] the colour
    Image,          // <ico...>: n[0] size (-1: the texture's height), chLetter the vertical alignment,
                    // bRect with n[1..4] the source rectangle, strName the path
};

struct SRichTag {
    ERichTag eKind = ERichTag::Unknown;
    int32_t n[5] = {};
    char16_t chLetter = 0;
    bool bPercent = false;
    bool bRect = false;
    std::u16string_view strName;
};

constexpr char16_t RICH_TAG_OPEN = u'<';
constexpr char16_t RICH_TAG_CLOSE = u'>';
constexpr char16_t RICH_MNEMONIC = u'&';
// The longest image path a tag may carry.
constexpr size_t RICH_IMAGE_PATH_MAX = 255;

// Reads the tag whose '<' stands at nPos; the characters it takes, '>' included, or 0 when no '>'
// follows (the rest of the line is then not drawn nor measured).
size_t ReadRichTag(std::u16string_view text, size_t nPos, SRichTag& tag);
// Removes every tag ('<' up to and including the next '>'); "<<>" leaves one '<'; a '<' without a '>'
// removes the rest.
std::u16string StripTextTags(std::u16string_view text);
// Text from outside made safe for an interpreted item: '<' becomes "<<>" and '&' becomes "&&", so no
// tag of it is interpreted (no texture, cue, colour or layout of its sender's choosing) and it shows as
// it was typed.
std::u16string EscapeRichText(std::u16string_view text);
