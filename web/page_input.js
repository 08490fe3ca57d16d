// Standard input of a program in a page: a read waits, without blocking the
// page (Asyncify), for the bytes the page's terminal hands on through
// Module.readInput(capacity), which resolves with at most that many, none
// at the end of the input; a failed read is EIO. The page's programs read
// no other descriptor.
mergeInto(LibraryManager.library, {
  fd_read: function(fd, iov, iovcnt, pnum) {
    if (fd !== 0) return 8;  // EBADF
    var capacity = 0;
    for (var i = 0; i < iovcnt; ++i) capacity += HEAPU32[(iov + i * 8 + 4) >> 2];
    return Asyncify.handleSleep(function(wakeUp) {
      // The read ends on every outcome: a page whose input fails (a
      // rejected or throwing readInput) gets EIO, not a read that never
      // returns.
      var failed = function() { wakeUp(29); };  // EIO
      var delivered = function(bytes) {
        var done = 0;
        for (var i = 0; i < iovcnt && done < bytes.length; ++i) {
          var start = HEAPU32[(iov + i * 8) >> 2];
          var room = HEAPU32[(iov + i * 8 + 4) >> 2];
          var n = Math.min(room, bytes.length - done);
          HEAPU8.set(bytes.subarray(done, done + n), start);
          done += n;
        }
        HEAPU32[pnum >> 2] = done;
        wakeUp(0);
      };
      try {
        Promise.resolve(Module['readInput'](capacity)).then(function(bytes) {
          try {
            delivered(bytes);
          } catch (error) {
            failed();
          }
        }, failed);
      } catch (error) {
        failed();
      }
    });
  },
});
