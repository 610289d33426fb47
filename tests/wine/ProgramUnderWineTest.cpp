// Drives the Windows program under Wine, in a throwaway prefix on an X server of its own with a
// window manager, against the throwaway server: a copy of the program in a folder of its own on
// drive C: beside a connection file, started, read and pressed through the Windows window probe,
// and closed as an operator would.

#include "db/LoginMethods.h"
#include "registration/Accreditor.h"
#include "tests/standin/server/MySqlStandIn.h"
#include "tests/support/Accounts.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/FieldServers.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/ProgramLog.h"
#include "tests/support/SessionRelay.h"
#include "tests/support/Stations.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestServer.h"
#include "tests/support/TwoHostNetwork.h"
#include "tests/support/XSession.h"
#include "tests/wine/WindowProbe.h"
#include "tests/wine/WinePrefix.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace winetest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::SqlRow;
using testsupport::TestServer;
using testsupport::Xdotool;

const std::string kCaption(text::kWindowCaption);
// The error report's caption: the executable's name up to its first ".", lower case after the
// first character.
const std::string kErrorCaption = "criar-credenciadora-rede";
const std::string kButtonText(text::kButtonCaption);
const std::string kNotRegistered(text::kNotRegisteredStatus);
const std::string kSuccessCaption(text::kSuccessCaption);
const std::string kWarningCaption(text::kWarningCaption);
const std::string kCreatedMessage(text::kCreatedMessage);
// The status line once the accreditor is registered under 8, the next identifier of the tables
// as the fixture fills them.
const std::string kStatusWithTheNewId = text::CreatedStatus(8);
const std::string kRefusedMethod = text::RefusedLoginMethod(db::kAllowedLoginMethods);
const std::string kLoginNotCompleted(text::kLoginNotCompleted);
const std::string kExecutable = "criar-credenciadora-rede.exe";

// A box's message is the static control Windows gives this identifier.
constexpr int kBoxMessageId = 0xFFFF;

// Window styles, as windows.h defines them.
constexpr uint32_t kCaptionStyle = 0x00C00000;
constexpr uint32_t kSystemMenu = 0x00080000;
constexpr uint32_t kSizingBorder = 0x00040000;
constexpr uint32_t kMinimizeBox = 0x00020000;
constexpr uint32_t kMaximizeBox = 0x00010000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kStaticTypeMask = 0x1F;
constexpr uint32_t kStaticCentred = 0x1;
constexpr uint32_t kButtonTypeMask = 0xF;
constexpr uint32_t kPushButton = 0x0;
constexpr uint32_t kDefaultPushButton = 0x1;

// How long a window or box may take to show, or to go, on a busy machine.
constexpr auto kWait = 30s;

fs::path PathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        throw std::runtime_error(std::string(name) + " is not set: it must name the built " +
                                 "Windows file these tests run under Wine");
    }
    if (!fs::is_regular_file(value)) {
        throw std::runtime_error(std::string(name) + " names " + value + ", which is no file");
    }
    return value;
}

fs::path WindowsProgram() {
    return PathFromEnvironment("CRD_WINDOWS_PROGRAM");
}

fs::path WindowProbeProgram() {
    return PathFromEnvironment("CRD_WINDOW_PROBE");
}

// One X session and one prefix for the whole run: setting a prefix up takes seconds.
struct WindowsDesktop {
    // Made first and ended last: the prefix's desktop lives on this display.
    testsupport::XSession x;
    WinePrefix prefix;
    WindowProbe probe{prefix, WindowProbeProgram()};
};

