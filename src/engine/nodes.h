// Everything that a screen is made of, in one include.
#pragma once

#include "engine/actions/action.h"
#include "engine/controls/button.h"
#include "engine/controls/edit_box.h"
#include "engine/controls/table_view.h"
#include "engine/engine.h"
#include "engine/graphics/sprite.h"
#include "engine/particles/particle_emitter.h"
#include "engine/text/label.h"
