/*
 * Builds and reads test pictures in CImageBuffer, where row index 0 is the bottom row and 24-bit
 * pixels are stored blue, green, red. fillRgb and pixelAt both flip y so that callers count rows
 * from the top, and both swap the channel order. pageColour is a colour function to pass to
 * fillRgb. The rest runs outside tools through runShell: haveTool and pillowPython look for them,
 * and decodeWithPillow writes a script beside the file and reads back the files it produces.
 */
#include "ImageTestSupport.h"

#include "tests/support/ShellCommand.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qv::test {

void fillRgb(CImageBuffer& image, int32_t width, int32_t height,
             const std::function<Rgb(int32_t, int32_t)>& colour) {
  // When create fails, nothing is written and the image stays as create left it.
  if (!image.create(width, height, 24)) {
    return;
  }
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = image.row(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      // A colour {r, g, b} is stored as c[2], c[1], c[0].
      row[3 * x] = c[2];
      row[3 * x + 1] = c[1];
      row[3 * x + 2] = c[0];
    }
  }
}

Rgb pixelAt(const CImageBuffer& image, int32_t x, int32_t y) {
  const uint8_t* row = image.row(image.height() - 1 - y);
  switch (image.bitsPerPixel()) {
    case 24:
      return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};
    case 8:
    case 4:
    case 1: {
      const int bits = image.bitsPerPixel();
      // A 4-bit row holds two pixels per byte, with even x in the high nibble (x = 3 reads row[1]
      // & 15). A 1-bit row holds x = 10 in bit 7 - 2 = 5 of row[1].
      const int index = bits == 8   ? row[x]
                        : bits == 4 ? ((x & 1) ? (row[x / 2] & 15) : (row[x / 2] >> 4))
                                    : (row[x / 8] >> (7 - x % 8)) & 1;
      const PaletteEntry& e = image.palette()[index];
      return {e.red, e.green, e.blue};
    }
  }
  // Any other depth reads as black.
  return {0, 0, 0};
}

Rgb pageColour(int32_t x, int32_t y) {
  // A photo-like block in the lower right part of the page.
  if (x >= 300 && x < 560 && y >= 420 && y < 640) {
    // The block is 260 by 220 pixels, so red and green run from 0 to 254.
    const int u = x - 300, v = y - 420;
    return {static_cast<uint8_t>((u * 255) / 260), static_cast<uint8_t>((v * 255) / 220),
            static_cast<uint8_t>(128 + 60 * std::sin(u / 9.0) * std::cos(v / 7.0))};
  }
  // Lines of "text": short dark strokes on a 12-pixel line pitch, with grey edges.
  const int line = y % 14;
  const int glyph = x % 9;
  // Each stroke row uses rows 3..11 of its 14-row band, and every seventh cell along the diagonal
  // sum x/9 + y/14 stays blank as a word gap.
  if (x >= 54 && x < 558 && y >= 60 && y < 400 && line >= 3 && line < 12 &&
      ((x / 9 + y / 14) % 7) != 0) {
    // Columns 2 and 5 of a 9-pixel cell are dark, plus a top bar over columns 2..5. Columns 1 and
    // 6 are grey edges.
    if (glyph == 2 || glyph == 5 || (line == 3 && glyph > 1 && glyph < 6)) {
      return {20, 20, 20};
    }
    if (glyph == 1 || glyph == 6) {
      return {170, 170, 170};
    }
  }
  return {255, 255, 255};
}

bool haveTool(const std::string& name) {
  // Exit status 0 means the shell found the name. All output is discarded.
  return runShell("command -v " + name + " >/dev/null 2>&1") == 0;
}

std::optional<std::string> pillowPython() {
  // The absolute path is tried before the one found through PATH. The first one whose PIL import
  // succeeds is returned.
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    if (runShell(std::string(candidate) + " -c 'import PIL' >/dev/null 2>&1") == 0) {
      return std::string(candidate);
    }
  }
  return std::nullopt;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // When the file cannot be opened, the stream fails at once and the vector is empty.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> decodeWithPillow(const std::string& python, const std::filesystem::path& file,
                                      std::string* mode) {
  // The outputs sit beside the input under appended suffixes, so any existing files with those
  // names are overwritten.
  const std::filesystem::path raw = file.string() + ".rgb";
  const std::filesystem::path modeFile = file.string() + ".mode";
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "open(sys.argv[3], 'w').write(im.mode)\n"
      "open(sys.argv[2], 'wb').write(im.convert('RGB').tobytes())\n";
  const std::filesystem::path scriptFile = file.string() + ".py";
  {
    std::ofstream out(scriptFile);
    out << script;
  }
  // The arguments follow the file, raw and mode paths in the order of sys.argv[1..3] in the
  // script.
  if (runShell(python + " '" + scriptFile.string() + "' '" + file.string() + "' '" + raw.string() +
               "' '" + modeFile.string() + "'") != 0) {
    return {};
  }
  if (mode) {
    const auto bytes = readBytes(modeFile);
    mode->assign(bytes.begin(), bytes.end());
  }
  // The bytes are width × height × 3, as written by Pillow's tobytes of the RGB conversion.
  return readBytes(raw);
}

}  // namespace qv::test
