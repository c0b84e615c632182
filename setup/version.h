// The setup program's version, spelled in this one place: the number is the project's (the
// build defines MOX_VERSION from it), and the beta mark is the old program's.
#pragma once

#include <string_view>

#if !defined(MOX_VERSION) || !defined(MOX_VERSION_TEXT)
#error "MOX_VERSION and MOX_VERSION_TEXT are defined by the build of the setup library"
#endif

namespace setup {

// As the title box and the marquee show it: "Version 1.8 ßeta", the beta sign being code
// page 437's ß (225).
inline constexpr std::string_view kVersionText = "Version " MOX_VERSION
                                                 " \xE1"
                                                 "eta";

// What --version writes, in plain ASCII for scripts: "moxsetup 1.8 beta", as the manual
// page's footer and doorlink --version spell it.
inline constexpr std::string_view kVersionLine = "moxsetup " MOX_VERSION_TEXT "\n";

}  // namespace setup
