/*
 * Sets Qt's process-wide application name; main calls it before building any window.
 */
#include "application_names.h"

#include <QCoreApplication>

namespace Tovel {

void SetApplicationNames() { QCoreApplication::setApplicationName(QStringLiteral("tovel")); }

}  // namespace Tovel
