#include "tests/wine/WindowProbe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace winetest {
namespace {

using namespace std::chrono_literals;

// Beyond the probe's own wait: starting a Windows program under Wine on a busy machine.
constexpr std::chrono::seconds kStartAllowance{30};

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

uint32_t Hex(const std::string& text) {
    return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

Rect ParseRect(const std::string& text) {
    Rect rect;
    if (std::sscanf(text.c_str(), "%d,%d,%dx%d", &rect.x, &rect.y, &rect.width, &rect.height) !=
        4) {
        throw std::runtime_error("the probe wrote an unreadable rectangle: " + text);
    }
    return rect;
}

// "name=value" words; the caller has taken out the one value that may hold blanks.
std::map<std::string, std::string> Words(const std::string& text) {
    std::map<std::string, std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const std::size_t sign = word.find('=');
        if (sign != std::string::npos) {
            words[word.substr(0, sign)] = word.substr(sign + 1);
        }
    }
    return words;
}

// "child class=C id=N text=T enabled=0 visible=1 focused=0 rect=x,y,WxH style=0x...": the text is
// whatever stands between " text=" and the last " enabled=".
ChildControl ParseChild(const std::string& line) {
    const std::size_t textAt = line.find(" text=");
    const std::size_t textEnd = line.rfind(" enabled=");
    if (textAt == std::string::npos || textEnd == std::string::npos || textEnd < textAt) {
        throw std::runtime_error("the probe wrote an unreadable child line: " + line);
    }
    auto words = Words(line.substr(0, textAt) + line.substr(textEnd));
    ChildControl child;
    child.className = words["class"];
    child.id = std::stoi(words["id"]);
    child.text = line.substr(textAt + 6, textEnd - textAt - 6);
    child.enabled = words["enabled"] == "1";
    child.visible = words["visible"] == "1";
    child.focused = words["focused"] == "1";
    child.rect = ParseRect(words["rect"]);
    child.style = Hex(words["style"]);
    return child;
}

} // namespace

const ChildControl* WindowReport::Child(const std::string& windowClass) const {
    const auto found = std::find_if(children.begin(), children.end(), [&](const ChildControl& c) {
        return SameIgnoringCase(c.className, windowClass);
    });
    return found == children.end() ? nullptr : &*found;
}

WindowReport ParseWindowReport(const std::string& output) {
    WindowReport report;
    std::map<std::string, std::string> fields;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with("child ")) {
            report.children.push_back(ParseChild(line));
        } else if (const std::size_t sign = line.find('='); sign != std::string::npos) {
            fields[line.substr(0, sign)] = line.substr(sign + 1);
        }
    }
    if (!fields.contains("hwnd") || !fields.contains("client")) {
        throw std::runtime_error("the probe wrote no window report:\n" + output);
    }
    report.handle = Hex(fields["hwnd"]);
    report.caption = fields["caption"];
    report.className = fields["class"];
    if (std::sscanf(fields["client"].c_str(), "%dx%d", &report.clientWidth, &report.clientHeight) !=
        2) {
        throw std::runtime_error("the probe wrote an unreadable client size:\n" + output);
    }
    report.frame = ParseRect(fields["window"]);
    report.style = Hex(fields["style"]);
    report.enabled = fields["enabled"] == "1";
    report.active = fields["active"] == "1";
    report.owner = Hex(fields["owner"]);
    return report;
}

WindowProbe::WindowProbe(const WinePrefix& prefix, std::filesystem::path probe)
    : prefix_(prefix), probe_(std::move(probe)) {}

WindowsRun WindowProbe::Run(std::vector<std::string> arguments,
                            std::chrono::milliseconds wait) const {
    arguments.insert(arguments.begin(), probe_.string());
    if (wait > 0ms) {
        arguments.push_back("--wait");
        arguments.push_back(std::to_string(wait.count()));
    }
    const WindowsRun run = prefix_.Run(arguments, wait + kStartAllowance);
    // 1 is "not there within the wait"; anything else is a refusal or a fault.
    if (run.status != 0 && run.status != 1) {
        throw std::runtime_error("the window probe " + arguments.at(1) + " failed with status " +
                                 std::to_string(run.status) + ":\n" + run.output);
    }
    return run;
}

std::optional<WindowReport> WindowProbe::Window(const std::string& caption,
                                                std::chrono::milliseconds wait) const {
    const WindowsRun run = Run({"window", caption}, wait);
    if (run.status != 0) {
        return std::nullopt;
    }
    return ParseWindowReport(run.output);
}

bool WindowProbe::Gone(const std::string& caption, std::chrono::milliseconds wait) const {
    return Run({"gone", caption}, wait).status == 0;
}

bool WindowProbe::Click(const std::string& caption, const std::string& buttonText,
                        std::chrono::milliseconds wait) const {
    return Run({"click", caption, buttonText}, wait).status == 0;
}

bool WindowProbe::Key(const std::string& caption, const std::string& key,
                      std::chrono::milliseconds wait) const {
    return Run({"key", caption, key}, wait).status == 0;
}

bool WindowProbe::Close(const std::string& caption, std::chrono::milliseconds wait) const {
    return Run({"close", caption}, wait).status == 0;
}

std::string WindowProbe::List() const {
    return Run({"list"}, 0ms).output;
}

} // namespace winetest
