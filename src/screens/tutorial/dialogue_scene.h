// One scripted conversation: the screen dims, the speakers slide in, and each line is written into a speech box a
// character at a time. A tap finishes the line being written, and a tap on a finished line goes on. When the last line
// has been read, the tutorial and the target guide hear of it, once.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "config/tables/tutorial_scenes.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

class Label;
class NineSlice;

class DialogueScene final : public layer_base_t {
 public:
  static constexpr double kSlowStep = 0.1;   // Seconds a character, until a tap hurries the line.
  static constexpr int kFastCharacters = 4;  // A frame, once hurried.

  static inline Weak<DialogueScene> g_layer;  // The one made last.

  explicit DialogueScene(int dialogueId);
  // A row that outlives the scene.
  explicit DialogueScene(const DialogueRow& row);

  // Runs once, when the last line has been read.
  void setEndDialogueCallBack(std::function<void()> ended) { ended_ = std::move(ended); }

  const std::string& shownText() const;
  bool isLineComplete() const { return lineComplete_; }
  bool hasEnded() const { return hasEnded_; }
  // The frame that flashes round the HUD's elixir, in the dialogue that shows where it is kept.
  const Node* flash() const { return flash_.get(); }
  const Node* arrow() const { return arrow_.get(); }

 private:
  bool touchBegan(const Touch&) override { return true; }
  void touchEnded(const Touch&) override;
  void touchCancelled(const Touch& touch) override { touchEnded(touch); }

  void CreateActors();
  void NextDialogue();
  void ExecuteCamera();
  void showLine();
  void RunAction(const DialogueAction& action, int actorId, std::function<void()> done, bool begin);
  void ScheduleDialogue(double elapsed);
  void FinishAll();
  void createFlash();

  const DialogueActor* actorOf(int actorId) const;

  const DialogueRow& row_;
  std::map<int, Node*> actors_;  // Pictures still on screen, by actor id.
  Node* backdrop_;
  NineSlice* frame_;
  Weak<Node> flash_;
  Weak<Node> arrow_;
  NineSlice* frame2_;
  Label* name_;
  Label* text_;

  int index_ = -1;
  std::size_t position_ = 0;  // Bytes of the line shown.
  double step_ = kSlowStep;
  double gathered_ = 0;
  bool lineComplete_ = false;
  bool hasEnded_ = false;
  Timer typewriter_;
  std::function<void()> ended_;
};

}  // namespace stockade
