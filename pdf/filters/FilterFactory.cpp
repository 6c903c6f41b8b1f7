/*
 * Turns the Filter and DecodeParms entries of a stream dictionary into nested decoding streams,
 * each wrapping the one before it. It maps every full or abbreviated filter name to its decoder
 * and reads that decoder's parameters from a dictionary. Bad names, bad entries and overlong
 * chains are reported and give an EmptyStream over the input instead of failing, so reading goes
 * on.
 */
#include "pdf/filters/FilterFactory.h"

#include <string>

#include "pdf/codecs/CCITTFaxDecodeStream.h"
#include "pdf/codecs/DCTDecodeStream.h"
#include "pdf/codecs/JPXDecodeStream.h"
#include "pdf/codecs/Jbig2DecodeStream.h"
#include "pdf/core/ErrorReport.h"
#include "pdf/core/Limits.h"
#include "pdf/filters/ASCII85DecodeStream.h"
#include "pdf/filters/ASCIIHexDecodeStream.h"
#include "pdf/filters/EmptyStream.h"
#include "pdf/filters/FlateDecodeStream.h"
#include "pdf/filters/LZWDecodeStream.h"
#include "pdf/filters/RunLengthDecodeStream.h"

namespace qv {

namespace {

PredictorParams readPredictorParams(const CPDFDict* params) {
  PredictorParams p;
  // Without a parameter dictionary every field keeps the PredictorParams default; with one, each
  // absent key takes the default named here.
  if (params) {
    p.predictor = params->lookupInt("Predictor", 1);
    p.columns = params->lookupInt("Columns", 1);
    p.colors = params->lookupInt("Colors", 1);
    p.bitsPerComponent = params->lookupInt("BitsPerComponent", 8);
  }
  return p;
}

FaxParams readFaxParams(const CPDFDict* params) {
  FaxParams p;
  if (params) {
    // Absent keys take the defaults given here, e.g. Columns 1728 and EndOfBlock true.
    p.k = params->lookupInt("K", 0);
    p.endOfLine = params->lookupBool("EndOfLine", false);
    p.byteAlign = params->lookupBool("EncodedByteAlign", false);
    p.columns = params->lookupInt("Columns", 1728);
    p.rows = params->lookupInt("Rows", 0);
    p.endOfBlock = params->lookupBool("EndOfBlock", true);
    p.blackIs1 = params->lookupBool("BlackIs1", false);
  }
  return p;
}

// The decoded data of the JBIG2Globals stream that DecodeParms names (empty without one).
std::vector<uint8_t> readJbig2Globals(const CPDFDict* params) {
  if (!params) {
    return {};
  }
  CPDFObject globals = params->lookup("JBIG2Globals");
  if (!globals.isStream()) {
    // A missing entry is normal and silent; any other non-stream value is reported.
    if (!globals.isNull()) {
      reportError(-1, "JBIG2Globals is not a stream");
    }
    return {};
  }
  CPDFStream* s = globals.getStream();
  // The globals stream is read from its start and closed again afterwards.
  s->reset();
  std::vector<uint8_t> bytes = readEncodedImage(s);
  s->close();
  return bytes;
}

int64_t positionOf(const std::unique_ptr<CPDFStream>& stream) {
  // -1 stands for no position when the stream pointer is null.
  return stream ? stream->getPos() : -1;
}

}  // namespace

std::unique_ptr<CPDFStream> FilterFactory::makeFilter(std::string_view name,
                                                      std::unique_ptr<CPDFStream> input,
                                                      const CPDFObject& params) const {
  // A null dict makes every branch below fall back to its defaults.
  const CPDFDict* dict = params.isDict() ? params.getDict() : nullptr;
  if (name == "ASCIIHexDecode" || name == "AHx") {
    return std::make_unique<ASCIIHexDecodeStream>(std::move(input));
  }
  if (name == "ASCII85Decode" || name == "A85") {
    return std::make_unique<ASCII85DecodeStream>(std::move(input));
  }
  if (name == "LZWDecode" || name == "LZW") {
    int early = dict ? dict->lookupInt("EarlyChange", 1) : 1;
    return std::make_unique<LZWDecodeStream>(std::move(input), readPredictorParams(dict), early);
  }
  if (name == "RunLengthDecode" || name == "RL") {
    return std::make_unique<RunLengthDecodeStream>(std::move(input));
  }
  if (name == "FlateDecode" || name == "Fl") {
    return std::make_unique<FlateDecodeStream>(std::move(input), readPredictorParams(dict));
  }
  if (name == "Crypt") {
    // Decryption happens where the bytes are read from the file (the security handler picks
    // the crypt filter this names), so here the data passes through.
    return input;
  }
  if (name == "DCTDecode" || name == "DCT") {
    return std::make_unique<DCTDecodeStream>(std::move(input));
  }
  if (name == "CCITTFaxDecode" || name == "CCF") {
    return std::make_unique<CCITTFaxDecodeStream>(std::move(input), readFaxParams(dict));
  }
  if (name == "JPXDecode") {
    return std::make_unique<JPXDecodeStream>(std::move(input));
  }
  if (name == "JBIG2Decode") {
    return std::make_unique<Jbig2DecodeStream>(std::move(input), readJbig2Globals(dict));
  }
  // The position is taken while input is still owned here, before it moves into the EmptyStream.
  reportError(positionOf(input), "Unknown filter '%.*s'", static_cast<int>(name.size()),
              name.data());
  return std::make_unique<EmptyStream>(std::move(input));
}

std::unique_ptr<CPDFStream> FilterFactory::makeFilterChain(std::unique_ptr<CPDFStream> input,
                                                           const CPDFDict& dict) const {
  // The abbreviated keys F and DP are used only when the full keys are absent.
  CPDFObject filter = dict.lookup("Filter");
  if (filter.isNull()) {
    filter = dict.lookup("F");
  }
  CPDFObject params = dict.lookup("DecodeParms");
  if (params.isNull()) {
    params = dict.lookup("DP");
  }
  if (filter.isName()) {
    return makeFilter(filter.getName(), std::move(input), params);
  }
  // Each stage wraps the previous one, so Filter [/AHx /Fl] gives Flate over ASCIIHex over input:
  // the hex is decoded first.
  if (filter.isArray()) {
    const CPDFArray* filters = filter.getArray();
    // Checked before any stage is built, so an oversized array allocates no decoders.
    if (filters->count() > kMaxFilterChainLength) {
      reportError(positionOf(input), "Too many filters (%d) on one stream", filters->count());
      return std::make_unique<EmptyStream>(std::move(input));
    }
    std::unique_ptr<CPDFStream> stream = std::move(input);
    for (int i = 0; i < filters->count(); ++i) {
      CPDFObject name = filters->get(i);
      // Per-stage parameters come only from a DecodeParms array, by index; a single DecodeParms
      // dictionary with a Filter array gives every stage null parameters.
      CPDFObject stageParams = params.isArray() ? params.arrayGet(i) : CPDFObject::makeNull();
      if (name.isName()) {
        stream = makeFilter(name.getName(), std::move(stream), stageParams);
      } else {
        reportError(positionOf(stream), "Bad filter name");
        // A non-name stage yields an EmptyStream, and the later stages still wrap it.
        stream = std::make_unique<EmptyStream>(std::move(stream));
      }
    }
    return stream;
  }
  // A missing Filter is silent and any other kind is reported; either way the data is returned
  // undecoded.
  if (!filter.isNull()) {
    reportError(positionOf(input), "Bad 'Filter' attribute in stream");
  }
  return input;
}

}  // namespace qv
