#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {
Machine* current = nullptr;
}  // namespace

Machine::Machine() : previous_(current) {
  // A fresh screen is blank light grey on black, as after a mode set.
  for (int cell = 0; cell < kScreenCells; ++cell) {
    video[CellOffset(cell)] = ' ';
    video[CellOffset(cell) + 1] = 0x07;
  }
  current = this;
}

Machine::~Machine() {
  current = previous_;
}

Machine& Machine::Current() {
  if (current == nullptr) {
    std::fputs("internal error: no machine is running\n", stderr);
    std::abort();
  }
  return *current;
}

bool Machine::Exists() {
  return current != nullptr;
}

}  // namespace pc
