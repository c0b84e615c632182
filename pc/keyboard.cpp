/*
 * Keeps keystrokes first in, first out in the current machine's buffer, with no size limit.
 */
#include "pc/keyboard.h"

namespace pc {

void PutKeyStroke(KeyStroke key) {
  Machine::Current().keyboard.buffer.push_back(key);
}

KeyStroke TakeKeyStroke() {
  auto& buffer = Machine::Current().keyboard.buffer;
  KeyStroke key = buffer.front();
  buffer.pop_front();
  return key;
}

}  // namespace pc
