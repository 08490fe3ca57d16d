// Starting a program's module on its page, the line saying how it ended,
// and the offer to run it again (a new module, as a new process).
'use strict';

// A program ends by throwing its exit status out of the module, which is
// how it ends, not a fault of the page's.
function isProgramEnd(thrown) {
  return thrown && thrown.name === 'ExitStatus';
}
window.addEventListener('error', event => {
  if (isProgramEnd(event.error)) event.preventDefault();
});
window.addEventListener('unhandledrejection', event => {
  if (isProgramEnd(event.reason)) event.preventDefault();
});

// moduleSettings(ended) makes the module's settings for one run; ended(code)
// ends the run from the page's side. beforeEnd, if given, runs as the
// program ends, before the line that says so. focusAgain says whether the
// offer to run again then takes the focus: not on a page whose program
// ends at a typed key, where a key typed after it would run it again and
// wipe the results.
function runProgram(name, createModule, moduleSettings, {beforeEnd = null, focusAgain = true} = {}) {
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  let ended = false;

  function showEnd(code) {
    if (ended) return;
    ended = true;
    status.textContent = `${name} ended with exit status ${code}.`;
    status.dataset.exitStatus = String(code);
    status.hidden = false;
    again.hidden = false;
    if (focusAgain) again.focus();
  }

  function start() {
    ended = false;
    status.hidden = true;
    again.hidden = true;
    delete status.dataset.exitStatus;
    const settings = moduleSettings(showEnd);
    // Every exit of the program comes here, also one from within a wait,
    // where Emscripten calls no onExit: the page still has work to do.
    settings.quit = (code, thrown) => {
      if (beforeEnd) beforeEnd();
      showEnd(code);
      throw thrown;
    };
    createModule(settings)
      .then(module => module.ccall('main', 'number', ['number', 'number'], [0, 0], {async: true})
                          .then(status => module._exit(status)))
      .catch(thrown => {
      if (!isProgramEnd(thrown)) showEnd(`unknown (${thrown})`);
    });
  }

  again.addEventListener('click', start);
  start();
}
