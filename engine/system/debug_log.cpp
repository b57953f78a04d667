#include "system/debug_log.h"

#include <fstream>
#include <iostream>
#include <streambuf>

#include "system/output_lock.h"

namespace Corvantis {

namespace {

// Shared by both directions, so that a line begun in one direction while the
// other's line is unfinished gets no prefix: the file shows the characters in
// the order they passed.
int lastLogged = '\n';

// A stream buffer without a buffer area of its own: every character passes
// through it on its way to or from the wrapped buffer.
class Tie : public std::streambuf {
 public:
  Tie(std::streambuf* wrapped, std::streambuf* log) : wrapped_(wrapped), log_(log) {}
  std::streambuf* wrapped() const { return wrapped_; }

 protected:
  int sync() override {
    log_->pubsync();
    return wrapped_->pubsync();
  }
  int overflow(int c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return log(wrapped_->sputc(traits_type::to_char_type(c)), "<< ");
  }
  int underflow() override { return wrapped_->sgetc(); }
  int uflow() override { return log(wrapped_->sbumpc(), ">> "); }

 private:
  int log(int c, const char* prefix) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return c;
    if (lastLogged == '\n') log_->sputn(prefix, 3);
    lastLogged = log_->sputc(traits_type::to_char_type(c));
    return c;
  }

  std::streambuf* wrapped_;
  std::streambuf* log_;
};

class Log {
 public:
  ~Log() { close(); }

  bool open_file(const std::string& name) {
    file_.open(name, std::ios::out | std::ios::trunc);
    if (!file_.is_open()) return false;
    // Search threads may be printing: swap the output buffer between lines.
    lock_output(std::cout, OUTPUT_LOCK);
    in_ = new Tie(std::cin.rdbuf(), file_.rdbuf());
    out_ = new Tie(std::cout.rdbuf(), file_.rdbuf());
    lastLogged = '\n';
    std::cin.rdbuf(in_);
    std::cout.rdbuf(out_);
    lock_output(std::cout, OUTPUT_UNLOCK);
    return true;
  }

  void close() {
    if (!file_.is_open()) return;
    lock_output(std::cout, OUTPUT_LOCK);
    std::cout.flush();
    std::cout.rdbuf(out_->wrapped());
    std::cin.rdbuf(in_->wrapped());
    lock_output(std::cout, OUTPUT_UNLOCK);
    file_.close();
    delete in_;
    delete out_;
    in_ = out_ = nullptr;
  }

  bool is_open() const { return file_.is_open(); }

 private:
  std::ofstream file_;
  Tie* in_ = nullptr;
  Tie* out_ = nullptr;
};

Log& the_log() {
  static Log log;
  return log;
}

}  // namespace

bool DebugLog::start(const std::string& name) {
  Log& log = the_log();
  const bool close = name.empty() || name == "<empty>";
  if (close) {
    log.close();
    return true;
  }
  if (log.is_open()) return true;
  if (!log.open_file(name)) {
    std::cerr << "Unable to open debug log file " << name << std::endl;
    return false;
  }
  return true;
}

bool DebugLog::is_open() { return the_log().is_open(); }

}  // namespace Corvantis
