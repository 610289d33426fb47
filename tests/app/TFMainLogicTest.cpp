// The window logic driven without a window: what the operator is shown at start and after each
// press, against the real test server.

#include "app/UMain.h"

#include "tests/app/RecordingView.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/FieldServers.h"
#include "tests/support/HostTables.h"
#include "tests/support/Listeners.h"
#include "tests/support/PermissionsBind.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/TestServer.h"
#include "text/OperatorTexts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <ostream>
#include <system_error>

namespace {

using app::MessageIcon;
using testsupport::AccreditorsOneToSeven;
using testsupport::ShownBox;
using testsupport::TestServer;
using testsupport::WrittenLinkRow;

const std::string kTitle = "Criar-teste";
const std::string kNotRegistered(text::kNotRegisteredStatus);
// What the window opens with, before it is shown.
const std::vector<std::string> kCreation{"status: " + kNotRegistered, "button enabled"};

std::vector<std::string> AfterCreation(const std::vector<std::string>& events) {
    std::vector<std::string> all = kCreation;
    all.insert(all.end(), events.begin(), events.end());
    return all;
}

class WindowLogic : public testing::Test {
public:
    WindowLogic() {
        server.Start();
        testsupport::ResetHostTables(server, AccreditorsOneToSeven());
        logic.Created();
    }

    ~WindowLogic() override {
        for (const ShownBox& box : view.boxes) {
            EXPECT_EQ(box.text.find(server.AppPassword()), std::string::npos)
                << "a box showed the password: " << box.text;
        }
    }

    void WriteConnectionFile(const std::string& text) {
        testsupport::WriteFile(folder / "connection.conf", text);
    }
    void WriteConnectionFileForTheServer() {
        WriteConnectionFile(testsupport::ConnectionFileFor(server));
    }
    std::string FileForAddress(const std::string& address) {
        return testsupport::ConnectionFileText(address, server.Database(), server.AppUser(),
                                               server.AppPassword());
    }
    std::string ClosedPortFile() {
        return FileForAddress("127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()));
    }

    void MakeTheConnectionFileUnreadable() {
        std::filesystem::permissions(folder / "connection.conf", std::filesystem::perms::none);
        permissionsBind = std::make_unique<testsupport::PermissionsBind>();
    }
    void MakeTheConnectionFileReadable() {
        permissionsBind.reset();
        std::filesystem::permissions(folder / "connection.conf",
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
    }

    const ShownBox& OnlyBox() {
        EXPECT_EQ(view.boxes.size(), 1u);
        static const ShownBox none{};
        return view.boxes.empty() ? none : view.boxes.front();
    }
    void ExpectSuccessAsTheLastBox() {
        ASSERT_FALSE(view.boxes.empty());
        EXPECT_EQ(view.boxes.back(),
                  (ShownBox{std::string(text::kCreatedMessage), std::string(text::kSuccessCaption),
                            MessageIcon::Information, view.boxes.back().status, false}));
        EXPECT_EQ(view.status, text::CreatedStatus(8));
    }

    TestServer& server = TestServer::Shared();
    testsupport::TemporaryFolder folder;
    std::unique_ptr<testsupport::FakeServer> web;
    // While set, the connection file's permissions bind this thread, on which the logic runs.
    std::unique_ptr<testsupport::PermissionsBind> permissionsBind;
    testsupport::RecordingView view;
    TFMain logic{view, {folder / "connection.conf"}, kTitle};
};

TEST(WindowLogicCreated, OpensWithTheNotRegisteredStatusAndTheButtonEnabled) {
    testsupport::RecordingView view;
    TFMain logic{view, {}, kTitle};
    EXPECT_TRUE(view.events.empty()) << "the view was used before it was made";
    logic.Created();
    EXPECT_EQ(view.events, kCreation);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_FALSE(logic.oConn.Connected());
}

TEST_F(WindowLogic, WithoutAConnectionFileWarnsThenDisablesTheButton) {
    logic.Shown();
    EXPECT_EQ(OnlyBox(), (ShownBox{std::string(text::kNoConnectionFileMessage),
                                   std::string(text::kWarningCaption), MessageIcon::Warning,
                                   kNotRegistered, false}));
    EXPECT_EQ(view.events, AfterCreation({"box: " + std::string(text::kWarningCaption),
                                          "status: " + std::string(text::kNoConnectionFileStatus),
                                          "button disabled"}));
    EXPECT_FALSE(logic.oConn.Connected());
}

// A press that reaches the logic while the button is disabled (a platform's button that lets it
// through, or a front end that does not check) is ignored, although a connection file has turned
// up meanwhile.
TEST_F(WindowLogic, APressWhileTheButtonIsDisabledDoesNothing) {
    logic.Shown();
    ASSERT_FALSE(view.buttonEnabled);
    WriteConnectionFileForTheServer();
    const std::vector<ShownBox> boxes = view.boxes;
    const std::vector<std::string> events = view.events;
    logic.ButtonPressed();
    EXPECT_EQ(view.boxes, boxes) << "the press showed a box";
    EXPECT_EQ(view.events, events) << "the press changed the window";
    EXPECT_FALSE(logic.oConn.Connected());
    EXPECT_TRUE(testsupport::LinkRows(server).empty());
}

struct StatusCase {
    const char* name;
    std::vector<testsupport::LinkRow> links;
    std::string status;
};

void PrintTo(const StatusCase& status, std::ostream* out) {
    *out << status.name;
}

class WindowLogicStatus : public WindowLogic, public testing::WithParamInterface<StatusCase> {};

TEST_P(WindowLogicStatus, ShowTellsTheStatusWhileBusyAndNothingElse) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven(), GetParam().links);
    WriteConnectionFileForTheServer();
    server.StartStatementLog();
    logic.Shown();
    logic.Shown();
    const auto statements = server.LoggedStatements(server.AppUser());
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_EQ(view.events, AfterCreation({"busy", "status: " + GetParam().status, "idle"}));
    EXPECT_TRUE(logic.oConn.Connected());
    // Shown once per run: the new session's autocommit, one lookup and nothing else.
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements.front(), "SET autocommit = 1");
    EXPECT_TRUE(
        statements.back().starts_with("SELECT credenc_tef_id FROM solucao_tef_credenc_tef"));
}

