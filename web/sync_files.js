// fsync in the page. Emscripten's own, built with Asyncify, suspends the
// calling code until the file's mount is stored (IndexedDB, asynchronous):
// a suspension the script's fiber cannot survive. Here it answers at once;
// the page stores the game's folder in IndexedDB right after each frame
// that changed "Cards.dat" (page.js), which is when the frame's saves are
// complete anyway.
mergeInto(LibraryManager.library, {
  fd_sync__deps: ['$SYSCALLS'],
  fd_sync: function (fd) {
    try {
      SYSCALLS.getStreamFromFD(fd);  // a bad descriptor is still an error
      return 0;
    } catch (e) {
      if (typeof FS == 'undefined' || !(e instanceof FS.ErrnoError)) throw e;
      return e.errno;
    }
  }
});
