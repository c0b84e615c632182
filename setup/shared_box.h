// The setup program's one box record, the boxes that it is defined as, and the yes/no
// question that two of them ask.
//
// Every window box of the program (title box, page frame, help bar, save question, path
// check, save confirmation) is defined in the one record, so boxes never nest: defining one
// forgets what the one before it saved. Only the save question and the path check are
// closed again, each before any other box is defined.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/window_box.h"

namespace setup {

// Console colours of the boxes and of the texts written in them.
inline constexpr std::uint16_t kBlue = 1;
inline constexpr std::uint16_t kCyan = 3;
inline constexpr std::uint16_t kLightGreen = 10;
inline constexpr std::uint16_t kYellow = 14;
inline constexpr std::uint16_t kWhite = 15;

// The boxes, each as its caller defines it: corners, then frame, background and text
// colours, border style, shadow side, shadow background, title and its place. The help bar
// has no shadow, which would leave the screen; the pages draw inside the page frame.
// clang-format off
inline constexpr forms::BoxDefinition kTitleBox  {20,  2, 60,  6, kWhite,  kBlue, kWhite, forms::kSingleBorder,      forms::kShadowRightBelow};
inline constexpr forms::BoxDefinition kPageFrame { 5,  8, 75, 20, kYellow, kBlue, kWhite, forms::kDoubleBorder,      forms::kShadowRightBelow};
inline constexpr forms::BoxDefinition kHelpBar   { 5, 23, 75, 25, kCyan,   kBlue, kWhite, forms::kSingleBorder,      forms::kNoShadow};
inline constexpr forms::BoxDefinition kSavePrompt{20, 10, 60, 14, kWhite,  kCyan, kWhite, forms::kDoubleSidesBorder, forms::kShadowRightBelow};
inline constexpr forms::BoxDefinition kCheckBox  {10,  9, 70, 21, kWhite,  kCyan, kWhite, forms::kSingleBorder,      forms::kShadowRightBelow, 0, "Checking Paths...", forms::kTitleTopInTees};
inline constexpr forms::BoxDefinition kSavedBox  {20, 13, 60, 15, kBlue,   kCyan, kWhite, forms::kDoubleSidesBorder, forms::kShadowRightBelow};
// clang-format on

// The shared box for as long as its owner lives: allocated on the heap when the owner is
// made (a heap that cannot hold it ends the program with run-time error 203, heap
// overflow), and `slot` points at it. A fatal error unwinds through the owner, and `slot`
// is null again afterwards, so that nothing is left pointing at freed memory.
class SharedBoxOwner {
 public:
  explicit SharedBoxOwner(forms::BoxRecord*& slot);
  ~SharedBoxOwner();
  SharedBoxOwner(const SharedBoxOwner&) = delete;
  SharedBoxOwner& operator=(const SharedBoxOwner&) = delete;

 private:
  std::unique_ptr<forms::BoxRecord> box_;
  forms::BoxRecord*& slot_;
};

// Reads keys until one is Y or N, either case, and tells which. Every other key is ignored,
// a special key (no character, only a scan code) with both of its codes.
bool ReadYesOrNo();

}  // namespace setup
