// Prints what a shortcut (.lnk) points at, read back through the shell's own
// shortcut object as Explorer reads it: the target and the icon's location.
//
//   shortcut_properties SHORTCUT
//
// One "name: value" line each, UTF-8; the exit status is 1 when the file is
// no shortcut the shell can load.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

namespace {

void print_utf8(const char* name, const wchar_t* value) {
  char bytes[3 * MAX_PATH];
  WideCharToMultiByte(CP_UTF8, 0, value, -1, bytes, sizeof bytes, nullptr, nullptr);
  std::printf("%s: %s\n", name, bytes);
}

// The shell's objects belong to a COM apartment of this thread.
class ComApartment {
 public:
  ComApartment() : ready_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (ready_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool ready() const { return ready_; }

 private:
  bool ready_;
};

template <typename Interface>
class Reference {
 public:
  Reference() = default;
  ~Reference() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface** out() { return &pointer_; }
  void** out_void() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

bool print_shortcut(const wchar_t* path) {
  Reference<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out_void())))
    return false;
  Reference<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.out_void())) || FAILED(file->Load(path, STGM_READ)))
    return false;
  wchar_t text[MAX_PATH];
  if (FAILED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) return false;
  print_utf8("Target", text);
  int index = 0;
  if (FAILED(link->GetIconLocation(text, MAX_PATH, &index))) return false;
  print_utf8("Icon file", text);
  std::printf("Icon index: %d\n", index);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shortcut_properties SHORTCUT\n");
    return 2;
  }
  const ComApartment apartment;
  return apartment.ready() && print_shortcut(argv[1]) ? 0 : 1;
}
