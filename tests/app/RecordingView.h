#pragma once

#include "app/MainWindowView.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

inline void PrintTo(MessageIcon icon, std::ostream* out) {
    switch (icon) {
    case MessageIcon::Information:
        *out << "information";
        return;
    case MessageIcon::Warning:
        *out << "warning";
        return;
    case MessageIcon::Error:
        *out << "error";
        return;
    }
    *out << "icon " << static_cast<int>(icon);
}

} // namespace app

namespace testsupport {

struct ShownBox {
    std::string text;
    std::string caption;
    app::MessageIcon icon;
    // What the status line held, and whether the busy cursor showed, while the box was up.
    std::string status;
    bool busy = false;
    bool operator==(const ShownBox&) const = default;
};

inline void PrintTo(const ShownBox& box, std::ostream* out) {
    *out << "box \"" << box.caption << "\" (";
    app::PrintTo(box.icon, out);
    *out << ") saying \"" << box.text << "\", over the status \"" << box.status << "\""
         << (box.busy ? ", busy" : "");
}

// A main window without a window: it keeps what the logic asked of it, and every box is
// dismissed at once. Until the logic says otherwise, its status line is empty and its button
// disabled, so that what the logic sets shows.
class RecordingView : public app::MainWindowView {
public:
    void SetStatusText(const std::string& text) override {
        status = text;
        events.push_back("status: " + text);
    }
    void SetButtonEnabled(bool enabled) override {
        buttonEnabled = enabled;
        events.push_back(enabled ? "button enabled" : "button disabled");
    }
    void ShowMessage(const std::string& text, const std::string& caption,
                     app::MessageIcon icon) override {
        boxes.push_back({text, caption, icon, status, busy});
        events.push_back("box: " + caption);
        if (whileABoxIsUp) {
            whileABoxIsUp();
        }
    }
    void SetBusy(bool on) override {
        busy = on;
        events.push_back(on ? "busy" : "idle");
    }
    void CloseWindow() override { events.push_back("window closed"); }

    std::string status;
    bool buttonEnabled = false;
    bool busy = false;
    std::vector<ShownBox> boxes;
    // What the operator does while each box is up, before dismissing it.
    std::function<void()> whileABoxIsUp;
    // Every request, in order.
    std::vector<std::string> events;
};

} // namespace testsupport
