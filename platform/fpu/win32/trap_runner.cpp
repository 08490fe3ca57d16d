#include "platform/fpu/trap_runner.hpp"

#include <windows.h>

#include "platform/fpu/environment.hpp"

namespace fpu {
namespace {

// Where the body was entered, for the way out after a trap (the compiler's
// own setjmp: it saves only what the jump needs and does no unwinding).
void* g_return_point[5];
Trap g_trap = Trap::none;

// MXCSR: the flags in bits 0-5, the masks seven bits above them.
constexpr DWORD kFlagBits = 0x3F;
constexpr DWORD kMaskShift = 7;

bool is_floating_point_fault(DWORD code) {
  switch (code) {
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS: return true;
    default: return false;
  }
}

// An SSE fault is reported on x86-64 as one code for all kinds; the kind is
// in the status register at the fault: the lowest flag raised whose
// exception is unmasked, as the status register orders them.
Trap trap_of(DWORD mxcsr) {
  const DWORD pending = mxcsr & kFlagBits & ~(mxcsr >> kMaskShift);
  if (pending & kInvalid) return Trap::invalid;
  if (pending & kDivideByZero) return Trap::divide_by_zero;
  if (pending & kOverflow) return Trap::overflow;
  if (pending & kUnderflow) return Trap::underflow;
  if (pending & kInexact) return Trap::inexact;
  return Trap::other;
}

// Returning from a trap would run the faulting instruction again; the jump
// leaves the body instead. It is made from this function, which the handler
// makes the thread resume in, so that the system's exception dispatch has
// been left whole before the stack is unwound past it.
[[noreturn]] void leave_body() { __builtin_longjmp(g_return_point, 1); }

LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
  if (!is_floating_point_fault(exception->ExceptionRecord->ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  CONTEXT& context = *exception->ContextRecord;
  g_trap = trap_of(context.MxCsr);
  // Resume masked and with the flags clear, in leave_body(), as if called
  // from the faulting instruction (the stack aligned as at a call).
  context.MxCsr = (context.MxCsr | (kFlagBits << kMaskShift)) & ~kFlagBits;
  context.FltSave.MxCsr = context.MxCsr;
  context.Rsp = ((context.Rsp - 256) & ~static_cast<DWORD64>(15)) - 8;
  context.Rip = reinterpret_cast<DWORD64>(&leave_body);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

Trap run_with_traps(unsigned exceptions, void (*body)(void*), void* context) {
  void* const handler = AddVectoredExceptionHandler(1, on_exception);
  g_trap = Trap::none;
  if (__builtin_setjmp(g_return_point) == 0) {
    trap_only(exceptions);
    body(context);
  }
  trap_only(0);
  RemoveVectoredExceptionHandler(handler);
  return g_trap;
}

}  // namespace fpu
