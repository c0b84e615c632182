// The terminal's control strings with what was formatted kept: the screen writer weighs
// every move it might make for each change, and the terminal library's formatting (the
// parameters, then the delays) costs far more than a look-up. Only the writer's own kinds of
// parameters are kept (cells, counts, characters, colours); any other goes straight through.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "pc/terminal_core/screen_writer.h"

namespace pc::terminal {

class RememberedStrings final : public ControlStrings {
 public:
  // `strings` must outlive this and give the same string for the same parameters.
  explicit RememberedStrings(const ControlStrings& strings) : strings_(strings) {}
  const std::string& Get(Control control) const override { return strings_.Get(control); }
  bool Has(Parameterised control) const override { return strings_.Has(control); }
  std::string Format(Parameterised control, int first, int second = 0) const override;

 private:
  const ControlStrings& strings_;
  mutable std::unordered_map<std::uint64_t, std::string> formatted_;
};

}  // namespace pc::terminal
