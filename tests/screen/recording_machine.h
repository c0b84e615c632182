// A machine for tests that look at the screen while an operation is under way: every wait
// takes a snapshot of the video memory, the cursor type and the speaker, then moves a virtual
// clock. It has no input.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace screen_test {

class RecordingMachine final : public pc::Machine {
 public:
  struct Frame {
    pc::Milliseconds At{0};
    pc::Milliseconds Wait{0};
    pc::VideoMemory Video{};
    std::uint16_t CursorType = 0;
    unsigned Tone = 0;  // frequency sounding during the wait, 0 for none
    std::uint8_t CharAt(int column, int row) const { return Video[pc::CellOffset(column, row)]; }
    std::uint8_t AttrAt(int column, int row) const {
      return Video[pc::CellOffset(column, row) + 1];
    }
  };

  std::vector<Frame> Frames;

  void PumpInput() override {}
  void Refresh() override {}
  void Sleep(pc::Milliseconds duration) override {
    Frames.push_back(Frame{now_, duration, Video, Bios.CursorType, tone_});
    now_ += duration;
  }
  pc::Milliseconds Now() const override { return now_; }
  void ToneOn(unsigned frequency) override { tone_ = frequency; }
  void ToneOff() override { tone_ = 0; }
  bool ResetPointingDevice() override { return false; }

 private:
  pc::Milliseconds now_{0};
  unsigned tone_ = 0;
};

}  // namespace screen_test
