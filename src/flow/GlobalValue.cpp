/*
 * Stores the starting coins when the key is absent, so a balance spent to 0 stays 0.
 */
#include "flow/GlobalValue.hpp"

#include "platform/prefs/Prefs.hpp"

namespace ch {

int GlobalValue::SavedCoins() {
    if (!Prefs::HasKey(Coins)) Prefs::SetInt(Coins, 25);
    return Prefs::GetInt(Coins, 0);
}

void GlobalValue::SavedCoins(int value) { Prefs::SetInt(Coins, value); }

}  // namespace ch