WindowsDesktop& Desktop() {
    static WindowsDesktop desktop;
    return desktop;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// What a box says and the buttons it offers.
struct BoxContent {
    std::string message;
    std::vector<std::string> buttons;
    bool operator==(const BoxContent&) const = default;
};

void PrintTo(const BoxContent& box, std::ostream* out) {
    *out << "message \"" << box.message << "\", buttons " << testing::PrintToString(box.buttons);
}

BoxContent ContentOf(const WindowReport& box) {
    BoxContent content;
    for (const ChildControl& child : box.children) {
        if (child.id == kBoxMessageId) {
            content.message = child.text;
        } else if (child.visible && child.className == "Button") {
            content.buttons.push_back(child.text);
        }
    }
    return content;
}

BoxContent OkBox(std::string message) {
    return {std::move(message), {"OK"}};
}

bool ButtonFocused(const WindowReport& window) {
    const ChildControl* button = window.Child("Button");
    return button != nullptr && button->focused;
}

std::string StatusLine(const WindowReport& window) {
    const ChildControl* line = window.Child("Static");
    return line == nullptr ? std::string() : line->text;
}

// Sets the screen's resolution for programs started while it lives, as Windows' display settings
// do; a fresh prefix has no such setting, and the system's default applies again afterwards.
class ScreenResolution {
public:
    ScreenResolution(const WinePrefix& prefix, int dpi) : prefix_(prefix) {
        Reg({"add", kKey, "/v", "LogPixels", "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"});
    }
    ~ScreenResolution() {
        try {
            Reg({"delete", kKey, "/v", "LogPixels", "/f"});
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    ScreenResolution(const ScreenResolution&) = delete;
    ScreenResolution& operator=(const ScreenResolution&) = delete;

private:
    static constexpr const char* kKey = "HKCU\\Control Panel\\Desktop";

    void Reg(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "reg");
        if (prefix_.Run(arguments, 60s).status != 0) {
            throw std::runtime_error("reg " + arguments.at(1) + " of LogPixels failed");
        }
    }

    const WinePrefix& prefix_;
};

// A folder on the prefix's drive C:, made with its parents and removed with what it holds (from
// its topmost new folder down) at the end. Inside the prefix, it goes with the prefix's folder
// even when the test process is killed.
class FolderOnDriveC {
public:
    FolderOnDriveC(const WinePrefix& prefix, const fs::path& folder)
        : top_(prefix.DriveC() / *folder.begin()), path_(prefix.DriveC() / folder) {
        fs::create_directories(path_);
    }
    ~FolderOnDriveC() {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }
    FolderOnDriveC(const FolderOnDriveC&) = delete;
    FolderOnDriveC& operator=(const FolderOnDriveC&) = delete;

    fs::path operator/(const fs::path& name) const { return path_ / name; }
    const fs::path& Path() const { return path_; }

private:
    fs::path top_;
    fs::path path_;
};

class ProgramUnderWine : public testing::Test {
protected:
    ProgramUnderWine() {
        fs::copy_file(WindowsProgram(), folder / kExecutable);
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
    }

    ~ProgramUnderWine() override {
        if (program > 0 && testsupport::WaitFor(program, 0s) == -1) {
            kill(program, SIGKILL);
            testsupport::WaitFor(program, 10s);
        }
    }

    void TearDown() override {
        // A test that ended early may have left the server stopped.
        if (!server.Running()) {
            server.Start();
        }
        if (program > 0 && testsupport::WaitFor(program, 0s) == -1) {
            return;
        }
        EXPECT_EQ(probe().List(), "") << "windows were left behind";
    }

    static const WinePrefix& prefix() { return Desktop().prefix; }
    static const WindowProbe& probe() { return Desktop().probe; }

    void WriteConnectionFile(const std::string& text) {
        testsupport::WriteFile(folder / "connection.conf", text);
    }

    void StartProgram() {
        program = prefix().Start({(folder / kExecutable).string()},
                                 testsupport::ProgramLogFile(folder.Path()));
    }

    // Starts the Windows test program that holds `windowsPath` open without sharing, and waits
    // until it does; the program ends with the test, or when killed.
    pid_t HoldFile(const std::string& windowsPath) const {
        const fs::path log = folder / "hold_file.log";
        const pid_t holder = prefix().Start(
            {(WindowProbeProgram().parent_path() / "hold_file.exe").string(), windowsPath}, log);
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (testsupport::ReadFile(log).find("held") != std::string::npos) {
                return holder;
            }
            std::this_thread::sleep_for(50ms);
        }
        throw std::runtime_error("the file was never held:\n" + probe().List());
    }

    std::string ProgramLog() const { return testsupport::ProgramLog(folder.Path()); }

    // The window with this caption once it shows; throws, failing the test, when it does not.
    WindowReport AwaitWindow(const std::string& caption) const {
        if (auto window = probe().Window(caption, kWait)) {
            return *window;
        }
        throw std::runtime_error("no window \"" + caption + "\" showed; the visible ones:\n" +
                                 probe().List() + "the program's output:\n" + ProgramLog());
    }

    bool WindowShowing(const std::string& caption) const {
        return probe().Window(caption, 0ms).has_value();
    }

    // The main window once `settled` holds for it, or as it stands when it still does not after
    // a while: the program writes its status line only after the box before it has gone, and
    // Wine hands the focus over only after the window has shown.
    WindowReport AwaitMainWindow(const std::function<bool(const WindowReport&)>& settled) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        WindowReport window = AwaitWindow(kCaption);
        while (!settled(window) && std::chrono::steady_clock::now() < deadline) {
            window = AwaitWindow(kCaption);
        }
        return window;
    }

    WindowReport AwaitStatus(const std::string& expected) const {
        return AwaitMainWindow(
            [&](const WindowReport& window) { return StatusLine(window) == expected; });
    }

    // Presses the box's OK with the mouse, as the operator does, and waits for the box to go.
    void PressOk(const std::string& box) const {
        if (!probe().Click(box, "OK", kWait)) {
            throw std::runtime_error("no box \"" + box + "\" with an OK button:\n" +
                                     probe().List());
        }
        if (!probe().Gone(box, kWait)) {
            throw std::runtime_error("the box \"" + box + "\" stayed up");
        }
    }

    void PressTheButton() const {
        if (!probe().Click(kCaption, kButtonText, kWait)) {
            throw std::runtime_error("no button \"" + kButtonText + "\":\n" + probe().List());
        }
    }

    // Presses the button, expects the box that says the accreditor was registered, and
    // dismisses it.
    void PressAndDismissTheSuccessBox() const {
        PressTheButton();
        EXPECT_EQ(ContentOf(AwaitWindow(kSuccessCaption)), OkBox(kCreatedMessage));
        PressOk(kSuccessCaption);
    }

    // Starts the program, expects its window to come without a box and not registered, and
    // registers with one press.
    void StartAndRegister() {
        StartProgram();
        EXPECT_EQ(StatusLine(AwaitWindow(kCaption)), kNotRegistered);
        EXPECT_FALSE(WindowShowing(kErrorCaption)) << probe().List();
        PressAndDismissTheSuccessBox();
    }

    // Makes the main window the window manager's active window, the one keys go to.
    void ActivateMainWindow() const {
        const std::string window =
            FirstLine(Xdotool({"search", "--onlyvisible", "--name", "^Criar credenciadora REDE"}));
        if (window.empty() || !std::isdigit(static_cast<unsigned char>(window.front()))) {
            throw std::runtime_error("the X server shows no main window");
        }
        Xdotool({"windowactivate", "--sync", window});
    }

    // Closes the window with the window manager's Alt+F4, as the operator does, and returns the
    // program's exit status, -1 when it still runs after a while.
    int CloseWithAltF4AndAwaitExit() {
        ActivateMainWindow();
        Xdotool({"key", "--clearmodifiers", "alt+F4"});
        return AwaitExit();
    }

    // Asks the window to close as its close box does, which reaches it whatever the window
    // manager does with its keys, and returns the program's exit status, -1 when it still runs
    // after a while.
    int CloseAndAwaitExit() {
        if (!probe().Close(kCaption, kWait)) {
            throw std::runtime_error("no window \"" + kCaption + "\" to close:\n" + probe().List());
        }
        return AwaitExit();
    }

    // The program's exit status once it has ended, -1 when it still runs after a while.
    int AwaitExit() {
        const int status = testsupport::WaitFor(program, kWait);
        if (status != -1) {
            program = -1;
        }
        return status;
    }

    // The accreditor table as the fixture fills it, with the accreditor registered under 8.
    std::vector<SqlRow> AccreditorsWithTheNewOne() const {
        std::vector<SqlRow> rows;
        for (const auto& row : testsupport::AccreditorsOneToSeven()) {
            rows.push_back({std::to_string(row.id), row.name, row.deleted});
        }
        rows.push_back(testsupport::WrittenAccreditorRow(8));
        return rows;
    }

    TestServer& server = TestServer::Shared();
    // The program's own folder, where an operator would copy it.
    FolderOnDriveC folder{prefix(), "program-" + testsupport::RandomHex(8)};
    pid_t program = -1;
};

