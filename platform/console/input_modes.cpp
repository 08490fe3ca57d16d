#include "platform/console/input_modes.hpp"

#include <cstdlib>

#include "platform/console/host.hpp"

namespace console {
namespace {

void restore_at_exit() { restore_terminal(); }

}  // namespace

// A program that ends by exit() gives the terminal back too, whichever host
// it runs on.
InputModes::InputModes() : captured_(host::capture_terminal()) {
  if (captured_) std::atexit(restore_at_exit);
}

void InputModes::enter_line_mode() {
  if (captured_) host::set_mode(host::Mode::line);
}

void InputModes::enter_key_mode() {
  if (captured_) host::set_mode(host::Mode::key);
}

}  // namespace console
