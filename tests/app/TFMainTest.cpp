#include "app/qt/QtMainWindow.h"

#include "app/WindowSetup.h"
#include "tests/app/MessageBoxRecorder.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Listeners.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/TestServer.h"
#include "text/OperatorTexts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using testsupport::AccreditorsOneToSeven;
using testsupport::MessageBoxRecorder;
using testsupport::TemporaryFolder;
using testsupport::TestServer;

namespace {

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

const QString kNotRegistered = Text(text::kNotRegisteredStatus);

// The title of the program at `executable` (given as Qt gives it), as its main makes it.
std::string TitleOf(const QString& executable) {
    return app::ProgramWindowSetup(executable.toStdU16String(), app::QtLowerCase).applicationTitle;
}

} // namespace

class TFMainTest : public QObject {
    Q_OBJECT

private:
    TestServer& server = TestServer::Shared();
    std::unique_ptr<TemporaryFolder> folder;
    std::unique_ptr<app::QtMainWindow> window;
    std::unique_ptr<MessageBoxRecorder> recorder;

    // A window whose program folder is the test's temporary folder.
    void MakeWindow() {
        window = std::make_unique<app::QtMainWindow>(
            std::vector<std::filesystem::path>{*folder / "connection.conf"},
            TitleOf(QCoreApplication::applicationFilePath()));
        recorder = std::make_unique<MessageBoxRecorder>(window->lblInfo);
    }
    void WriteConnectionFile(const std::string& text) {
        testsupport::WriteFile(*folder / "connection.conf", text);
    }
    std::string ClosedPortFile() {
        return testsupport::ConnectionFileText(
            "127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort()), server.Database(),
            server.AppUser(), server.AppPassword());
    }
    // As an operator does: the window is active when its button is clicked.
    void Press() {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::mouseClick(window->btnCadastrar, Qt::LeftButton);
    }

private slots:
    void init() {
        server.Start();
        folder = std::make_unique<TemporaryFolder>();
        testsupport::ResetHostTables(server, AccreditorsOneToSeven());
    }

