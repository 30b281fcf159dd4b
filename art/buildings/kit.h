// The pieces that buildings share. Each stands at its handle's origin and faces its front.
#pragma once

#include "buildings/grade.h"
#include "solid/model.h"

namespace stockade::art::kit {

inline constexpr float kPlinthHeight = 0.1f;

// The handle turned to the shaded face of a building, and to the viewer.
inline Model side(const Model& m) { return m.turn(-90); }
inline Model facing(const Model& m) { return m.turn(-45); }
inline std::array<Model, 2> bothFaces(const Model& m) { return {m, side(m)}; }

// These give the handle of their top.
Model plinth(const Model& m, float size, const Grade& grade);
// Masonry with a footing, corner posts and a ledge.
Model storey(const Model& m, Vec3 size, const Grade& grade);
Model drum(const Model& m, float radius, float height, const Grade& grade, int sides = 0);

// `size` is that of the walls beneath; the eaves reach beyond it.
void gableRoof(const Model& m, Vec3 size, const Material& tiles, const Grade& grade);
void hipRoof(const Model& m, Vec3 size, Vec2 top, const Material& tiles, const Grade& grade);
void spire(const Model& m, float radius, float height, const Material& tiles, const Grade& grade);
void turret(const Model& m, float radius, float height, const Material& tiles, const Grade& grade);
void battlements(const Model& m, float size, int perSide, const Material& material);
void roundBattlements(const Model& m, float radius, int count, const Material& material);
void door(const Model& m, float width, float height, const Grade& grade);
void window(const Model& m, const Grade& grade, float width = 0.24f);
void steps(const Model& m, float width, int count, const Material& material);
void chimney(const Model& m, float height);

void banner(const Model& m, Rgba color, float length = 0.7f);  // Hangs down from the origin.
void shield(const Model& m, Rgba color, float size = 0.22f);
void sword(const Model& m, float length, const Material& blade = kSteel);
void flagpole(const Model& m, float height, const Material& knob = kGold);
void barrel(const Model& m, float radius = 0.19f, const Material& staves = planks(kWood, 0.12f),
            const Material& hoops = kIron);
void crate(const Model& m, float size = 0.36f);
void chest(const Model& m, float width, const Material& fittings = kGold);
void logs(const Model& m, float length);
void stake(const Model& m, float radius, float height);
void wheel(const Model& m, float radius, const Material& rim, const Material& spokes);  // Its axle runs along y.
void shot(const Model& m, float radius);                                                // A stack of cannon balls.
void crystal(const Model& m, float radius, float height, Rgba color);
// A ball that looks round under the map's camera, which stretches heights.
void orb(const Model& m, Vec3 centre, float radius, const Material& material);
void coins(const Model& m, float radius, float height, int seed = 1);
void bush(const Model& m, float radius, Rgba color = kLeaf, int seed = 1);
void tuft(const Model& m, Rgba color = 0x63bd3c);
void flower(const Model& m, float height, float radius, Rgba petals, Rgba heart = 0xffd23c);

// These move: `time` runs from 0 to 1 and starts over.
void flag(const Model& m, Vec2 size, const Material& cloth, float time, float tip = 0.6f);  // Flies from the origin.
void flame(const Model& m, float size, float time, Rgba color = 0xff7a1c);
void smoke(const Model& m, float time, Rgba color = 0xf4f0ea);

}  // namespace stockade::art::kit
