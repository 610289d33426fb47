#include "tests/app/MessageBoxRecorder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace testsupport {

MessageBoxRecorder::MessageBoxRecorder(const QLabel* statusLine) : statusLine_(statusLine) {
    connect(&timer_, &QTimer::timeout, this, &MessageBoxRecorder::CloseModalBox);
    timer_.start(5);
}

void MessageBoxRecorder::CloseModalBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
        return;
    }
    const bool onlyOk = box->buttons().size() == 1 && box->button(QMessageBox::Ok) != nullptr;
    boxes.push_back({box->icon(), box->windowTitle(), box->text(), box->parentWidget(),
                     statusLine_->text(), QApplication::overrideCursor() != nullptr, onlyOk});
    box->buttons().constFirst()->click();
}

} // namespace testsupport
