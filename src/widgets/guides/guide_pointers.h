// The arrows and hands that lead the player to the next thing to press. Whatever floats over the screens on its own
// (a side reminder) steps aside while it would cover one.
#pragma once

#include "engine/actions/action.h"
#include "engine/scene/ref.h"
#include "foundation/color.h"
#include "foundation/geometry.h"

namespace stockade {

class Node;

// The pointer counts while it stands in a running scene; once removed it is forgotten.
void markGuidePointer(Node& pointer);
// A marked arrow that points down at `button` from 80% of its height and bounces up by a fifth of it, added to
// `parent` over the rest.
Node& addArrowOver(Node& parent, const Node& button);
// A marked pointer that stands in `layer` over the rest and bounces between `begin` and `end`, both given in the
// points of `target`, where it starts: a layer over `target`'s own keeps it clear of whatever is drawn after it.
Node& addPointerOver(Node& layer, const Node& target, Ref<Node> pointer, Point begin, Point end, int z);
// Moves a pointer's caption sideways into `box` (world points), when it fits.
void keepCaptionWithin(Node& caption, const Rect& box);
// Whether a shown pointer, or what it points at, lies in `box` (world coordinates). Pointers on `cover` itself, which
// would lead the player to one of its own buttons, do not count.
bool coversGuidePointer(const Rect& box, const Node& cover);

// How every pointer moves while it stands: out to `end`, and back to `begin`, where it starts.
Action guidePointerBounce(Point begin, Point end);
// How a marked spot glows while it waits for the touch: up to full light, and down to `dim`.
Action guideMarkerPulse(Color dim);

}  // namespace stockade
