// Plays a figure's model: one of its lists at a time, on one sprite.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "config/descriptors/model_descriptor.h"
#include "engine/actions/action.h"
#include "engine/graphics/sprite.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

inline constexpr int MAP_GRAPHIC_ACTION_TAG = 1001;

class CMapGraphicObj final : public CGraphicObj {
 public:
  // Starts on "wait_180", unmirrored and without a parent.
  explicit CMapGraphicObj(const ModelDescriptor& model);

  // Good for as long as the player is, also after a release. Size, bounds, anchor and node events are the sprite's own.
  Sprite& sprite() const { return *sprite_; }
  void AddToParent(Node& parent, int z = 0) { parent.add(sprite_, z); }
  void AddChild(Ref<Node> child, int z = 0) { sprite_->add(std::move(child), z); }

  // The list starts at the next tick. The one that is showing starts again only when forced, and a key that the model
  // lacks changes nothing.
  void SetShowByName(std::string_view key, bool force = false);
  std::string_view statusKey() const { return list_->first; }
  // Holds across lists.
  void SetFlipX(bool flipped);

  // From the next tick, an action or a single picture holds the sprite in place of the lists, until StopOutAction or
  // SetShowByName.
  void RunAction(Action action);
  void SetStaticFrame(Picture picture);
  void StopOutAction();

  // As Release, at the next tick, or at the end of a list asked for later. A held sprite stays until it is let go.
  void Remove();

  bool Tick() override;
  void Release() override;
  void SetVisible(bool visible) override { sprite_->setVisible(visible); }
  void SetPosition(Point position) override { sprite_->setPosition(position); }
  void SetRotation(double clockwiseDegrees) override { sprite_->setRotation(clockwiseDegrees); }
  void SetZOrder(int z) override;
  void SetScale(double scale) override { sprite_->setScale(scale); }

 private:
  enum class Phase { Starting, Playing, Resting, Released };

  const StepList& steps() const { return list_->second; }
  void applyHold();
  void enterStep(std::size_t index);
  void leaveStep();
  void showSecondPicture(const AnimationStep& step);
  // Mirrored with the figure, the second picture stands as far from the sprite's right edge as it would from its left.
  void placeSecond();
  // The picture of a step of the showing list, found by name once.
  const Picture& pictureOf(std::size_t index);

  const ModelDescriptor& model_;
  decltype(model_.lists)::const_iterator list_;
  std::vector<std::optional<Picture>> pictures_;  // Of the steps of `list_`, as they are first shown.
  Ref<Sprite> sprite_;
  Weak<Sprite> second_;
  Point secondAt_;  // Where the second picture stands on the unmirrored figure.
  Phase phase_ = Phase::Playing;
  std::size_t stepIndex_ = 0;
  int ticksLeft_ = 0;
  bool hiddenByStep_ = false;
  bool removing_ = false;

  bool held_ = false;
  std::optional<Action> waitingAction_;
  std::optional<Picture> waitingPicture_;
};

}  // namespace stockade
