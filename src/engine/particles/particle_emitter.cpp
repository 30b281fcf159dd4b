/*
 * Simulates particles and draws them. Between entering and leaving the scene a timer calls
 * advance() each frame, which moves the live particles, drops the expired ones and lets emit() add
 * new ones. Drawing changes no particle: size, colour, fade and animation frame all follow from
 * its age.
 */
#include "engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/graphics/canvas.h"
#include "engine/graphics/texture.h"
#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

// A file without a valid description is reported and becomes a burst of no particles, so the first
// emit() ends it and the emitter counts as done.
ParticleDescription describedBy(std::string_view file) {
  const auto description = parseParticleDescription(engine().resources().read(file, ".json").value_or(""));
  if (!description) reportMissing("particles", file);
  return description.value_or(ParticleDescription{.count = 0, .duration = 0});
}

// Drawn on first use and then shared by the emitters that have no frame.
FrameRef softDot() {
  static const FrameRef dot = [] {
    constexpr int kSide = 32;
    constexpr double kRadius = kSide / 2.0;
    Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Falls from 1 at the centre to 0 at the rim, and the corners beyond are held at 0. The
        // next line smooths it: 0.5 gives 0.25 * 2 = 0.5, an alpha of 127.
        const double inside = std::max(0.0, 1 - std::hypot(x + 0.5 - kRadius, y + 0.5 - kRadius) / kRadius);
        image.at(x, y).a = static_cast<std::uint8_t>(255 * inside * inside * (3 - 2 * inside));
      }
    }
    return makeFrame("", std::move(image));
  }();
  return dot;
}

double pick(Spread spread) { return engine().jitter(spread.least, spread.most); }

Color between(Color from, Color to, double t) {
  const auto channel = [t](int a, int b) { return static_cast<int>(std::lerp(a, b, t)); };
  return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

}  // namespace

ParticleEmitter::ParticleEmitter(std::string_view file) : ParticleEmitter(describedBy(file)) {}

// The delegated constructor has already set a look from the file, which stays if none of the
// animations can be used.
ParticleEmitter::ParticleEmitter(std::string_view file, int count, const std::vector<std::string>& animations)
    : ParticleEmitter(file) {
  description_.count = count;
  std::vector<Animation> looks;
  for (const std::string& name : animations) {
    const Animation* animation = engine().frames().animation(name);
    // draw() picks the frame by dividing the age by the time per frame, so an animation without a
    // duration is refused.
    if (animation && animation->duration() > 0) {
      looks.push_back(*animation);
    } else {
      reportMissing("animation", name);
    }
  }
  if (!looks.empty()) looks_ = std::move(looks);
}

ParticleEmitter::ParticleEmitter(ParticleDescription description) : description_(std::move(description)) {
  if (!description_.sheet.empty()) engine().frames().loadSheet(description_.sheet);
  const FrameRef frame = Picture(description_.frame).frame;
  // From here on looks_ is never empty, which addParticle() and draw() rely on.
  looks_.push_back({{frame ? frame : softDot()}});
}

ParticleEmitter& ParticleEmitter::setCarriesParticles(bool carries) {
  carries_ = carries;
  return *this;
}

ParticleEmitter& ParticleEmitter::setRemovesWhenDone(bool removes) {
  removesWhenDone_ = removes;
  return *this;
}

// Keeps the width of the spread: {0, 90} turned to 90 becomes {45, 135}.
ParticleEmitter& ParticleEmitter::setEmissionAngle(double degrees) {
  const double half = (description_.angle.most - description_.angle.least) / 2;
  description_.angle = {degrees - half, degrees + half};
  return *this;
}

// 3 with a variance of 5 gives {1, 8}. The lower limit also keeps out 0, which would mean the
// frame's own width.
ParticleEmitter& ParticleEmitter::setStartSize(double size, double variance) {
  constexpr double kSmallest = 1;
  description_.size = {std::max(kSmallest, size - variance), std::max(kSmallest, size + variance)};
  return *this;
}

void ParticleEmitter::restart() {
  particles_.clear();
  elapsed_ = owed_ = 0;
  emitting_ = true;
}

// The node's timers outlast its exit, so onExit() must cancel this one: otherwise a detached
// emitter would run on, and after entering again it would advance twice a frame.
void ParticleEmitter::onEnter() {
  timer_ = everyFrame([this](double seconds) { advance(seconds); });
}

void ParticleEmitter::onExit() { timer_.cancel(); }

