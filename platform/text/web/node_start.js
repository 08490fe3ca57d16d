// What a program does under node before its module runs (linked in as the
// module's pre-js).

// SIGUSR1 ends the program, as its default action ends a native one: node
// would otherwise open its inspector on it, for anyone on the machine to
// run code inside the process. A handle on the signal takes node's own
// handler off it, and closing that handle leaves the default action.
(() => {
  const none = () => {};
  process.on('SIGUSR1', none);
  process.off('SIGUSR1', none);
})();

// A module that cannot be loaded (its .wasm file missing or cut short) is
// said in one line, with the program's name and status 1, not as node's
// report of an exception in the script, which shows the script's one line.
// The module is loaded here as Emscripten would load it (synchronously,
// from the file it names in wasmBinaryFile), but for what a failure says.
Module['instantiateWasm'] = (imports, receiveInstance) => {
  const file = wasmBinaryFile;
  let module;
  let instance;
  try {
    module = new WebAssembly.Module(require('fs').readFileSync(file));
    instance = new WebAssembly.Instance(module, imports);
  } catch (failure) {
    const name = require('path').basename(process.argv[1] || 'program', '.js');
    try {
      require('fs').writeSync(2, `${name}: cannot load ${file}: ${failure.message}\r\n`);
    } catch (unwritten) {
      // no standard error to say it on: the status says it
    }
    process.exit(1);
  }
  receiveInstance(instance, module);
  return instance.exports;
};
