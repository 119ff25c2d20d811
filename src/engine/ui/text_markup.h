#pragma once
// Colour markup inside interface text: "Earn <color=#FFD700>double</color> coins".
//
// <color=#RRGGBB> and <color=#RRGGBBAA> (quotes around the value allowed) colour the text up
// to the matching </color>; they nest, and the tag name is case-insensitive. A tag only
// counts with its partner: an unknown tag, a bad colour, an opening tag never closed or a
// closing tag never opened is shown as written, so no character is ever lost.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

/// A stretch of text in one colour.
struct TextRun {
    std::string text;
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// Splits marked-up text into runs, in order, with no empty runs and no two neighbours of the
/// same colour. Untagged text takes `base`; a tag's colour replaces the base colour, its alpha
/// multiplied by the base alpha so that fading the text fades every run (#RRGGBB is opaque).
std::vector<TextRun> parseMarkup(std::string_view text, Color base);

/// The text as shown: recognised tags removed, everything else kept.
std::string stripMarkup(std::string_view text);

}  // namespace engine
