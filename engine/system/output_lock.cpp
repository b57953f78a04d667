#include "system/output_lock.h"

#include <iostream>
#include <mutex>

namespace Corvantis {

namespace {

// Created at first use; never destroyed, so that a thread still printing
// while static objects are torn down at exit finds it valid.
std::mutex& output_mutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

}  // namespace

std::ostream& lock_output(std::ostream& os, int action) {
  if (action == OUTPUT_LOCK) {
    output_mutex().lock();
  } else if (action == OUTPUT_UNLOCK) {
    os.flush();
    output_mutex().unlock();
  }
  return os;
}

void write_line(const std::string& text) {
  std::lock_guard<std::mutex> guard(output_mutex());
  std::cout << text << '\n';
  std::cout.flush();
}

OutputGuard::OutputGuard() { output_mutex().lock(); }

OutputGuard::~OutputGuard() {
  std::cout.flush();
  output_mutex().unlock();
}

}  // namespace Corvantis
