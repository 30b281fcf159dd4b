/*
 * Reads a particle description from JSON text. Absent keys keep the defaults of the struct, while
 * a malformed text or a value of the wrong type throws inside the parser and gives nothing, not a
 * half-filled result.
 */
#include "engine/particles/particle_description.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

namespace stockade {

using nlohmann::json;

// The JSON library finds this by argument-dependent lookup, so it must stay in the namespace of
// Spread. 3 gives {3, 3} and [1, 2] gives {1, 2}; an array of one number throws.
static void from_json(const json& value, Spread& spread) {
  spread = value.is_array() ? Spread{value.at(0), value.at(1)} : Spread{value, value};
}

namespace {

constexpr int kMostParticles = 2000;

Color colorOf(const json& file, const char* key, Color fallback) {
  if (!file.contains(key)) return fallback;
  const json& value = file.at(key);
  return {value.at(0), value.at(1), value.at(2), value.size() > 3 ? value.at(3).get<int>() : 255};
}

}  // namespace

std::optional<ParticleDescription> parseParticleDescription(std::string_view text) {
  try {
    const json file = json::parse(text);
    ParticleDescription result;
    // The member's present value is the fallback and also sets the type to read.
    const auto read = [&](const char* key, auto& member) { member = file.value(key, member); };
    read("sheet", result.sheet);
    read("frame", result.frame);
    read("count", result.count);
    read("duration", result.duration);
    read("rate", result.rate);
    read("life", result.life);
    read("x", result.x);
    read("y", result.y);
    read("angle", result.angle);
    read("speed", result.speed);
    read("drag", result.drag);
    read("size", result.size);
    read("endScale", result.endScale);
    read("rotation", result.rotation);
    read("spin", result.spin);
    read("fadeOut", result.fadeOut);
    read("additive", result.additive);
    const auto [gravityX, gravityY] = file.value("gravity", std::array<double, 2>{});
    result.gravity = {gravityX, gravityY};
    result.color = colorOf(file, "color", COLOR_WHITE);
    // Read after `color`, whose parsed value is the fallback.
    result.endColor = colorOf(file, "endColor", result.color);
    // 5000 becomes 2000 and -3 becomes 0.
    result.count = std::clamp(result.count, 0, kMostParticles);
    return result;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace stockade
