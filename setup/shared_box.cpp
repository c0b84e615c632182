#include "setup/shared_box.h"

#include <new>

#include "pc/console.h"
#include "pc/exit_chain.h"

namespace setup {

namespace {

constexpr int kHeapOverflow = 203;

}  // namespace

SharedBoxOwner::SharedBoxOwner(forms::BoxRecord*& slot)
    : box_(new (std::nothrow) forms::BoxRecord), slot_(slot) {
  if (!box_) pc::RunTimeError(kHeapOverflow);
  slot_ = box_.get();
}

SharedBoxOwner::~SharedBoxOwner() {
  slot_ = nullptr;
}

bool ReadYesOrNo() {
  for (;;) {
    std::uint8_t key = pc::ReadKey();
    if (key == 0) {
      // The scan code of a special key must not pass for a letter: Shift+F6 reads as 0, 89
      // and 89 is "Y".
      pc::ReadKey();
      continue;
    }
    if (key == 'Y' || key == 'y') return true;
    if (key == 'N' || key == 'n') return false;
  }
}

}  // namespace setup
