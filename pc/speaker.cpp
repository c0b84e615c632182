/*
 * Passes both calls straight to the current machine, which makes the sound.
 */
#include "pc/speaker.h"

#include "pc/machine.h"

namespace pc {

void StartTone(unsigned frequency) {
  Machine::Current().ToneOn(frequency);
}
void StopTone() {
  Machine::Current().ToneOff();
}

}  // namespace pc