    void cleanup() {
        for (const auto& box :
             recorder ? recorder->boxes : std::vector<testsupport::RecordedBox>{}) {
            QVERIFY2(!box.text.contains(QString::fromStdString(server.AppPassword())),
                     "a box showed the password");
        }
        recorder.reset();
        window.reset();
        folder.reset();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            QVERIFY2(!widget->isVisible(), "a window was left open");
        }
    }

    void layoutAndTexts() {
        MakeWindow();
        QCOMPARE(window->windowTitle(), Text(text::kWindowCaption));
        QCOMPARE(window->size(), QSize(289, 65));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->lblInfo->geometry(), QRect(8, 8, 273, 13));
        QCOMPARE(window->lblInfo->text(), kNotRegistered);
        QVERIFY(window->lblInfo->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(window->btnCadastrar->geometry(), QRect(8, 33, 273, 25));
        QCOMPARE(window->btnCadastrar->text(), Text(text::kButtonCaption));
        QVERIFY(window->btnCadastrar->isEnabled());
        QCOMPARE(window->font().pointSize(), 8);
        QCOMPARE(window->font().families().constFirst(), QString("Tahoma"));
    }

    void noConnectionFileWarnsThenDisablesTheButton() {
        MakeWindow();
        window->show();
        QCOMPARE(recorder->boxes.size(), 1u);
        const auto& box = recorder->boxes.front();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.caption, Text(text::kWarningCaption));
        QCOMPARE(box.text, Text(text::kNoConnectionFileMessage));
        QCOMPARE(box.owner, nullptr);
        QVERIFY(box.onlyOkButton);
        QCOMPARE(box.status, kNotRegistered);
        QCOMPARE(window->lblInfo->text(), Text(text::kNoConnectionFileStatus));
        QVERIFY(!window->btnCadastrar->isEnabled());
        QVERIFY(!window->Logic().oConn.Connected());
    }

    void showTellsTheStatus_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("status");
        QTest::newRow("not registered") << false << kNotRegistered;
        QTest::newRow("registered") << true << Text(text::AlreadyRegisteredStatus(12));
    }

    void showTellsTheStatus() {
        QFETCH(bool, registered);
        QFETCH(QString, status);
        if (registered) {
            testsupport::ResetHostTables(server, {}, {{.accreditorId = 12}});
        }
        WriteConnectionFile(testsupport::ConnectionFileFor(server));
        MakeWindow();
        window->lblInfo->setText("placeholder");
        window->show();
        QVERIFY(recorder->boxes.empty());
        QCOMPARE(window->focusWidget(), window->btnCadastrar);
        QCOMPARE(window->lblInfo->text(), status);
        QVERIFY(window->btnCadastrar->isEnabled());
        QVERIFY(window->Logic().oConn.Connected());
    }

    void unreachableServerReportsTheClientsError() {
        WriteConnectionFile(ClosedPortFile());
        MakeWindow();
        window->show();
        QCOMPARE(recorder->boxes.size(), 1u);
        const auto& box = recorder->boxes.front();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.caption, QString("app_tests"));
        // The client's own words, which end in the system's error number: no period added.
        QVERIFY2(box.text.startsWith("Can't connect to server on '127.0.0.1' ("),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(")"), qPrintable(box.text));
        QCOMPARE(box.owner, nullptr);
        QVERIFY(!box.busyCursor);
        QCOMPARE(window->lblInfo->text(), kNotRegistered);
        QVERIFY(window->btnCadastrar->isEnabled());
        QVERIFY(window->isVisible());
    }

    void pressCreatesThenShowsTheIdentifier() {
        WriteConnectionFile(testsupport::ConnectionFileFor(server));
        MakeWindow();
        window->show();
        bool busyWhileRunning = true;
        window->Logic().oConn.SetStatementObserver([&](std::string_view) {
            busyWhileRunning &= QApplication::overrideCursor() != nullptr;
        });
        Press();
        QCOMPARE(recorder->boxes.size(), 1u);
        const auto& box = recorder->boxes.front();
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.caption, Text(text::kSuccessCaption));
        QCOMPARE(box.text, Text(text::kCreatedMessage));
        QCOMPARE(box.owner, window.get());
        QCOMPARE(box.status, kNotRegistered);
        QVERIFY(!box.busyCursor);
        QVERIFY(busyWhileRunning);
        QCOMPARE(window->lblInfo->text(), Text(text::CreatedStatus(8)));
        QCOMPARE(window->focusWidget(), window->btnCadastrar);
        QCOMPARE(testsupport::LinkRows(server).size(), 1u);
    }

    void aKeyOnTheFocusedButtonPressesIt_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void aKeyOnTheFocusedButtonPressesIt() {
        QFETCH(int, key);
        WriteConnectionFile(testsupport::ConnectionFileFor(server));
        MakeWindow();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(window->focusWidget(), window->btnCadastrar);
        QTest::keyClick(window->btnCadastrar, static_cast<Qt::Key>(key));
        QCOMPARE(recorder->boxes.size(), 1u);
        QCOMPARE(recorder->boxes.front().text, Text(text::kCreatedMessage));
        QCOMPARE(testsupport::LinkRows(server).size(), 1u);
    }

    void aKeyOnTheDisabledButtonPressesNothing() {
        MakeWindow();
        window->show();
        QCOMPARE(recorder->boxes.size(), 1u);
        QVERIFY(!window->btnCadastrar->isEnabled());
        WriteConnectionFile(testsupport::ConnectionFileFor(server));
        QTest::keyClick(window.get(), Qt::Key_Return);
        QTest::keyClick(window.get(), Qt::Key_Space);
        QCOMPARE(recorder->boxes.size(), 1u);
        QVERIFY(testsupport::LinkRows(server).empty());
    }

    void applicationTitleLowersEveryCharacterAfterTheFirst() {
        QCOMPARE(TitleOf(QString::fromUtf8("/opt/velmarotex/AÉB.exe")), std::string("Aéb"));
        QCOMPARE(TitleOf(QString::fromUtf8("/opt/ÇÃO-ΣΩ.tar.gz")), std::string("Ção-σω"));
    }
};

int main(int argc, char* argv[]) {
    // Qt's runtime folder must be the user's alone; without one Qt makes one in /tmp and leaves
    // it there.
    const TemporaryFolder runtime;
    std::filesystem::permissions(runtime.Path(), std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Path().string()));
    QApplication application(argc, argv);
    TFMainTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "TFMainTest.moc"
