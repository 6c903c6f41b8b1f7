/*
 * Parses CMap text into the trie of a CPDFMap, where each node has 256 slots and each slot holds
 * 0, a CID, or kChild plus the index of a deeper node. parse hands tokens to handlers for usecmap,
 * codespace ranges, CID ranges and chars, and WMode; a block handler returns the word it stopped
 * on, or an empty Token when its block ended. useCMap loads another CMap and merges its trie and
 * codespaces into this one, with nesting capped by kMaxUseCMapDepth.
 */
#include "pdf/fonts/cmap/CMapFileParser.h"

#include <algorithm>

#include "pdf/config/CharMapLimits.h"
#include "pdf/config/TextLineReader.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/fonts/cmap/CharMapLookup.h"

namespace qv {

namespace {

// Big-endian: bytes 12 34 give 0x1234; used only in error messages.
uint32_t codeValue(const std::vector<uint8_t>& bytes) {
  uint32_t value = 0;
  for (uint8_t b : bytes) {
    value = value << 8 | b;
  }
  return value;
}

}  // namespace

bool CMapFileParser::codeBytes(const Token& token, std::vector<uint8_t>& bytes) {
  // A code must be a hex string of 1 to kMaxCodeBytes bytes.
  return token.kind == CMapTokenizer::Kind::Hex && CMapTokenizer::hexBytes(token.text, bytes) &&
         !bytes.empty() && bytes.size() <= static_cast<size_t>(kMaxCodeBytes);
}

void CMapFileParser::parse(std::string_view text, int depth) {
  CMapTokenizer::forEachToken(
      text, [&](CMapTokenizer& tokens, const Token& token, const Token& previous) {
        // usecmap takes its CMap name from the token before it.
        if (token.isWord("usecmap") && previous.kind == CMapTokenizer::Kind::Name) {
          useCMap(previous.text, depth);
        } else if (token.isWord("begincodespacerange")) {
          return parseCodespaceRanges(tokens);
        } else if (token.isWord("begincidrange")) {
          return parseCidRanges(tokens, false);
        } else if (token.isWord("begincidchar")) {
          return parseCidRanges(tokens, true);
        } else if (token.kind == CMapTokenizer::Kind::Word &&
                   previous.kind == CMapTokenizer::Kind::Name && previous.text == "WMode") {
          int mode = 0;
          if (parseDecimal(token.text, mode)) {
            // Any WMode other than 1 is horizontal.
            map_.writingMode_ = mode == 1 ? 1 : 0;
          }
        }
        return Token();
      });
}

void CMapFileParser::useCMap(const std::string& name, int depth) {
  // The depth counts nested usecmap loads, so a CMap that uses itself stops at the cap.
  if (depth + 1 > kMaxUseCMapDepth) {
    reportError(-1, "Too many nested usecmap in CMap '%s'", map_.name_.c_str());
    return;
  }
  RefPtr<CPDFMap> other = getCMap(config_, map_.collection_, name, depth + 1);
  // An empty or missing CMap has nothing to merge.
  if (!other || other->nodes_.empty()) {
    return;
  }
  uint8_t prefix[kMaxCodeBytes] = {};
  // prefix holds the bytes of the current path, so codespace checks can see the whole code so far.
  merge(0, *other, 0, prefix, 0);
  for (const CPDFMap::Codespace& range : other->codespaces_) {
    addCodespace(range);
  }
}

void CMapFileParser::merge(size_t node, const CPDFMap& other, size_t otherNode, uint8_t* prefix,
                           size_t level) {
  // Walks both tries together; prefix[0..level] is the path to this slot.
  for (size_t slot = 0; slot < 256; ++slot) {
    prefix[level] = static_cast<uint8_t>(slot);
    uint32_t value = other.nodes_[otherNode][slot];
    if (value & CPDFMap::kChild) {
      // A child that would reach kMaxCodeBytes levels is not merged.
      if (level + 1 >= static_cast<size_t>(kMaxCodeBytes)) {
        continue;
      }
      int64_t child = map_.childOf(node, static_cast<uint8_t>(slot));
      if (child < 0) {
        // A negative childOf result ends the merge of this node.
        return;
      }
      merge(static_cast<size_t>(child), other, value & ~CPDFMap::kChild, prefix, level + 1);
    } else if (value == 0 && other.continuesPrefix(prefix, level + 1)) {
      // A child of the other CMap's codespace: its ranges are added to this one.
    } else if ((map_.nodes_[node][slot] & CPDFMap::kChild) ||
               map_.continuesPrefix(prefix, level + 1)) {
      // A leaf of the other CMap that lands on a node of this map, or on a prefix that this map's
      // codespace extends, collides and is not copied.
      reportError(-1, "Collision in usecmap");
    } else {
      map_.nodes_[node][slot] = value;
    }
  }
}

void CMapFileParser::addCodespace(const CPDFMap::Codespace& range) {
  // Ranges past kMaxCodespaceRanges are reported and dropped.
  if (map_.codespaces_.size() >= kMaxCodespaceRanges) {
    reportError(-1, "Too many codespace ranges in CMap '%s'", map_.name_.c_str());
    return;
  }
  map_.codespaces_.push_back(range);
}

CMapFileParser::Token CMapFileParser::parseCodespaceRanges(CMapTokenizer& tokens) {
  std::vector<uint8_t> low;
  std::vector<uint8_t> high;
  for (;;) {
    Token first = tokens.next();
    if (first.kind == CMapTokenizer::Kind::End || first.isWord("endcodespacerange")) {
      return Token();
    }
    // A word where a code belongs ends the block early and is handed back.
    if (first.kind == CMapTokenizer::Kind::Word) {
      return first;
    }
    Token second = tokens.next();
    if (!codeBytes(first, low) || !codeBytes(second, high) || low.size() != high.size()) {
      // A bad pair is skipped; if its second token is a word, that word is handed back.
      if (second.kind == CMapTokenizer::Kind::Word) {
        return second;
      }
      continue;
    }
    // Only multi-byte ranges are recorded; one-byte ranges are dropped.
    if (low.size() >= 2) {
      CPDFMap::Codespace range{low.size(), {}, {}};
      std::copy(low.begin(), low.end(), range.low.begin());
      std::copy(high.begin(), high.end(), range.high.begin());
      addCodespace(range);
    }
  }
}

CMapFileParser::Token CMapFileParser::parseCidRanges(CMapTokenizer& tokens, bool singleCodes) {
  const char* endWord = singleCodes ? "endcidchar" : "endcidrange";
  std::vector<uint8_t> low;
  std::vector<uint8_t> high;
  for (;;) {
    Token first = tokens.next();
    if (first.kind == CMapTokenizer::Kind::End || first.isWord(endWord)) {
      return Token();
    }
    if (first.kind == CMapTokenizer::Kind::Word) {
      return first;
    }
    // A cidchar line has one code, used as both ends of the range.
    Token second = singleCodes ? first : tokens.next();
    Token cidToken = tokens.next();
    int cid = 0;
    if (!codeBytes(first, low) || !codeBytes(second, high) || low.size() != high.size() ||
        cidToken.kind != CMapTokenizer::Kind::Word || !parseDecimal(cidToken.text, cid) ||
        cid < 0) {
      // A bad entry is skipped, but a word that is not a number in the CID's place is handed back
      // as the next keyword.
      if (cidToken.kind == CMapTokenizer::Kind::Word && !parseDecimal(cidToken.text, cid)) {
        return cidToken;
      }
      continue;
    }
    addCids(low, high, static_cast<uint32_t>(cid));
  }
}

void CMapFileParser::addCids(const std::vector<uint8_t>& low, const std::vector<uint8_t>& high,
                             uint32_t cid) {
  const size_t n = low.size();
  auto invalid = [&] {
    reportError(-1, "Invalid CID (%*x - %*x) in CMap", static_cast<int>(2 * n), codeValue(low),
                static_cast<int>(2 * n), codeValue(high));
  };
  size_t node = 0;
  // Walks, or creates, a node for each byte but the last; e.g. code <8140> passes slot 0x81 of the
  // root to reach a child node.
  for (size_t i = 0; i + 1 < n; ++i) {
    uint32_t slot = map_.nodes_[node][low[i]];
    if (!(slot & CPDFMap::kChild)) {
      // The prefix must belong to the codespace; its node is made now.
      if (slot != 0 || !map_.continuesPrefix(low.data(), i + 1)) {
        invalid();
        return;
      }
      int64_t child = map_.childOf(node, low[i]);
      if (child < 0) {
        return;
      }
      slot = static_cast<uint32_t>(child) | CPDFMap::kChild;
    }
    node = slot & ~CPDFMap::kChild;
  }
  std::vector<uint8_t> code = low;
  // Example: <8140> <8142> 100 maps 8140, 8141 and 8142 to CIDs 100, 101 and 102. b is unsigned
  // rather than uint8_t, so a high byte of FF still ends the loop.
  for (unsigned b = low[n - 1]; b <= high[n - 1]; ++b) {
    code[n - 1] = static_cast<uint8_t>(b);
    uint32_t& slot = map_.nodes_[node][b];
    uint32_t value = cid + (b - low[n - 1]);
    // A slot holding a child, a code that is itself a codespace prefix, or a CID above kMaxCID is
    // reported and skipped, and the rest of the range goes on.
    if ((slot & CPDFMap::kChild) || map_.continuesPrefix(code.data(), n) || value > kMaxCID) {
      invalid();
      continue;
    }
    slot = value;
  }
}

}  // namespace qv
