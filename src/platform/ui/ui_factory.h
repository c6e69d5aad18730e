// Builders' shorthands for the usual UI objects: a canvas, images, texts and the controls with
// their standard children.
#pragma once

#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/ui/sprite.h"

namespace lb {

class Button;
class Canvas;
class Dropdown;
class Image;
class ScrollView;
class Text;
class Toggle;

namespace ui {

// Places a rectangle: anchors at `anchor` (both corners), this size and anchored position.
void place(GameObject& object, Vec2 anchor, Vec2 size, Vec2 position = {},
           Vec2 pivot = {0.5f, 0.5f});

// A full-width strip hung from the parent's top edge: `height` tall, its top `top` units above
// that edge (negative: below), `widthDelta` added to the parent's width. The rows of a list and
// the content of a scroll view (whose `top` is how far it is scrolled) are such strips.
void hangFromTop(GameObject& object, float height, float top = 0.0f, float widthDelta = 0.0f);

// A root canvas with a scaler (reference 1920x1080, the given match factor).
Canvas* makeCanvas(const std::string& name, int sortOrder = 0, float match = 0.0f);
Image* makeImage(GameObject* parent, const std::string& name, Vec2 size, Vec2 position = {},
                 Color color = {}, Sprite sprite = {});
Text* makeText(GameObject* parent, const std::string& name, const std::string& text, Vec2 size,
               Vec2 position = {}, int fontSize = 40, Color color = {0, 0, 0, 1});
// A button: an image (the target graphic) with a child text "Text" (child 0).
Button* makeButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   Vec2 position = {}, Color color = {1, 1, 1, 1});
// A toggle: background image "Background" (child 0) with checkmark "Checkmark" in it, and a
// label "Label" (child 1).
Toggle* makeToggle(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   Vec2 position = {}, bool isOn = true);
// A dropdown: "Label" (child 0), "Arrow" (child 1), "Template" (child 2, inactive); three
// children while closed, the open list is the fourth.
Dropdown* makeDropdown(GameObject* parent, const std::string& name,
                       const std::vector<std::string>& options, Vec2 size, Vec2 position = {});
// A vertical scroll view: "Viewport" (masked) with "Content" (anchored to the top, pivot at
// its top) and a scroll bar "Scrollbar" with its handle.
ScrollView* makeScrollView(GameObject* parent, const std::string& name, Vec2 size,
                           Vec2 position = {});

}  // namespace ui
}  // namespace lb
