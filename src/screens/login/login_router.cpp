/*
 * Each request builds a fresh scene and replaces the running one with it; the account form is
 * given FailedLogin as its back type.
 */
#include "screens/login/login_router.h"

#include "screens/login/first_login_scene.h"
#include "screens/login/loading_scene.h"
#include "screens/login/login_screen.h"

namespace stockade {

void LoginRouter::showFirstLogin() { replaceScene(make<ui_first_login_t>()); }

void LoginRouter::showAccountLogin() { replaceScene(make<ui_user_login_t>(BackType::FailedLogin)); }

void LoginRouter::showLoading(bool afterChannelLogin) { replaceScene(make<ui_load_res_t>(afterChannelLogin)); }

}  // namespace stockade
