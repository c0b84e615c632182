// The PC speaker: a tone of a given frequency sounds from StartTone until StopTone.
#pragma once

namespace pc {

void StartTone(unsigned frequency);
void StopTone();

}  // namespace pc
