/*
 * Drains SDL's queue in pump() and sorts what it finds by kind: mouse, finger, key and text events
 * go to Input, dropped files and minimising go to listeners. Mouse and finger positions pass
 * through GameWindow::toBoard() first, so Input sees board coordinates. A press is remembered
 * between calls, in pressedAt_ for the mouse and in fingers_ for touches, and a later move or
 * release counts only if it finds that record.
 */
#include "engine/device/event_pump.h"

#include <algorithm>

#include "engine/device/game_window.h"
#include "engine/device/sdl_handle.h"
#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "platform/device/window_services.h"

namespace stockade {
namespace {

constexpr double kDeadZone = 5;  // In the units of mouse events.
constexpr Rect kBoardArea{0, 0, kBoard.width, kBoard.height};

std::optional<Key> keyOf(const SDL_KeyboardEvent& event) {
  const bool command = (event.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  // clang-format off
  switch (event.keysym.sym) {
    // Back ignores key repeat, so holding the key down goes back once; the editing keys below do
    // repeat.
    case SDLK_ESCAPE: case SDLK_AC_BACK: return event.repeat ? std::nullopt : std::optional(Key::Back);
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    // Without Ctrl or the GUI key a letter is no command here: what it types arrives separately as
    // SDL_TEXTINPUT.
    case SDLK_c: return command ? std::optional(Key::Copy) : std::nullopt;
    case SDLK_v: return command ? std::optional(Key::Paste) : std::nullopt;
    case SDLK_x: return command ? std::optional(Key::Cut) : std::nullopt;
    case SDLK_a: return command ? std::optional(Key::SelectAll) : std::nullopt;
    default: return std::nullopt;
  }
  // clang-format on
}

Point pointOf(int x, int y) { return {static_cast<double>(x), static_cast<double>(y)}; }

}  // namespace

bool EventPump::pump() {
  followFocus();
  // followFocus() runs again after each event, because handling one may move the focus and the
  // next may already be text for the new target.
  for (SDL_Event event; SDL_PollEvent(&event) != 0; followFocus()) {
    switch (event.type) {
      case SDL_QUIT:
        return false;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEWHEEL:
        handleMouse(event);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        handleFinger(event);
        break;
      case SDL_KEYDOWN:
        if (const auto key = keyOf(event.key)) input_.key(*key);
        break;
      case SDL_TEXTINPUT:
        input_.type(event.text.text);
        break;
      case SDL_TEXTEDITING:
        input_.compose(event.edit.text);
        break;
      case SDL_DROPFILE: {
        const SdlHandle<char, SDL_free> file(event.drop.file);
        guarded(
            [&] { Listeners<FileDropListener>::notify(&FileDropListener::onFileDropped, std::string(file.get())); });
        break;
      }
      case SDL_DROPTEXT:
        // The text is not used, but SDL leaves its buffer to the receiver to free.
        SDL_free(event.drop.file);
        break;
      case SDL_WINDOWEVENT:
        handleWindow(event);
        break;
      default:
        break;
    }
  }
  return true;
}

void EventPump::handleMouse(const SDL_Event& event) {
  if (event.type == SDL_MOUSEWHEEL) {
    // Vertical movement wins. A sideways wheel counts with its sign turned, so that right scrolls
    // as down does.
    const double steps = event.wheel.preciseY != 0 ? event.wheel.preciseY : -event.wheel.preciseX;
    if (steps != 0) input_.wheel({window_.toBoard(mouse_), steps});
    return;
  }
  if (event.type == SDL_MOUSEMOTION) {
    mouse_ = pointOf(event.motion.x, event.motion.y);
    // After a press at (100, 100), a move to (103, 104) is exactly 5 away and stays a tap; (104,
    // 104) is about 5.7 away and starts a drag, which then lasts even if the mouse comes back.
    dragging_ = pressedAt_ && (dragging_ || (mouse_ - *pressedAt_).length() > kDeadZone);
    if (dragging_) input_.move(window_.toBoard(mouse_));
    return;
  }
  mouse_ = pointOf(event.button.x, event.button.y);
  if (event.button.button != SDL_BUTTON_LEFT) return;
  if (event.type == SDL_MOUSEBUTTONDOWN && kBoardArea.contains(window_.toBoard(mouse_))) {
    pressedAt_ = mouse_;
    dragging_ = false;
    input_.press(window_.toBoard(mouse_));
  } else if (const auto pressedAt = std::exchange(pressedAt_, std::nullopt)) {
    // A tap is released where it was pressed, whatever the mouse did inside the dead zone. A press
    // beside the board left pressedAt_ empty, so its release is dropped.
    input_.release(window_.toBoard(dragging_ ? mouse_ : *pressedAt));
  }
}

void EventPump::handleFinger(const SDL_Event& event) {
  // A touch pad reports fingers too, but it moves the mouse.
  if (SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) return;
  // SDL gives finger positions as fractions of the window, hence the scaling by its size.
  const Point at = window_.toBoard(window_.size().at(event.tfinger.x, event.tfinger.y));
  const std::optional<std::int64_t> finger = event.tfinger.fingerId;
  const bool lands = event.type == SDL_FINGERDOWN;
  // A landing finger takes the first empty place; others look up their own. If fingers 7 and 9
  // hold places 0 and 1 and 7 lifts, the next to land gets id 0 while 9 keeps 1.
  const auto place = std::ranges::find(fingers_, lands ? std::nullopt : finger);
  // Worked out before emplace_back() below, which may invalidate the iterator.
  const int id = static_cast<int>(place - fingers_.begin());

  if (lands) {
    if (!kBoardArea.contains(at)) return;
    (place == fingers_.end() ? fingers_.emplace_back() : *place) = finger;
    input_.press(at, id);
  } else if (place != fingers_.end() && event.type == SDL_FINGERMOTION) {
    input_.move(at, id);
  } else if (place != fingers_.end()) {
    // Emptied, not erased, since erasing would shift the ids of the fingers after it.
    place->reset();
    input_.release(at, id);
  }
}

void EventPump::handleWindow(const SDL_Event& event) {
  const auto tell = [](auto method) { guarded([&] { Listeners<WindowListener>::notify(method); }); };
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      input_.cancelTouches();
      // The exchange lets listeners hear of a change once, however many window events report it.
      if (!std::exchange(minimized_, true)) tell(&WindowListener::onMinimized);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      if (std::exchange(minimized_, false)) tell(&WindowListener::onRestored);
      break;
    default:
      break;
  }
}

// The input method is on only while something takes text, and its list of choices opens beside that.
void EventPump::followFocus() {
  const TextTarget* focus = input_.focus();
  if (focus) {
    const Rect area = focus->textArea();
    const Point topLeft = window_.fromBoard({area.x, area.top()});
    // The board's y grows upwards and the window's downwards, so the far corner is the one at the
    // right and at area.y.
    const Point extent = window_.fromBoard({area.right(), area.y}) - topLeft;
    const SDL_Rect place{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), static_cast<int>(extent.x),
                         static_cast<int>(extent.y)};
    SDL_SetTextInputRect(&place);
  }
  if ((focus != nullptr) != (SDL_IsTextInputActive() == SDL_TRUE)) focus ? SDL_StartTextInput() : SDL_StopTextInput();
}

}  // namespace stockade
