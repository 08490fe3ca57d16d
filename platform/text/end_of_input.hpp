// What a character source of the text layer yields once its input has ended.
#pragma once

namespace text {

// End of input: returned for good once a stream has ended, in place of a
// byte (0 to 255).
inline constexpr int kEnd = -1;

}  // namespace text
