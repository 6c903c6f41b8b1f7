/*
 * Builds the page list of the left frame as one string and writes it through WriteSiteFile. The
 * head holds the charset meta, the keywords meta and a style block with the bookmarks background
 * and the link colours. A script then posts a "gotopage" message to the navigation bar (frame
 * ltop) for each click, and marks the page named in the bar's "page" messages. The page count goes
 * between kScriptStart and kScriptEnd; in the browser, kScriptEnd writes one row per page and then
 * sends "index" to the bar.
 */
#include "html/PageIndexPage.h"

#include <algorithm>

#include "html/HtmlText.h"
#include "html/SiteFile.h"

namespace qv {

namespace {

// The page list knows the range (written by the writer) and asks the navigation bar for the
// current page once loaded; the bar answers, and tells it every later page change, with a
// "page" message. Clicks go to the bar as "gotopage" messages. Only the bar's "page"
// command with a whole number is accepted.
constexpr std::string_view kScriptStart =
    "<script language=\"javascript\">\n"
    "<!-- hide \n"
    "function killerrors()\n"
    "{ \n"
    "\treturn true; \n"
    "} \n"
    "window.onerror = killerrors; \n"
    "// --> \n"
    "</script> \n"
    "\t<script language=\"javascript\">\n"
    "\t\n"
    "\tfunction MyGotoPage(newPage)\n"
    "{\n"
    "\ttry { parent.frames[\"ltop\"].postMessage({ command: \"gotopage\", page: parseInt(newPage, "
    "10) }, \"*\"); } catch (e) {}\n"
    "}\n"
    "function markPage(page)\n"
    "{\n"
    "\tvar images = document.images;\n"
    "\tfor (var i = firstpage; i <= lastpage && i - firstpage < images.length; i++)\n"
    "\t\timages[i - firstpage].src = (i == page) ? \"images/pg_page2.gif\" : "
    "\"images/pg_page.gif\";\n"
    "}\n"
    "function siteMessage(event)\n"
    "{\n"
    "\tvar data = event.data;\n"
    "\tvar fromBar = false;\n"
    "\ttry { fromBar = event.source === parent.frames[\"ltop\"]; } catch (e) {}\n"
    "\tif (fromBar && data !== null && typeof data == \"object\" && data.command === \"page\" && "
    "typeof data.page == \"number\" && data.page % 1 == 0)\n"
    "\t\tmarkPage(data.page);\n"
    "}\n"
    "window.addEventListener(\"message\", siteMessage, false);\n"
    "</script>\n"
    "</head>\n"
    "<body style=\"border-right: 2 solid #CCCCCC\">\n"
    "\t<table border=\"0\" width=\"134\" class=\"toolbar\">\n"
    "\t<script language=\"javascript\">\n"
    "\tvar firstpage = 1;\n"
    "var lastpage = ";

// Rows are numbered from 1, and row 1 is marked at first; the "index" message sent after the loop
// asks the bar for the real current page.
constexpr std::string_view kScriptEnd =
    ";\n"
    "var currentPage = firstpage;\n"
    "for(i = firstpage; i <= lastpage; i++)\n"
    "{\n"
    "\tvar pagenumber = new String(i-firstpage+1);\n"
    "\tvar tempstring = new String;\n"
    "\ttempstring = \"<tr><td><img src='\";\n"
    "\tif(i == currentPage)\n"
    "\t\ttempstring += \"images/pg_page2.gif\";\n"
    "\telse\n"
    "\t\ttempstring += \"images/pg_page.gif\";\n"
    "\ttempstring += \"'><a href='#' onClick='javascript:MyGotoPage(\" + pagenumber + \"); return "
    "false'>Page \"+ pagenumber + \"</a></td></tr>\";\n"
    "\tdocument.writeln(tempstring);\n"
    "}\n"
    "try { parent.frames[\"ltop\"].postMessage({ command: \"index\" }, \"*\"); } catch (e) {}\n"
    "</script></table>\n"
    "</body></html>";

}  // namespace

// documentName is unused, and firstPage and lastPage only give the page count.
FileStatus WritePageIndexPage(const ConvertOptions& options,
                              const std::filesystem::path& outputFolder,
                              const std::string& /*documentName*/, int firstPage, int lastPage) {
  std::string text = "<html><head>";
  text += kCharsetMeta;
  // The base target sends plain links to the contents frame; the row links cancel their own
  // navigation and message the bar instead.
  text += "<title>Index Page</title>\n" + KeywordMetaText(options) +
          "<base target=\"contents\">\n"
          "<style type=\"text/css\">\n"
          "<!--\n"
          "body { margin-top: 5px; margin-right: 5px; margin-bottom: 5px; margin-left: 5px; "
          "background-color: #" +
          HexColorUpper(options.bookmarksBackground) +
          "}\n"
          ".toolbar { width: 100px; font: 12px Verdana, Arial, Helvetica, sans-serif; color: "
          "#000000; margin-top: -1px; margin-right: 0px; margin-bottom: 0px; margin-left: 0px}\n"
          "img { border: 0}\n";
  // true puts a blank after "color:" in the hover line.
  text += LinkStyleText(options, true);
  text += "-->\n</style>\n";
  text += kScriptStart;
  // Computed in long long so the subtraction cannot overflow int, and clamped at 0: firstPage 3
  // and lastPage 7 write 5 (rows Page 1 to Page 5), while firstPage 5 and lastPage 2 write 0 (no
  // rows).
  text += std::to_string(std::max<long long>(static_cast<long long>(lastPage) - firstPage + 1, 0));
  text += kScriptEnd;
  // pg_index.htm is the name the bar's OpenIndexPage loads into frame lbottom.
  return WriteSiteFile(outputFolder / "pg_index.htm", text);
}

}  // namespace qv
