#pragma once

// Every choice that shapes a conversion. Held by the application object for the life of the
// process, loaded from and saved to the settings file; copied into a conversion job at its
// start. Colours are 0x00BBGGRR (red in the low byte).
//
// The fields are what the settings file stores: a list option holds the position of its
// choice in the option tree's list, and several positions mean the opposite of the field's
// name (IgnoreImages=1 means page images are made). Only the option table
// (options/OptionTable) and the accessors below read those positions; everything else asks
// the accessors, which say what a value means. A stored position outside its list (a hand-
// edited file) reads as the list's first meaning unless an accessor says otherwise.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace qv {

inline constexpr int32_t kColorWhite = 0x00FFFFFF;

// File format of the page images.
enum class PageImageFormat { Png, Jpeg, Bmp, Gif };

// Where the navigation bar sits in its frame.
enum class NavigationAlign { Left, Right, Center };

// The font lists the bookmark page can use, in the order of the option tree's choices.
inline constexpr std::string_view kBookmarkFontLists[] = {
    "Helvetica, Arial, sans-serif",         "Times New Roman, Times, serif",
    "Courier New, Courier, mono",           "Verdana, Arial, Helvetica, sans-serif",
    "Geneva, Arial, Helvetica, sans-serif",
};

struct ConvertOptions {
  int32_t pageRange = 0;  // 0 all pages, 1 startPage..endPage
  int32_t startPage = 1;
  int32_t endPage = 1000;
  int32_t pageZoom = 0;     // 0..10 for "1.0".."2.0"
  int32_t openResult = 0;   // 0 "Yes", 1 "No"
  int32_t hyperlinks = 0;   // 0 "Enable", 1 "Unable"
  int32_t outputTitle = 0;  // 0 the PDF file's own name, 1 customTitle
  std::string customTitle = "PDF Document Title";
  std::string keywords;  // empty: no keywords meta tag
  int32_t htmlBackground = kColorWhite;
  int32_t linksColor = 0x00FF0033;         // red 0x33, green 0x00, blue 0xFF
  int32_t visitedLinksColor = 0x00FF00CC;  // red 0xCC, green 0x00, blue 0xFF
  int32_t activeLinksColor = 0x000000FF;   // red 0xFF
  int32_t frameStructure = 0;              // 0 page index, 1 bookmarks, 2 page contents only
  int32_t outputMode = 0;  // with frameStructure 2: 0 single document, 1 one per page
  int32_t bookmarksBackground = kColorWhite;
  int32_t bookmarkFont = 0;     // 0..4
  int32_t bookmarkExpand = 0;   // kept in the settings file only
  int32_t navigationAlign = 0;  // 0 left, 1 right, 2 center
  int32_t navigationBackground = kColorWhite;
  int32_t ignoreImages = 1;   // 0 "True": no page image; 1 "False": page images
  int32_t imagesFormat = 0;   // 0 png, 1 jpg, 2 bmp, 3 gif
  int32_t jpegQuality = 70;   // percent
  int32_t jpegGrayScale = 1;  // 0 "True": grey JPEG; 1 "False": colour JPEG
  // The code page of double-byte text in fonts without a font file: 0 Windows-1252 (no
  // double-byte text), 1 GBK, 2 Shift-JIS, 3 Big5, 4 UHC.
  int32_t legacyCodePage = 0;

  bool operator==(const ConvertOptions&) const = default;

  // Only the pages startPage..endPage are converted ("Selected Pages"); otherwise all.
  bool pageRangeOn() const { return pageRange == 1; }
  // The result is opened when the window's batch ends ("Open Results: Yes").
  bool opensResult() const { return openResult == 0; }
  // The PDF's links become links of the pages ("Hyperlinks: Enable").
  bool linksOn() const { return hyperlinks == 0; }
  // The site's title is customTitle rather than the PDF file's name.
  bool customTitleOn() const { return outputTitle == 1; }

  // index.htm is a frameset: the navigation bar, a left frame and the pages.
  bool framesOn() const { return frameStructure == 0 || frameStructure == 1; }
  // The frameset's left frame holds the bookmark tree (pg_bmark.htm), not the page list.
  bool bookmarkFrameOn() const { return frameStructure == 1; }
  // The pages alone, without frames ("Page Contents only"); outputMode then applies.
  bool pagesOnly() const { return frameStructure == 2; }
  // Every page is appended to one index.htm instead of a file per page.
  bool singleDocument() const { return pagesOnly() && outputMode == 0; }

  NavigationAlign navigationAlignment() const {
    switch (navigationAlign) {
      case 1:
        return NavigationAlign::Right;
      case 2:
        return NavigationAlign::Center;
      default:
        return NavigationAlign::Left;
    }
  }
  // The CSS font list of the bookmark page.
  std::string_view bookmarkFontList() const {
    const bool known = bookmarkFont >= 0 && bookmarkFont < int32_t{std::size(kBookmarkFontLists)};
    return kBookmarkFontLists[known ? bookmarkFont : 0];
  }

  // Each page gets a page image of everything that is not horizontal text
  // ("Ignore Images: False").
  bool pageImagesOn() const { return ignoreImages == 1; }
  PageImageFormat pageImageFormat() const {
    switch (imagesFormat) {
      case 1:
        return PageImageFormat::Jpeg;
      case 2:
        return PageImageFormat::Bmp;
      case 3:
        return PageImageFormat::Gif;
      default:
        return PageImageFormat::Png;
    }
  }
  bool jpegPageImages() const { return pageImageFormat() == PageImageFormat::Jpeg; }
  // JPEG page images are grey ("Jpeg Gray Scale: True").
  bool greyScaleJpeg() const { return jpegGrayScale == 0; }
};

}  // namespace qv
