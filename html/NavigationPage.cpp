#include "html/NavigationPage.h"

#include <algorithm>

#include "html/HtmlText.h"
#include "html/SiteFile.h"

namespace qv {

namespace {

// The controller script, in three pieces around the numbers the writer knows: the page range
// and which page the left frame starts on.
//
// Every frame of the site may have an origin of its own (a browser gives each file:// page
// one), so no frame reads another's variables or document. The bar loads pages by setting a
// frame's address, which is allowed across origins, and keeps the other frames up to date
// with window.postMessage: it sends the frameset its pane width and full-screen requests,
// the page index the page to mark, a page file its zoom and print requests. It accepts
// from the page index and the bookmark tree "gotopage" and "index" (a page index that has
// just loaded asks for the current page), and from a page file "shown" (the page that is
// now in the contents frame, also after a link or history step). Each message is an object
// with a known command and whole numbers; anything else is ignored.
//
// Today's browsers differ from the ones the bar was first written for in two more places:
// printing through execCommand is gone (the page file calls its own print()), and full
// screen goes through the Fullscreen API in the frameset, since scripts may no longer move,
// resize or strip the browser window.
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
    "<script language=\"javascript\">\n"
    "var firstpage = 1;\n"
    "var lastpage = ";

constexpr std::string_view kScriptIndexLoaded =
    ";\n"
    "var currentPage = firstpage;\n"
    "var currentZoom = 100;\n"
    "var IsPageIndexLoaded = ";

constexpr std::string_view kScriptRest =
    ";\n"
    "var mode = 0;\n"
    "var old = new Array();\n"
    "var leftPaneCols = \"150,*\";\n"
    "function sendTo(frameName, message)\n"
    "{\n"
    "\ttry { var target = frameName ? parent.frames[frameName] : parent; if (target && target "
    "!= window) target.postMessage(message, \"*\"); } catch (e) {}\n"
    "}\n"
    "function setLeftPane(cols)\n"
    "{\n"
    "\tleftPaneCols = cols;\n"
    "\tsendTo(\"\", { command: \"leftpane\", open: cols != \"0,*\" });\n"
    "\tdocument.images[\"LeftPaneButton\"].src = cols == \"0,*\" ? \"images/pg_lpane2.gif\" : "
    "\"images/pg_lpane1.gif\";\n"
    "}\n"
    "function showhideleftpane()\n"
    "{\n"
    "\tsetLeftPane(leftPaneCols != \"0,*\" ? \"0,*\" : \"150,*\");\n"
    "}\n"
    "function openLeftPage(indexLoaded, page)\n"
    "{\n"
    "\tif (IsPageIndexLoaded == indexLoaded && leftPaneCols != \"0,*\") return;\n"
    "\tIsPageIndexLoaded = indexLoaded;\n"
    "\tsetLeftPane(\"150,*\");\n"
    "\tparent.frames[\"lbottom\"].location.href = page;\n"
    "}\n"
    "function OpenIndexPage()\n"
    "{\n"
    "\topenLeftPage(1, \"pg_index.htm\");\n"
    "}\n"
    "function OpenBookMarksPage()\n"
    "{\n"
    "\topenLeftPage(0, \"pg_bmark.htm\");\n"
    "}\n"
    "function showPage(newPage)\n"
    "{\n"
    "\tcurrentPage = newPage;\n"
    "\tdocument.pageListForm.pageList.selectedIndex = newPage - firstpage;\n"
    "\tdocument.images[\"FirstPageButton\"].src = \"images/pg_first.gif\";\n"
    "\tdocument.images[\"BackPageButton\"].src = \"images/pg_back.gif\";\n"
    "\tdocument.images[\"NextPageButton\"].src = \"images/pg_next.gif\";\n"
    "\tdocument.images[\"EndPageButton\"].src = \"images/pg_end.gif\";\n"
    "\tif (newPage == firstpage)\n"
    "\t{\n"
    "\t\tdocument.images[\"FirstPageButton\"].src = \"images/pg_first2.gif\";\n"
    "\t\tdocument.images[\"BackPageButton\"].src = \"images/pg_back2.gif\";\n"
    "\t}\n"
    "\tif (newPage == lastpage)\n"
    "\t{\n"
    "\t\tdocument.images[\"NextPageButton\"].src = \"images/pg_next2.gif\";\n"
    "\t\tdocument.images[\"EndPageButton\"].src = \"images/pg_end2.gif\";\n"
    "\t}\n"
    "\tif (IsPageIndexLoaded == 1)\n"
    "\t\tsendTo(\"lbottom\", { command: \"page\", page: currentPage });\n"
    "}\n"
    "function gotopage(newPage)\n"
    "{\n"
    "\tnewPage = parseInt(newPage, 10);\n"
    "\tif (isNaN(newPage) || newPage < firstpage || newPage > lastpage) return;\n"
    "\tvar name = String(newPage);\n"
    "\twhile (name.length < 4) name = \"0\" + name;\n"
    "\tparent.frames[\"contents\"].location.href = \"pg_\" + name + \".htm\";\n"
    "\tshowPage(newPage);\n"
    "}\n"
    "function pageChange(selObj)\n"
    "{\n"
    "\tgotopage(selObj.options[selObj.selectedIndex].value);\n"
    "}\n"
    "function setNewZoom(newZoom)\n"
    "{\n"
    "\tnewZoom = parseInt(newZoom, 10);\n"
    "\tif (isNaN(newZoom) || newZoom < 50 || newZoom > 200 || newZoom == currentZoom) return;\n"
    "\tcurrentZoom = newZoom;\n"
    "\tsendTo(\"contents\", { command: \"zoom\", zoom: currentZoom });\n"
    "\tdocument.zoomList.zoomSelected.selectedIndex = (newZoom - 50) / 10;\n"
    "}\n"
    "function zoomIn()\n"
    "{\n"
    "\tsetNewZoom(currentZoom + 10);\n"
    "}\n"
    "function zoomOut()\n"
    "{\n"
    "\tsetNewZoom(currentZoom - 10);\n"
    "}\n"
    "function zoomChange(selObj)\n"
    "{\n"
    "\tsetNewZoom(selObj.options[selObj.selectedIndex].value);\n"
    "}\n"
    "function printContents()\n"
    "{\n"
    "\tsendTo(\"contents\", { command: \"print\" });\n"
    "}\n"
    "function fullme(e)\n"
    "{\n"
    "\tsendTo(\"\", { command: \"fullscreen\" });\n"
    "\tmode = mode == 0 ? 1 : 0;\n"
    "\treturn true;\n"
    "}\n"
    "function isPageNumber(value)\n"
    "{\n"
    "\treturn typeof value == \"number\" && value % 1 == 0;\n"
    "}\n"
    "function siteMessage(event)\n"
    "{\n"
    "\tvar data = event.data;\n"
    "\tif (data === null || typeof data != \"object\") return;\n"
    "\tvar fromLeft = false, fromContents = false;\n"
    "\ttry { fromLeft = event.source === parent.frames[\"lbottom\"]; fromContents = event.source "
    "=== parent.frames[\"contents\"]; } catch (e) {}\n"
    "\tif (fromLeft && data.command === \"gotopage\" && isPageNumber(data.page))\n"
    "\t\tgotopage(data.page);\n"
    "\telse if (fromLeft && data.command === \"index\")\n"
    "\t{\n"
    "\t\tIsPageIndexLoaded = 1;\n"
    "\t\tsendTo(\"lbottom\", { command: \"page\", page: currentPage });\n"
    "\t}\n"
    "\telse if (fromContents && data.command === \"shown\" && isPageNumber(data.page))\n"
    "\t{\n"
    "\t\tif (data.page >= firstpage && data.page <= lastpage && data.page != currentPage) "
    "showPage(data.page);\n"
    "\t\tif (currentZoom != 100) sendTo(\"contents\", { command: \"zoom\", zoom: currentZoom "
    "});\n"
    "\t}\n"
    "}\n"
    "window.addEventListener(\"message\", siteMessage, false);\n"
    "</script>\n"
    "\n"
    "</head>\n";

std::string actionCell(const char* action, const char* image, const char* name, const char* tip) {
  std::string cell = "<td><a href=\"#\" onClick=\"";
  cell += action;
  cell += "; return false\"><img src=\"";
  cell += image;
  cell += "\"";
  if (name != nullptr) {
    cell += " name=\"";
    cell += name;
    cell += "\"";
  }
  cell += " border=\"0\" alt=\"";
  cell += tip;
  cell += "\" title=\"";
  cell += tip;
  cell += "\"></a></td>\n";
  return cell;
}

std::string toolBar() {
  std::string bar = "<table border=\"0\" width=\"134\" class=\"toolbar\">\n<tr>\n";
  bar += actionCell("showhideleftpane()", "images/pg_lpane1.gif", "LeftPaneButton",
                    "show or hide left pane");
  bar += actionCell("OpenIndexPage()", "images/pg_index.gif", nullptr, "show page index");
  bar += actionCell("OpenBookMarksPage()", "images/pg_bmark.gif", nullptr, "show page bookmarks");
  bar += actionCell("gotopage(parseInt(firstpage))", "images/pg_first.gif", "FirstPageButton",
                    "go to first page");
  bar += actionCell("gotopage(parseInt(currentPage)-1)", "images/pg_back.gif", "BackPageButton",
                    "go to previous page");
  bar += actionCell("gotopage(parseInt(currentPage)+1)", "images/pg_next.gif", "NextPageButton",
                    "go to next page");
  bar += actionCell("gotopage(parseInt(lastpage))", "images/pg_end2.gif", "EndPageButton",
                    "go to last page");
  // The frames of a page share one session history, so the bar's own history steps the
  // contents frame back and forward.
  bar += actionCell("history.back()", "images/pg_hisback.gif", nullptr, "go to previous view");
  bar += actionCell("history.forward()", "images/pg_hisnext.gif", nullptr, "go to last view");
  bar +=
      "<td><form name=\"pageListForm\" style=\"margin: 0\"><select name=\"pageList\" "
      "class=\"PageBox\" onChange=\"pageChange(this)\">\n"
      "<script language=\"javascript\">\n"
      "for (var i = firstpage; i <= lastpage; i++)\n"
      "\tdocument.write(\"<option value=\\\"\" + i + \"\\\"\" + (i == currentPage ? \" selected\" "
      ": \"\") + \">page \" + (i - firstpage + 1) + \" of \" + (lastpage - firstpage + 1) + "
      "\"</option>\");\n"
      "</script>\n"
      "</select></form></td>\n";
  bar += actionCell("zoomOut()", "images/pg_zoomout.gif", nullptr, "Zoom Out");
  bar +=
      "<td><form name=\"zoomList\" style=\"margin: 0\"><select name=\"zoomSelected\" "
      "class=\"ZoomBox\" onChange=\"zoomChange(this)\">\n";
  for (int zoom = 50; zoom <= 200; zoom += 10) {
    const std::string value = std::to_string(zoom);
    bar += "<option value=\"" + value + "\"" + (zoom == 100 ? " selected" : "") + ">" + value +
           "%</option>\n";
  }
  bar += "</select></form></td>\n";
  bar += actionCell("zoomIn()", "images/pg_zoomin.gif", nullptr, "Zoom In");
  bar += actionCell("printContents()", "images/pg_print.gif", nullptr, "Print");
  bar +=
      actionCell("fullme(event)", "images/pg_fullscr.gif", nullptr, "Full Screen View/Normal view");
  bar += "<td></td>\n<td></td>\n</tr>\n</table>\n";
  return bar;
}

constexpr std::string_view kClosingScript =
    "<script language=\"javascript\">\n"
    "gotopage(parseInt(firstpage));\n"
    "</script></div></body></html>";

}  // namespace

FileStatus WriteNavigationPage(const ConvertOptions& options,
                               const std::filesystem::path& outputFolder,
                               const std::string& /*documentName*/, int firstPage, int lastPage) {
  static constexpr const char* kAlign[] = {"left", "right", "center"};
  const int align =
      options.navigationAlign >= 0 && options.navigationAlign <= 2 ? options.navigationAlign : 0;
  std::string text = "<html><head>";
  text += kCharsetMeta;
  text += "<title>Navigation Page</title>\n<base target=\"lbottom\">" + KeywordMetaText(options) +
          "<style type=\"text/css\">\n"
          "<!--body{ margin-top: 5px; margin-right: 5px; margin-bottom: 5px; margin-left: 5px; "
          "background-color: #" +
          HexColorUpper(options.navigationBackground) +
          "}\n"
          ".toolbar { width: 60px; font: 10px Verdana, Arial, Helvetica, sans-serif; color: "
          "#000000; margin-top: -1px; margin-right: 0px; margin-bottom: 0px; margin-left: 0px}\n"
          "img { border: 0}--></style>\n";
  text += kScriptStart;
  text += std::to_string(std::max<long long>(static_cast<long long>(lastPage) - firstPage + 1, 0));
  text += kScriptIndexLoaded;
  text += options.frameStructure == 1 ? "0" : "1";
  text += kScriptRest;
  text += "<body bgcolor=\"#CCCCCC\">\n<div align=\"";
  text += kAlign[align];
  text += "\">\n";
  text += toolBar();
  text += kClosingScript;
  return WriteSiteFile(outputFolder / "pg_nav.htm", text);
}

}  // namespace qv
