/*
 * Builds index.htm as a frameset whose frames are tied together by name: the bar frame "ltop", the
 * column frameset "leftpane", and the left and contents frames. The embedded script handles
 * messages only when their source is the "ltop" frame. It then either resizes "leftpane" or
 * toggles full screen, so these names must stay in step with the markup below.
 */
#include "html/FramesetPage.h"

#include "html/HtmlText.h"
#include "html/SiteFile.h"

namespace qv {

namespace {

// The frameset carries out what the navigation bar asks of it (its frames may have origins
// of their own and so cannot touch the frameset): the width of the left pane and full
// screen. Only these two commands are accepted, and only from the bar.
constexpr const char* kFramesetScript =
    "function siteMessage(event)\n"
    "{\n"
    "\tvar data = event.data;\n"
    "\tif (event.source !== window.frames[\"ltop\"] || data === null || typeof data != "
    "\"object\") return;\n"
    "\tif (data.command === \"leftpane\")\n"
    "\t\tdocument.getElementsByName(\"leftpane\")[0].cols = data.open === true ? \"150,*\" : "
    "\"0,*\";\n"
    "\telse if (data.command === \"fullscreen\")\n"
    "\t{\n"
    "\t\tif (document.fullscreenElement) document.exitFullscreen();\n"
    "\t\telse if (document.documentElement.requestFullscreen) "
    "document.documentElement.requestFullscreen();\n"
    "\t}\n"
    "}\n"
    "window.addEventListener(\"message\", siteMessage, false);\n";

}  // namespace

FileStatus WriteFramesetPage(const ConvertOptions& options,
                             const std::filesystem::path& outputFolder,
                             const std::string& documentName, int firstPage, int lastPage) {
  std::string text;
  // Any other frameStructure leaves text empty, and the empty string is still written.
  if (options.frameStructure == 0 || options.frameStructure == 1) {
    // The page count of the range, computed in long long so the subtraction cannot overflow. The
    // script numbers pages from 1 to this count; for example, pages 3..7 give lastpage 5.
    const long long count = static_cast<long long>(lastPage) - firstPage + 1;
    // outputTitle 1 selects the custom title; any other value selects the document name.
    const std::string& title = options.outputTitle == 1 ? options.customTitle : documentName;
    // Structure 0 shows the page list in the left frame, structure 1 the bookmark tree.
    const char* leftPage = options.frameStructure == 0 ? "pg_index.htm" : "pg_bmark.htm";
    text = "<html><head>";
    text += kCharsetMeta;
    // The "150,*" columns match the width the script sets when the bar asks for the left pane to
    // open, and "0,*" hides the pane. The contents frame always starts at pg_0001.htm.
    text += "<title>" + EscapeHtmlText(ToValidUtf8(title)) + "</title>" + KeywordMetaText(options) +
            "<script language=\"javascript\">\n"
            "var firstpage = 1;\n"
            "var lastpage = " +
            std::to_string(count) + ";\n" + kFramesetScript +
            "</script></head>\n"
            "<frameset rows=\"30,*\" framespacing=\"1\" border=\"0\" frameborder=\"0\">\n"
            "<frame name=\"ltop\" scrolling=\"no\" target=\"lbottom\" src=\"pg_nav.htm\">\n"
            "<frameset name = \"leftpane\" cols=\"150,*\">\n"
            "<frame name=\"lbottom\" target=\"contents\" src=\"" +
            leftPage +
            "\">\n"
            "<frame name=\"contents\" src=\"pg_0001.htm\">\n"
            "</frameset>\n"
            "<noframes>\n"
            "<body>\n"
            "<p>This page uses frames, but your browser doesn't support them.</p>\n"
            "</body>\n"
            "</noframes>\n"
            "</frameset></html>\n";
  }
  // The file is written even when text is empty, so index.htm exists for every frame structure.
  return WriteSiteFile(outputFolder / "index.htm", text);
}

}  // namespace qv
