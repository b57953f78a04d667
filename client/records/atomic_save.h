// Writing a whole file so that a failure never costs the old one: the
// client's every save (game records, the settings, the editor's positions)
// goes through here.
#pragma once

#include <QByteArray>
#include <QString>

namespace Tovel {

// Writes bytes to a new file beside fileName and, only once every byte is
// written and flushed, renames it over fileName. Any failure (a full disk, a
// file size limit, a folder that takes no new file) leaves an existing file
// as it was and removes the partial one. A path (or the target of a link)
// that exists and is no regular file is left alone: "not a regular file".
// Gives the system's reason for a failure, empty on success.
QString WriteFileAtomically(const QString& fileName, const QByteArray& bytes);

}  // namespace Tovel
