// A node that throws out particles.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/sprite_frame.h"
#include "engine/particles/particle_description.h"
#include "engine/scene/node.h"

namespace stockade {

class ParticleEmitter : public Node {
 public:
  // From a description under the resource roots, whatever the extension asked for.
  explicit ParticleEmitter(std::string_view file);
  // Throws `count` particles, each playing one of the cache's `animations` in a loop.
  ParticleEmitter(std::string_view file, int count, const std::vector<std::string>& animations);
  explicit ParticleEmitter(ParticleDescription description);

  // Whether live particles move with the emitter. At first they stay behind in the parent's space, as a trail.
  ParticleEmitter& setCarriesParticles(bool carries);
  ParticleEmitter& setRemovesWhenDone(bool removes);
  // Turns the spread of directions so that its middle is this many degrees, counter-clockwise from the right.
  ParticleEmitter& setEmissionAngle(double degrees);
  // Each particle starts `variance` larger or smaller than `size`, and never smaller than a point.
  ParticleEmitter& setStartSize(double size, double variance);
  // Emits no more; live particles play out.
  void stop() { emitting_ = false; }
  void restart();
  bool done() const { return !emitting_ && particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

 protected:
  void onEnter() override;
  void onExit() override;
  void draw(Canvas& canvas) override;

 private:
  struct Particle {
    Point emittedAt;  // The emitter's position then.
    Point position;
    Point velocity;
    double age, life, size, rotation, spin;
    std::size_t look;
  };

  void advance(double seconds);
  void emit(double seconds);
  void addParticle();

  ParticleDescription description_;
  std::vector<Animation> looks_;
  std::vector<Particle> particles_;
  Timer timer_;
  double elapsed_ = 0;
  double owed_ = 0;
  bool emitting_ = true;
  bool carries_ = false;
  bool removesWhenDone_ = false;
};

}  // namespace stockade
