#include "platform/text_window/web/browser_view.hpp"

#include <emscripten.h>

#include <cstddef>
#include <cstdlib>

#include "platform/text/code_pages.hpp"
#include "platform/text/utf8.hpp"
#include "platform/text/web/host.hpp"
#include "platform/text_window/line_editor.hpp"
#include "platform/text_window/window_view.hpp"

namespace text_window {
namespace {

// The page's side is Module.textWindow (web/pages/text_window.js). Every
// text crosses as UTF-8.

EM_JS(int, page_has_window, (), { return typeof Module['textWindow'] == 'object' ? 1 : 0; });

EM_JS(void, page_draw, (const char* rows, int row_bytes, const char* title, int title_bytes, int cursor_row,
                        int cursor_column, int caret, int active),
      {
        Module['textWindow'].draw(UTF8ToString(rows, row_bytes).split('\n'), UTF8ToString(title, title_bytes),
                                  cursor_row, cursor_column, caret != 0, active != 0);
      });

// The next thing the user did, as kind * kKindUnit + character.
EM_ASYNC_JS(int, page_next_event, (int inactive), {
  return await Module['textWindow'].nextEvent(inactive != 0);
});

// 1 once confirmed, 0 when the window was closed instead.
EM_ASYNC_JS(int, page_message_box, (const char* caption, int caption_bytes, const char* text, int text_bytes), {
  return await Module['textWindow'].messageBox(UTF8ToString(caption, caption_bytes), UTF8ToString(text, text_bytes))
             ? 1
             : 0;
});

EM_JS(void, page_close, (), { Module['textWindow'].close(); });

// What the page hands on: the kinds as text_window.js numbers them.
enum class PageEvent { character = 1, backspace, enter, end_of_input, break_key, close };
constexpr int kKindUnit = 0x200000;  // above every Unicode code point

// Each cell as its Windows ANSI character, rows separated by '\n'.
class PageRows {
 public:
  explicit PageRows(const TextWindow& window) {
    for (int row = 0; row < TextWindow::kRows; ++row) {
      if (row > 0) text_[length_++] = '\n';
      for (const char byte : window.row_text(row)) {
        length_ += text::utf8::encode(text::cp1252_glyph(static_cast<unsigned char>(byte)), text_ + length_);
      }
    }
  }
  const char* data() const { return text_; }
  int size() const { return static_cast<int>(length_); }

 private:
  // Windows ANSI characters take at most three bytes in UTF-8.
  char text_[TextWindow::kRows * (TextWindow::kColumns * 3 + 1)];
  std::size_t length_ = 0;
};

// The title, which is UTF-8 already (the page's path).
void draw_rows(const TextWindow& window, bool caret) {
  const PageRows rows(window);
  const std::string_view title = window.title();
  page_draw(rows.data(), rows.size(), title.data(), static_cast<int>(title.size()), window.cursor_row(),
            window.cursor_column(), caret ? 1 : 0, window.active() ? 1 : 0);
}

// What the page hands on, as the window's event.
Event event_of(int page_event) {
  const char32_t character = static_cast<char32_t>(page_event % kKindUnit);
  switch (static_cast<PageEvent>(page_event / kKindUnit)) {
    case PageEvent::character: return character_event(character);
    case PageEvent::backspace: return {Event::backspace};
    case PageEvent::enter: return {Event::enter};
    case PageEvent::end_of_input: return {Event::end_of_input};
    case PageEvent::break_key: return {Event::break_key};
    case PageEvent::close: return {Event::close};
  }
  return {Event::ignored};
}

}  // namespace

bool streams_reach_a_person() { return !text::web::runs_under_node() && page_has_window() != 0; }

bool BrowserView::open(int closing_status) {
  set_closing_status(closing_status);
  opened_ = streams_reach_a_person();
  return opened_;
}

void BrowserView::close() {
  if (!opened_) return;
  opened_ = false;
  page_close();
}

void BrowserView::draw(const TextWindow& window, bool caret) { draw_rows(window, caret); }

void BrowserView::show(const TextWindow& window) { draw(window, false); }

ReadOutcome BrowserView::read_line(TextWindow& window) {
  draw(window, true);
  for (;;) {
    const Event e = event_of(page_next_event(0));
    switch (edit_line(window, e)) {
      case LineStep::typing: break;
      case LineStep::line_ready: draw(window, false); return ReadOutcome::line_ready;
      case LineStep::break_key: draw(window, false); return ReadOutcome::break_key;
      case LineStep::other:
        if (e.kind == Event::close) return ReadOutcome::closed;
        break;  // a character that Windows ANSI lacks
    }
    draw(window, true);
  }
}

// Only closing counts now; break keys and typing do nothing.
void BrowserView::wait_until_closed(const TextWindow& window) {
  draw(window, false);
  while (static_cast<PageEvent>(page_next_event(1) / kKindUnit) != PageEvent::close) {
  }
}

// Closing the window while the box is up ends the program as closing it
// does at that point (the stop's box: as the stop does).
bool BrowserView::message_box(const TextWindow& window, std::string_view caption, std::string_view text) {
  draw(window, false);
  // The report is Windows ANSI; the page takes UTF-8.
  char utf8_text[512];
  std::size_t length = 0;
  for (const char byte : text) {
    if (length + 4 > sizeof utf8_text) break;
    length += text::utf8::encode(text::cp1252_glyph(static_cast<unsigned char>(byte)), utf8_text + length);
  }
  if (page_message_box(caption.data(), static_cast<int>(caption.size()), utf8_text, static_cast<int>(length)) == 0) {
    close();
    std::exit(closing_status());
  }
  return true;
}

}  // namespace text_window
