// The engine's JPEG and fax decoders beside the reference libraries on the same data:
// libjpeg-turbo (through its library) for JPEG, libtiff for fax. Pictures are made here: a
// 2048 x 1536 photo-like RGB image (gradients, edges, noise) coded by libjpeg-turbo as
// baseline 4:2:0, baseline 4:4:4, progressive 4:2:0 and grey; an A4 page at 300 dpi of
// text-like strokes (2480 x 3508) coded by libtiff as Group 4 and Group 3 2-D. Throughput is
// counted in pixels (items per second = pixels per second).
//
// Both JPEG decoders replicate subsampled chroma (libjpeg-turbo with do_fancy_upsampling
// off, the same work as ours) and use an accurate integer IDCT (JDCT_ISLOW).

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "pdf/codecs/FaxDecoder.h"
#include "pdf/codecs/JpegDecoder.h"

namespace {

constexpr int kPhotoWidth = 2048;
constexpr int kPhotoHeight = 1536;
constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;

// The fixed seed makes every run produce the same pixels, so both decoders see identical data.
// With one component, only the first channel (a horizontal gradient plus noise) is filled.
std::vector<uint8_t> photo(int components) {
  std::vector<uint8_t> px(size_t{kPhotoWidth} * kPhotoHeight * components);
  uint32_t seed = 7;
  for (int y = 0; y < kPhotoHeight; ++y) {
    for (int x = 0; x < kPhotoWidth; ++x) {
      seed = seed * 1103515245 + 12345;
      // The noise lies in 0..23 and is taken from the seed's upper bits.
      int noise = (seed >> 16) % 24;
      // Alternating blocks 97 wide and 61 high give hard edges between the levels 60 and 180.
      int edge = ((x / 97 + y / 61) % 2) ? 180 : 60;
      uint8_t* p = &px[(size_t(y) * kPhotoWidth + x) * components];
      // Masking with 0xFF wraps rather than clamps: gradient 250 plus noise 20 gives 14.
      p[0] = static_cast<uint8_t>((x * 255 / kPhotoWidth + noise) & 0xFF);
      if (components == 3) {
        p[1] = static_cast<uint8_t>((edge + noise) & 0xFF);
        p[2] = static_cast<uint8_t>((y * 255 / kPhotoHeight + x / 16) & 0xFF);
      }
    }
  }
  return px;
}

enum JpegShape { kBaseline420, kBaseline444, kProgressive420, kGrey };

std::vector<uint8_t> encodeJpeg(JpegShape shape) {
  int components = shape == kGrey ? 1 : 3;
  std::vector<uint8_t> pixels = photo(components);
  // libjpeg's standard error handler exits the process on a fatal error.
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets out and size; the bytes are copied into a vector,
  // then the buffer is released with std::free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kPhotoWidth;
  c.image_height = kPhotoHeight;
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so the colour space has to be set first.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  if (shape == kBaseline444) {
    // The defaults sample luma at 2x2 (4:2:0); setting it to 1x1 matches the chroma factors and
    // gives 4:4:4.
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  }
  if (shape == kProgressive420) {
    // Replaces the single baseline scan with libjpeg's standard progressive scan script.
    jpeg_simple_progression(&c);
  }
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = &pixels[size_t(c.next_scanline) * kPhotoWidth * components];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> data(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return data;
}

const std::vector<uint8_t>& jpegData(JpegShape shape) {
  // Each shape is encoded once on first use and reused, so encoding stays outside the timed loops.
  static std::vector<uint8_t> cache[4];
  if (cache[shape].empty()) {
    cache[shape] = encodeJpeg(shape);
  }
  return cache[shape];
}

void BM_JpegOurs(benchmark::State& state) {
  const std::vector<uint8_t>& data = jpegData(static_cast<JpegShape>(state.range(0)));
  for (auto _ : state) {
    // The decoder is constructed inside the loop, so its setup is timed in every iteration, as
    // libjpeg-turbo's create and header read are below.
    qv::JpegDecoder decoder(data);
    if (!decoder.start()) {
      state.SkipWithError("our decoder refused the image");
      return;
    }
    while (const uint8_t* row = decoder.nextRow()) {
      benchmark::DoNotOptimize(row);
    }
  }
  // Items per iteration are pixels: 2048 * 1536 = 3,145,728.
  state.SetItemsProcessed(state.iterations() * int64_t{kPhotoWidth} * kPhotoHeight);
}

void BM_JpegLibjpegTurbo(benchmark::State& state) {
  const std::vector<uint8_t>& data = jpegData(static_cast<JpegShape>(state.range(0)));
  // One row buffer sized for three components serves every shape; grey rows use a third of it.
  std::vector<uint8_t> row(size_t{kPhotoWidth} * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d, TRUE);
    // These are set after jpeg_read_header, which fills in the defaults, and before
    // jpeg_start_decompress, which fixes the decoding setup.
    d.dct_method = JDCT_ISLOW;
    d.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      JSAMPROW r = row.data();
      jpeg_read_scanlines(&d, &r, 1);
    }
    benchmark::DoNotOptimize(row.data());
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kPhotoWidth} * kPhotoHeight);
}

