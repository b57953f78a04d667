/*
 * Both functions run one helper, which builds a modal box, waits for it to close and returns the
 * button that ended it.
 */
#include "message_boxes.h"

namespace Tovel {

namespace {

int ExecPlainBox(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, title, text, buttons, parent);
  // QMessageBox starts with Qt::AutoText, which would render text that merely looks like HTML.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(defaultButton);
  return box.exec();
}

}  // namespace

void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
  ExecPlainBox(parent, icon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool AskPlainQuestion(QWidget* parent, const QString& title, const QString& question) {
  // Closing the box or pressing Escape counts as No.
  return ExecPlainBox(parent, QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No,
                      QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace Tovel
