/*
 * Queues keystrokes on the current machine and hands them back in order of arrival.
 */
#include "pc/keyboard.h"

namespace pc {

void PutKeyStroke(KeyStroke key) {
  Machine::Current().Keyboard.Buffer.push_back(key);
}

KeyStroke TakeKeyStroke() {
  auto& buffer = Machine::Current().Keyboard.Buffer;
  KeyStroke key = buffer.front();
  buffer.pop_front();
  return key;
}

}  // namespace pc
