// Reading a whole file that comes from outside the client (a record, a
// position, the settings): only a regular file is opened, since opening a
// named pipe waits for a writer and a device such as /dev/zero never ends,
// and no more than a stated bound is read.
#pragma once

#include <QByteArray>
#include <QString>

namespace Tovel {

enum class FileFault { NONE, NOT_REGULAR, CANNOT_OPEN, TOO_LARGE, CANNOT_READ };

struct BoundedFile {
  FileFault Fault = FileFault::NONE;
  // NOT_REGULAR: NotRegularFileText; CANNOT_OPEN, CANNOT_READ: the system's
  // reason; empty otherwise (the caller words TOO_LARGE with its bound).
  QString Reason;
  QByteArray Bytes;  // the whole file when Fault is NONE, else empty
};

// Reads fileName (a link is followed) when it is a regular file of at most
// maxBytes bytes. Never opens anything else, and never waits for a writer;
// a file that grows while it is read is read no further than the bound.
BoundedFile ReadBoundedFile(const QString& fileName, qint64 maxBytes);

// For a file another library opens itself: true when the path exists (a
// link followed) and is no regular file.
bool IsNotRegularFile(const QString& path);

// "not a regular file" in the interface language.
QString NotRegularFileText();

}  // namespace Tovel
