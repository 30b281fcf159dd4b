// What nearly every screen is written with, in one include. Dialogs, avatars and animations have headers of their own.
#pragma once

#include "config/text.h"
#include "engine/nodes.h"
#include "session/listeners/tips.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/modal.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/badges.h"
#include "widgets/controls/buttons.h"
#include "widgets/controls/labels.h"
#include "widgets/controls/layout.h"
#include "widgets/controls/numbers.h"
#include "widgets/controls/panels.h"
#include "widgets/controls/progress.h"
#include "widgets/controls/sprites.h"
#include "widgets/controls/tabs.h"
