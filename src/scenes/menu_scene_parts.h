// Pieces the menu scenes are built from: the kept menu music object, the canvas with its
// background, the fader object, and localised captions.
#pragma once

#include <string>

#include "platform/core/math.h"

namespace lb {
class Button;
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace lb

class ScreenFader;

namespace menu_parts {

// The menu music object "AudioIntroController" with its looping clip. A copy made by a later
// scene removes itself, so every lookup reaches the one that kept playing.
lb::GameObject* addMenuMusic();
// The menus' canvas, following the screen's width (the ratio corrector takes over on wide
// screens), with the menu background stretched over it as its first child.
struct MenuCanvas {
    lb::Canvas* canvas;
    lb::GameObject* root;  // the canvas's object, parent of the scene's UI
    lb::Image* background;
};
MenuCanvas makeMenuCanvas();
// A ScreenFader revealing the scene (state Out) on `object`.
ScreenFader* addRevealingFader(lb::GameObject& object);
// Makes the text show a term in the current language and follow every change.
void localize(lb::Text& text, const std::string& term, bool upperCase = false);
// A button whose caption is a localisation term.
lb::Button* makeButton(lb::GameObject* parent, const std::string& name, const std::string& term,
                       lb::Vec2 size, lb::Vec2 position, int fontSize = 44);
// A text showing a localisation term.
lb::Text* makeText(lb::GameObject* parent, const std::string& name, const std::string& term,
                   lb::Vec2 size, lb::Vec2 position, int fontSize,
                   lb::Color color = {0.15f, 0.12f, 0.1f, 1.0f});
// A panel with the common panel picture (a plain colour when the picture is missing).
lb::GameObject* makePanel(lb::GameObject* parent, const std::string& name, lb::Vec2 size,
                          lb::Vec2 position = {});
// A full-screen layer that dims what lies below and swallows taps.
lb::GameObject* makeDimmer(lb::GameObject* parent, const std::string& name, float alpha);

}  // namespace menu_parts
