#include "platform/console/input_modes.hpp"

#include "platform/console/host.hpp"

namespace console {

InputModes::InputModes() : captured_(host::capture_terminal()) {}

void InputModes::enter_line_mode() {
  if (captured_) host::set_mode(host::Mode::line);
}

void InputModes::enter_key_mode() {
  if (captured_) host::set_mode(host::Mode::key);
}

}  // namespace console
