// The numbers of the window pairs defined at start-up. Each names the visible window n of a
// pair; its shadow is n - 1 (OpenWindowPair and CloseWindowPair take n).
#pragma once

namespace orb::ui::window {

inline constexpr int kMainMenu = 2;
inline constexpr int kSubMenu = 4;
inline constexpr int kSetupScreen = 8;    // set-up editors, display configuration, track set-up
inline constexpr int kTextTrack = 10;
inline constexpr int kConfiguration = 14;  // printer and system configuration
inline constexpr int kHelp = 16;
inline constexpr int kPassList = 20;  // the next passes of the tracks (defined when first opened)
inline constexpr int kLoading = 100;
inline constexpr int kWarning = 246;    // delete confirmations
inline constexpr int kAttention = 250;  // the file error dialog and the screens' problem messages

// The width the attention window's lines are centred in.
inline constexpr int kAttentionLineColumns = 68;

}  // namespace orb::ui::window