void ParticleEmitter::advance(double seconds) {
  // A power of the time makes drag independent of the frame rate: with a drag of 0.5, one step of
  // a second and two of half a second both keep half the speed.
  const double kept = std::pow(1 - std::clamp(description_.drag, 0.0, 1.0), seconds);
  for (Particle& particle : particles_) {
    particle.age += seconds;
    particle.velocity = particle.velocity * kept + description_.gravity * seconds;
    particle.position += particle.velocity * seconds;
    particle.rotation += particle.spin * seconds;
  }
  // Before emit(), so that the places of expired particles are free again, and so that draw()
  // finds ages below the life.
  std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.life; });
  if (emitting_) emit(seconds);
  // Last, because remove() may let go of the last reference to this emitter.
  if (removesWhenDone_ && done()) remove();
}

void ParticleEmitter::emit(double seconds) {
  const ParticleDescription& plan = description_;
  if (plan.duration == 0) {
    owed_ = plan.count;
  } else {
    // A count of 50 with a life of 1 and no end gives 50 a second, so a frame of 1/60 s owes 0.83
    // of a particle and the rest is carried in owed_. The lower limit on the period avoids a
    // division by zero.
    const double period = plan.duration > 0 ? plan.duration : (plan.life.least + plan.life.most) / 2;
    owed_ += seconds * (plan.rate > 0 ? plan.rate : plan.count / std::max(period, kFrameSeconds));
  }
  for (; owed_ >= 1 - kTimeSlack && particleCount() < plan.count; --owed_) addParticle();
  // While the count is full the debt would pile up and come out as a burst once places are free.
  owed_ = std::min(owed_, 1.0);
  elapsed_ += seconds;
  if (plan.duration >= 0 && elapsed_ >= plan.duration - kTimeSlack) emitting_ = false;
}

void ParticleEmitter::addParticle() {
  const ParticleDescription& plan = description_;
  // The draw is cut to an index: of three looks, 2.7 gives 2. The upper end itself would give 3,
  // hence the limit when it is stored.
  const auto look = static_cast<std::size_t>(engine().jitter(0, static_cast<double>(looks_.size())));
  // Angles run counter-clockwise but turned() takes clockwise degrees, hence the minus. The life
  // is at least one frame because draw() divides by it.
  particles_.push_back({.emittedAt = position(),
                        .position = {pick(plan.x), pick(plan.y)},
                        .velocity = Transform::turned(-pick(plan.angle), 1, 1).xAxis * pick(plan.speed),
                        .age = 0,
                        .life = std::max(pick(plan.life), kFrameSeconds),
                        .size = pick(plan.size),
                        .rotation = pick(plan.rotation),
                        .spin = pick(plan.spin),
                        .look = std::min(look, looks_.size() - 1)});
}

void ParticleEmitter::draw(Canvas& canvas) {
  const Canvas::Pen pen = canvas.pen;
  // The canvas works in the emitter's space, while emittedAt is in the parent's. For a plain
  // emitter that has moved from x 80 to x 100, the inverse puts the old place at -20, so the
  // particle stays behind.
  const Transform fromParent = toParentTransform().inverse();
  for (const Particle& particle : particles_) {
    const Animation& look = looks_[particle.look];
    const SpriteFrame* frame =
        look.frames[static_cast<std::size_t>(particle.age / look.secondsPerFrame) % look.frames.size()].get();
    if (!frame) continue;
    const double t = particle.age / particle.life;
    const double scale =
        (particle.size > 0 ? particle.size / frame->size.width : 1) * std::lerp(1, description_.endScale, t);
    const Point center = carries_ ? particle.position : particle.position + fromParent.apply(particle.emittedAt);

    Transform place = Transform::turned(particle.rotation, scale, scale);
    // The origin is still zero when apply() runs, so this finds where the turned and scaled middle
    // falls and shifts it onto `center`.
    place.origin = center - place.apply(frame->size.center());
    const Color color = between(description_.color, description_.endColor, t) * pen.color;
    // With a fadeOut of 0.25 this stays 1 until t is 0.75; at 0.9 it is 0.1 / 0.25 = 0.4.
    const double fade = description_.fadeOut > 0 ? std::min(1.0, (1 - t) / description_.fadeOut) : 1;
    canvas.pen = {pen.toPixels * place, color.withAlpha(static_cast<int>(color.a * fade)), pen.inherited};
    canvas.image(*frame->texture, frame->pixels, frame->content,
                 description_.additive ? Blend::Additive : Blend::Normal);
  }
}

}  // namespace stockade
