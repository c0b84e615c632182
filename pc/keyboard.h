// The BIOS keyboard buffer: one character code and one scan code per keystroke. Backends put
// keystrokes in; the console's key-waiting test and key read take them out.
//
// Keystrokes reach the program one at a time: the key-waiting test that directly follows a
// read answers from the buffer alone and does not ask the backend for more. A reader that
// empties "whatever is waiting" therefore sees one typed key per call, as on a PC where
// keys come at the speed of fingers, even when a terminal delivers a whole paste at once.
#pragma once

#include "pc/machine.h"

namespace pc {

void PutKeyStroke(KeyStroke key);
// The buffer holds a keystroke (does not ask the backend).
inline bool KeyStrokeWaiting() {
  return !Machine::Current().Keyboard.Buffer.empty();
}
KeyStroke TakeKeyStroke();  // the caller has checked that one is waiting

}  // namespace pc
