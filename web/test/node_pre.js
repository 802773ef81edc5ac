// The tests under Node work on the host's files directly (NODERAWFS), where this
// Emscripten's fsync finds no mount to sync: fsync the host's file instead.
_fd_sync = function (fd) {
  try {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (stream.nfd !== undefined) require('fs').fsyncSync(stream.nfd);
  } catch (e) {}
  return 0;
};
