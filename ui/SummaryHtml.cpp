/*
 * Turns the plain summary text into rich text for the log, styling each line by its position and a
 * leading tab. It also extracts the page count from the same text.
 */
#include "ui/SummaryHtml.h"

#include <QStringList>

namespace qv {

namespace {

constexpr const char* kPathStyle = "font-weight:bold; color:#0000c0;";
constexpr const char* kHeadingStyle = "font-weight:bold; text-decoration:underline; color:#000000;";
constexpr const char* kFactStyle = "font-weight:normal; color:#000000; white-space:pre;";

// One paragraph per line, so each line keeps its own look.
QString line(const char* style, const QString& text) {
  // The text is escaped before insertion, so a path or reason containing < or & shows as written.
  return QStringLiteral("<p style=\"margin:0; %1\">%2</p>").arg(style, text.toHtmlEscaped());
}

}  // namespace

QString SummaryHtml(const std::string& summaryText) {
  const QStringList lines = QString::fromStdString(summaryText).split('\n');
  QString html;
  for (int i = 0; i < lines.size(); ++i) {
    const QString& text = lines[i];
    // The first line is always styled as the path, even when empty. Later empty lines are dropped.
    if (i == 0) {
      html += line(kPathStyle, text);
    } else if (text.startsWith('\t')) {
      html += line(kFactStyle, text);
    } else if (!text.isEmpty()) {
      html += line(kHeadingStyle, text);
    }
  }
  return html;
}

QString SummaryProblemHtml(const QString& path, const QString& reason) {
  return line(kPathStyle, path) +
         line("font-weight:normal; color:#c00000;", "Cannot read this document: " + reason + ".");
}

int SummaryPageCount(const std::string& summaryText) {
  constexpr std::string_view kLabel = "\tNumber of Pages: ";
  const size_t at = summaryText.find(kLabel);
  if (at == std::string::npos) {
    return -1;
  }
  // Parses the digits after the label's first occurrence: "\tNumber of Pages: 12\n" gives 12. A
  // label followed by no digits gives 0, not -1.
  return std::atoi(summaryText.c_str() + at + kLabel.size());
}

}  // namespace qv
