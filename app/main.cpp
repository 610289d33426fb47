#include "app/UMain.h"
#include "settings/ConnectionFile.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);

    // The program's own folder comes from the running executable, never from its arguments.
    const std::filesystem::path programFolder =
        QCoreApplication::applicationDirPath().toStdU16String();
    TFMain FMain(
        settings::ConnectionFileCandidates(programFolder, settings::HostSystemConnectionFiles()));
    FMain.show();
    return QApplication::exec();
}
