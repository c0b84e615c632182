#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

namespace pc {

namespace {
Machine* current = nullptr;
}  // namespace

Machine::Machine() : previous_(current) {
  // A fresh screen is blank light grey on black, as after a mode set.
  for (std::size_t i = 0; i < video.size(); i += 2) {
    video[i] = ' ';
    video[i + 1] = 0x07;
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
