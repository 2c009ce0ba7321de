#include "menus/Menu_GUI.hpp"

#include "flow/GameManager.hpp"
#include "flow/LevelManager.hpp"
#include "menus/NumberText.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(Menu_GUI) {
    t.Field("scoreText", &Menu_GUI::scoreText);
    t.Field("liveText", &Menu_GUI::liveText);
    t.Field("bulletText", &Menu_GUI::bulletText);
    t.Field("coinText", &Menu_GUI::coinText);
    t.Field("timerText", &Menu_GUI::timerText);
}

void Menu_GUI::Refresh() {
    auto set = [](const Ref<UIText>& label, const std::string& text) {
        if (UIText* t = label.Get()) t->SetText(text);
    };
    if (auto* gm = GameManager::Instance()) {
        set(scoreText, ZeroPadded(gm->Point, 7));
        set(coinText, ZeroPadded(gm->Coin, 2));
        set(bulletText, std::to_string(gm->Bullet));
        set(liveText, "x" + std::to_string(gm->SavedLives()));
    }
    if (auto* lm = LevelManager::Instance()) set(timerText, ZeroPadded(lm->currentTimer, 3));
}

}  // namespace ch
