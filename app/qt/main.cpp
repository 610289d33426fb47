#include "app/qt/QtMainWindow.h"
#include "settings/ConnectionFile.h"

#include <QApplication>

int main(int /*argc*/, char* argv[]) {
    // The program reads no command line: Qt is handed the program's name alone, so no Qt option
    // given on the command line changes the window.
    static int qtArgumentCount = 1;
    static char* qtArguments[] = {argv[0], nullptr};
    QApplication application(qtArgumentCount, qtArguments);

    // The program's own folder comes from the running executable, never from its arguments.
    const std::filesystem::path programFolder =
        QCoreApplication::applicationDirPath().toStdU16String();
    app::QtMainWindow FMain(
        settings::ConnectionFileCandidates(programFolder, settings::HostSystemConnectionFiles()),
        app::QtApplicationTitle(QCoreApplication::applicationFilePath()));
    FMain.show();
    return QApplication::exec();
}