INSTANTIATE_TEST_SUITE_P(Status, WindowLogicStatus,
                         testing::Values(StatusCase{"NotRegistered", {}, kNotRegistered},
                                         StatusCase{"Registered",
                                                    {{.accreditorId = 12}},
                                                    text::AlreadyRegisteredStatus(12)}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WindowLogic, AnUnreachableServerAtShowIsReportedAndTheWindowStaysUsable) {
    WriteConnectionFile(ClosedPortFile());
    logic.Shown();
    const ShownBox& box = OnlyBox();
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.icon, MessageIcon::Error);
    EXPECT_FALSE(box.busy);
    // The client's own words, which end in the system's error number: no period added.
    EXPECT_TRUE(box.text.starts_with("Can't connect to server on '127.0.0.1' (")) << box.text;
    EXPECT_TRUE(box.text.ends_with(")")) << box.text;
    EXPECT_EQ(view.status, kNotRegistered);
    EXPECT_TRUE(view.buttonEnabled);
}

// Not the missing file's warning, nor a connect with empty settings to the local machine: the
// file found and the system's reason, and the window as after a failed connect.
TEST_F(WindowLogic, AConnectionFileThatCannotBeReadIsNamedWithTheSystemsReason) {
    WriteConnectionFileForTheServer();
    MakeTheConnectionFileUnreadable();
    const std::string unreadable =
        text::ConnectionFileNotRead((folder / "connection.conf").string(),
                                    std::generic_category().message(EACCES)) +
        ".";
    logic.Shown();
    EXPECT_EQ(OnlyBox(), (ShownBox{unreadable, kTitle, MessageIcon::Error, kNotRegistered, false}));
    EXPECT_EQ(view.status, kNotRegistered);
    EXPECT_TRUE(view.buttonEnabled);
    EXPECT_FALSE(logic.oConn.Connected());

    logic.ButtonPressed();
    ASSERT_EQ(view.boxes.size(), 2u);
    EXPECT_EQ(view.boxes.back().text, unreadable);
    EXPECT_TRUE(testsupport::LinkRows(server).empty());
}

TEST_F(WindowLogic, PressCreatesThenShowsTheIdentifier) {
    WriteConnectionFileForTheServer();
    logic.Shown();
    bool busyWhileRunning = true;
    logic.oConn.SetStatementObserver([&](std::string_view) { busyWhileRunning &= view.busy; });
    logic.ButtonPressed();
    EXPECT_EQ(OnlyBox().status, kNotRegistered);
    ExpectSuccessAsTheLastBox();
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_EQ(testsupport::LinkRows(server).size(), 1u);
}

