// The filters of the client's file dialogs. Texts keep the classic form
// "Description (*.a;*.b)|*.a;*.b|...", which the translations carry; the
// dialogs get them as Qt reads filters, patterns apart by blanks.
#pragma once

#include <QString>

namespace Tovel {

// "A (*.x;*.y)|*.x;*.y|B|*.z" as the filter "A (*.x *.y);;B (*.z)": each
// description keeps its words, and the patterns in its parentheses are those
// of the pair, apart by blanks. A description without patterns stays as it is.
QString FileDialogFilter(const QString& pairs);

// The open dialog of game records (PGN and GIB), the save dialog of PGN
// records and the dialogs of FEN files, in the interface language.
QString RecordLoadFilter();
QString RecordSaveFilter();
QString FenFileFilter();

}  // namespace Tovel
