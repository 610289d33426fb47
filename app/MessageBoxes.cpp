#include "app/MessageBoxes.h"

#include "app/ErrorReport.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace app {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        break;
    }
    return QMessageBox::Critical;
}

} // namespace

void ShowMessage(const QString& text, const QString& caption, MessageIcon icon) {
    QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    // Server messages quote outside text; it must never be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ReportError(const std::exception_ptr& error) {
    const std::optional<std::string> text = ErrorReportText(error);
    if (!text) {
        return;
    }
    const QString fileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString caption = QString::fromStdString(ApplicationTitle(fileName.toStdString()));
    ShowMessage(QString::fromStdString(*text), caption, MessageIcon::Error);
}

} // namespace app