// The window closes when asked, unless the on-show sequence or a press is still running: then it
// closes once that has answered, after its box, and a press asked for meanwhile does nothing.
TEST_F(WindowLogic, ACloseWhileNothingRunsIsAtOnceAndOneDuringAPressWaitsForItsAnswer) {
    WriteConnectionFileForTheServer();
    logic.Shown();
    std::vector<bool> answers;
    logic.oConn.SetStatementObserver([&](std::string_view) {
        if (answers.empty()) {
            answers.push_back(logic.CloseRequested());
            logic.ButtonPressed();
        }
    });
    view.whileABoxIsUp = [&] { answers.push_back(logic.CloseRequested()); };
    logic.ButtonPressed();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    ExpectSuccessAsTheLastBox();
    EXPECT_EQ(view.boxes.size(), 1u);
    const std::vector<std::string> lastEvents(view.events.end() - 3, view.events.end());
    EXPECT_EQ(lastEvents,
              (std::vector<std::string>{"box: " + std::string(text::kSuccessCaption),
                                        "status: " + text::CreatedStatus(8), "window closed"}));
    EXPECT_EQ(testsupport::LinkRows(server).size(), 1u);

    const std::size_t before = view.events.size();
    EXPECT_TRUE(logic.CloseRequested());
    EXPECT_EQ(view.events.size(), before) << "the front end closes the window itself";
}

TEST_F(WindowLogic, ACloseDuringTheWarningAtShowClosesOnceItIsDismissed) {
    view.whileABoxIsUp = [&] { EXPECT_FALSE(logic.CloseRequested()); };
    logic.Shown();
    EXPECT_EQ(view.events, AfterCreation({"box: " + std::string(text::kWarningCaption),
                                          "status: " + std::string(text::kNoConnectionFileStatus),
                                          "button disabled", "window closed"}));
}

TEST_F(WindowLogic, PressWhenRegisteredOnlySaysSo) {
    testsupport::ResetHostTables(server, AccreditorsOneToSeven(), {{.accreditorId = 3}});
    WriteConnectionFileForTheServer();
    logic.Shown();
    logic.ButtonPressed();
    EXPECT_EQ(OnlyBox(), (ShownBox{std::string(text::kAlreadyRegisteredMessage),
                                   std::string(text::kWarningCaption), MessageIcon::Information,
                                   text::AlreadyRegisteredStatus(3), false}));
    EXPECT_EQ(view.status, text::AlreadyRegisteredStatus(3));
    EXPECT_EQ(testsupport::AccreditorRows(server).size(), 7u);
}

TEST_F(WindowLogic, AFailingPressIsReportedWithTheServersMessage) {
    WriteConnectionFileForTheServer();
    logic.Shown();
    server.Exec("DROP TABLE credenc_tef");
    logic.ButtonPressed();
    EXPECT_EQ(OnlyBox(), (ShownBox{"Table 'velmarotex.credenc_tef' doesn't exist.", kTitle,
                                   MessageIcon::Error, kNotRegistered, false}));
    EXPECT_EQ(view.status, kNotRegistered);
    EXPECT_TRUE(view.buttonEnabled);
}

TEST_F(WindowLogic, ANameTheServerCutShortIsReportedWithItsWarningAndNotRegistered) {
    // Without a strict SQL mode the server stores what fits and only warns.
    const std::string mode = server.Scalar("SELECT @@GLOBAL.sql_mode").value_or("");
    server.Exec("SET GLOBAL sql_mode = ''");
    struct ModeRestored {
        TestServer& server;
        const std::string& mode;
        ~ModeRestored() { server.Exec("SET GLOBAL sql_mode = '" + mode + "'"); }
    } const restored{server, mode};
    server.Exec("ALTER TABLE credenc_tef MODIFY nome VARCHAR(15) NOT NULL");
    WriteConnectionFileForTheServer();
    logic.Shown();
    logic.ButtonPressed();
    EXPECT_EQ(OnlyBox(), (ShownBox{"Data truncated for column 'nome' at row 1.", kTitle,
                                   MessageIcon::Error, kNotRegistered, false}));
    EXPECT_EQ(view.status, kNotRegistered);
    EXPECT_EQ(testsupport::AccreditorRows(server).size(), 7u);
}

// Each case fails the show, mends the cause, and presses: the press reads the file again and
// reaches the server.
struct RecoveryCase {
    const char* name;
    std::function<void(WindowLogic&)> breakIt;
    std::function<void(WindowLogic&)> mendIt;
};

void PrintTo(const RecoveryCase& recovery, std::ostream* out) {
    *out << recovery.name;
}

class WindowLogicRecovers : public WindowLogic, public testing::WithParamInterface<RecoveryCase> {};

