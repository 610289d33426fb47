#pragma once

namespace app {

// The main window as both front ends draw it, in pixels at 96 dots per inch; each front end
// scales it to the screen's resolution.
struct LayoutRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr const char* kWindowCaption = "Criar credenciadora REDE (ELO Benefícios)";
inline constexpr int kLayoutDpi = 96;
inline constexpr int kClientWidth = 289;
inline constexpr int kClientHeight = 65;
inline constexpr const char* kFontFace = "Tahoma";
inline constexpr int kFontPointSize = 8;

inline constexpr LayoutRect kStatusLineRect{8, 8, 273, 13};
inline constexpr LayoutRect kButtonRect{8, 33, 273, 25};
inline constexpr const char* kButtonCaption = "Criar credenciadora";

// What the status line says from the start until the connection file's search has answered.
inline constexpr const char* kInitialStatus =
    "Credenciadora não cadastrada, clique no botão abaixo";

} // namespace app
