/*
 * Writes the stored coin balance into one text label at each refresh, doing nothing when no label
 * is set.
 */
#include "menus/MainMenuUpdateCoins.hpp"

#include "flow/GlobalValue.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/ui/UIText.hpp"

namespace ch {

CH_REGISTER(MainMenuUpdateCoins) { t.Field("coins", &MainMenuUpdateCoins::coins); }

void MainMenuUpdateCoins::Refresh() {
    if (UIText* t = coins.Get()) t->SetText(std::to_string(GlobalValue::SavedCoins()));
}

}  // namespace ch
