// The start of a program under node whose module waits asynchronously
// (linked in as its post-js, with Asyncify and no run of main of its own):
// main is called as a page calls it, and what it returns is the exit
// status. An exit from inside main (the stop, a failed output) throws the
// status out as the program's end, which sets node's own.
const startMain = () => {
  const isProgramEnd = thrown => thrown instanceof ExitStatus;
  const ended = thrown => {
    if (!isProgramEnd(thrown)) throw thrown;
  };
  try {
    Module['ccall']('main', 'number', [], [], {async : true}).then(status => _exit(status)).catch(ended);
  } catch (thrown) {
    ended(thrown);
  }
};
if (calledRun) {
  startMain();
} else {
  addOnPostRun(startMain);
}
