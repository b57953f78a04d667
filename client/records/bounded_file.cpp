#include "bounded_file.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Tovel {

namespace {

BoundedFile Fault(FileFault fault, const QString& reason = QString()) { return BoundedFile{fault, reason, {}}; }

}  // namespace

QString NotRegularFileText() { return QCoreApplication::translate("umain", "not a regular file"); }

bool IsNotRegularFile(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

BoundedFile ReadBoundedFile(const QString& fileName, qint64 maxBytes) {
  // Looked at before it is opened, so that no device is ever opened; and
  // looked at again once open, since the name may have been given to a pipe
  // in between. The open does not wait, for a pipe as for anything else.
  if (IsNotRegularFile(fileName)) return Fault(FileFault::NOT_REGULAR, NotRegularFileText());
  const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fault(FileFault::CANNOT_OPEN, qt_error_string(errno));
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return Fault(FileFault::CANNOT_OPEN, file.errorString());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Fault(FileFault::CANNOT_OPEN, qt_error_string(errno));
  if (!S_ISREG(info.st_mode)) return Fault(FileFault::NOT_REGULAR, NotRegularFileText());
  // A file that says it is too large is refused unread.
  if (info.st_size > maxBytes) return Fault(FileFault::TOO_LARGE);
  BoundedFile read;
  read.Bytes = file.read(maxBytes + 1);
  if (file.error() != QFileDevice::NoError) return Fault(FileFault::CANNOT_READ, file.errorString());
  if (read.Bytes.size() > maxBytes) return Fault(FileFault::TOO_LARGE);
  return read;
}

}  // namespace Tovel
