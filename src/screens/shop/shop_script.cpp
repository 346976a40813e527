/*
 * Finds the section object of a view and, after a delay, centres it in the scroll list.
 */
#include "screens/shop/shop_script.h"

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/ui/scroll_view.h"

engine::GameObject* ShopScript::SectionOf(ViewState view) const {
    switch (view) {
        case ViewState::GemsShop: return GemsShop;
        case ViewState::CoinsShop: return CoinsShop;
        case ViewState::ChestsShop: return ChestsShop;
        case ViewState::KeysShop: return KeysShop;
        default: return nullptr;
    }
}

engine::Routine ShopScript::FocusItem(ViewState view) {
    // Taken before the wait, since the component may be destroyed during it; afterwards members
    // are reached through self only.
    engine::Handle<ShopScript> self(this);
    co_await engine::Seconds(kFocusDelay);
    if (!self) co_return;  // the menu went meanwhile
    engine::GameObject* section = self->SectionOf(view);
    if (section && self->Grid) self->Grid->CenterOn(section);
}
