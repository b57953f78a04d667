// The tests' stand-in for the JACK client library's client start.
//
// The sound library tries every audio system it was built with when it
// starts, JACK among them, and the JACK library's attempt makes its metadata
// folder in /dev/shm (jack_db-<user id>) even when no JACK server runs: a
// file outside the tests' run folder, shared by every program of the user.
// The tests play through ALSA only. This definition answers the attempt as
// the library does on a machine without a server (no client, "server
// failed"), so the JACK library is never entered. It is linked into the
// window test programs (a program's own symbols come before its libraries'
// when their references are resolved) and built as a library of its own,
// which the tests preload into the client programs they start.

extern "C" {

// The JACK status bits of a failed start: JackFailure | JackServerFailed.
constexpr int NO_JACK_SERVER_STATUS = 0x01 | 0x10;

__attribute__((visibility("default"))) void* jack_client_open(const char* /*name*/, int /*options*/, int* status,
                                                               ...) {
  if (status) *status = NO_JACK_SERVER_STATUS;
  return nullptr;
}

}  // extern "C"
