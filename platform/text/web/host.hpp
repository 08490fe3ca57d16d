// What the module's host is: node, or a page in a browser. The answers are
// asked of the host itself, as Emscripten's emulation of POSIX does not know
// them (its isatty() says yes for every standard stream, pipes and files too).
#pragma once

namespace text::web {

// Whether the module runs under node, where the standard streams are the
// process's own descriptors.
bool runs_under_node() noexcept;

}  // namespace text::web
