// The shared libraries each program asks the loader for (its NEEDED
// entries), read from the built files. Loading the C++ runtime or libm would
// take longer than a whole piped run of quinlar, and one std::string or
// iostream in the programs' code would bring the runtime back silently.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A build for another target names its own programs, and a test binary of
// that target for the reader's check.
#ifndef CXX_PROGRAM_PATH
#define CXX_PROGRAM_PATH "/proc/self/exe"
#endif
#ifndef TAMREL_DRAWS_WINDOW
#define TAMREL_DRAWS_WINDOW 1
#endif

namespace {

std::vector<char> read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The ELF file's own layout: 32 or 64 bits, and its byte order, which is the
// target's: the files of other Linux targets (32-bit ARM, big-endian s390x)
// are read here too.
struct Layout {
  bool wide;
  bool swapped;  // the other byte order than this machine's
};

template <class T>
T read_at(const std::vector<char>& bytes, std::size_t offset, const Layout& layout) {
  T value{};
  if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  if (layout.swapped) {
    auto* b = reinterpret_cast<unsigned char*>(&value);
    std::reverse(b, b + sizeof value);
  }
  return value;
}

// The fields read here, at their offsets in either class.
struct Section {
  std::uint32_t type, link;
  std::uint64_t offset, size;
};

Section section_at(const std::vector<char>& elf, std::size_t at, const Layout& layout) {
  if (layout.wide) {
    return {read_at<std::uint32_t>(elf, at + offsetof(Elf64_Shdr, sh_type), layout),
            read_at<std::uint32_t>(elf, at + offsetof(Elf64_Shdr, sh_link), layout),
            read_at<std::uint64_t>(elf, at + offsetof(Elf64_Shdr, sh_offset), layout),
            read_at<std::uint64_t>(elf, at + offsetof(Elf64_Shdr, sh_size), layout)};
  }
  return {read_at<std::uint32_t>(elf, at + offsetof(Elf32_Shdr, sh_type), layout),
          read_at<std::uint32_t>(elf, at + offsetof(Elf32_Shdr, sh_link), layout),
          read_at<std::uint32_t>(elf, at + offsetof(Elf32_Shdr, sh_offset), layout),
          read_at<std::uint32_t>(elf, at + offsetof(Elf32_Shdr, sh_size), layout)};
}

// A dynamic entry: its tag and value, each a word of the class.
std::pair<std::int64_t, std::uint64_t> dynamic_at(const std::vector<char>& elf, std::size_t at, const Layout& layout) {
  if (layout.wide) return {read_at<std::int64_t>(elf, at, layout), read_at<std::uint64_t>(elf, at + 8, layout)};
  return {read_at<std::int32_t>(elf, at, layout), read_at<std::uint32_t>(elf, at + 4, layout)};
}

// The NEEDED entries of an ELF file: the dynamic section's entries of that
// tag, each an offset into the string table the section links to.
std::set<std::string> needed_libraries(const std::vector<char>& elf) {
  if (elf.size() < EI_NIDENT || std::memcmp(elf.data(), ELFMAG, SELFMAG) != 0) return {};
  const bool little = elf[EI_DATA] == ELFDATA2LSB;
  const Layout layout{elf[EI_CLASS] == ELFCLASS64, little != (std::endian::native == std::endian::little)};
  const std::uint64_t sections = layout.wide ? read_at<std::uint64_t>(elf, offsetof(Elf64_Ehdr, e_shoff), layout)
                                             : read_at<std::uint32_t>(elf, offsetof(Elf32_Ehdr, e_shoff), layout);
  const std::size_t entry_size = read_at<std::uint16_t>(
      elf, layout.wide ? offsetof(Elf64_Ehdr, e_shentsize) : offsetof(Elf32_Ehdr, e_shentsize), layout);
  const std::size_t count =
      read_at<std::uint16_t>(elf, layout.wide ? offsetof(Elf64_Ehdr, e_shnum) : offsetof(Elf32_Ehdr, e_shnum), layout);
  const std::size_t dynamic_size = layout.wide ? sizeof(Elf64_Dyn) : sizeof(Elf32_Dyn);
  std::set<std::string> needed;
  for (std::size_t i = 0; i < count; ++i) {
    const Section dynamic = section_at(elf, sections + i * entry_size, layout);
    if (dynamic.type != SHT_DYNAMIC) continue;
    const Section strings = section_at(elf, sections + dynamic.link * entry_size, layout);
    for (std::size_t at = dynamic.offset; at + dynamic_size <= dynamic.offset + dynamic.size; at += dynamic_size) {
      const auto [tag, value] = dynamic_at(elf, at, layout);
      if (tag == DT_NULL) break;
      const std::size_t name = strings.offset + value;
      if (tag == DT_NEEDED && name < elf.size()) needed.insert(std::string(elf.data() + name));
    }
  }
  return needed;
}

struct Case {
  const char* program;
  std::set<std::string> expected;
};

TEST(NeededLibraries, EachProgramAsksForItsOwnAndNoOthers) {
  const Case cases[] = {
      {QUINLAR_PATH, {"libc.so.6"}},
#if TAMREL_DRAWS_WINDOW
      {TAMREL_PATH, {"libc.so.6", "libncursesw.so.6", "libtinfo.so.6"}},
#else
      {TAMREL_PATH, {"libc.so.6"}},
#endif
  };
  for (const Case& c : cases) {
    const std::vector<char> elf = read_file(c.program);
    ASSERT_FALSE(elf.empty()) << "cannot read " << c.program;
    EXPECT_EQ(needed_libraries(elf), c.expected) << c.program;
  }
}

// The reader itself: a test binary, built for the same target as the
// programs, needs the C++ runtime, which the programs must not.
TEST(NeededLibraries, TheReaderSeesTheCxxRuntimeWhereItIsNeeded) {
  const std::set<std::string> own = needed_libraries(read_file(CXX_PROGRAM_PATH));
  EXPECT_EQ(own.count("libstdc++.so.6"), 1u) << ::testing::PrintToString(own);
}

}  // namespace
