// A locale whose decimal point is a comma (de_DE.UTF-8), built once a
// process from the system's locale sources into a folder of the test's own,
// for the tests of what the program writes under it: given to a program as
// LOCPATH and LC_ALL, or put in force in the test's own process while an
// InCommaLocale lives.
#pragma once

#include <string>

namespace sleuth::support {

struct CommaLocale {
  std::string folder;  // for LOCPATH
  std::string name;    // for LC_ALL
  // Why there is none (no localedef, no sources); empty where there is one.
  std::string missing;
};

const CommaLocale& TheCommaLocale();

// The comma locale in force in this process, and the one before it back
// when it goes. `Active` is false where the locale could not be had.
class InCommaLocale {
 public:
  InCommaLocale();
  InCommaLocale(const InCommaLocale&) = delete;
  InCommaLocale& operator=(const InCommaLocale&) = delete;
  ~InCommaLocale();

  bool Active() const { return active_; }

 private:
  std::string before_;
  bool active_ = false;
};

}  // namespace sleuth::support
