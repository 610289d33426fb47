// Drives the real program in a real X server: a copy of it in a temporary folder beside a
// connection file, started, looked at and clicked with xdotool, and closed: as an operator does,
// with the window manager's Alt+F4, or with the message the title bar's close sends.

#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/ProgramLog.h"
#include "tests/support/Stations.h"
#include "tests/support/TestServer.h"
#include "tests/support/XSession.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TemporaryFolder;
using testsupport::TestServer;
using testsupport::Xdotool;

const std::string kCaption(text::kWindowCaption);
const std::string kSuccessCaption(text::kSuccessCaption);
const std::string kWarningCaption(text::kWarningCaption);

// A message box's one button sits in its bottom right corner, within the style's margins; this
// point is inside it for any button at least 40 pixels wide and 24 high.
constexpr int kOkButtonFromRight = 50;
constexpr int kOkButtonFromBottom = 23;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Presses the box's OK with the mouse: a key typed at a box can reach the window beneath it
// while the box is closing, or before the box has taken the focus.
void PressOk(const std::string& box) {
    const std::string geometry = Xdotool({"getwindowgeometry", box});
    int width = 0;
    int height = 0;
    const std::size_t at = geometry.find("Geometry: ");
    ASSERT_NE(at, std::string::npos) << geometry;
    ASSERT_EQ(std::sscanf(geometry.c_str() + at, "Geometry: %dx%d", &width, &height), 2);
    Xdotool({"mousemove", "--window", box, std::to_string(width - kOkButtonFromRight),
             std::to_string(height - kOkButtonFromBottom), "click", "1"});
}

class ProgramUnderXvfb : public testing::Test {
protected:
    ProgramUnderXvfb() {
        fs::copy_file(CRD_PROGRAM_PATH, folder / "criar-credenciadora-rede");
        // Qt's runtime folder must be the user's alone; without one Qt makes one in /tmp and
        // leaves it there.
        fs::create_directory(folder / "runtime");
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        testsupport::ResetHostTables(server, {{1, "CIELO"}, {2, "GETNET"}});
    }

    ~ProgramUnderXvfb() override {
        if (program > 0 && testsupport::WaitFor(program, 0s) == -1) {
            kill(program, SIGKILL);
            testsupport::WaitFor(program, 10s);
        }
    }

    // The program runs in the C locale, the one of a machine or service with none set: the
    // titles it shows must be right there too.
    void StartProgram(std::vector<std::string> environment = {},
                      const std::vector<std::string>& arguments = {}) {
        environment.push_back("LC_ALL=C");
        environment.push_back("XDG_RUNTIME_DIR=" + (folder / "runtime").string());
        std::vector<std::string> command{(folder / "criar-credenciadora-rede").string()};
        command.insert(command.end(), arguments.begin(), arguments.end());
        program = testsupport::Spawn(command, {.log = testsupport::ProgramLogFile(folder.Path()),
                                               .input = -1,
                                               .dieWithParent = true,
                                               .output = -1,
                                               .environment = environment});
    }

    // The program's visible window with this title, the one the window manager shows (read as
    // UTF-8 whatever the locale, unlike the legacy name that xdotool's name search reads), or
    // nothing.
    std::string VisibleWindow(const std::string& title) const {
        const std::string pid = std::to_string(program);
        for (const std::string& window :
             Lines(Xdotool({"search", "--onlyvisible", "--pid", pid}))) {
            if (!window.empty() && std::isdigit(static_cast<unsigned char>(window.front())) &&
                Lines(Xdotool({"getwindowname", window})) == std::vector<std::string>{title}) {
                return window;
            }
        }
        return {};
    }

    // The window with this title once it is shown, holds the keyboard focus and is the window
    // manager's active window (asking the window manager for it meanwhile), or nothing after 30
    // seconds: a sanitizer build on a busy machine starts slowly, input sent before the window is
    // shown and focused can go elsewhere, and the window manager's own keys act on the window it
    // has made active.
    std::string WaitForFocusedWindow(const std::string& title) const {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (std::string found; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(50ms)) {
            const std::vector<std::string> expected{found};
            if (found.empty()) {
                found = VisibleWindow(title);
            } else if (Lines(Xdotool({"getwindowfocus"})) == expected &&
                       Lines(Xdotool({"getactivewindow"})) == expected) {
                return found;
            } else {
                Xdotool({"windowactivate", found});
            }
        }
        return {};
    }

    // Whether the window with this title is gone within 30 seconds.
    bool WaitUntilGone(const std::string& title) const {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (; std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
            if (VisibleWindow(title).empty()) {
                return true;
            }
        }
        return false;
    }

    // Closes the window as an operator does, with the window manager's Alt+F4, once it holds
    // the focus: the window manager closes whichever window it has made active.
    void CloseWithAltF4(const std::string& title) const {
        ASSERT_FALSE(WaitForFocusedWindow(title).empty()) << "the window did not take the focus";
        Xdotool({"key", "--clearmodifiers", "alt+F4"});
    }

    // Asks the window, once it is shown and focused as an operator finds it, to close with the
    // message its title bar's close sends, which reaches the program whatever the window
    // manager does with its keys.
    void AskToCloseWindow(const std::string& title) const {
        const std::string window = WaitForFocusedWindow(title);
        ASSERT_FALSE(window.empty()) << "the window did not take the focus";
        testsupport::AskToClose(window);
    }

