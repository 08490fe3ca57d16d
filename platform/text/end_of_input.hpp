// What a character source of the text layer yields once its input has ended.
#pragma once

namespace text {

// End of input: returned for good once a stream has ended, in place of a
// byte (0 to 255).
inline constexpr int kEnd = -1;

// Ctrl+Z (SUB) ends the input where it is read, as DOS and Windows read
// text: in a stream, and typed on the text window's line.
inline constexpr unsigned char kCtrlZ = 26;

}  // namespace text
