/*
 * Builds CMaps and decodes character codes with them. load finds a file through the configuration
 * and passes its text to parse. parse seeds the root node and hands the map to CMapFileParser, a
 * friend class that fills it in, and childOf grows the tree one zero-filled node at a time.
 * identity is the fallback that leaves nodes_ empty. decodeNext walks the tree one byte per level,
 * and where no CID is stored it uses the codespace ranges to decide how many bytes the unmapped
 * code spans.
 */
#include "pdf/fonts/cmap/CPDFMap.h"

#include <algorithm>

#include "pdf/config/CPDFConfig.h"
#include "pdf/config/CharMapLimits.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/cmap/CMapFileParser.h"

namespace qv {

RefPtr<CPDFMap> CPDFMap::load(CPDFConfig& config, std::string_view collection,
                              std::string_view name, int depth) {
  ConfigFile file = config.findCMapFile(collection, name);
  std::optional<std::string> text;
  if (file) {
    text = file.readAll();
  }
  // A file that was found but could not be read falls through to the Identity names, just like a
  // missing one.
  if (text) {
    return parse(config, collection, name, *text, depth);
  }
  if (name == "Identity" || name == "Identity-H") {
    return identity(collection, name, 0);
  }
  if (name == "Identity-V") {
    return identity(collection, name, 1);
  }
  reportError(-1, "Couldn't find '%.*s' CMap file for '%.*s' collection",
              static_cast<int>(name.size()), name.data(), static_cast<int>(collection.size()),
              collection.data());
  return nullptr;
}

RefPtr<CPDFMap> CPDFMap::parse(CPDFConfig& config, std::string_view collection,
                               std::string_view name, std::string_view text, int depth) {
  auto map = RefPtr<CPDFMap>::adopt(new CPDFMap(std::string(collection), std::string(name)));
  // A file always gives a tree, even an empty one, so it is never taken for an identity map.
  map->nodes_.emplace_back();
  map->nodes_[0].fill(0);
  CMapFileParser(*map, config).parse(text, depth);
  return map;
}

RefPtr<CPDFMap> CPDFMap::identity(std::string_view collection, std::string_view name,
                                  int writingMode) {
  auto map = RefPtr<CPDFMap>::adopt(new CPDFMap(std::string(collection), std::string(name)));
  map->writingMode_ = writingMode;
  return map;
}

// The kChild bit tells child indices apart from CIDs. A slot without the bit becomes a link to a
// new zero-filled node appended at the end of nodes_.
int64_t CPDFMap::childOf(size_t node, uint8_t slot) {
  uint32_t value = nodes_[node][slot];
  if (value & kChild) {
    return value & ~kChild;
  }
  // The error is reported once per map because full_ keeps later overflows silent, but every
  // overflowing call still returns -1.
  if (nodes_.size() >= kMaxCMapTreeNodes) {
    if (!full_) {
      reportError(-1, "CMap '%s' needs too many decoding nodes", name_.c_str());
      full_ = true;
    }
    return -1;
  }
  nodes_.emplace_back();
  nodes_.back().fill(0);
  uint32_t child = static_cast<uint32_t>(nodes_.size() - 1);
  nodes_[node][slot] = child | kChild;
  return child;
}

bool CPDFMap::continuesPrefix(const uint8_t* bytes, size_t length) const {
  for (const Codespace& range : codespaces_) {
    // Only ranges longer than the prefix are considered, so a complete code is never said to
    // continue.
    if (range.length <= length) {
      continue;
    }
    size_t i = 0;
    // Example: with the range <8140>-<FEFE> and the prefix {0x90}, 0x90 lies within 0x81..0xFE, so
    // the range continues the prefix.
    while (i < length && bytes[i] >= range.low[i] && bytes[i] <= range.high[i]) {
      ++i;
    }
    if (i == length) {
      return true;
    }
  }
  return false;
}

size_t CPDFMap::brokenCodeLength(const uint8_t* bytes, size_t count, size_t matched) const {
  size_t best = 0;
  for (const Codespace& range : codespaces_) {
    // A range no longer than matched cannot extend the prefix, and a range not shorter than the
    // best so far cannot improve on it.
    if (range.length <= matched || (best && range.length >= best)) {
      continue;
    }
    size_t i = 0;
    while (i < matched && bytes[i] >= range.low[i] && bytes[i] <= range.high[i]) {
      ++i;
    }
    if (i == matched) {
      best = range.length;
    }
  }
  // At least one byte past the matched prefix is taken, but never more bytes than remain.
  return std::min(count, std::max(best, matched + 1));
}

uint32_t CPDFMap::decodeNext(const uint8_t* bytes, size_t count, size_t& used) const {
  if (nodes_.empty()) {
    // In identity mode, a trailing single byte is consumed as CID 0.
    if (count < 2) {
      used = count;
      return 0;
    }
    used = 2;
    // Codes are big-endian: the bytes 0x12 0x34 give CID 0x1234.
    return uint32_t{bytes[0]} << 8 | bytes[1];
  }
  size_t node = 0;
  size_t i = 0;
  for (; i < count; ++i) {
    // A zero slot holds neither a CID nor a child for this byte, which ends the walk.
    uint32_t slot = nodes_[node][bytes[i]];
    if (!(slot & kChild)) {
      if (slot != 0) {
        used = i + 1;
        return slot;
      }
      break;
    }
    node = slot & ~kChild;
  }
  // A code without a CID: within the codespace, or breaking off from a codespace range after
  // its first bytes. Either way it has CID 0 and takes the length of the codespace range its
  // leading bytes match, so the codes after it keep their alignment.
  size_t matched = std::min(i, count);
  // The prefix grows over further bytes as long as some longer codespace range still covers them.
  while (matched < count && continuesPrefix(bytes, matched + 1)) {
    ++matched;
  }
  // Example: with the range <8140>-<FEFE>, no entry for 0x90 and the bytes 90 41, matched grows to
  // 1 and stops, since no range is longer than two bytes, and brokenCodeLength gives 2. A first
  // byte outside every range takes a single byte.
  used = matched == 0 ? 1 : brokenCodeLength(bytes, count, matched);
  return 0;
}

}  // namespace qv
