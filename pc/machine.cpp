#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

Machine::Machine() : previous_(current_) {
  // A fresh screen is blank light grey on black, as after a mode set.
  for (int cell = 0; cell < kScreenCells; ++cell) {
    Video[CellOffset(cell)] = ' ';
    Video[CellOffset(cell) + 1] = 0x07;
  }
  current_ = this;
}

Machine::~Machine() {
  current_ = previous_;
}

void Machine::NoMachine() {
  std::fputs("internal error: no machine is running\n", stderr);
  std::abort();
}

}  // namespace pc
