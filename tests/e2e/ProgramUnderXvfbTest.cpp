// Drives the real program in a real X server: a copy of it in a temporary folder beside a
// connection file, started, looked at and clicked with xdotool, and closed as an operator would.

#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/TestServer.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Capture;
using testsupport::TemporaryFolder;
using testsupport::TestServer;

const std::string kCaption = "Criar credenciadora REDE (ELO Benefícios)";

std::string Xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), testsupport::FindProgram({"xdotool"}));
    return Capture(arguments, 10s);
}

// The first visible window whose name matches, or nothing.
std::string VisibleWindow(const std::string& namePattern) {
    const std::string found = Xdotool({"search", "--onlyvisible", "--name", namePattern});
    if (found.empty() || !std::isdigit(static_cast<unsigned char>(found.front()))) {
        return {};
    }
    return found.substr(0, found.find('\n'));
}

bool WindowVisible(const std::string& namePattern) {
    return !VisibleWindow(namePattern).empty();
}

// As VisibleWindow, waiting up to 30 seconds for it (a sanitizer build on a busy machine starts
// slowly).
std::string WaitForWindow(const std::string& namePattern) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (std::string found; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
        if (!(found = VisibleWindow(namePattern)).empty()) {
            return found;
        }
    }
    return {};
}

void CloseWindow(const std::string& window) {
    Xdotool({"windowactivate", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "alt+F4"});
}

class ProgramUnderXvfb : public testing::Test {
protected:
    ProgramUnderXvfb() {
        fs::copy_file(CRD_PROGRAM_PATH, folder / "criar-credenciadora-rede");
        testsupport::ResetHostTables(server, {{1, "CIELO"}, {2, "GETNET"}});
    }
    pid_t StartProgram() {
        return testsupport::Spawn(
            {(folder / "criar-credenciadora-rede").string()},
            {.log = folder / "program.log", .input = -1, .dieWithParent = true});
    }

    std::string ProgramLog() const {
        std::ifstream log(folder / "program.log");
        return std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    }

    TestServer& server = TestServer::Shared();
    testsupport::XSession x;
    TemporaryFolder folder;
};

TEST_F(ProgramUnderXvfb, RegistersWithOnePressAndExitsCleanly) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    const pid_t program = StartProgram();

    const std::string window = WaitForWindow("^Criar credenciadora REDE");
    ASSERT_FALSE(window.empty()) << "the window did not appear:\n" << ProgramLog();
    EXPECT_EQ(Xdotool({"getwindowname", window}), kCaption + "\n");
    EXPECT_NE(Xdotool({"getwindowgeometry", window}).find("Geometry: 289x65"), std::string::npos);

    Xdotool({"mousemove", "--window", window, "144", "45", "click", "1"});
    const std::string box = WaitForWindow("^Sucesso$");
    ASSERT_FALSE(box.empty()) << "no success box";
    Xdotool({"windowactivate", "--sync", box});
    Xdotool({"key", "Return"});
    for (int i = 0; i < 100 && WindowVisible("^Sucesso$"); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(WindowVisible("^Sucesso$"));
    EXPECT_EQ(testsupport::AccreditorRows(server).back(),
              (testsupport::SqlRow{"3", "REDE (ELO BENEFICIOS)", "N"}));
    EXPECT_EQ(testsupport::LinkRows(server),
              (std::vector<testsupport::SqlRow>{{"1", "3", "206", "N"}}));

    CloseWindow(window);
    EXPECT_EQ(testsupport::WaitFor(program, 30s), 0);
}

TEST_F(ProgramUnderXvfb, ScalesWithTheScreen) {
    testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
    setenv("QT_SCALE_FACTOR", "2", 1);
    const pid_t program = StartProgram();
    unsetenv("QT_SCALE_FACTOR");
    const std::string window = WaitForWindow("^Criar credenciadora REDE");
    ASSERT_FALSE(window.empty()) << "the window did not appear:\n" << ProgramLog();
    EXPECT_NE(Xdotool({"getwindowgeometry", window}).find("Geometry: 578x130"), std::string::npos);
    CloseWindow(window);
    EXPECT_EQ(testsupport::WaitFor(program, 30s), 0);
}

TEST_F(ProgramUnderXvfb, WithoutAConnectionFileWarnsBeforeTheWindowAppears) {
    if (fs::exists("/Velmarotex")) {
        GTEST_SKIP() << "this machine has the host system's folder";
    }
    const pid_t program = StartProgram();
    const std::string box = WaitForWindow("^Atenção$");
    ASSERT_FALSE(box.empty()) << "no warning box:\n" << ProgramLog();
    EXPECT_FALSE(WindowVisible("^Criar credenciadora REDE"));
    Xdotool({"windowactivate", "--sync", box});
    Xdotool({"key", "Return"});
    const std::string window = WaitForWindow("^Criar credenciadora REDE");
    ASSERT_FALSE(window.empty());
    CloseWindow(window);
    EXPECT_EQ(testsupport::WaitFor(program, 30s), 0);
}

} // namespace
