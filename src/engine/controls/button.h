// Buttons, and the menu that serves several of them as one touch handler.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/graphics/sprite_frame.h"
#include "engine/scene/node.h"

namespace stockade {

class Button;

// Makes a held button tap again and again. Releasing it after a repeat is not a further tap.
struct RepeatPress {
  double delay = 0.5;
  double interval = 0.1;
  // `onStep` gets each of these repeat numbers as it is reached, before that repeat's tap, and 0 when the press ends.
  std::vector<int> steps;
  std::function<void(int step)> onStep;
};

// Follows a press on a button. It takes touches only while shown, at kMenuPriority unless given another.
// Inside a scroll view, a drag always goes to the view and ends the press.
class PressArea : public Node {
 public:
  // The touch also goes on to what lies beneath (the map, say), and a drag ends the press.
  void setLetsDragsThrough(bool lets);
  void setRepeat(RepeatPress repeat);
  // Ends the repeating of the press under way.
  void stopRepeating();
  // The same, for every menu and button.
  static void stopAllRepeating();

 protected:
  PressArea();
  virtual Button* buttonAt(Point world) = 0;
  void onExit() override;

 private:
  void listen();
  bool begin(const Touch& touch);
  void follow(const Touch& touch);
  void finish(bool tapped);
  void hold(Button* button);
  void repeatTap();

  Weak<Button> held_;
  std::optional<int> touchId_;
  bool letsDragsThrough_ = false;
  std::optional<RepeatPress> repeat_;
  Timer repeatTimer_;
  int repeats_ = 0;
};

// Works alone under any parent. As the child of a Menu, it leaves its touches to the menu.
// Its tint and opacity cascade to its faces.
class Button : public PressArea {
 public:
  // Every button of the game shrinks to this while pressed, unless its maker sets another.
  static constexpr double kPressScale = 0.8;

  // The button has its face's size. A face is any node; it is placed by its lower left corner at the origin.
  explicit Button(Ref<Node> face, std::function<void()> onTap = {});
  explicit Button(Picture face, std::function<void()> onTap = {});
  // Without a face: a place to tap.
  explicit Button(Size size, std::function<void()> onTap = {});

  Button& onTap(std::function<void()> callback);
  // Runs the callback as a tap does, unless disabled.
  void tap();

  Node* face() const { return face_.get(); }
  Node* pressedFace() const { return pressedFace_.get(); }
  Node* disabledFace() const { return disabledFace_.get(); }
  Button& setFace(Ref<Node> face);
  Button& setPressedFace(Ref<Node> face);
  Button& setDisabledFace(Ref<Node> face);
  // While pressed, it is drawn at this scale about its centre. Its own scale and its touch area stay. 1 turns it off.
  Button& setPressScale(double scale);
  double pressScale() const { return pressScale_; }

  bool enabled() const { return enabled_; }
  Button& setEnabled(bool enabled);
  bool pressed() const { return pressed_; }
  Button& setPressed(bool pressed);

  // Enlarges the touch area about the centre, by a ratio across and a ratio up.
  Button& setHitScale(double across, double up);
  // Whether a touch there would press it.
  bool isHit(Point world) const;
  // Whether the point lies on the button itself, not only in its enlarged touch area.
  bool isOnFace(Point world) const;

 protected:
  Button* buttonAt(Point world) override;

 private:
  void replaceFace(Ref<Node>& slot, Ref<Node> face);
  void showFace();

  std::function<void()> onTap_;
  Ref<Node> face_;
  Ref<Node> pressedFace_;
  Ref<Node> disabledFace_;
  double pressScale_ = kPressScale;
  Point hitScale_{1, 1};
  bool enabled_ = true;
  bool pressed_ = false;
};

// Serves the buttons among its children, the frontmost first, with one priority and one place in the order of touches.
// A touch on a button's own face goes to it, though a neighbour's enlarged area reaches over it. It starts at its
// parent's origin, with no size. setTouchEnabled(false) turns all of them off.
class Menu : public PressArea {
 public:
  Menu() = default;
  explicit Menu(RepeatPress repeat) { setRepeat(std::move(repeat)); }

 protected:
  Button* buttonAt(Point world) override;
};

}  // namespace stockade
