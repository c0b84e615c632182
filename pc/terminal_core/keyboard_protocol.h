// The progressive keyboard protocol's keys, Esc [ code ; modifiers u, which a terminal
// sends once asked to. They give the same PC keystrokes as the older forms of the same
// keys; Esc is one of them, so it comes at once, without the escape delay.
#pragma once

#include <optional>
#include <string_view>

#include "pc/machine.h"

namespace pc::terminal {

// The key of Esc [ `parameters` u, with Alt where `alt` (an Esc came before it); none for a
// release, a key no PC has, or parameters of another form.
std::optional<KeyStroke> ProtocolKeyStroke(std::string_view parameters, bool alt);

}  // namespace pc::terminal
