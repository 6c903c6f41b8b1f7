#pragma once

// Splitting the tab-separated lines the reference scripts and the corpus manifest write.

#include <filesystem>
#include <string>
#include <vector>

namespace qv::test {

// The fields of `text` between the `sep` characters: none for an empty text, and an empty last
// field after a trailing separator, so a row whose last column is empty keeps its width.
std::vector<std::string> splitFields(const std::string& text, char sep);

// Every line of the file at `path` split at tabs; none when it cannot be read.
std::vector<std::vector<std::string>> readTabSeparated(const std::filesystem::path& path);

}  // namespace qv::test
