#include "app/qt/QtMainWindow.h"

#include "tests/app/MessageBoxRecorder.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Listeners.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/TestServer.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using testsupport::AccreditorsOneToSeven;
using testsupport::MessageBoxRecorder;
using testsupport::TemporaryFolder;
using testsupport::TestServer;

namespace {

const QString kInitialStatus =
    QString::fromUtf8("Credenciadora não cadastrada, clique no botão abaixo");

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
            app::QtApplicationTitle(QCoreApplication::applicationFilePath()));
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
        QCOMPARE(window->windowTitle(),
                 QString::fromUtf8("Criar credenciadora REDE (ELO Benefícios)"));
        QCOMPARE(window->size(), QSize(289, 65));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(window->lblInfo->geometry(), QRect(8, 8, 273, 13));
        QCOMPARE(window->lblInfo->text(), kInitialStatus);
        QVERIFY(window->lblInfo->alignment().testFlag(Qt::AlignHCenter));
        QCOMPARE(window->btnCadastrar->geometry(), QRect(8, 33, 273, 25));
        QCOMPARE(window->btnCadastrar->text(), QString("Criar credenciadora"));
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
        QCOMPARE(box.caption, QString::fromUtf8("Atenção"));
        QCOMPARE(box.text,
                 QString::fromUtf8("Arquivo de conexão (connection.conf) não encontrado. "
                                   "Coloque este aplicativo dentro da pasta do Velmarotex."));
        QCOMPARE(box.owner, nullptr);
        QVERIFY(box.onlyOkButton);
        QCOMPARE(box.status, kInitialStatus);
        QCOMPARE(window->lblInfo->text(),
                 QString::fromUtf8("Arquivo de conexão (connection.conf) não encontrado."));
        QVERIFY(!window->btnCadastrar->isEnabled());
        QVERIFY(!window->Logic().oConn.Connected());
    }

    void showTellsTheStatus_data() {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("status");
        QTest::newRow("not registered") << false << kInitialStatus;
        QTest::newRow("registered")
            << true << QString::fromUtf8("Credenciadora já cadastrada. Id: 12");
    }

    void showTellsTheStatus() {
        QFETCH(bool, registered);
        QFETCH(QString, status);
        if (registered) {
            testsupport::ResetHostTables(server, {}, {{1, 12, "206", "N"}});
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
        QCOMPARE(window->lblInfo->text(), kInitialStatus);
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
        QCOMPARE(box.caption, QString("Sucesso"));
        QCOMPARE(box.text, QString("Credenciadora cadastrada com sucesso."));
        QCOMPARE(box.owner, window.get());
        QCOMPARE(box.status, kInitialStatus);
        QVERIFY(!box.busyCursor);
        QVERIFY(busyWhileRunning);
        QCOMPARE(window->lblInfo->text(), QString("Id da credenciadora: 8"));
        QCOMPARE(testsupport::LinkRows(server).size(), 1u);
    }

    void applicationTitleLowersEveryCharacterAfterTheFirst() {
        QCOMPARE(app::QtApplicationTitle(QString::fromUtf8("/opt/velmarotex/AÉB.exe")),
                 std::string("Aéb"));
        QCOMPARE(app::QtApplicationTitle(QString::fromUtf8("/opt/ÇÃO-ΣΩ.tar.gz")),
                 std::string("Ção-σω"));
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
