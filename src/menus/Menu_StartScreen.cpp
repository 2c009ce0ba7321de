/*
 * Fills both labels once, when the panel starts, so later changes to the lives do not show here; a
 * label or manager that is absent is skipped.
 */
#include "menus/Menu_StartScreen.hpp"

#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(Menu_StartScreen) {
    t.Field("levelName", &Menu_StartScreen::levelName);
    t.Field("lives", &Menu_StartScreen::lives);
}

void Menu_StartScreen::OnStart() {
    if (auto* lm = LevelManager::Instance(); lm && levelName) levelName->SetText(lm->LevelName);
    if (auto* gm = GameManager::Instance(); gm && lives) lives->SetText("x" + std::to_string(gm->SavedLives()));
}

}  // namespace ch
