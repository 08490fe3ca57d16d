#include "fpu/environment.hpp"

#include <csetjmp>


namespace fpu {
namespace {

// Where a trap goes back into run_with_traps(). The jump leaves only frames
// of the body's own code, which has nothing to clean up on the way out.
// Windows' longjmp unwinds through the system's exception dispatch instead,
// running handlers it finds on the way, so there the compiler's own jump is
// taken, which saves only what the jump needs and unwinds nothing.
#if defined(_WIN32)
using ReturnPoint = void* [5];
#define OILWEIGHT_SET_RETURN_POINT(point) __builtin_setjmp(point)
[[noreturn]] void jump_back(ReturnPoint& point) { __builtin_longjmp(point, 1); }
#else
using ReturnPoint = std::jmp_buf;
#define OILWEIGHT_SET_RETURN_POINT(point) setjmp(point)
[[noreturn]] void jump_back(ReturnPoint& point) { std::longjmp(point, 1); }
#endif

struct Environment {
  unsigned raised = 0;
  unsigned trapping = 0;
  ReturnPoint* return_point = nullptr;
  Trap trap = Trap::none;
};

Environment g_environment;

// The lowest-indexed of the exceptions.
Trap trap_of(unsigned exceptions) {
  if (exceptions & kInvalid) return Trap::invalid;
  if (exceptions & kDivideByZero) return Trap::divide_by_zero;
  return Trap::overflow;
}

}  // namespace

void raise(unsigned exceptions) {
  g_environment.raised |= exceptions;
  const unsigned trapped = exceptions & g_environment.trapping;
  if (trapped == 0) return;
  g_environment.trap = trap_of(trapped);
  jump_back(*g_environment.return_point);
}

unsigned raised() { return g_environment.raised; }

void clear_raised() { g_environment.raised = 0; }

Trap run_with_traps(unsigned exceptions, void (*body)(void*), void* context) {
  const Environment found = g_environment;
  ReturnPoint return_point;
  g_environment = {0, exceptions & kAllExceptions, &return_point, Trap::none};
  if (OILWEIGHT_SET_RETURN_POINT(return_point) == 0) body(context);
  const Trap trap = g_environment.trap;
  g_environment = found;
  return trap;
}

}  // namespace fpu
