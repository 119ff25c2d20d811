#pragma once
// Untrusted text (a script's token, an option's value) made safe to echo in a message.

#include <cstddef>
#include <string>
#include <string_view>

/// `text` fit for a one-line message: control characters and bytes outside printable ASCII
/// escaped (\n, \t, \\, \xNN), cut after `limit` characters with "..." appended.
std::string printable(std::string_view text, size_t limit = 40);
