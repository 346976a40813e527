/*
 * Sets the portrait's sprite and size and switches its object on or off; an empty name shows the
 * default picture.
 */
#include "race/bounty_portrait.h"

#include "engine/game_object.h"
#include "engine/ui/sprite.h"

void BountyPortrait::Init(const std::string& texture) {
    if (!profilePic) return;
    profilePic->spriteName = texture.empty() ? defaultPic : texture;
    profilePic->SetDimensions(kSize, kSize);
}

void BountyPortrait::Show() {
    gameObject()->SetActive(true);
}

void BountyPortrait::Hide() {
    gameObject()->SetActive(false);
}
