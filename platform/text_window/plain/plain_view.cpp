/*
 * Answers that no person is at the streams, whatever they are attached to.
 */
#include "platform/text_window/window_view.hpp"

namespace text_window {

bool streams_reach_a_person() { return false; }

}  // namespace text_window
