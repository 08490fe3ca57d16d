// Preloaded into a program (LD_PRELOAD), this library sees every heap
// allocation the program makes and tells which of them come from the
// program's own code. The project links its code statically and its
// libraries (libc, libstdc++, ncurses) dynamically, so an allocation is the
// program's own when:
// - its caller, the return address of the allocation function, lies in the
//   text of the main executable (the project's code, and the libstdc++
//   templates it instantiates); or
// - its caller lies in libstdc++, and following the stack out of the C and
//   C++ runtime the first frame beyond it is in the program: libstdc++ does
//   the work of std::string and friends, instantiated there once for all
//   programs, but using them was the program's choice.
// An allocation that ncurses (or any other library) makes is that
// library's, and so is one libc makes on the program's behalf (setlocale
// loading a locale, say); the latter are counted apart, for information.
//
// At exit the report goes to the file that ALLOCATION_REPORT names; without
// it, nothing is written. It holds the counts and the first few addresses
// as file+offset; they are return addresses, so `addr2line -f -C -i -e FILE`
// of the offset less one names the line of the call.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <unwind.h>

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

// glibc's own allocator, under the names it keeps for replacements to call.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void __libc_free(void* block) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
}

namespace {

// --- where code lies ---------------------------------------------------------

struct Range {
  std::uintptr_t begin = 0, end = 0;
};

class Ranges {
 public:
  void add(std::uintptr_t begin, std::uintptr_t end) {
    if (count_ < kCapacity) ranges_[count_++] = {begin, end};
  }
  bool contain(std::uintptr_t address) const {
    for (int i = 0; i < count_; ++i) {
      if (address >= ranges_[i].begin && address < ranges_[i].end) return true;
    }
    return false;
  }

