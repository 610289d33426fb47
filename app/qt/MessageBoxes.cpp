#include "app/qt/MessageBoxes.h"

#include <QApplication>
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

} // namespace app
