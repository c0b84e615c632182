/*
 * Collects the pieces that WriteVisible hands out into one owned string.
 */
#include "host/visible_text.h"

namespace host {

std::string VisibleText(std::string_view text) {
  std::string out;
  WriteVisible(text, VisibleForm::kHexBytes, [&](std::string_view piece) { out += piece; });
  return out;
}

}  // namespace host
