/*
 * Tests the BMP reader by building bitmap files byte by byte in memory, writing each one to a
 * scratch directory and loading it through CImageBuffer::loadFile. Each test then compares the
 * decoded pixels, depth and resolution, or the exact error text. buildBmp turns a BmpLayout into
 * file bytes. storePixels packs a fixed 5 x 3 picture at each depth, so colourAt gives the
 * expected colour of every pixel. Further tests cover bit-field masks, the 12- and 124-byte
 * headers, both run-length forms, damaged inputs, the format fallback, files written by
 * ImageMagick's convert, and random mutations of valid files.
 */
#include "image/BmpReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ImageTestSupport.h"
#include "image/CImageBuffer.h"
#include "tests/support/ShellCommand.h"
#include "tests/support/TestPaths.h"

namespace qv {
namespace {

using test::Rgb;
using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v little-endian; the uint8_t casts drop everything above bit 15, so
// 0x1234 becomes 0x34, 0x12.
void put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// Two put16 calls, low half first, give the little-endian order the headers use: 0x11223344 is
// written as 44 33 22 11.
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A bitmap file: file header, information header of `headerSize` bytes (12, 40 or 124),
// optional masks after a 40-byte header, palette, then `pixels` as stored.
struct BmpLayout {
  int32_t width = 0;
  // Written as a signed value cast to uint32_t; a negative height (as
  // UncompressedDepthsBothRowOrders uses) stores rows top first.
  int32_t height = 0;
  int bits = 24;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  std::vector<Rgb> palette;
  std::vector<uint32_t> masks;  // red, green, blue (written after a 40-byte header)
  Bytes pixels;
  int64_t dataOffset = -1;  // -1: right after the palette
};

// Assembles the information header, then the palette, then prefixes the 14-byte file header, whose
// size and data-offset fields are derived from the length of that block.
Bytes buildBmp(const BmpLayout& s) {
  Bytes info;
  put32(info, s.headerSize);
  // The 12-byte header has only 16-bit width, height, planes and depth, with no compression field,
  // so compression and masks are ignored for it.
  if (s.headerSize == 12) {
    put16(info, uint32_t(s.width));
    put16(info, uint32_t(s.height));
    put16(info, 1);
    put16(info, uint32_t(s.bits));
  } else {
    put32(info, uint32_t(s.width));
    put32(info, uint32_t(s.height));
    put16(info, 1);
    put16(info, uint32_t(s.bits));
    put32(info, s.compression);
    // The image-size field is simply the number of pixel bytes given, whether or not they match
    // width, height and depth.
    put32(info, uint32_t(s.pixels.size()));
    // 2835 pixels per metre times 0.0254 is about 72.0 dots per inch, which
    // UncompressedDepthsBothRowOrders expects from xDpi.
    put32(info, 2835);
    put32(info, 2835);
    put32(info, uint32_t(s.palette.size()));
    put32(info, 0);
    if (s.headerSize > 40) {
      for (uint32_t m : s.masks) {
        put32(info, m);
      }
      // The fixed fields take 40 bytes; for headerSize 124 the three masks bring it to 52 and
      // resize pads the remaining 72 bytes with zeros.
      info.resize(s.headerSize, 0);
    } else {
      // After a 40-byte header the masks follow directly and count in info.size(), so the default
      // data offset lands past them.
      for (uint32_t m : s.masks) {
        put32(info, m);
      }
    }
  }
  // Palette entries are stored blue, green, red: four bytes with a zero fourth byte, or plain
  // triples for the 12-byte header.
  for (const Rgb& c : s.palette) {
    info.push_back(c[2]);
    info.push_back(c[1]);
    info.push_back(c[0]);
    if (s.headerSize != 12) {
      info.push_back(0);
    }
  }
  Bytes file{'B', 'M'};
  // The default offset points just past header and palette: a 40-byte header with a 2-entry
  // palette gives 14 + 40 + 8 = 62.
  const uint32_t offset = s.dataOffset >= 0 ? uint32_t(s.dataOffset) : uint32_t(14 + info.size());
  // The file-size field counts only header, info block and pixels; a moved dataOffset does not
  // change it.
  put32(file, uint32_t(14 + info.size() + s.pixels.size()));
  put32(file, 0);
  put32(file, offset);
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.pixels.begin(), s.pixels.end());
  return file;
}

// The outcome of one load: the success flag, the lastError text at that moment and the image
// itself, for the test to inspect afterwards.
struct Loaded {
  bool ok;
  std::string error;
  CImageBuffer image;
};

// Writes the bytes to in.bmp in a fresh scratch directory, loads it with the given format hint
// (Bmp by default) and captures the result and error text.
std::unique_ptr<Loaded> load(const Bytes& bytes, ImageFormat format = ImageFormat::Bmp) {
  test::ScratchDir dir("qv-bmp");
  const auto file = dir / "in.bmp";
  test::writeFile(file, std::string(bytes.begin(), bytes.end()));
  auto result = std::make_unique<Loaded>();
  result->ok = result->image.loadFile(file, format);
  result->error = result->image.lastError();
  return result;
}

// Colours as red, green, blue: black, white, red and blue, indexed by colourAt.
const Rgb kColours[4] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
constexpr int32_t kW = 5, kH = 3;
int colourAt(int32_t x, int32_t y) {
  // Each row shifts the pattern by two, so neighbouring rows differ: x = 3, y = 1 gives 5 % 4 = 1
  // (white).
  return (x + 2 * y) % 4;
}  // y from the top

// Stores the 5 x 3 test picture in the given depth, rows in file order.
Bytes storePixels(int bits, bool topDown) {
  // Rows are padded to whole 32-bit words: 5 pixels at 1 bit need (5 + 31) / 32 = 1 word, 4 bytes;
  // at 24 bits (120 + 31) / 32 = 4 words, 16 bytes.
  const uint32_t stride = ((kW * bits + 31) / 32) * 4;
  Bytes out;
  for (int32_t i = 0; i < kH; ++i) {
    // Bottom-up files store the last picture row first, so i = 0 holds y = 2 unless topDown.
    const int32_t y = topDown ? i : kH - 1 - i;
    Bytes row(stride, 0);
    for (int32_t x = 0; x < kW; ++x) {
      const int k = colourAt(x, y);
      const Rgb& c = kColours[k];
      switch (bits) {
        case 1:
          // Only the low bit of k is stored, so the 1-bit file has a two-entry palette and the
          // test expects colourAt & 1; pixel 0 sits in the top bit.
          row[x / 8] |= uint8_t((k & 1) << (7 - x % 8));
          break;
        case 4:
          // Even x goes in the high nibble, odd x in the low one.
          row[x / 2] |= uint8_t(k << ((x & 1) ? 0 : 4));
          break;
        case 8:
          row[x] = uint8_t(k);
          break;
        case 16: {
          // Without masks 16 bits are read as 5-5-5 with red in bits 10 to 14; every channel of
          // kColours is 0 or 255, so 0 or 31 survives the round trip exactly.
          const uint32_t v = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
          row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        case 24:
          row[3 * x] = c[2], row[3 * x + 1] = c[1], row[3 * x + 2] = c[0];
          break;
        case 32:
          // The fourth byte is non-zero, yet the expected result is still the plain colour at 24
          // bits per pixel.
          row[4 * x] = c[2], row[4 * x + 1] = c[1], row[4 * x + 2] = c[0], row[4 * x + 3] = 0x77;
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

TEST(BmpReader, UncompressedDepthsBothRowOrders) {
  // Every depth is tried in both row orders; a failure message names the depth and order.
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      BmpLayout layout;
      layout.width = kW;
      layout.height = topDown ? -kH : kH;
      layout.bits = bits;
      if (bits == 1) {
        layout.palette = {kColours[0], kColours[1]};
      } else if (bits <= 8) {
        // Depths 4 and 8 share the four-entry palette, so index k from storePixels selects
        // kColours[k].
        layout.palette.assign(std::begin(kColours), std::end(kColours));
      }
      layout.pixels = storePixels(bits, topDown);
      auto loaded = load(buildBmp(layout));
      ASSERT_TRUE(loaded->ok) << bits << " " << topDown << ": " << loaded->error;
      const CImageBuffer& image = loaded->image;
      // Paletted depths are kept as they are; 16 and 32 bits come back as 24.
      EXPECT_EQ(image.bitsPerPixel(), bits <= 8 ? bits : 24);
      EXPECT_EQ(image.width(), kW);
      EXPECT_EQ(image.height(), kH);
      EXPECT_EQ(image.xDpi(), 72);
      for (int32_t y = 0; y < kH; ++y) {
        for (int32_t x = 0; x < kW; ++x) {
          const int k = bits == 1 ? colourAt(x, y) & 1 : colourAt(x, y);
          EXPECT_EQ(test::pixelAt(image, x, y), kColours[k])
              << bits << " bits, top-down " << topDown << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(BmpReader, BitFieldsAndOtherHeaders) {
  // 16-bit 5-6-5 masks after a 40-byte header: mid values scale to 8 bits.
  BmpLayout rgb565;
  rgb565.width = 2, rgb565.height = 1, rgb565.bits = 16, rgb565.compression = 3;
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  // The second pixel is 0x8410 little-endian: red and blue fields are 16, green is 32.
  rgb565.pixels = {0xFF, 0xFF, 0x10, 0x84};  // white; (16/31, 32/63, 16/31)
  auto a = load(buildBmp(rgb565));
  ASSERT_TRUE(a->ok) << a->error;
  EXPECT_EQ(test::pixelAt(a->image, 0, 0), (Rgb{255, 255, 255}));
  // 16/31 × 255 ≈ 131.6 and 32/63 × 255 ≈ 129.5, so the expected 132, 130, 132 match scaling
  // rounded to the nearest value.
  EXPECT_EQ(test::pixelAt(a->image, 1, 0), (Rgb{132, 130, 132}));

  // 32-bit with masks in a 124-byte header, red in the top byte.
  BmpLayout v5;
  v5.width = 1, v5.height = 1, v5.bits = 32, v5.compression = 3, v5.headerSize = 124;
  v5.masks = {0xFF000000, 0x00FF0000, 0x0000FF00};
  // Read little-endian, the pixel is 0x10203000: red 0x10 in the top byte, then green 0x20 and
  // blue 0x30; the low byte falls outside every mask.
  v5.pixels = {0x00, 0x30, 0x20, 0x10};
  auto b = load(buildBmp(v5));
  ASSERT_TRUE(b->ok) << b->error;
  EXPECT_EQ(test::pixelAt(b->image, 0, 0), (Rgb{0x10, 0x20, 0x30}));

  // OS/2 header with a 3-byte palette.
  BmpLayout core;
  core.width = 2, core.height = 1, core.bits = 8, core.headerSize = 12;
  // A full 256-entry palette of 3-byte triples, with only entry 7 distinct so a wrong index shows
  // up.
  core.palette.assign(256, Rgb{0, 0, 0});
  core.palette[7] = {1, 2, 3};
  // Two 8-bit pixels pad to one 4-byte row.
  core.pixels = {7, 0, 0, 0};
  auto c = load(buildBmp(core));
  ASSERT_TRUE(c->ok) << c->error;
  EXPECT_EQ(test::pixelAt(c->image, 0, 0), (Rgb{1, 2, 3}));
}

TEST(BmpReader, RunLengthForms) {
  const Rgb p[4] = {{0, 0, 0}, {10, 10, 10}, {20, 20, 20}, {30, 30, 30}};
  // 4 x 3 picture, stored rows bottom first; expected rows given top first.
  const struct {
    int bits;
    Bytes data;
    // Pixels the codes never write (the skipped ones) are expected as index 0.
    int expected[3][4];
  } cases[] = {
      {8,
       {0x04, 0x01, 0x00, 0x00,              // bottom: run of four 1
        0x00, 0x03, 0x02, 0x03, 0x02, 0x00,  // absolute 2 3 2 (padded)
        0x01, 0x01, 0x00, 0x00,              // then one 1, end of line
        0x00, 0x02, 0x01, 0x00, 0x02, 0x03,  // top: skip one, two 3
        0x00, 0x01},                         // end of bitmap
       {{0, 3, 3, 0}, {2, 3, 2, 1}, {1, 1, 1, 1}}},
      {4,
       {0x04, 0x12, 0x00, 0x00,              // bottom: 1 2 1 2
        0x00, 0x03, 0x31, 0x20, 0x01, 0x30,  // absolute 3 1 2, run of one 3
        0x00, 0x00,                          // end of line
        0x06, 0x23,                          // top: run clipped at the width
        0x00, 0x01},
       {{2, 3, 2, 3}, {3, 1, 2, 3}, {1, 2, 1, 2}}},
  };
  for (const auto& c : cases) {
    BmpLayout layout;
    layout.width = 4, layout.height = 3, layout.bits = c.bits;
    // Compression 1 is RLE8 and 2 is RLE4 in the BMP format.
    layout.compression = c.bits == 8 ? 1 : 2;
    layout.palette.assign(std::begin(p), std::end(p));
    layout.pixels = c.data;
    auto loaded = load(buildBmp(layout));
    ASSERT_TRUE(loaded->ok) << c.bits << ": " << loaded->error;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(test::pixelAt(loaded->image, x, y), p[c.expected[y][x]])
            << "RLE" << c.bits << " at " << x << "," << y;
      }
    }
  }
}

TEST(BmpReader, DamagedAndHostileFiles) {
  // Builds a valid 2 x 2 24-bit file (two rows of 8 padded bytes), applies one change to the
  // layout and returns the bytes.
  auto layout = [](auto change) {
    BmpLayout s;
    s.width = 2, s.height = 2, s.bits = 24;
    s.pixels.assign(16, 0x55);
    change(s);
    return buildBmp(s);
  };
  // Takes the bytes by value, so each case cuts its own copy.
  auto truncate = [](Bytes b, size_t size) {
    b.resize(size);
    return b;
  };
  const Bytes good = layout([](BmpLayout&) {});
  const struct {
    const char* name;
    Bytes bytes;
    const char* error;
  } cases[] = {
      {"gif signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0}, "Not a BMP"},
      {"empty file", {}, "Not a BMP"},
      {"file header only", truncate(good, 14), "Error reading BMP info"},
      {"info header cut", truncate(good, 30), "Error reading BMP info"},
      {"bad header size", layout([](BmpLayout& s) { s.headerSize = 7; }), "Error reading BMP info"},
      {"zero width", layout([](BmpLayout& s) { s.width = 0; }), "Error reading BMP info"},
      {"odd depth", layout([](BmpLayout& s) { s.bits = 7; }), "Error reading BMP info"},
      {"palette cut",
       truncate(layout([](BmpLayout& s) {
                  // A 256-entry palette is 1024 bytes, so cutting the file at 100 bytes leaves
                  // only 46 of them after the 54 header bytes.
                  s.bits = 8;
                  s.palette.assign(256, Rgb{});
                }),
                100),
       "Error reading BMP info"},
      {"jpeg payload", layout([](BmpLayout& s) { s.compression = 4; }),
       "compression type not supported"},
      {"rle8 on 24 bits", layout([](BmpLayout& s) { s.compression = 1; }),
       "compression type not supported"},
      {"compression 99", layout([](BmpLayout& s) { s.compression = 99; }), "unknown compression"},
      {"pixels cut", truncate(good, good.size() - 1), "Error reading BMP data"},
      {"offset past the end", layout([](BmpLayout& s) { s.dataOffset = 1 << 20; }),
       "Error reading BMP data"},
      {"offset inside the header", layout([](BmpLayout& s) { s.dataOffset = 20; }),
       "Error reading BMP data"},
      {"huge uncompressed claim", layout([](BmpLayout& s) { s.width = s.height = 1 << 30; }),
       "Error reading BMP data"},
      {"huge run-length claim", layout([](BmpLayout& s) {
         // A 2^30 x 2^30 claim backed by only an end-of-bitmap code; unlike the uncompressed claim
         // above, this one is expected to fail as Memory not available.
         s.width = s.height = 1 << 30, s.bits = 8, s.compression = 1;
         s.palette.assign(2, Rgb{});
         s.pixels = {0, 1};
       }),
       "Memory not available"},
      {"run-length without its end", layout([](BmpLayout& s) {
         s.bits = 8, s.compression = 1;
         s.palette.assign(2, Rgb{});
         // A run of two 1s and an end of line, then a lone count byte with no colour and no
         // end-of-bitmap code.
         s.pixels = {2, 1, 0, 0, 2};
       }),
       "Error reading BMP data"},
      {"absolute run cut", layout([](BmpLayout& s) {
         s.bits = 8, s.compression = 1;
         s.palette.assign(2, Rgb{});
         // An absolute run announcing 200 pixels with only two bytes behind it.
         s.pixels = {0, 200, 1, 2};
       }),
       "Error reading BMP data"},
  };
  // Every case must fail, give exactly its message and leave no valid image behind.
  for (const auto& c : cases) {
    auto loaded = load(c.bytes);
    EXPECT_FALSE(loaded->ok) << c.name;
    EXPECT_EQ(loaded->error, c.error) << c.name;
    EXPECT_FALSE(loaded->image.isValid()) << c.name;
  }
}

TEST(BmpReader, FormatFallbackKeepsTheFirstMessage) {
  const Bytes notBmp = {'G', 'I', 'F', '8', '9', 'a'};
  // With a BMP hint the BMP reader's own message is kept; with Any the generic decode message is
  // reported.
  EXPECT_EQ(load(notBmp, ImageFormat::Bmp)->error, "Not a BMP");
  EXPECT_EQ(load(notBmp, ImageFormat::Any)->error, "Decode: Unknown or wrong format");

  // A bitmap named with another format is still read through the fallback.
  BmpLayout s;
  // One 24-bit pixel stored blue, green, red, plus one pad byte to reach the 4-byte row.
  s.width = 1, s.height = 1, s.bits = 24, s.pixels = {1, 2, 3, 0};
  auto loaded = load(buildBmp(s), ImageFormat::Png);
  ASSERT_TRUE(loaded->ok);
  EXPECT_EQ(loaded->image.loadedFormat(), ImageFormat::Bmp);

  CImageBuffer image;
  EXPECT_FALSE(image.loadFile("/nonexistent/qv.bmp", ImageFormat::Bmp));
  EXPECT_FALSE(image.lastError().empty());
}

// Bitmaps written by an independent program (ImageMagick) read back as their source.
TEST(BmpReader, ReadsFilesOfAnotherWriter) {
  // The test fails rather than skips when convert is absent.
  ASSERT_TRUE(test::haveTool("convert")) << "ImageMagick's convert, this test's oracle, is missing";
  test::ScratchDir dir("qv-bmp");
  const int32_t w = 37, h = 23;
  // The colour changes every 3 columns and every 4 rows, cycling through five colours; a width of
  // 37 makes 24-bit rows 111 bytes, padded to 112.
  auto colour = [](int32_t x, int32_t y) {
    const Rgb set[5] = {{255, 255, 255}, {0, 0, 0}, {200, 30, 40}, {20, 90, 220}, {128, 128, 0}};
    return set[(x / 3 + y / 4) % 5];
  };
  {
    // The inner scope closes the stream, so the PPM is complete before convert reads it.
    std::ofstream ppm(dir / "src.ppm", std::ios::binary);
    ppm << "P6\n" << w << " " << h << "\n255\n";
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const Rgb c = colour(x, y);
        ppm.write(reinterpret_cast<const char*>(c.data()), 3);
      }
    }
  }
  const struct {
    const char* options;
    int bits;  // 0: a palette depth of the writer's choice
  } cases[] = {{"-type TrueColor BMP3:", 24},
               {"-type Palette BMP3:", 0},
               {"-type Palette -compress RLE BMP3:", 0},
               {"-type TrueColor BMP:", 24},
               {"-type TrueColorAlpha -define bmp:format=bmp4 BMP:", 24}};
  for (const auto& c : cases) {
    const auto out = dir / "out.bmp";
    // Removing the previous output means each case reads only what this run of convert wrote.
    std::filesystem::remove(out);
    // Each option string ends with a format prefix (BMP3: or BMP:) that is joined directly to the
    // quoted output path.
    ASSERT_EQ(test::runShell("convert '" + (dir / "src.ppm").string() + "' " + c.options + "'" +
                             out.string() + "' 2>/dev/null"),
              0)
        << c.options;
    CImageBuffer image;
    ASSERT_TRUE(image.loadFile(out, ImageFormat::Bmp)) << c.options << ": " << image.lastError();
    if (c.bits) {
      EXPECT_EQ(image.bitsPerPixel(), c.bits) << c.options;
    } else {
      // With a palette the writer picks the depth, so only an upper bound of 8 is checked.
      EXPECT_LE(image.bitsPerPixel(), 8) << c.options;
    }
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        ASSERT_EQ(test::pixelAt(image, x, y), colour(x, y)) << c.options << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Damaged copies of valid files (bytes changed, files cut) load or fail cleanly; under the
// sanitizer build this also checks every read stays in bounds.
TEST(BmpReader, MutatedFilesNeverCrash) {
  // A fixed seed makes every mutation reproducible from run to run.
  std::mt19937 random(3);
  const std::vector<BmpLayout> seeds = [] {
    std::vector<BmpLayout> s(3);
    // Three seeds: uncompressed 24-bit, RLE8 and RLE4, so mutations reach each decoding path.
    s[0].width = 5, s[0].height = 3, s[0].bits = 24, s[0].pixels = storePixels(24, false);
    s[1].width = 4, s[1].height = 3, s[1].bits = 8, s[1].compression = 1;
    s[1].palette.assign(4, Rgb{9, 9, 9});
    // A short RLE8 stream: a run, an absolute run, then end of bitmap with the upper rows
    // unwritten.
    s[1].pixels = {0x04, 0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x03, 0x02, 0x00, 0x00, 0x01};
    s[2].width = 4, s[2].height = 2, s[2].bits = 4, s[2].compression = 2;
    s[2].palette.assign(16, Rgb{1, 2, 3});
    s[2].pixels = {0x04, 0x12, 0x00, 0x00, 0x00, 0x03, 0x31, 0x20, 0x00, 0x01};
    return s;
  }();
  for (const BmpLayout& seed : seeds) {
    const Bytes good = buildBmp(seed);
    for (int round = 0; round < 150; ++round) {
      Bytes bytes = good;
      // Between one and four random bytes are replaced; a position may repeat.
      const int changes = 1 + int(random() % 4);
      for (int i = 0; i < changes; ++i) {
        bytes[random() % bytes.size()] = uint8_t(random());
      }
      if (round % 5 == 0) {
        // Every fifth round also cuts the file to a random length between 0 and size − 1.
        bytes.resize(random() % bytes.size());
      }
      auto loaded = load(bytes);
      // Whatever the outcome, success, a valid image and an empty error must agree.
      EXPECT_EQ(loaded->ok, loaded->image.isValid());
      EXPECT_EQ(loaded->ok, loaded->error.empty());
    }
  }
}

}  // namespace
}  // namespace qv
