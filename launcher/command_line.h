// The command line that the launcher builds for the archive processor from the parameters
// that the BBS gave the launcher.
#pragma once

#include <string_view>

#include "host/text.h"

namespace launcher {

// Built step by step; an append that would pass 255 characters keeps the first 255.
using CommandLine = host::Text<255>;

inline constexpr std::string_view kDebugSwitch = "D";
inline constexpr std::string_view kDebugCommandLine = "DEBUG SKIP";

// The debug call is selected by exactly "D": "d", "DX" or a missing parameter do not match.
constexpr bool IsDebugCall(std::string_view param1) {
  return param1 == kDebugSwitch;
}

// The command line for parameters 1 to paramCount, read through paramAt(i):
// "DEBUG SKIP" for the debug call, otherwise "/F:" + parameter 1 + " /B:" + parameter 2 +
// " ", then parameters 3 to n each followed by one space, then "SKIP". A missing parameter
// reads as an empty text.
template <typename ParamAt>
constexpr CommandLine BuildCommandLine(int paramCount, const ParamAt& paramAt) {
  auto param = [&](int i) { return i <= paramCount ? std::string_view(paramAt(i)) : ""; };
  CommandLine line;
  if (IsDebugCall(param(1))) {
    line = kDebugCommandLine;
    return line;
  }
  line += "/F:";
  line += param(1);
  line += " /B:";
  line += param(2);
  line += " ";
  // Once the line is full every further append is cut away whole, so a BBS that passes
  // thousands of parameters costs nothing more.
  for (int i = 3; i <= paramCount && !line.Full(); ++i) {
    line += param(i);
    line += " ";
  }
  line += "SKIP";
  return line;
}

}  // namespace launcher
