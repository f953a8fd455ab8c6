// SPDX-License-Identifier: MIT

// Line-end conversion for test inputs: sources as an editor on Windows
// saves them.

#ifndef TESTING_LINE_ENDS_H_
#define TESTING_LINE_ENDS_H_

#include <string>
#include <string_view>

namespace scene_resolution::test {

// WithCrLf()
//
// `text` with a carriage return put in front of every line feed, including
// one that already follows a carriage return.
inline std::string WithCrLf(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return crlf;
}

}  // namespace scene_resolution::test

#endif  // TESTING_LINE_ENDS_H_
