#pragma once

// The document summary as the log shows it: the file's path in bold dark blue, the headings
// ("Summary:", "PDF Description:", "PDF Security:") bold and underlined, the facts under
// them in plain black, indented by a tab.

#include <QString>

#include <string>

namespace qv {

// The summary text (as DocumentSummaryText gives it) as rich text for the log.
QString SummaryHtml(const std::string& summaryText);

// The log's lines for a file that could not be summarised: its path as above and the reason.
QString SummaryProblemHtml(const QString& path, const QString& reason);

// The page count in a summary text; -1 when it has none.
int SummaryPageCount(const std::string& summaryText);

}  // namespace qv
