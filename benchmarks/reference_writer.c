/* The least a program can do for quinlar's sample session on pipes: write
   the bytes quinlar wrote for it, captured when the build ran quinlar. */
#include <errno.h>
#include <unistd.h>

#include "quinlar_output.h"

int main(void) {
  const unsigned char* next = quinlar_output;
  size_t left = sizeof quinlar_output;
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, next, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    next += n;
    left -= (size_t)n;
  }
  return 0;
}
