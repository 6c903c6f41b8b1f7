#pragma once

// The one description of every conversion option: where the settings file keeps it, the
// kind of value and the values allowed, how the window's option tree shows it (its place,
// caption, help line and choices), when the tree lets it be edited, and what its values mean
// in words for quorvane-cli --help. The settings file, the option tree, --help and the range
// checks of --set all read this table. An option's default is that of a default-made
// ConvertOptions.
//
// The rows are in the order the settings file reads and writes its keys, which is also the
// order of the option tree's rows. Group rows are the tree's headings and hold no option;
// two options (Legacy Code Page, Bookmark Expand) have no row in the tree.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/ConvertOptions.h"

namespace qv {

enum class OptionKind {
  Group,    // a heading of the option tree: no key, no value
  Choice,   // a drop-down list; the value is the position of the choice
  Picture,  // a row of pictures with captions; the value is the position of the one chosen
  Number,   // a whole number within minimum..maximum (a spin edit in the tree)
  Color,    // 0x00BBGGRR
  Text,
};

struct OptionRow {
  OptionKind kind = OptionKind::Group;
  const char* section = nullptr;  // the settings file's section and key; null for a group
  const char* key = nullptr;
  int32_t ConvertOptions::*number = nullptr;    // the field of every kind but Text and Group
  std::string ConvertOptions::*text = nullptr;  // the field of a Text option
  // The values --set accepts and the tree's spin range: a Choice or Picture takes the
  // positions of its choices, a Color 24 bits.
  int32_t minimum = 0;
  int32_t maximum = 0;
  // The option tree: depth 0 is a top-level row, 1 a row under the nearest row of depth 0
  // above it, and so on; kNotInTree for an option the tree does not show.
  int treeDepth = 0;
  const char* caption = nullptr;
  const char* help = nullptr;
  std::vector<std::string> choices;  // list entries or picture captions, in the tree's order
  // The row is read-only in the tree unless this accessor answers true (null: always
  // editable), and then shows readOnlyText, when given, instead of its value.
  bool (ConvertOptions::*editableWhen)() const = nullptr;
  const char* readOnlyText = nullptr;
  // What the values mean, for the command line's help.
  const char* meaning = nullptr;
};

inline constexpr int kNotInTree = -1;

// Every row, in order.
std::span<const OptionRow> OptionRows();

// The option with this settings key (compared case-insensitively, as the settings file
// does); null when there is none.
const OptionRow* FindOption(std::string_view key);

}  // namespace qv
