#pragma once

#include "tests/wine/WinePrefix.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace winetest {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// A child control as the window probe read it through the Windows API.
struct ChildControl {
    std::string className;
    int id = 0;
    std::string text;
    bool enabled = false;
    bool visible = false;
    bool focused = false;
    // In the parent's client coordinates.
    Rect rect;
    uint32_t style = 0;
};

// A top-level window as the window probe read it.
struct WindowReport {
    uint32_t handle = 0;
    std::string caption;
    std::string className;
    int clientWidth = 0;
    int clientHeight = 0;
    // The whole window, in screen coordinates.
    Rect frame;
    uint32_t style = 0;
    bool enabled = false;
    bool active = false;
    // 0 for a window that has none.
    uint32_t owner = 0;
    std::vector<ChildControl> children;

    // The first child of that window class (compared without regard to case, as Windows does).
    const ChildControl* Child(const std::string& windowClass) const;
};

// Runs the Windows window probe (tests/windows) in a prefix to read and press a running
// program's windows as accessibility tools do. Captions and texts are UTF-8; the prefix's
// locale makes Wine hand them to the probe unchanged.
class WindowProbe {
public:
    WindowProbe(const WinePrefix& prefix, std::filesystem::path probe);

    // The visible top-level window with exactly this caption, as soon as one shows within
    // `wait`; nothing when none does.
    std::optional<WindowReport> Window(const std::string& caption,
                                       std::chrono::milliseconds wait) const;
    // Whether no visible top-level window with this caption is left within `wait`.
    bool Gone(const std::string& caption, std::chrono::milliseconds wait) const;
    // Clicks the window's button with the mouse; false when the window or the button did not
    // show within `wait`.
    bool Click(const std::string& caption, const std::string& buttonText,
               std::chrono::milliseconds wait) const;
    // Brings the window to the front and presses a key there ("RETURN", "SPACE", or a
    // virtual-key code); false when the window did not show within `wait`.
    bool Key(const std::string& caption, const std::string& key,
             std::chrono::milliseconds wait) const;
    // Asks the window to close, as its close box does; false when it did not show within `wait`.
    bool Close(const std::string& caption, std::chrono::milliseconds wait) const;
    // One line for each visible top-level window, for failure messages.
    std::string List() const;

private:
    WindowsRun Run(std::vector<std::string> arguments, std::chrono::milliseconds wait) const;

    const WinePrefix& prefix_;
    std::filesystem::path probe_;
};

// Reads the probe's report of one window: "name=value" lines, then one "child ..." line for each
// child control.
WindowReport ParseWindowReport(const std::string& output);

} // namespace winetest
