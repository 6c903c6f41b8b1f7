/*
 * Turns the argument list into a CliArguments value and builds the --help text. ParseCliArguments
 * walks the arguments once. It sorts each one into an input, a flag or an option with a value, and
 * it stops at the first usage error, leaving its text in error. CliHelpText adds a line for each
 * keyed row of the option table, showing the row's range and its default read from a
 * default-constructed ConvertOptions. It uses WrapText to lay the row's meaning out under that
 * line.
 */
#include "cli/CliArguments.h"

#include <cstdint>

#include "options/OptionTable.h"

namespace qv {

std::optional<CliArguments> ParseCliArguments(const std::vector<std::string>& args,
                                              std::string& error) {
  CliArguments parsed;
  // Set by "--"; every later argument is kept as an input even when it starts with a dash.
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Empty arguments, arguments not starting with a dash, and a lone "-" are all kept as inputs
    // in the order given.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      parsed.inputs.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Options that take a value accept "--name VALUE" and "--name=VALUE".
    std::string name = arg;
    std::optional<std::string> value;
    size_t equals = arg.find('=');
    // Only long options are split at the first '=': "--set=a=b" gives name "--set" and value
    // "a=b", while "-h=x" stays whole and is reported as an unknown option.
    if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    // Prefers the inline value; otherwise it consumes the next argument and advances i so the loop
    // skips it, even when that argument starts with a dash, as in "--set --verbose".
    auto takeValue = [&]() -> std::optional<std::string> {
      if (value) {
        return value;
      }
      if (i + 1 < args.size()) {
        return args[++i];
      }
      error = "option " + name + " needs a value";
      return std::nullopt;
    };
    bool takesValue = name == "--settings" || name == "--set" || name == "--owner-password" ||
                      name == "--user-password";
    // Checked before the flags, so "--help=1" is an error rather than a help request.
    if (!takesValue && value) {
      error = "option " + name + " takes no value";
      return std::nullopt;
    }
    if (name == "--help" || name == "-h") {
      parsed.help = true;
    } else if (name == "--info") {
      parsed.info = true;
    } else if (name == "--open") {
      parsed.open = true;
    } else if (name == "--verbose") {
      parsed.verbose = true;
    } else if (takesValue) {
      auto text = takeValue();
      if (!text) {
        return std::nullopt;
      }
      // A repeated option keeps its last value; only --set accumulates.
      if (name == "--settings") {
        parsed.settingsFile = *text;
      } else if (name == "--owner-password") {
        parsed.ownerPassword = *text;
      } else if (name == "--user-password") {
        parsed.userPassword = *text;
      } else {
        // Splits at the first '=', so "A=B=C" sets key "A" to "B=C"; the key itself is checked
        // later, not here.
        size_t split = text->find('=');
        if (split == std::string::npos) {
          error = "--set needs KEY=VALUE, not \"" + *text + "\"";
          return std::nullopt;
        }
        parsed.overrides.emplace_back(text->substr(0, split), text->substr(split + 1));
      }
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return parsed;
}

std::string CliHelpText() {
  std::string text =
      "Usage: quorvane-cli [options] PDF-or-folder...\n"
      "       quorvane-cli --info PDF-or-folder...\n"
      "\n"
      "Converts PDF documents into browsable HTML sites. The output of a file goes\n"
      "into a folder beside it named after the file without its extension. Folders\n"
      "are searched recursively for files ending in \".pdf\" (any case).\n"
      "\n"
      "Options:\n"
      "  --settings FILE       read the options from FILE (default: the window's\n"
      "                        Settings.ini); the file is never written\n"
      "  --set KEY=VALUE       override one option by its Settings.ini key (listed\n"
      "                        below), e.g. --set \"Frame Structure=1\"; may be repeated\n"
      "  --owner-password PW   owner password for every file\n"
      "  --user-password PW    user password for every file\n"
      "  --open                open the result when done (a page in the browser, or\n"
      "                        the first output folder when several files were\n"
      "                        converted)\n"
      "  --verbose             show the PDF engine's messages on standard error\n"
      "  --info                print the document summary of each file instead of\n"
      "                        converting (size, creation time, PDF version, page\n"
      "                        size at 96 pixels per inch, page count, permissions);\n"
      "                        with --verbose the engine's messages too\n"
      "  -h, --help            show this help\n"
      "\n"
      "Progress captions are shown on standard error when it is a terminal. Every\n"
      "file that is not converted is named on standard error with the reason.\n"
      "Ctrl+C stops after the page being converted.\n"
      "\n"
      "Exit status: 0 every file converted; 1 any file or folder skipped (one that\n"
      "does not exist, is not a PDF, is damaged, or wants a password), or the batch\n"
      "stopped or ended at a page-range error; 2 usage error (unknown option,\n"
      "unknown settings key, a value that is not a number or lies outside its range,\n"
      "no input, a missing --settings file), found before any work starts.\n"
      "With --info: 0 every summary printed; 1 any file could not be summarised (the\n"
      "reason is given), or a folder held no PDF files; 2 usage error.\n"
      "\n"
      "Settings keys for --set, with their values (several mean the opposite of\n"
      "their names, as in the window's option tree):\n";
  // Defaults are read through each row's member pointers from options built without any settings
  // file.
  const ConvertOptions defaults;
  for (const OptionRow& row : OptionRows()) {
    // Rows without a key have no Settings.ini name and cannot be given to --set, so they are not
    // listed.
    if (row.key == nullptr) {
      continue;
    }
    std::string head = std::string("  ") + row.key + " (";
    if (row.text != nullptr) {
      head += "text, default \"" + defaults.*row.text + "\"";
    } else {
      // A range is printed only when it is narrower than the whole int32_t range, e.g. "(0 to 3,
      // default 1)" for a row limited to 0..3.
      if (row.minimum != INT32_MIN || row.maximum != INT32_MAX) {
        head += std::to_string(row.minimum) + " to " + std::to_string(row.maximum) + ", ";
      }
      head += "default " + std::to_string(defaults.*row.number);
    }
    text += head + ")\n" + WrapText(row.meaning, 8, 80);
  }
  return text;
}

// Flushes the current line before any word that would pass width, counting the indent and the
// joining space. The check is skipped on an empty line, which is how a word that is too long gets
// a line of its own. With indent 2, width 8 and "a bb ccc", "a bb" takes 2+4=6 columns, and adding
// " ccc" would take 10, so the result is "  a bb\n  ccc\n".
std::string WrapText(std::string_view words, size_t indent, size_t width) {
  std::string text;
  std::string line;
  while (!words.empty()) {
    size_t end = words.find(' ');
    std::string_view word = words.substr(0, end);
    // The last word has no space after it; npos empties words, which ends the loop.
    words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      text += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
  }
  if (!line.empty()) {
    text += std::string(indent, ' ') + line + "\n";
  }
  return text;
}

}  // namespace qv