    // The program's exit status once it has ended, -1 when it still runs after 30 seconds.
    int ProgramExit() {
        const int status = testsupport::WaitFor(program, 30s);
        if (status != -1) {
            program = -1;
        }
        return status;
    }

    std::string ProgramLog() const { return testsupport::ProgramLog(folder.Path()); }

    TestServer& server = TestServer::Shared();
    testsupport::XSession x;
    TemporaryFolder folder;
    pid_t program = -1;
};

TEST_F(ProgramUnderXvfb, RegistersWithOnePressAndExitsCleanly) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    StartProgram();

    const std::string window = WaitForFocusedWindow(kCaption);
    ASSERT_FALSE(window.empty()) << "the window did not appear:\n" << ProgramLog();
    EXPECT_NE(Xdotool({"getwindowgeometry", window}).find("Geometry: 289x65"), std::string::npos);

    Xdotool({"mousemove", "--window", window, "144", "45", "click", "1"});
    const std::string box = WaitForFocusedWindow(kSuccessCaption);
    ASSERT_FALSE(box.empty()) << "no success box:\n" << ProgramLog();
    PressOk(box);
    EXPECT_TRUE(WaitUntilGone(kSuccessCaption));
    EXPECT_EQ(testsupport::AccreditorRows(server).back(), testsupport::WrittenAccreditorRow(3));
    EXPECT_EQ(testsupport::LinkRows(server),
              (std::vector<testsupport::SqlRow>{testsupport::WrittenLinkRow(3)}));

    CloseWithAltF4(kCaption);
    EXPECT_EQ(ProgramExit(), 0) << ProgramLog();
}

TEST_F(ProgramUnderXvfb, ScalesWithTheScreen) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    StartProgram({"QT_SCALE_FACTOR=2"});
    const std::string window = WaitForFocusedWindow(kCaption);
    ASSERT_FALSE(window.empty()) << "the window did not appear:\n" << ProgramLog();
    EXPECT_NE(Xdotool({"getwindowgeometry", window}).find("Geometry: 578x130"), std::string::npos);
    AskToCloseWindow(kCaption);
    EXPECT_EQ(ProgramExit(), 0) << ProgramLog();
}

// The program reads no command line: options that Qt would take for itself change nothing.
TEST_F(ProgramUnderXvfb, TakesNoOptionsFromTheCommandLine) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    StartProgram({}, {"-qwindowtitle", "Outro", "-qwindowgeometry", "400x300+0+0", "-reverse"});
    const std::string window = WaitForFocusedWindow(kCaption);
    ASSERT_FALSE(window.empty()) << "the window did not appear with its own title:\n"
                                 << ProgramLog();
    const std::string geometry = Xdotool({"getwindowgeometry", window});
    EXPECT_NE(geometry.find("Geometry: 289x65"), std::string::npos) << geometry;
    EXPECT_EQ(geometry.find("Position: 0,0 "), std::string::npos) << geometry;
    AskToCloseWindow(kCaption);
    EXPECT_EQ(ProgramExit(), 0) << ProgramLog();
}

TEST_F(ProgramUnderXvfb, WithoutAConnectionFileWarnsBeforeTheWindowAppears) {
    if (fs::exists("/Velmarotex")) {
        GTEST_SKIP() << "this machine has the host system's folder";
    }
    StartProgram();
    const std::string box = WaitForFocusedWindow(kWarningCaption);
    ASSERT_FALSE(box.empty()) << "no warning box:\n" << ProgramLog();
    EXPECT_TRUE(VisibleWindow(kCaption).empty());
    PressOk(box);
    EXPECT_TRUE(WaitUntilGone(kWarningCaption));
    AskToCloseWindow(kCaption);
    EXPECT_EQ(ProgramExit(), 0) << ProgramLog();
}

// A close asked for while a press waits on the server is carried out once the press has
// answered: its box shows, and the program ends when the box is dismissed.
TEST_F(ProgramUnderXvfb, ACloseAskedForDuringAPressEndsTheProgramOnceThePressHasAnswered) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    StartProgram();
    const std::string window = WaitForFocusedWindow(kCaption);
    ASSERT_FALSE(window.empty()) << "the window did not appear:\n" << ProgramLog();

    testsupport::HeldAccreditorTable otherStation(server);
    Xdotool({"mousemove", "--window", window, "144", "45", "click", "1"});
    ASSERT_TRUE(otherStation.AwaitWriterOf(server, server.AppUser(), 30s))
        << "the press never came to write:\n"
        << ProgramLog();
    testsupport::AskToClose(window);
    otherStation.Release();

    const std::string box = WaitForFocusedWindow(kSuccessCaption);
    ASSERT_FALSE(box.empty()) << "no success box:\n" << ProgramLog();
    PressOk(box);
    EXPECT_EQ(ProgramExit(), 0) << ProgramLog();
    EXPECT_EQ(testsupport::LinkRows(server),
              (std::vector<testsupport::SqlRow>{testsupport::WrittenLinkRow(3)}));
}

} // namespace
