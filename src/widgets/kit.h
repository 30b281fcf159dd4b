// What nearly every screen is written with, in one include. Dialogs, avatars and animations have headers of their own.
#pragma once

#include "config/text.h"
#include "engine/nodes.h"
#include "session/listeners/tips.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/modal.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/tabs.h"
#include "widgets/layout/layout.h"
#include "widgets/layout/panels.h"
#include "widgets/pictures/progress.h"
#include "widgets/pictures/sprites.h"
#include "widgets/pieces/badges.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"
