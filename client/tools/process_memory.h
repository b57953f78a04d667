// This process's memory, for the measurement programs.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <sys/resource.h>

namespace Tovel {

// The peak resident memory of this process in MiB.
inline double PeakMemoryMiB() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss / 1024.0;
}

// The resident memory of this process now, in MiB (0 when unknown).
inline double ResidentMemoryMiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  return 0;
}

}  // namespace Tovel