 private:
  static constexpr int kCapacity = 32;
  Range ranges_[kCapacity];
  int count_ = 0;
};

// Filled once, before the program's own initialisation runs; read-only after.
Ranges g_program_text;
Ranges g_cxx_runtime_text;  // libstdc++
Ranges g_c_runtime_text;    // libc, libm, libgcc_s, the dynamic loader, and this library
bool g_ready = false;

bool has_name(const char* path, const char* prefix) {
  const char* slash = std::strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

bool is_c_runtime_library(const char* path) {
  for (const char* prefix : {"libc.so", "libm.so", "libgcc_s.so", "ld-linux"}) {
    if (has_name(path, prefix)) return true;
  }
  return false;
}

void add_text_segments(const dl_phdr_info& object, Ranges& into) {
  for (int i = 0; i < object.dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object.dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    const std::uintptr_t begin = object.dlpi_addr + segment.p_vaddr;
    into.add(begin, begin + segment.p_memsz);
  }
}

bool is_this_library(const dl_phdr_info& object) {
  Dl_info self{};
  return dladdr(reinterpret_cast<void*>(&add_text_segments), &self) != 0 &&
         reinterpret_cast<std::uintptr_t>(self.dli_fbase) == object.dlpi_addr;
}

// The main program comes first, with an empty name.
int note_object(dl_phdr_info* object, std::size_t, void* index) {
  int& i = *static_cast<int*>(index);
  if (i++ == 0) {
    add_text_segments(*object, g_program_text);
  } else if (has_name(object->dlpi_name, "libstdc++.so")) {
    add_text_segments(*object, g_cxx_runtime_text);
  } else if (is_c_runtime_library(object->dlpi_name) || is_this_library(*object)) {
    add_text_segments(*object, g_c_runtime_text);
  }
  return 0;
}

// --- what was seen -------------------------------------------------------------

enum class Function { malloc, calloc, realloc, aligned, operator_new };
constexpr const char* kFunctionNames[] = {"malloc", "calloc", "realloc", "an aligned allocation", "operator new"};

struct Sighting {
  Function function;
  std::uintptr_t caller;
  std::uintptr_t on_behalf_of;  // the program's frame, for the runtime's allocations
};

constexpr int kKept = 8;

struct Tally {
  unsigned long calls = 0;
  unsigned long before_start = 0;
  unsigned long direct = 0;       // called from the program's text
  unsigned long through_cxx = 0;  // made by libstdc++ for the program
  unsigned long through_c = 0;    // made by libc for the program
  Sighting own_seen[kKept];       // direct ones and libstdc++'s, in order
  Sighting c_runtime_seen[kKept];
  unsigned long own() const { return direct + through_cxx; }
};

Tally g_tally;
char g_report_path[4096];

// Set while this library itself runs code that may allocate: the stack walk
// and the report. What those allocate is not the program's.
__attribute__((tls_model("initial-exec"))) thread_local bool t_busy = false;

struct Walk {
  std::uintptr_t found = 0;
  int frames = 0;
};

constexpr int kMaxFrames = 24;

_Unwind_Reason_Code look_at_frame(_Unwind_Context* context, void* argument) {
  Walk& walk = *static_cast<Walk*>(argument);
  const std::uintptr_t ip = _Unwind_GetIP(context);
  if (ip == 0 || ++walk.frames > kMaxFrames) return _URC_END_OF_STACK;
  if (g_c_runtime_text.contain(ip - 1) || g_cxx_runtime_text.contain(ip - 1)) {
    return _URC_NO_REASON;  // still inside the runtime (or here)
  }
  if (g_program_text.contain(ip - 1)) walk.found = ip;
  return _URC_END_OF_STACK;  // the first frame beyond the runtime decides
}

std::uintptr_t program_frame_beyond_runtime() {
  Walk walk;
  _Unwind_Backtrace(look_at_frame, &walk);
  return walk.found;
}

void keep(Sighting (&kept)[kKept], unsigned long count, const Sighting& s) {
  if (count <= kKept) kept[count - 1] = s;
}

// The caller is the return address; one byte back is inside the call.
void note(Function function, void* return_address) {
  if (t_busy) return;
  ++g_tally.calls;
  if (!g_ready) {
    ++g_tally.before_start;
    return;
  }
  const auto caller = reinterpret_cast<std::uintptr_t>(return_address);
  if (g_program_text.contain(caller - 1)) {
    ++g_tally.direct;
    keep(g_tally.own_seen, g_tally.own(), {function, caller, 0});
    return;
  }
  const bool by_cxx = g_cxx_runtime_text.contain(caller - 1);
  if (!by_cxx && !g_c_runtime_text.contain(caller - 1)) return;  // another library's own
  t_busy = true;
  const std::uintptr_t frame = program_frame_beyond_runtime();
  t_busy = false;
  if (frame == 0) return;  // the runtime's own, or another library's through it
  if (by_cxx) {
    ++g_tally.through_cxx;
    keep(g_tally.own_seen, g_tally.own(), {function, caller, frame});
  } else {
    keep(g_tally.c_runtime_seen, ++g_tally.through_c, {function, caller, frame});
  }
}

// --- the report ------------------------------------------------------------------

class ReportText {
 public:
  __attribute__((format(printf, 2, 3))) void add(const char* format, ...) {
    if (used_ >= sizeof text_) return;
    std::va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(text_ + used_, sizeof text_ - used_, format, arguments);
    va_end(arguments);
    if (n > 0) used_ += static_cast<std::size_t>(n);
    if (used_ > sizeof text_) used_ = sizeof text_;
  }
  // file+offset, and the symbol when the file exports one.
  void add_address(std::uintptr_t address) {
    Dl_info where{};
    if (dladdr(reinterpret_cast<void*>(address), &where) == 0 || where.dli_fname == nullptr) {
      add("%#lx", static_cast<unsigned long>(address));
      return;
    }
    add("%s+%#lx", where.dli_fname,
        static_cast<unsigned long>(address - reinterpret_cast<std::uintptr_t>(where.dli_fbase)));
    if (where.dli_sname != nullptr) add(" (%s)", where.dli_sname);
  }
  void write_to(const char* path) const {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < used_;) {
      const ssize_t n = ::write(fd, text_ + done, used_ - done);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }

 private:
  char text_[8192];
  std::size_t used_ = 0;
};

void add_sightings(ReportText& report, const char* heading, const Sighting (&kept)[kKept], unsigned long count) {
  for (unsigned long i = 0; i < count && i < kKept; ++i) {
    const Sighting& s = kept[i];
    report.add("%s %lu: %s called from ", heading, i + 1, kFunctionNames[static_cast<int>(s.function)]);
    report.add_address(s.caller);
    if (s.on_behalf_of != 0) {
      report.add(", on behalf of ");
      report.add_address(s.on_behalf_of);
    }
    report.add("\n");
  }
}

void write_report() {
  ReportText report;
  report.add("allocation calls: %lu\n", g_tally.calls);
  report.add("before start-up: %lu\n", g_tally.before_start);
  report.add("from the program's own code: %lu\n", g_tally.own());
  report.add("  called from its text: %lu\n", g_tally.direct);
  report.add("  made by libstdc++ for it: %lu\n", g_tally.through_cxx);
  report.add("made by libc for it (not its own): %lu\n", g_tally.through_c);
  add_sightings(report, "own", g_tally.own_seen, g_tally.own());
  add_sightings(report, "libc", g_tally.c_runtime_seen, g_tally.through_c);
  report.write_to(g_report_path);
}

__attribute__((constructor)) void start() {
  const char* path = std::getenv("ALLOCATION_REPORT");
  if (path != nullptr) std::snprintf(g_report_path, sizeof g_report_path, "%s", path);
  int index = 0;
  dl_iterate_phdr(note_object, &index);
  g_ready = true;
}

__attribute__((destructor)) void finish() {
  if (g_report_path[0] == '\0') return;
  t_busy = true;
  write_report();
  t_busy = false;
}

// --- operator new ------------------------------------------------------------------

void* allocate(std::size_t size, std::size_t alignment) {
  if (size == 0) size = 1;
  for (;;) {
    void* block = alignment <= alignof(std::max_align_t) ? __libc_malloc(size) : __libc_memalign(alignment, size);
    if (block != nullptr) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) return nullptr;
    handler();
  }
}

void* allocate_or_throw(std::size_t size, std::size_t alignment) {
  void* block = allocate(size, alignment);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void* allocate_or_null(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

constexpr auto kDefault = alignof(std::max_align_t);
std::size_t value(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

#define CALLER __builtin_return_address(0)

// --- the C allocation functions ------------------------------------------------------

extern "C" {

void* malloc(std::size_t size) noexcept {
  note(Function::malloc, CALLER);
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  note(Function::calloc, CALLER);
  return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  note(Function::realloc, CALLER);
  return __libc_realloc(block, size);
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
  note(Function::realloc, CALLER);
  std::size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_realloc(block, total);
}

void free(void* block) noexcept { __libc_free(block); }

void* memalign(std::size_t alignment, std::size_t size) noexcept {
  note(Function::aligned, CALLER);
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  note(Function::aligned, CALLER);
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
  note(Function::aligned, CALLER);
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *block = p;
  return 0;
}

void* valloc(std::size_t size) noexcept {
  note(Function::aligned, CALLER);
  return __libc_memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(std::size_t size) noexcept {
  note(Function::aligned, CALLER);
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return __libc_memalign(page, (size + page - 1) / page * page);
}

}  // extern "C"

// --- operator new, every form ----------------------------------------------------------
// operator delete stays libstdc++'s: it hands the block to free(), above.

void* operator new(std::size_t size) {
  note(Function::operator_new, CALLER);
  return allocate_or_throw(size, kDefault);
}

void* operator new[](std::size_t size) {
  note(Function::operator_new, CALLER);
  return allocate_or_throw(size, kDefault);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note(Function::operator_new, CALLER);
  return allocate_or_null(size, kDefault);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  note(Function::operator_new, CALLER);
  return allocate_or_null(size, kDefault);
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  note(Function::operator_new, CALLER);
  return allocate_or_throw(size, value(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
  note(Function::operator_new, CALLER);
  return allocate_or_throw(size, value(alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  note(Function::operator_new, CALLER);
  return allocate_or_null(size, value(alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  note(Function::operator_new, CALLER);
  return allocate_or_null(size, value(alignment));
}
