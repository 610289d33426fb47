#pragma once

namespace app {

// The main window as both front ends draw it, in pixels at 96 dots per inch; each front end
// scales it to the screen's resolution. Its texts are in text/OperatorTexts.h.
struct LayoutRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kLayoutDpi = 96;
inline constexpr int kClientWidth = 289;
inline constexpr int kClientHeight = 65;
inline constexpr const char* kFontFace = "Tahoma";
inline constexpr int kFontPointSize = 8;

inline constexpr LayoutRect kStatusLineRect{8, 8, 273, 13};
inline constexpr LayoutRect kButtonRect{8, 33, 273, 25};

} // namespace app
