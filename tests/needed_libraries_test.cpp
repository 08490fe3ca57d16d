// The shared libraries each program asks the loader for (its NEEDED
// entries), read from the built files. Loading the C++ runtime or libm would
// take longer than a whole piped run of quinlar, and one std::string or
// iostream in the programs' code would bring the runtime back silently.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<char> read_file(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

template <class T>
T read_at(const std::vector<char>& bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof value <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The NEEDED entries of a 64-bit ELF file: the dynamic section's entries of
// that tag, each an offset into the string table the section links to.
std::set<std::string> needed_libraries(const std::vector<char>& elf) {
  const auto header = read_at<Elf64_Ehdr>(elf, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  auto section = [&](std::size_t i) { return read_at<Elf64_Shdr>(elf, header.e_shoff + i * header.e_shentsize); };
  std::set<std::string> needed;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
         at += sizeof(Elf64_Dyn)) {
      const auto entry = read_at<Elf64_Dyn>(elf, at);
      if (entry.d_tag == DT_NULL) break;
      const std::size_t name = strings.sh_offset + entry.d_un.d_val;
      if (entry.d_tag == DT_NEEDED && name < elf.size()) needed.insert(std::string(elf.data() + name));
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
      {TAMREL_PATH, {"libc.so.6", "libncursesw.so.6", "libtinfo.so.6"}},
  };
  for (const Case& c : cases) {
    const std::vector<char> elf = read_file(c.program);
    ASSERT_FALSE(elf.empty()) << "cannot read " << c.program;
    EXPECT_EQ(needed_libraries(elf), c.expected) << c.program;
  }
}

// The reader itself: a test binary needs the C++ runtime, which the
// programs must not.
TEST(NeededLibraries, TheReaderSeesTheCxxRuntimeWhereItIsNeeded) {
  const std::set<std::string> own = needed_libraries(read_file("/proc/self/exe"));
  EXPECT_EQ(own.count("libstdc++.so.6"), 1u) << ::testing::PrintToString(own);
}

}  // namespace
