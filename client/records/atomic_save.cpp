#include "atomic_save.h"

#include "bounded_file.h"

#include <QSaveFile>

namespace Tovel {

QString WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
  // The new file is renamed over the old one, after any link: over a pipe,
  // or over a device behind a link when the folder lets us, that would
  // replace what was never a file of ours.
  if (IsNotRegularFile(fileName)) return NotRegularFileText();
  // Unbuffered, because a buffered save file writes its last bytes only in
  // commit, and commit takes a short write there (a full disk, a file size
  // limit) for success: the old file would be replaced by a cut or empty
  // one. Written directly, every short write shows at once. Never written
  // in place either: a folder that takes no temporary file fails the save.
  QSaveFile file(fileName);
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString();
  for (qsizetype done = 0; done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) {
      QString reason = file.errorString();
      file.cancelWriting();
      return reason.isEmpty() ? QStringLiteral("write error") : reason;
    }
    done += n;
  }
  if (!file.commit()) {
    const QString reason = file.errorString();
    return reason.isEmpty() ? QStringLiteral("the file could not be completed") : reason;
  }
  return QString();
}

}  // namespace Tovel
