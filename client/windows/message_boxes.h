// The client's message and question boxes. Their texts often quote what came
// from outside (a file name, a tag of a record, an engine line), so a box
// always shows its text exactly as given, never read as markup.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace Tovel {

// Shows text in a modal box with one OK button.
void ShowPlainMessage(QWidget* parent, const QString& title, const QString& text,
                      QMessageBox::Icon icon = QMessageBox::Information);
// Asks a Yes/No question, No being the default; true only for Yes.
bool AskPlainQuestion(QWidget* parent, const QString& title, const QString& question);

}  // namespace Tovel