const std::vector<SqlRow> kCreatedLink{testsupport::WrittenLinkRow(8)};

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string()
                                           : std::string(text.substr(first, last - first + 1));
}

// The lock's name in "SELECT GET_LOCK(name, wait) ...", or nothing.
std::string TakenLock(const std::string& statement) {
    const std::string opening = "SELECT GET_LOCK(";
    const std::size_t wait = statement.rfind(", ");
    if (!statement.starts_with(opening) || wait == std::string::npos || wait < opening.size()) {
        return {};
    }
    return statement.substr(opening.size(), wait - opening.size());
}

// The lock's name in "DO RELEASE_LOCK(name)", or nothing.
std::string FreedLock(const std::string& statement) {
    const std::string opening = "DO RELEASE_LOCK(";
    if (!statement.starts_with(opening) || !statement.ends_with(")")) {
        return {};
    }
    return statement.substr(opening.size(), statement.size() - opening.size() - 1);
}

// A press on the session the window opened: the session's identity, the server's uptime, and the
// server's short wait for the station, before the lock.
void ExpectPressBeginning(const std::vector<std::string>& statements) {
    ASSERT_GE(statements.size(), 3u);
    EXPECT_TRUE(statements[0].starts_with("SELECT CONNECTION_ID() AS id")) << statements[0];
    EXPECT_EQ(statements[1], "SHOW GLOBAL STATUS LIKE 'Uptime'");
    EXPECT_EQ(statements[2], "SET SESSION wait_timeout = 30");
}

TEST_F(ProgramUnderWine, RegistersWithOnePressThenSaysItIsAlreadyRegistered) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    StartProgram();
    const WindowReport shown = AwaitWindow(kCaption);
    EXPECT_EQ(StatusLine(shown), kNotRegistered);

    // The session's own wait, given back at the end of each press.
    const std::string sessionWaitGivenBack =
        "SET SESSION wait_timeout = " + server.Scalar("SELECT @@GLOBAL.wait_timeout").value_or("");
    server.StartStatementLog();
    PressTheButton();
    const WindowReport success = AwaitWindow(kSuccessCaption);
    EXPECT_EQ(ContentOf(success), OkBox(kCreatedMessage));
    EXPECT_EQ(success.owner, shown.handle);
    // The box comes first; the status line changes only once it is dismissed.
    EXPECT_EQ(StatusLine(AwaitWindow(kCaption)), kNotRegistered);
    PressOk(kSuccessCaption);
    EXPECT_EQ(StatusLine(AwaitStatus(kStatusWithTheNewId)), kStatusWithTheNewId);
    EXPECT_EQ(testsupport::AccreditorRows(server), AccreditorsWithTheNewOne());
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);

    const auto statements = server.LoggedStatements(server.AppUser());
    ASSERT_EQ(statements.size(), 12u) << testing::PrintToString(statements);
    ExpectPressBeginning(statements);
    const std::string lock = TakenLock(statements[3]);
    EXPECT_FALSE(lock.empty()) << statements[3];
    EXPECT_EQ(statements[4], Trimmed(registration::kLookupStatement));
    EXPECT_EQ(statements[5], Trimmed(registration::kNextIdStatement));
    EXPECT_EQ(statements[6], "START TRANSACTION");
    EXPECT_EQ(statements[7], Trimmed(registration::AccreditorInsertStatement(8)));
    EXPECT_EQ(statements[8], Trimmed(registration::LinkInsertStatement(8)));
    EXPECT_EQ(statements[9], "COMMIT");
    EXPECT_EQ(FreedLock(statements[10]), lock);
    EXPECT_EQ(statements[11], sessionWaitGivenBack);

    server.StartStatementLog();
    PressTheButton();
    const WindowReport already = AwaitWindow(kWarningCaption);
    EXPECT_EQ(ContentOf(already), OkBox(std::string(text::kAlreadyRegisteredMessage)));
    EXPECT_EQ(already.owner, shown.handle);
    PressOk(kWarningCaption);
    EXPECT_EQ(StatusLine(AwaitWindow(kCaption)), kStatusWithTheNewId);
    const auto secondPress = server.LoggedStatements(server.AppUser());
    ASSERT_EQ(secondPress.size(), 7u) << testing::PrintToString(secondPress);
    ExpectPressBeginning(secondPress);
    EXPECT_EQ(TakenLock(secondPress[3]), lock);
    EXPECT_EQ(secondPress[4], Trimmed(registration::kLookupStatement));
    EXPECT_EQ(FreedLock(secondPress[5]), lock);
    EXPECT_EQ(secondPress[6], sessionWaitGivenBack);
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);

    EXPECT_EQ(CloseWithAltF4AndAwaitExit(), 0) << ProgramLog();
}

