// Prints what Windows shows in a program file's properties, read back the way
// Explorer reads it: the version information through the version library, the
// number of icons through the shell, and the sizes of the file's first icon.
//
//   file_properties FILE
//
// One "name: value" line each, UTF-8; the exit status is 1 when the file has
// no version information.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

void print_utf8(const wchar_t* name, const wchar_t* value) {
  char name_bytes[256], value_bytes[1024];
  WideCharToMultiByte(CP_UTF8, 0, name, -1, name_bytes, sizeof name_bytes, nullptr, nullptr);
  WideCharToMultiByte(CP_UTF8, 0, value, -1, value_bytes, sizeof value_bytes, nullptr, nullptr);
  std::printf("%s: %s\n", name_bytes, value_bytes);
}

// The fixed part's file version, then the strings of the first translation.
bool print_version_information(const wchar_t* path) {
  DWORD unused = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &unused);
  if (size == 0) return false;
  std::vector<unsigned char> information(size);
  if (GetFileVersionInfoW(path, 0, size, information.data()) == 0) return false;

  void* found = nullptr;
  UINT length = 0;
  if (VerQueryValueW(information.data(), L"\\", &found, &length) == 0 || length < sizeof(VS_FIXEDFILEINFO)) return false;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
  std::printf("File version number: %u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
              HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));

  struct Translation {
    WORD language, code_page;
  };
  if (VerQueryValueW(information.data(), L"\\VarFileInfo\\Translation", &found, &length) == 0 ||
      length < sizeof(Translation))
    return false;
  const auto* translation = static_cast<const Translation*>(found);
  std::printf("Translation: %04x %u\n", translation->language, translation->code_page);

  for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileDescription", L"FileVersion", L"InternalName",
                              L"OriginalFilename", L"CompanyName", L"LegalCopyright"}) {
    wchar_t query[128];
    std::swprintf(query, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->code_page, name);
    if (VerQueryValueW(information.data(), query, &found, &length) != 0 && length > 0)
      print_utf8(name, static_cast<const wchar_t*>(found));
    else
      print_utf8(name, L"(none)");
  }
  return true;
}

// The resource type of icon groups (RT_GROUP_ICON), in its wide form.
const LPCWSTR kIconGroup = MAKEINTRESOURCEW(14);

BOOL CALLBACK take_first_name(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
  *reinterpret_cast<LPCWSTR*>(first) = name;
  return FALSE;
}

// An icon group's directory: a header, then one entry per image.
#pragma pack(push, 2)
struct GroupIconHeader {
  WORD reserved, type, count;
};
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

void print_icons(const wchar_t* path) {
  std::printf("Icons: %u\n", ExtractIconExW(path, -1, nullptr, nullptr, 0));
  const HMODULE file = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (file == nullptr) return;
  LPCWSTR group = nullptr;
  EnumResourceNamesW(file, kIconGroup, take_first_name, reinterpret_cast<LONG_PTR>(&group));
  const HRSRC resource = group == nullptr ? nullptr : FindResourceW(file, group, kIconGroup);
  const HGLOBAL loaded = resource == nullptr ? nullptr : LoadResource(file, resource);
  const auto* header = static_cast<const GroupIconHeader*>(loaded == nullptr ? nullptr : LockResource(loaded));
  if (header != nullptr) {
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
    std::printf("Icon sizes:");
    // 0 stands for 256 in the one-byte width.
    for (WORD i = 0; i < header->count; ++i)
      std::printf(" %ux%u/%u", entries[i].width == 0 ? 256u : entries[i].width,
                  entries[i].height == 0 ? 256u : entries[i].height, entries[i].bit_count);
    std::printf("\n");
  }
  FreeLibrary(file);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: file_properties FILE\n");
    return 2;
  }
  const bool has_version = print_version_information(argv[1]);
  print_icons(argv[1]);
  return has_version ? 0 : 1;
}
