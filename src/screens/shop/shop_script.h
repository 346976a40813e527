// The shop view: its four sections side by side in a scroll list that can centre one of them.
// The sections' own screens (packs, purchases) come with the shop's screens.
#pragma once

#include "engine/routine.h"
#include "screens/shell/abstract_view.h"
#include "screens/shell/view_state.h"

namespace engine {
class CenterOnChild;
class GameObject;
}  // namespace engine

class ShopScript : public AbstractView {
  public:
    // scene data: the section objects, children of Grid's centring list
    engine::GameObject* ChestsShop = nullptr;
    engine::GameObject* CoinsShop = nullptr;
    engine::GameObject* GemsShop = nullptr;
    engine::GameObject* KeysShop = nullptr;
    engine::CenterOnChild* Grid = nullptr;

    static constexpr float kFocusDelay = 0.35f;  // lets the view change finish first
    // Waits kFocusDelay, then centres the section of view; other values do nothing. Run it as
    // a routine of the caller.
    engine::Routine FocusItem(ViewState view);
    engine::GameObject* SectionOf(ViewState view) const;
};
