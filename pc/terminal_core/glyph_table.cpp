#include "pc/terminal_core/glyph_table.h"

#include <array>

namespace pc::terminal {

namespace {

// clang-format off
constexpr char kAsciiStandIns[] =
    " oo****o#o#mfdd*><|!PS_|^v><L-^v"  // 00
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 20
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 40
    "`abcdefghijklmnopqrstuvwxyz{|}~^"  // 60
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"  // 80
    "aiounNao?--%%!<>###|++++++|+++++"  // A0
    "++++-++++++++-+++++++++++++#####"  // C0
    "aBGpSsutFTOd8oen=+><||/~o..Vn2# "  // E0
    ;

// Letters of the line-drawing set; double and mixed lines fall back to the single ones.
constexpr char kLineDrawingStandIns[] =
    "    `  ~        +,      -.+,  -."  // 00
    "                                "  // 20
    "                                "  // 40
    "                                "  // 60
    "                            }   "  // 80
    "                aa0xuuukkuxkjjjk"  // A0
    "mvwtqnttmlvwtqnvvwwmmllnnjl00000"  // C0
    "   {             gzy    f~~   0 "  // E0
    ;
// clang-format on

static_assert(sizeof(kAsciiStandIns) == 257 && sizeof(kLineDrawingStandIns) == 257);

}  // namespace

GlyphStandIn StandInOfCp437(std::uint8_t character) {
  char line = kLineDrawingStandIns[character];
  return GlyphStandIn{line == ' ' ? '\0' : line, kAsciiStandIns[character]};
}

std::string Cp437ToAscii(std::string_view text) {
  std::string out;
  for (char c : text) out += StandInOfCp437(static_cast<std::uint8_t>(c)).Ascii;
  return out;
}

}  // namespace pc::terminal