// A page of text-like strokes: lines of letters 30 pixels high with gaps between words.
std::vector<uint8_t> page() {
  // 1-bit rows are rounded up to whole bytes: 2480 pixels give 310 bytes.
  size_t rowBytes = (kPageWidth + 7) / 8;
  std::vector<uint8_t> bits(rowBytes * kPageHeight, 0);  // 0 = white (min-is-white)
  uint32_t seed = 3;
  for (int y = 150; y < kPageHeight - 150; ++y) {
    // Bands of 30 rows alternate between text and blank; the first 6 rows of each text band stay
    // white as a gap above the letters.
    if ((y / 30) % 2 == 1 || (y % 30) < 6) {
      continue;
    }
    for (int x = 150; x < kPageWidth - 150; ++x) {
      seed = seed * 1103515245 + 12345;
      // Every fifth 40-pixel block across is left empty as a word gap.
      bool word = (x / 40) % 5 != 4;
      bool stroke = (x % 9 < 2) || ((x + y) % 13 == 0) || ((seed >> 20) % 37 == 0);
      if (word && stroke) {
        // Pixels are packed most significant bit first, so pixel x sets bit 7 - x % 8 of its byte.
        bits[size_t(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return bits;
}

struct FaxSet {
  std::string path;            // the TIFF libtiff decodes
  std::vector<uint8_t> strip;  // its one strip, for our decoder
};

FaxSet encodeFax(int compression) {
  FaxSet set;
  // One temporary TIFF per compression, named by its libtiff compression code.
  set.path = (std::filesystem::temp_directory_path() /
              ("qv-codecs-bench-" + std::to_string(compression) + ".tif"))
                 .string();
  std::vector<uint8_t> bits = page();
  size_t rowBytes = (kPageWidth + 7) / 8;
  TIFF* t = TIFFOpen(set.path.c_str(), "w");
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kPageWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kPageHeight);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_CCITTFAX3) {
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
  }
  // A single strip holds the whole page, so our decoder can take the raw strip as one stream.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kPageHeight);
  TIFFWriteEncodedStrip(t, 0, bits.data(), static_cast<tmsize_t>(rowBytes * kPageHeight));
  TIFFClose(t);
  // The file is reopened for reading to fetch the coded bytes exactly as libtiff wrote them.
  t = TIFFOpen(set.path.c_str(), "r");
  set.strip.resize(static_cast<size_t>(TIFFRawStripSize(t, 0)));
  TIFFReadRawStrip(t, 0, set.strip.data(), static_cast<tmsize_t>(set.strip.size()));
  TIFFClose(t);
  return set;
}

const FaxSet& faxSet(int compression) {
  // Both sets are encoded on the first call, whichever compression it asks for, and are reused
  // afterwards.
  static FaxSet g4 = encodeFax(COMPRESSION_CCITTFAX4);
  static FaxSet g3 = encodeFax(COMPRESSION_CCITTFAX3);
  return compression == COMPRESSION_CCITTFAX4 ? g4 : g3;
}

void BM_FaxOurs(benchmark::State& state) {
  int compression = static_cast<int>(state.range(0));
  const FaxSet& set = faxSet(compression);
  qv::FaxParams p;
  // Group 4 gets k = -1 and no end-of-line codes; Group 3 2-D gets k = 1 with end-of-line codes.
  p.k = compression == COMPRESSION_CCITTFAX4 ? -1 : 1;
  p.endOfLine = compression != COMPRESSION_CCITTFAX4;
  p.columns = kPageWidth;
  p.rows = kPageHeight;
  p.endOfBlock = false;
  for (auto _ : state) {
    qv::FaxDecoder decoder(set.strip, p);
    decoder.start();
    int rows = 0;
    while (const uint8_t* row = decoder.nextRow()) {
      benchmark::DoNotOptimize(row);
      ++rows;
    }
    // A short row count means the decoder stopped early, so the run is reported as an error
    // instead of a timing.
    if (rows != kPageHeight) {
      state.SkipWithError("our decoder did not deliver every row");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kPageWidth} * kPageHeight);
}

void BM_FaxLibtiff(benchmark::State& state) {
  const FaxSet& set = faxSet(static_cast<int>(state.range(0)));
  // The file is opened once outside the loop, so only strip decoding is timed, whereas our decoder
  // is constructed inside its loop.
  TIFF* t = TIFFOpen(set.path.c_str(), "r");
  // The decoded strip size is 310 bytes times 3508 rows.
  std::vector<uint8_t> out(static_cast<size_t>(TIFFStripSize(t)));
  for (auto _ : state) {
    TIFFReadEncodedStrip(t, 0, out.data(), static_cast<tmsize_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  TIFFClose(t);
  state.SetItemsProcessed(state.iterations() * int64_t{kPageWidth} * kPageHeight);
}

void jpegArgs(benchmark::internal::Benchmark* b) {
  // Each JpegShape value is the benchmark argument and is cast back inside the benchmark.
  b->ArgName("shape")->Arg(kBaseline420)->Arg(kBaseline444)->Arg(kProgressive420)->Arg(kGrey);
  b->Unit(benchmark::kMillisecond);
}

void faxArgs(benchmark::internal::Benchmark* b) {
  // The libtiff compression codes themselves are the arguments.
  b->ArgName("compression")->Arg(COMPRESSION_CCITTFAX4)->Arg(COMPRESSION_CCITTFAX3);
  b->Unit(benchmark::kMillisecond);
}

}  // namespace

// shape: 0 baseline 4:2:0, 1 baseline 4:4:4, 2 progressive 4:2:0, 3 grey.
BENCHMARK(BM_JpegOurs)->Apply(jpegArgs);
BENCHMARK(BM_JpegLibjpegTurbo)->Apply(jpegArgs);
// compression: 4 Group 4, 3 Group 3 2-D.
BENCHMARK(BM_FaxOurs)->Apply(faxArgs);
BENCHMARK(BM_FaxLibtiff)->Apply(faxArgs);

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
