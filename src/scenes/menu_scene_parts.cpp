// The shared menu pieces: music object, fader, localised captions, panels and dimmers.
#include "scenes/menu_scene_parts.h"

#include "audio/audio_intro_controller.h"
#include "content/art_names.h"
#include "menus/localized_text.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/finger_size.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "presentation/screen_fader.h"

namespace menu_parts {

// Helpers that scene builders call to make the common menu objects, each returning what it made so
// the caller can adjust it or hang children on it. Captions pass through localize, which ties a
// text to its term; the term itself is the text's first content. Pictures are looked up by art
// name, and buttons and panels still get made when theirs is missing.
lb::GameObject* addMenuMusic() {
    lb::GameObject* music = lb::createObject("AudioIntroController");
    lb::AudioSource* source = music->addComponent<lb::AudioSource>();
    // The browser fetches the music after the menu shows; the controller takes it then.
    if (AudioIntroController::musicArrived()) source->setClip(AudioIntroController::music());
    source->setLoop(true);
    source->setVolume(0.8f);
    // Added last, so the controller joins a source whose loop and volume are already set, even
    // when the clip is still to come.
    music->addComponent<AudioIntroController>();
    return music;
}

MenuCanvas makeMenuCanvas() {
    lb::Canvas* canvas = lb::ui::makeCanvas("Canvas", 0, 0.0f);
    lb::GameObject* root = &canvas->gameObject();
    lb::Image* background =
        lb::ui::makeImage(root, "background", {0, 0}, {}, {1, 1, 1, 1},
                          lb::Sprite::fromResources(art_names::kMenuBackground));
    // The zero size given above is only a placeholder; stretching makes the background cover the
    // canvas. Being made before any other child, it stays at index 0.
    background->transform().stretchToParent();
    return {canvas, root, background};
}

// Uses an object the caller already has, so the fader can share it with other components, as on
// the level list's manager.
ScreenFader* addRevealingFader(lb::GameObject& object) {
    ScreenFader* fader = object.addComponent<ScreenFader>();
    fader->fadeState = FadeState::Out;
    return fader;
}

// Call it once per text, as each call adds another LocalizedText. Texts from makeText and
// makeButton here have theirs already.
void localize(lb::Text& text, const std::string& term, bool upperCase) {
    LocalizedText* loc = text.gameObject().addComponent<LocalizedText>();
    loc->term = term;
    loc->upperCase = upperCase;
}

lb::Button* makeButton(lb::GameObject* parent, const std::string& name, const std::string& term,
                       lb::Vec2 size, lb::Vec2 position, int fontSize) {
    lb::Button* button = lb::ui::makeButton(parent, name, term, size, position);
    // Without the picture the button keeps the look and transition it was made with, so the
    // pressed picture is never set on its own.
    if (lb::Sprite sprite = lb::Sprite::fromResources(art_names::kButton)) {
        button->getComponent<lb::Image>()->setSprite(sprite);
        button->transition = lb::Transition::SpriteSwap;
        button->setSpriteState({{}, lb::Sprite::fromResources(art_names::kButtonPressed), {}});
    }
    // Child 0 is the caption. Callers rely on this too: the offline row fetches the caption's
    // LocalizedText through it.
    lb::Text* caption = button->gameObject().child(0)->getComponent<lb::Text>();
    caption->fontSize = fontSize;
    caption->alignment = lb::TextAnchor::MiddleCenter;
    // One line; a caption too long for its button shrinks instead of wrapping, and keeps clear
    // of the button's rounded ends.
    caption->wrap = false;
    caption->transform().stretchToParent();
    // Must follow the stretch, which makes the size delta relative to the button: a 560 wide
    // button leaves 524 for its caption.
    caption->transform().setSizeDelta({-36.0f, 0.0f});
    caption->setColor({1.0f, 1.0f, 1.0f, 1.0f});
    caption->effect = lb::TextEffect::Shadow;
    localize(*caption, term);
    // On a phone every button is at least a finger's size, grown about its centre.
    lb::fingerSized(button->gameObject());
    return button;
}

lb::Text* makeText(lb::GameObject* parent, const std::string& name, const std::string& term,
                   lb::Vec2 size, lb::Vec2 position, int fontSize, lb::Color color) {
    lb::Text* text = lb::ui::makeText(parent, name, term, size, position, fontSize, color);
    text->alignment = lb::TextAnchor::MiddleCenter;
    localize(*text, term);
    return text;
}

lb::GameObject* makePanel(lb::GameObject* parent, const std::string& name, lb::Vec2 size,
                          lb::Vec2 position) {
    // The cream colour goes to the image with or without a picture, so a missing one leaves a
    // plain cream box.
    lb::Image* panel = lb::ui::makeImage(parent, name, size, position, {1.0f, 0.97f, 0.9f, 1.0f},
                                         lb::Sprite::fromResources(art_names::kPanel));
    return &panel->gameObject();
}

// Black at the given alpha, with no picture. Make it before the siblings that should appear above
// it, since later children are drawn over earlier ones.
lb::GameObject* makeDimmer(lb::GameObject* parent, const std::string& name, float alpha) {
    lb::Image* dim = lb::ui::makeImage(parent, name, {0, 0}, {}, {0.0f, 0.0f, 0.0f, alpha});
    dim->transform().stretchToParent();
    return &dim->gameObject();
}

}  // namespace menu_parts
