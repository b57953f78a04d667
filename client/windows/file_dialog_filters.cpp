#include "file_dialog_filters.h"

#include <QCoreApplication>
#include <QStringList>

namespace Tovel {

namespace {

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

}  // namespace

QString FileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
    if (description.isEmpty()) continue;
    if (!patterns.isEmpty()) {
      // A dialog takes the patterns from the parentheses that end a filter
      // and splits them at blanks only: "(*.pgn;*.gib)" would be one pattern
      // that no file name matches.
      const qsizetype open = description.lastIndexOf(u'(');
      if (open >= 0 && description.endsWith(u')')) description = description.left(open).trimmed();
      QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
      for (QString& p : list) p = p.trimmed();
      list.removeAll(QString());
      description += QStringLiteral(" (") + list.join(u' ') + u')';
    }
    out.append(description);
  }
  return out.join(QStringLiteral(";;"));
}

QString RecordLoadFilter() {
  return FileDialogFilter(Tr("ucommon", "All Janggi files (*.pgn;*.gib)|*.pgn;*.gib|Tovel PGN files (*.pgn)|*.pgn|"
                                        "Vebra GIB files (*.gib)|*.gib|All files (*.*)|*.*"));
}

QString RecordSaveFilter() {
  return FileDialogFilter(Tr("ucommon", "Janggi PGN files (*.pgn)|*.pgn|All files (*.*)|*.*"));
}

QString FenFileFilter() { return FileDialogFilter(Tr("ucommon", "Janggi FEN files (*.fen)|*.fen")); }

}  // namespace Tovel
