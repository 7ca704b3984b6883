// Lines handed to the page as one text, each ended by a line feed, kept in
// `text` until the page has read it.
#pragma once

#include <string>
#include <vector>

namespace sleuth::web {

inline const char* JoinedLines(std::string& text, const std::vector<std::string>& lines) {
  text.clear();
  for (const std::string& line : lines) text += line + "\n";
  return text.c_str();
}

}  // namespace sleuth::web
