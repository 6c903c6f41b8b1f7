#pragma once

// Switches the process to a locale that writes decimal commas (de_DE.UTF-8) for the life of
// the object, for tests that numbers read the same under it. scripts/setup generates the
// locale; a test that needs it must fail when it is missing, not pass without it:
//
//   CommaLocale comma;
//   ASSERT_TRUE(comma.active()) << comma.missingMessage();

#include <clocale>
#include <string>

namespace qv::test {

class CommaLocale {
 public:
  CommaLocale() {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous != nullptr ? previous : "C";
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr &&
              std::string(std::localeconv()->decimal_point) == ",";
  }
  ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  bool active() const { return active_; }
  static const char* missingMessage() {
    return "the de_DE.UTF-8 locale is missing (scripts/setup generates it)";
  }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace qv::test