struct KeyCase {
    const char* name;
    const char* key;
};

void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.name;
}

class ProgramUnderWineKeys : public ProgramUnderWine,
                             public testing::WithParamInterface<KeyCase> {};

TEST_P(ProgramUnderWineKeys, TheKeyOnTheFocusedButtonPressesIt) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    StartProgram();
    AwaitMainWindow(ButtonFocused);
    ASSERT_TRUE(probe().Key(kCaption, GetParam().key, kWait));
    const WindowReport success = AwaitWindow(kSuccessCaption);
    EXPECT_EQ(ContentOf(success), OkBox(kCreatedMessage));
    PressOk(kSuccessCaption);
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramUnderWineKeys,
                         testing::Values(KeyCase{"Enter", "RETURN"}, KeyCase{"Space", "SPACE"}),
                         [](const auto& info) { return info.param.name; });

struct ScreenCase {
    const char* name;
    int dpi;
    int clientWidth;
    int clientHeight;
    Rect statusLine;
    Rect button;
};

void PrintTo(const ScreenCase& screen, std::ostream* out) {
    *out << screen.name;
}

class ProgramUnderWineScreens : public ProgramUnderWine,
                                public testing::WithParamInterface<ScreenCase> {};

TEST_P(ProgramUnderWineScreens, ShowsItsWindowLaidOutForTheScreen) {
    const ScreenCase& screen = GetParam();
    const ScreenResolution resolution(prefix(), screen.dpi);
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    StartProgram();
    const WindowReport window = AwaitMainWindow(ButtonFocused);

    EXPECT_EQ(window.caption, kCaption);
    EXPECT_EQ(window.clientWidth, screen.clientWidth);
    EXPECT_EQ(window.clientHeight, screen.clientHeight);
    int screenWidth = 0;
    int screenHeight = 0;
    std::istringstream(Xdotool({"getdisplaygeometry"})) >> screenWidth >> screenHeight;
    EXPECT_EQ(window.frame.x, (screenWidth - window.frame.width) / 2);
    EXPECT_EQ(window.frame.y, (screenHeight - window.frame.height) / 2);
    EXPECT_EQ(window.style & (kCaptionStyle | kSystemMenu), kCaptionStyle | kSystemMenu);
    EXPECT_EQ(window.style & (kSizingBorder | kMinimizeBox | kMaximizeBox), 0u);

    ASSERT_EQ(window.children.size(), 2u);
    const ChildControl* statusLine = window.Child("Static");
    ASSERT_NE(statusLine, nullptr);
    EXPECT_EQ(statusLine->text, kNotRegistered);
    EXPECT_EQ(statusLine->style & kStaticTypeMask, kStaticCentred);
    EXPECT_EQ(statusLine->rect, screen.statusLine);
    const ChildControl* button = window.Child("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text, kButtonText);
    EXPECT_TRUE(button->enabled);
    EXPECT_TRUE(button->focused);
    EXPECT_NE(button->style & kTabStop, 0u);
    EXPECT_TRUE((button->style & kButtonTypeMask) == kPushButton ||
                (button->style & kButtonTypeMask) == kDefaultPushButton);
    EXPECT_EQ(button->rect, screen.button);

    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// The layout is given at 96 dpi; every position and size scales as MulDiv(value, dpi, 96).
INSTANTIATE_TEST_SUITE_P(
    Screens, ProgramUnderWineScreens,
    testing::Values(ScreenCase{"At96Dpi", 96, 289, 65, {8, 8, 273, 13}, {8, 33, 273, 25}},
                    ScreenCase{"At144Dpi", 144, 434, 98, {12, 12, 410, 20}, {12, 50, 410, 38}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ProgramUnderWine, WithoutAConnectionFileWarnsBeforeTheWindowThenDisablesTheButton) {
    StartProgram();
    const WindowReport box = AwaitWindow(kWarningCaption);
    EXPECT_EQ(ContentOf(box), OkBox(std::string(text::kNoConnectionFileMessage)));
    EXPECT_EQ(box.owner, 0u);
    EXPECT_FALSE(WindowShowing(kCaption));
    PressOk(kWarningCaption);

    const std::string missing(text::kNoConnectionFileStatus);
    const WindowReport window = AwaitStatus(missing);
    EXPECT_EQ(StatusLine(window), missing);
    const ChildControl* button = window.Child("Button");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->enabled);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

struct HostFolderCase {
    const char* name;
    const char* folder;
};

void PrintTo(const HostFolderCase& hostFolder, std::ostream* out) {
    *out << hostFolder.name;
}

class ProgramUnderWineHostFolders : public ProgramUnderWine,
                                    public testing::WithParamInterface<HostFolderCase> {};

TEST_P(ProgramUnderWineHostFolders, FindsTheConnectionFileOnDriveC) {
    testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven(),
                                 {{.accreditorId = 7}});
    const FolderOnDriveC hostFolder(prefix(), GetParam().folder);
    testsupport::WriteFile(hostFolder / "connection.conf", testsupport::ConnectionFileFor(server));
    StartProgram();
    // The status is settled before the window first shows.
    EXPECT_EQ(StatusLine(AwaitWindow(kCaption)), text::AlreadyRegisteredStatus(7));
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

INSTANTIATE_TEST_SUITE_P(HostFolders, ProgramUnderWineHostFolders,
                         testing::Values(HostFolderCase{"Velmarotex", "Velmarotex"},
                                         HostFolderCase{"VelmarotexInsideVelmarotex",
                                                        "Velmarotex/Velmarotex"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ProgramUnderWine, TheCloseBoxEndsTheProgramWithExitCodeZero) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    StartProgram();
    AwaitWindow(kCaption);
    ASSERT_TRUE(probe().Close(kCaption, kWait));
    EXPECT_EQ(AwaitExit(), 0) << ProgramLog();
}

// A close asked for while a press waits on the server is carried out once the press has
// answered: its box shows, and the program ends when the box is dismissed.
TEST_F(ProgramUnderWine, ACloseAskedForDuringAPressEndsTheProgramOnceThePressHasAnswered) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    StartProgram();
    AwaitWindow(kCaption);
    testsupport::HeldAccreditorTable otherStation(server);
    PressTheButton();
    ASSERT_TRUE(otherStation.AwaitWriterOf(server, server.AppUser(), kWait))
        << "the press never came to write:\n"
        << ProgramLog();
    ASSERT_TRUE(probe().Close(kCaption, kWait));
    otherStation.Release();

    EXPECT_EQ(ContentOf(AwaitWindow(kSuccessCaption)), OkBox(kCreatedMessage));
    PressOk(kSuccessCaption);
    EXPECT_EQ(AwaitExit(), 0) << ProgramLog();
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);
}

TEST_F(ProgramUnderWine, AWrongPasswordIsReportedAndAFixedFileWorksOnTheNextPress) {
    const std::string wrongPassword = "wrong-" + testsupport::RandomHex(12);
    WriteConnectionFile(
        testsupport::ConnectionFileText(server.Host() + ":" + std::to_string(server.Port()),
                                        server.Database(), server.AppUser(), wrongPassword));
    const std::string refused =
        "Access denied for user '" + server.AppUser() + "'@'127.0.0.1' (using password: YES)";
    StartProgram();

    const WindowReport atShow = AwaitWindow(kErrorCaption);
    EXPECT_EQ(ContentOf(atShow), OkBox(refused));
    EXPECT_EQ(atShow.owner, 0u);
    EXPECT_FALSE(WindowShowing(kCaption));
    PressOk(kErrorCaption);
    const WindowReport window = AwaitWindow(kCaption);
    EXPECT_EQ(StatusLine(window), kNotRegistered);
    ASSERT_NE(window.Child("Button"), nullptr);
    EXPECT_TRUE(window.Child("Button")->enabled);

    PressTheButton();
    const WindowReport afterPress = AwaitWindow(kErrorCaption);
    EXPECT_EQ(ContentOf(afterPress), OkBox(refused));
    EXPECT_EQ(afterPress.owner, window.handle);
    PressOk(kErrorCaption);

    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    PressAndDismissTheSuccessBox();
    EXPECT_EQ(StatusLine(AwaitStatus(kStatusWithTheNewId)), kStatusWithTheNewId);
    EXPECT_EQ(testsupport::AccreditorRows(server), AccreditorsWithTheNewOne());
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// A server account of its own, for the login methods the program must or must not offer.
// The login methods of MariaDB servers beyond the native one are built in.
TEST_F(ProgramUnderWine, LogsInWithEd25519) {
    const testsupport::Account account(server, "ed25519", "ed25519 USING PASSWORD('{password}')");
    WriteConnectionFile(account.ConnectionFile());
    StartProgram();
    const WindowReport window = AwaitWindow(kCaption);
    EXPECT_EQ(StatusLine(window), kNotRegistered);
    EXPECT_FALSE(WindowShowing(kErrorCaption));
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// A login method that is not built in is refused with the client library's words, and no
// library of that name is looked for beside the program (or anywhere else).
TEST_F(ProgramUnderWine, LoadsNoLoginPluginFromDisk) {
    const testsupport::Account account(server, "pam", "pam", testsupport::kPamInProcess);
    WriteConnectionFile(account.ConnectionFile());
    testsupport::WriteFile(folder / "dialog.dll", "not a library");
    StartProgram();
    const WindowReport atShow = AwaitWindow(kErrorCaption);
    EXPECT_EQ(ContentOf(atShow), OkBox(kRefusedMethod));
    PressOk(kErrorCaption);
    EXPECT_EQ(StatusLine(AwaitWindow(kCaption)), kNotRegistered);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

TEST_F(ProgramUnderWine, AServerDownAtShowIsReachedOnTheNextPressOnceUp) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    server.Stop();
    StartProgram();

    const WindowReport atShow = AwaitWindow(kErrorCaption);
    const BoxContent unreachable = ContentOf(atShow);
    EXPECT_TRUE(unreachable.message.starts_with("Can't connect to")) << unreachable.message;
    EXPECT_EQ(unreachable.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(atShow.owner, 0u);
    PressOk(kErrorCaption);
    const WindowReport window = AwaitWindow(kCaption);
    EXPECT_EQ(StatusLine(window), kNotRegistered);
    ASSERT_NE(window.Child("Button"), nullptr);
    EXPECT_TRUE(window.Child("Button")->enabled);

    server.Start();
    PressAndDismissTheSuccessBox();
    EXPECT_EQ(StatusLine(AwaitStatus(kStatusWithTheNewId)), kStatusWithTheNewId);
    EXPECT_EQ(testsupport::AccreditorRows(server), AccreditorsWithTheNewOne());
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// The servers of the operators' sites that Wine can show, each through a whole run: the press
// registers, and the program started again finds the accreditor registered. Against MySQL 8 the
// first login is caching_sha2_password's full one, inside TLS, and the second its fast one.
class ProgramUnderWineOnTheServer : public ProgramUnderWine,
                                    public testing::WithParamInterface<testsupport::FieldServer> {};

TEST_P(ProgramUnderWineOnTheServer, RegistersThenFindsItRegistered) {
    const testsupport::FieldServerUnderTest field(GetParam());
    testsupport::ResetHostTables(field.Backend(), testsupport::AccreditorsOneToSeven());
    WriteConnectionFile(field.ConnectionFile());
    StartAndRegister();
    EXPECT_EQ(StatusLine(AwaitStatus(kStatusWithTheNewId)), kStatusWithTheNewId);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();

    StartProgram();
    EXPECT_EQ(StatusLine(AwaitStatus(text::AlreadyRegisteredStatus(8))),
              text::AlreadyRegisteredStatus(8));
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
    EXPECT_EQ(testsupport::LinkRows(field.Backend()), kCreatedLink);

    if (const testsupport::standin::MySqlStandIn* standIn = field.StandIn()) {
        const std::vector<testsupport::standin::LoginRecord> accepted = standIn->AcceptedLogins();
        ASSERT_EQ(accepted.size(), 2u);
        if (accepted.front().method == "caching_sha2_password") {
            EXPECT_EQ(accepted.front().cachingSha2, testsupport::standin::CachingSha2Path::Full);
            EXPECT_EQ(accepted.back().cachingSha2, testsupport::standin::CachingSha2Path::Fast);
        }
        EXPECT_FALSE(standIn->SawInClear(field.Backend().AppPassword()));
    }
}

// MySQL 8 without TLS is left out: its full login needs RSA-OAEP (below).
INSTANTIATE_TEST_SUITE_P(FieldServers, ProgramUnderWineOnTheServer,
                         testing::Values(testsupport::FieldServer::MySql57,
                                         testsupport::FieldServer::MySql80OfferingTls,
                                         testsupport::FieldServer::MySql80DemandingTls,
                                         testsupport::FieldServer::MySql84DemandingTls,
                                         testsupport::FieldServer::MariaDbOfferingTls,
                                         testsupport::FieldServer::MariaDbDemandingTls),
                         [](const auto& info) { return testsupport::NameOf(info.param); });

// Without TLS, caching_sha2_password's full login encrypts the password with the server's RSA
// key (OAEP), which Wine's BCryptEncrypt does not do: the library then gives up without a word,
// and the operator is told that the login, not the connection, failed. Once the account is in the
// server's cache (here by the Linux program's full login), the fast login needs no RSA and the
// Windows program registers.
TEST_F(ProgramUnderWine, AMySql8FullLoginWithoutTlsNeedsRsaWhichWineLacks) {
    const testsupport::FieldServerUnderTest field(testsupport::FieldServer::MySql80);
    WriteConnectionFile(field.ConnectionFile());
    StartProgram();
    EXPECT_EQ(ContentOf(AwaitWindow(kErrorCaption)), OkBox(kLoginNotCompleted));
    PressOk(kErrorCaption);
    // One connection, which asked for the server's key.
    ASSERT_EQ(field.StandIn()->Logins().size(), 1u);
    EXPECT_TRUE(field.StandIn()->Logins().back().publicKeyRequested);

    testsupport::Station linuxStation(server);
    linuxStation.connection.SetServer(field.StandIn()->Host());
    linuxStation.connection.SetPort(field.StandIn()->Port());
    ASSERT_EQ(testsupport::SelectOne(linuxStation.connection), 1);
    PressAndDismissTheSuccessBox();
    EXPECT_EQ(field.StandIn()->AcceptedLogins().back().cachingSha2,
              testsupport::standin::CachingSha2Path::Fast);
    EXPECT_FALSE(field.StandIn()->SawInClear(server.AppPassword()));
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

struct HostileSwitch {
    const char* name;
    testsupport::standin::AuthSwitch request;
};

void PrintTo(const HostileSwitch& hostile, std::ostream* out) {
    *out << hostile.name;
}

class ProgramUnderWineAskedToSwitch : public ProgramUnderWine,
                                      public testing::WithParamInterface<HostileSwitch> {};

// A server, or anyone between it and the station on plain TCP, asks for a login method that
// would give the password away: it is refused before anything is answered.
TEST_P(ProgramUnderWineAskedToSwitch, RefusesWithoutAnswering) {
    testsupport::standin::MySqlStandInOptions options =
        testsupport::standin::MySqlStandInOptions::MySql80();
    options.forcedSwitch = GetParam().request;
    const testsupport::standin::MySqlStandIn standIn(server, options);
    WriteConnectionFile(
        testsupport::ConnectionFileText(standIn.Host() + ":" + std::to_string(standIn.Port()),
                                        server.Database(), server.AppUser(), server.AppPassword()));
    StartProgram();
    EXPECT_EQ(ContentOf(AwaitWindow(kErrorCaption)), OkBox(kRefusedMethod));
    PressOk(kErrorCaption);
    for (const testsupport::standin::LoginRecord& login : standIn.Logins()) {
        if (login.switchAnswer) {
            EXPECT_EQ(login.switchAnswer->bytes, std::nullopt);
        }
    }
    EXPECT_FALSE(standIn.SawInClear(server.AppPassword()));
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ProgramUnderWineAskedToSwitch,
    testing::Values(HostileSwitch{"ClearPassword", {.method = "mysql_clear_password"}},
                    HostileSwitch{"OldPasswordOneBytePacket", {.oneBytePacket = true}},
                    HostileSwitch{"MadeUpMethod", {.method = "velmarotex_token"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A network cut in the middle of a press, after the lock: the press fails with the read time-out,
// and once the network is back the next press takes back the lock that the server still keeps
// for the cut session, and registers once.
TEST_F(ProgramUnderWine, AfterANetworkCutTheNextPressRegistersAtOnce) {
    testsupport::SessionRelay relay(server.Host(), server.Port());
    WriteConnectionFile(
        testsupport::ConnectionFileText(server.Host() + ":" + std::to_string(relay.Port()),
                                        server.Database(), server.AppUser(), server.AppPassword()));
    StartProgram();
    const WindowReport shown = AwaitWindow(kCaption);
    relay.CutAtStatementContaining(std::string(registration::kLookupStatement));
    PressTheButton();
    // The program's own read time-out, 20 s, comes first.
    const auto lost = probe().Window(kErrorCaption, 60s);
    ASSERT_TRUE(lost.has_value()) << probe().List();
    EXPECT_EQ(ContentOf(*lost), OkBox("Lost connection to server during query."));
    PressOk(kErrorCaption);
    relay.Restore();

    const auto pressed = std::chrono::steady_clock::now();
    PressTheButton();
    const WindowReport success = AwaitWindow(kSuccessCaption);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    std::cout << "the next press after the cut showed its box after " << seconds << " s\n";
    RecordProperty("next_press_after_cut_seconds", std::to_string(seconds));
    EXPECT_EQ(ContentOf(success), OkBox(kCreatedMessage));
    EXPECT_EQ(success.owner, shown.handle);
    PressOk(kSuccessCaption);
    EXPECT_EQ(StatusLine(AwaitStatus(kStatusWithTheNewId)), kStatusWithTheNewId);
    EXPECT_EQ(testsupport::AccreditorRows(server), AccreditorsWithTheNewOne());
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// Another program holds the connection file open without sharing: the box names the file and
// gives Windows' own reason, the window stays as after a failed connect, and the press after the
// file is let go reads it again.
TEST_F(ProgramUnderWine, AConnectionFileHeldByAnotherProgramIsNamedWithWindowsReason) {
    WriteConnectionFile(testsupport::ConnectionFileFor(server));
    std::string windowsPath =
        "C:\\" + fs::relative(folder / "connection.conf", prefix().DriveC()).string();
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    struct Holder {
        pid_t pid;
        ~Holder() {
            kill(pid, SIGKILL);
            testsupport::WaitFor(pid, kWait);
        }
    } holder{HoldFile(windowsPath)};
    StartProgram();

    const WindowReport atShow = AwaitWindow(kErrorCaption);
    const std::string message = ContentOf(atShow).message;
    std::cout << "the box said: " << message << "\n";
    const std::string opening = text::ConnectionFileNotRead(windowsPath, "");
    EXPECT_TRUE(message.starts_with(opening)) << message;
    EXPECT_GT(message.size(), opening.size() + 1) << "no reason given";
    EXPECT_TRUE(message.ends_with(".")) << message;
    EXPECT_EQ(atShow.owner, 0u);
    PressOk(kErrorCaption);
    const WindowReport window = AwaitWindow(kCaption);
    EXPECT_EQ(StatusLine(window), kNotRegistered);
    ASSERT_NE(window.Child("Button"), nullptr);
    EXPECT_TRUE(window.Child("Button")->enabled);

    kill(holder.pid, SIGKILL);
    testsupport::WaitFor(holder.pid, kWait);
    PressAndDismissTheSuccessBox();
    EXPECT_EQ(testsupport::LinkRows(server), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// A MariaDB that speaks only TLS 1.3, which Wine's Schannel does not, as Windows before 11 does
// not: the TLS handshake fails after it has begun.
TestServer& ServerSpeakingOnlyTls13(bool demanded) {
    const auto options = [](bool demanding) {
        testsupport::TestServerOptions chosen =
            testsupport::TlsServerOptions(testsupport::TestCertificates::Shared(), demanding);
        chosen.serverArguments.push_back("--tls-version=TLSv1.3");
        return chosen;
    };
    static TestServer offering(options(false));
    if (!demanded) {
        return offering;
    }
    static TestServer demanding(options(true));
    return demanding;
}

// Where TLS cannot be agreed on, the one open costs the server one failed handshake and goes on
// without TLS: the window comes without a box, and the press registers.
TEST_F(ProgramUnderWine, ReachesAServerWhoseTlsItCannotAgreeOnWithoutTls) {
    TestServer& tls13 = ServerSpeakingOnlyTls13(false);
    testsupport::ResetHostTables(tls13, testsupport::AccreditorsOneToSeven());
    const int abortedBefore = testsupport::AbortedConnects(tls13);
    WriteConnectionFile(testsupport::ConnectionFileFor(tls13));
    StartAndRegister();
    EXPECT_EQ(StatusLine(AwaitStatus(kStatusWithTheNewId)), kStatusWithTheNewId);
    EXPECT_EQ(testsupport::LinkRows(tls13), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
    EXPECT_EQ(testsupport::AbortedConnects(tls13) - abortedBefore, 1);
}

// A server that demands the TLS this program cannot agree on refuses it; the operator reads the
// refusal and why TLS failed, and the window stays usable.
TEST_F(ProgramUnderWine, SaysWhyTlsFailedWhereTheServerDemandsIt) {
    TestServer& tls13 = ServerSpeakingOnlyTls13(true);
    WriteConnectionFile(testsupport::ConnectionFileFor(tls13));
    StartProgram();
    const std::string message = ContentOf(AwaitWindow(kErrorCaption)).message;
    std::cout << "the box said: " << message << "\n";
    EXPECT_NE(message.find(text::TlsNotEstablished("")), std::string::npos) << message;
    PressOk(kErrorCaption);
    EXPECT_EQ(StatusLine(AwaitWindow(kCaption)), kNotRegistered);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// A connection dropped during its TLS handshake, right after the client's hello, is made again
// without TLS, where the server allows it.
TEST_F(ProgramUnderWine, AConnectionDroppedInItsTlsHandshakeIsMadeAgainWithoutTls) {
    TestServer& offering = TestServer::SharedWithTls(false);
    testsupport::ResetHostTables(offering, testsupport::AccreditorsOneToSeven());
    testsupport::SessionRelay relay(offering.Host(), offering.Port());
    relay.CloseAtEachTlsHandshake();
    WriteConnectionFile(testsupport::ConnectionFileText(
        offering.Host() + ":" + std::to_string(relay.Port()), offering.Database(),
        offering.AppUser(), offering.AppPassword()));
    StartAndRegister();
    EXPECT_EQ(testsupport::LinkRows(offering), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

// A server whose default login method is sha256_password, over TLS: the first answer, in the
// handshake response, is the password inside TLS, as MySQL's own client sends it.
TEST_F(ProgramUnderWine, LogsInWhereSha256PasswordIsTheDefaultOverTls) {
    testsupport::standin::MySqlStandInOptions options =
        testsupport::standin::MySqlStandInOptions::MySql80();
    options.greetingMethod = "sha256_password";
    options.accountMethod = "sha256_password";
    options.tls = testsupport::standin::StandInTls::Offered;
    const testsupport::standin::MySqlStandIn standIn(server, options);
    WriteConnectionFile(
        testsupport::ConnectionFileText(standIn.Host() + ":" + std::to_string(standIn.Port()),
                                        server.Database(), server.AppUser(), server.AppPassword()));
    StartAndRegister();
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
    const std::vector<testsupport::standin::LoginRecord> accepted = standIn.AcceptedLogins();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].method, "sha256_password");
    EXPECT_TRUE(accepted[0].overTls);
    EXPECT_FALSE(standIn.SawInClear(server.AppPassword()));
}

// Refused logins never get the station's address blocked (max_connect_errors), which would shut
// out Velmarotex too: five starts with a wrong password on a server of another host, then the
// right password logs in and registers.
TEST_F(ProgramUnderWine, RefusedStartsDoNotGetTheStationBlocked) {
    std::unique_ptr<testsupport::TwoHostNetwork> network;
    try {
        network = std::make_unique<testsupport::TwoHostNetwork>();
    } catch (const testsupport::NetworkUnavailable& reason) {
        GTEST_SKIP() << reason.what();
    }
    TestServer remote(testsupport::ServerOnTheServerHost(*network, 3));
    testsupport::ResetHostTables(remote, testsupport::AccreditorsOneToSeven());
    const std::string address = remote.Host() + ":" + std::to_string(remote.Port());
    for (int start = 0; start < 5; ++start) {
        WriteConnectionFile(testsupport::ConnectionFileText(address, remote.Database(),
                                                            remote.AppUser(), "not-the-password"));
        StartProgram();
        const std::string message = ContentOf(AwaitWindow(kErrorCaption)).message;
        EXPECT_TRUE(message.starts_with("Access denied for user"))
            << "start " << start << ": " << message;
        PressOk(kErrorCaption);
        AwaitWindow(kCaption);
        ASSERT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
    }
    WriteConnectionFile(testsupport::ConnectionFileText(address, remote.Database(),
                                                        remote.AppUser(), remote.AppPassword()));
    StartAndRegister();
    EXPECT_EQ(testsupport::LinkRows(remote), kCreatedLink);
    EXPECT_EQ(CloseAndAwaitExit(), 0) << ProgramLog();
}

} // namespace
} // namespace winetest

// Without the two Windows programs these tests cannot run at all: that is a failure, never a
// silent skip.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) {
        try {
            winetest::WindowsProgram();
            winetest::WindowProbeProgram();
        } catch (const std::exception& error) {
            std::cerr << error.what() << "\n";
            return 1;
        }
    }
    return RUN_ALL_TESTS();
}