TEST_P(WindowLogicRecovers, OnTheNextPress) {
    WriteConnectionFileForTheServer();
    GetParam().breakIt(*this);
    logic.Shown();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes.front().icon, MessageIcon::Error);
    EXPECT_FALSE(view.boxes.front().text.empty());
    GetParam().mendIt(*this);
    logic.ButtonPressed();
    EXPECT_EQ(view.boxes.size(), 2u);
    ExpectSuccessAsTheLastBox();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowLogicRecovers,
    testing::Values(RecoveryCase{"ClosedPortThenTheRightFile",
                                 [](WindowLogic& t) { t.WriteConnectionFile(t.ClosedPortFile()); },
                                 [](WindowLogic& t) { t.WriteConnectionFileForTheServer(); }},
                    RecoveryCase{"ServerDownThenStarted", [](WindowLogic& t) { t.server.Stop(); },
                                 [](WindowLogic& t) { t.server.Start(); }},
                    RecoveryCase{"NotAMySqlServerThenTheRightFile",
                                 [](WindowLogic& t) {
                                     t.web = std::make_unique<testsupport::FakeServer>(
                                         "HTTP/1.1 400 Bad Request\r\n\r\n");
                                     t.WriteConnectionFile(t.FileForAddress(
                                         "127.0.0.1:" + std::to_string(t.web->Port())));
                                 },
                                 [](WindowLogic& t) { t.WriteConnectionFileForTheServer(); }},
                    RecoveryCase{"UnreadableFileThenReadable",
                                 [](WindowLogic& t) { t.MakeTheConnectionFileUnreadable(); },
                                 [](WindowLogic& t) { t.MakeTheConnectionFileReadable(); }},
                    RecoveryCase{"WrongPasswordThenTheRightFile",
                                 [](WindowLogic& t) {
                                     t.WriteConnectionFile(testsupport::ConnectionFileText(
                                         "127.0.0.1:" + std::to_string(t.server.Port()),
                                         t.server.Database(), t.server.AppUser(),
                                         "not-the-password"));
                                 },
                                 [](WindowLogic& t) { t.WriteConnectionFileForTheServer(); }}),
    [](const auto& info) { return info.param.name; });

// The whole run against each kind of server of the operators' sites: the status at show, the
// press, and a second window (a second station, or the same one started again) that finds the
// accreditor registered. Against MySQL 8 the first login is caching_sha2_password's full one and
// the second its fast one.
class WindowLogicOnTheServer : public testing::TestWithParam<testsupport::FieldServer> {};

TEST_P(WindowLogicOnTheServer, RegistersTheAccreditorOnce) {
    const testsupport::FieldServerUnderTest server(GetParam());
    testsupport::ResetHostTables(server.Backend(), AccreditorsOneToSeven());
    testsupport::TemporaryFolder folder;
    testsupport::WriteFile(folder / "connection.conf", server.ConnectionFile());

    testsupport::RecordingView first;
    TFMain firstWindow{first, {folder / "connection.conf"}, kTitle};
    firstWindow.Created();
    firstWindow.Shown();
    EXPECT_EQ(first.status, kNotRegistered);
    firstWindow.ButtonPressed();
    ASSERT_EQ(first.boxes.size(), 1u);
    EXPECT_EQ(first.boxes.front().text, text::kCreatedMessage);
    EXPECT_EQ(first.status, text::CreatedStatus(8));

    testsupport::RecordingView second;
    TFMain secondWindow{second, {folder / "connection.conf"}, kTitle};
    secondWindow.Created();
    secondWindow.Shown();
    EXPECT_EQ(second.status, text::AlreadyRegisteredStatus(8));
    EXPECT_TRUE(second.boxes.empty());
    EXPECT_EQ(testsupport::LinkRows(server.Backend()),
              (std::vector<testsupport::SqlRow>{WrittenLinkRow(8)}));

    if (const testsupport::standin::MySqlStandIn* standIn = server.StandIn()) {
        const std::vector<testsupport::standin::LoginRecord> accepted = standIn->AcceptedLogins();
        ASSERT_EQ(accepted.size(), 2u);
        if (accepted.front().method == "caching_sha2_password") {
            EXPECT_EQ(accepted.front().cachingSha2, testsupport::standin::CachingSha2Path::Full);
            EXPECT_EQ(accepted.back().cachingSha2, testsupport::standin::CachingSha2Path::Fast);
        }
        EXPECT_FALSE(standIn->SawInClear(server.Backend().AppPassword()));
    }
}

INSTANTIATE_TEST_SUITE_P(FieldServers, WindowLogicOnTheServer,
                         testing::ValuesIn(testsupport::AllFieldServers()),
                         [](const auto& info) { return testsupport::NameOf(info.param); });

TEST_F(WindowLogic, AServerStoppedAfterTheStatusFailsOnePressOnly) {
    WriteConnectionFileForTheServer();
    logic.Shown();
    server.Stop();
    logic.ButtonPressed();
    ASSERT_EQ(view.boxes.size(), 1u);
    EXPECT_EQ(view.boxes.front().icon, MessageIcon::Error);
    EXPECT_TRUE(view.boxes.front().text.starts_with("Can't connect to server on '127.0.0.1'"))
        << view.boxes.front().text;
    EXPECT_EQ(view.status, kNotRegistered);
    server.Start();
    logic.ButtonPressed();
    ExpectSuccessAsTheLastBox();
}

} // namespace
