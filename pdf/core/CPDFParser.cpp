#include "pdf/core/CPDFParser.h"

#include "pdf/core/ErrorReport.h"
#include "pdf/core/Limits.h"
#include "pdf/core/SourceStream.h"

namespace qv {

CPDFParser::CPDFParser(CPDFObjectResolver* xref, std::unique_ptr<CPDFLexer> lexer,
                       const CPDFFilterFactory* filters)
    : xref_(xref),
      lexer_(std::move(lexer)),
      filters_(filters),
      charge_(xref != nullptr ? xref->memoryBudget() : nullptr) {
  buf1_ = lexer_->nextObject();
  buf2_ = lexer_->nextObject();
}

CPDFParser::~CPDFParser() = default;

CPDFObject CPDFParser::parseObject(const DecryptorFactory* decrypt, int32_t num, int32_t gen) {
  reportedUnclosed_ = false;
  overBudget_ = false;
  charge_.clear();
  return parse(decrypt, num, gen, 0);
}

void CPDFParser::shift() {
  if (inlineImage_ >= 2) {
    // Shifting again past inline image data (an "ID" inside a dictionary, say) must read on,
    // or a loop waiting for ">>" would see null tokens forever.
    inlineImage_ = 0;
    buf1_ = lexer_->nextObject();
    buf2_ = lexer_->nextObject();
    return;
  }
  if (inlineImage_ > 0) {
    // Inside inline image data nothing is read ahead: the caller reads the raw bytes.
    buf1_ = std::move(buf2_);
    buf2_ = CPDFObject::makeNull();
    ++inlineImage_;
    return;
  }
  if (buf2_.isCmd("ID")) {
    // The single whitespace byte after "ID" belongs to the operator, not to the image data.
    lexer_->skipChar();
    inlineImage_ = 1;
    buf1_ = std::move(buf2_);
    buf2_ = CPDFObject::makeNull();
    return;
  }
  buf1_ = std::move(buf2_);
  buf2_ = lexer_->nextObject();
}

namespace {

// Keywords that cannot occur inside an object. An array or dictionary that meets one has lost
// its closing bracket and ends there, so that a damaged object costs what its own bytes cost
// instead of a parse to the end of the file.
bool endsObject(const CPDFObject& token) {
  return token.isCmd("endobj") || token.isCmd("obj") || token.isCmd("stream") ||
         token.isCmd("endstream");
}

}  // namespace

bool CPDFParser::chargeValue(const CPDFObject& value) {
  // A value in a container costs its own slot plus what it owns; the estimate need not be
  // exact, only proportional to what the file makes the parser hold.
  size_t bytes = sizeof(CPDFObject) + sizeof(std::string);
  if (value.isString()) {
    bytes += value.getString().size();
  } else if (value.isName()) {
    bytes += value.getName().size();
  }
  if (!overBudget_ && !charge_.add(bytes)) {
    overBudget_ = true;
  }
  return !overBudget_;
}

void CPDFParser::reportUnclosed(const char* what) {
  if (reportedUnclosed_) {
    return;
  }
  reportedUnclosed_ = true;
  if (buf1_.isEof()) {
    reportError(lexer_->getPos(), "End of file inside %s", what);
  } else {
    reportError(lexer_->getPos(), "Missing end of %s before '%s'", what, buf1_.getCmd().c_str());
  }
}

void CPDFParser::skipNested() {
  // Counts brackets without building anything, so the skipped part costs no memory however
  // deep it goes; ends after the bracket that closes the first one, or at a keyword that
  // ends the object, or at the end of the input.
  int64_t open = 0;
  while (!buf1_.isEof() && !endsObject(buf1_)) {
    if (buf1_.isCmd("[") || buf1_.isCmd("<<")) {
      ++open;
    } else if (buf1_.isCmd("]") || buf1_.isCmd(">>")) {
      --open;
    }
    shift();
    if (open <= 0) {
      return;
    }
  }
}

CPDFObject CPDFParser::parse(const DecryptorFactory* decrypt, int32_t num, int32_t gen, int depth) {
  if (inlineImage_ == 2) {
    // The caller has consumed the image data: read afresh after it.
    inlineImage_ = 0;
    buf1_ = lexer_->nextObject();
    buf2_ = lexer_->nextObject();
  }

  if ((buf1_.isCmd("[") || buf1_.isCmd("<<")) && depth >= kMaxNestingDepth) {
    // The part below the bound is skipped as a whole and reads as null: one report, and
    // nothing kept for the brackets past it.
    reportError(lexer_->getPos(), "Too many nested arrays or dictionaries");
    skipNested();
    return CPDFObject::makeNull();
  }

  if (buf1_.isCmd("[")) {
    shift();
    CPDFObject array = CPDFObject::makeArray(xref_);
    while (!buf1_.isCmd("]") && !buf1_.isEof() && !endsObject(buf1_)) {
      CPDFObject value = parse(decrypt, num, gen, depth + 1);
      if (!chargeValue(value)) {
        // Over the document's memory budget: the object ends here and the document fails.
        return array;
      }
      array.getArray()->add(std::move(value));
    }
    if (!buf1_.isCmd("]")) {
      reportUnclosed("array");
      return array;
    }
    shift();
    return array;
  }

  if (buf1_.isCmd("<<")) {
    shift();
    CPDFObject dict = CPDFObject::makeDict(xref_);
    bool reportedKey = false;
    while (!buf1_.isCmd(">>") && !buf1_.isEof() && !endsObject(buf1_)) {
      if (!buf1_.isName()) {
        if (!reportedKey) {
          reportedKey = true;
          reportError(lexer_->getPos(), "Dictionary key must be a name object");
        }
        shift();
        continue;
      }
      std::string key = buf1_.getName();
      shift();
      if (buf1_.isEof() || buf1_.isError() || endsObject(buf1_)) {
        break;
      }
      CPDFObject value = parse(decrypt, num, gen, depth + 1);
      if (!chargeValue(value) || !charge_.add(key.size())) {
        overBudget_ = true;
        return dict;
      }
      dict.getDict()->add(std::move(key), std::move(value));
    }
    // A repeated key keeps its last value.
    dict.getDict()->dropRepeatedKeys();
    if (!buf1_.isCmd(">>")) {
      if (!buf1_.isError()) {
        reportUnclosed("dictionary");
      }
      if (buf1_.isEof() || endsObject(buf1_)) {
        return dict;
      }
    }
    if (buf2_.isCmd("stream")) {
      // Streams are always indirect objects. Building one inside an array or dictionary
      // would let each nested stream fetch its Length, and a file of arrays of streams whose
      // lengths are objects holding arrays of streams would need exponentially many fetches.
      if (depth == 0) {
        return makeStream(std::move(dict), decrypt, num, gen);
      }
      reportError(lexer_->getPos(), "Stream object inside another object");
    }
    shift();
    return dict;
  }

  if (buf1_.isInt()) {
    const int32_t first = buf1_.getInt();
    shift();
    if (buf1_.isInt() && buf2_.isCmd("R")) {
      CPDFObject ref = CPDFObject::makeRef(first, buf1_.getInt());
      shift();
      shift();
      return ref;
    }
    return CPDFObject::makeInt(first);
  }

  if (buf1_.isString() && decrypt != nullptr) {
    CPDFObject str = buf1_.copy();
    const CPDFString& cipher = buf1_.getString();
    if (std::unique_ptr<StreamDecryptor> d = decrypt->makeStringDecryptor(num, gen);
        d && !cipher.empty()) {
      // A block cipher's plaintext is shorter than its input (initialisation vector, padding).
      std::string plain(cipher.size() + StreamDecryptor::kMaxHeldBytes, '\0');
      const size_t n =
          d->decrypt(cipher.bytes(), cipher.size(), reinterpret_cast<uint8_t*>(plain.data()), true);
      plain.resize(n);
      str = CPDFObject::makeString(plain);
    }
    shift();
    return str;
  }

  CPDFObject obj = buf1_.copy();
  shift();
  return obj;
}

CPDFObject CPDFParser::makeStream(CPDFObject dict, const DecryptorFactory* decrypt, int32_t num,
                                  int32_t gen) {
  lexer_->skipToNextLine();
  CPDFStream* cur = lexer_->getStream();
  const int64_t start = lexer_->getPos();

  CPDFObject lengthObj = dict.dictLookup("Length");
  int64_t length = -1;
  if (lengthObj.isInt() && lengthObj.getInt() >= 0) {
    length = lengthObj.getInt();
    if (xref_ != nullptr && start >= 0) {
      const int64_t end = xref_->findStreamEnd(start);
      if (end >= 0) {
        length = end - start;
      }
    }
  } else {
    // A missing, negative or indirect-but-unreadable Length: the data runs to the next
    // "endstream" line, as writers that forget the key still end their streams properly.
    reportError(start, "Bad 'Length' attribute in stream");
    const int64_t end = xref_ != nullptr && start >= 0 ? xref_->scanStreamEnd(start) : -1;
    if (end < 0) {
      return CPDFObject::makeError();
    }
    length = end - start;
  }

  // Stream data is a byte range of the file, so it can only be cut from a source stream the
  // lexer reads directly; inside decoded data (a content stream) the position means nothing
  // in the file.
  SourceStream* source = cur != nullptr ? cur->getSource() : nullptr;
  if (source == nullptr || source != cur || start < 0) {
    reportError(start, "Stream object outside a file range");
    return CPDFObject::makeError();
  }
  std::unique_ptr<SourceStream> sub = source->makeSubStream(start, length, dict.copy());
  if (!sub) {
    return CPDFObject::makeError();
  }
  if (decrypt != nullptr) {
    sub->attachDecryptor(decrypt->makeStreamDecryptor(num, gen, *dict.getDict()));
  }
  std::unique_ptr<CPDFStream> top = std::move(sub);
  if (filters_ != nullptr) {
    top = filters_->makeFilterChain(std::move(top), *dict.getDict());
  }

  lexer_->setPos(start + length);
  shift();
  shift();
  if (buf1_.isCmd("endstream")) {
    shift();
  } else {
    reportError(lexer_->getPos(), "Missing 'endstream'");
  }
  return CPDFObject::makeStream(RefPtr<CPDFStream>::adopt(std::move(top)));
}

}  // namespace qv
