#include "app/WindowSetup.h"
#include "app/qt/QtMainWindow.h"

#include <QApplication>

int main(int /*argc*/, char* argv[]) {
    // The program reads no command line: Qt is handed the program's name alone, so no Qt option
    // given on the command line changes the window.
    static int qtArgumentCount = 1;
    static char* qtArguments[] = {argv[0], nullptr};
    QApplication application(qtArgumentCount, qtArguments);

    // The program's own file comes from the running executable, never from its arguments.
    app::WindowSetup setup = app::ProgramWindowSetup(
        QCoreApplication::applicationFilePath().toStdU16String(), app::QtLowerCase);
    app::QtMainWindow FMain(std::move(setup.connectionFileCandidates),
                            std::move(setup.applicationTitle));
    FMain.show();
    return QApplication::exec();
}
