/*
 * Switches the help pages' object on and off through two registered operations; both do nothing
 * when Helper yields no object.
 */
#include "menus/MainMenuHelper.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace ch {

CH_REGISTER(MainMenuHelper) {
    t.Field("Helper", &MainMenuHelper::Helper);
    t.Op("ShowHelper", &MainMenuHelper::ShowHelper);
    t.Op("HideHelper", &MainMenuHelper::HideHelper);
}

void MainMenuHelper::ShowHelper() {
    if (SceneObject* h = Helper.Get()) h->SetActive(true);
}

void MainMenuHelper::HideHelper() {
    if (SceneObject* h = Helper.Get()) h->SetActive(false);
}

}  // namespace ch
