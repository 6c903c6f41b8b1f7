#pragma once

// The line format of the outline file: the engine's outline export writes one line per
// outline item with EncodeOutlineLine, and the bookmark page reads them back with
// DecodeOutlineLine. Pure functions on text, without the engine.
//
// A line is: one tab per nesting level, the title, then, when the item's destination
// resolves, the marker "<>," and nine decimal integers separated by commas, then a line
// feed. The title is escaped so that any text survives the trip: a backslash, a line feed,
// a carriage return, a tab, a zero byte and "<" are written as "\\", "\n", "\r", "\t", "\0"
// and "\<". So a title never holds a line break or a marker of its own, never adds to the
// indentation, and has no length limit. The reader keeps a backslash that starts no known
// escape as it is.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The nine integers of a destination: page number (1-based, 0 when the page is not in the
// document), left, top, right, bottom, zoom, and the change flags of left, top and zoom.
using OutlineDestination = std::array<int32_t, 9>;

// One line, ending in a line feed. Without a title (the item has no title string) neither
// indentation nor title is written; an empty title is written as one blank.
std::string EncodeOutlineLine(int depth, std::optional<std::string_view> title,
                              const std::optional<OutlineDestination>& destination);

struct DecodedOutlineLine {
  int depth = 0;            // number of tabs at the start of the line
  std::string title;        // the title as the exporter was given it
  std::optional<int> page;  // the destination page; none when the line names no page
};

// Decodes one line (without its line feed; a carriage return at its end is ignored).
// Returns nothing for an empty line. A page number that is not a number reads as 0, as
// atoi reads it; one beyond +-1,000,000,000 is clamped to that bound.
std::optional<DecodedOutlineLine> DecodeOutlineLine(std::string_view line);

}  // namespace qv
