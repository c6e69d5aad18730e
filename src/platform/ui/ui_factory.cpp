// The usual UI objects with their standard children, for scene builders.
#include "platform/ui/ui_factory.h"

#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace lb::ui {

void place(GameObject& object, Vec2 anchor, Vec2 size, Vec2 position, Vec2 pivot) {
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the
    // rectangle's own size and the position runs from that point to the pivot.
    RectData& r = object.transform().makeRect();
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = pivot;
    r.sizeDelta = size;
    r.anchoredPosition = position;
}

void hangFromTop(GameObject& object, float height, float top, float widthDelta) {
    RectData& r = object.transform().makeRect();
    // The anchors span the parent's width, so the x of sizeDelta is added to that width; both lie
    // at y 1, so its y is the height itself. With the pivot on the top edge, a change of height
    // moves the bottom and leaves the top in place.
    r.anchorMin = {0.0f, 1.0f};
    r.anchorMax = {1.0f, 1.0f};
    r.pivot = {0.5f, 1.0f};
    r.sizeDelta = {widthDelta, height};
    r.anchoredPosition = {0.0f, top};
}

Canvas* makeCanvas(const std::string& name, int sortOrder, float match) {
    GameObject* o = createObject(name);
    // The scaler first: the canvas sizes itself from it when it wakes.
    o->addComponent<CanvasScaler>()->matchWidthOrHeight = match;
    auto* c = o->addComponent<Canvas>();
    c->sortOrder = sortOrder;
    // Fits the rect at once instead of at the next input step, so children built right after this
    // call have a sized canvas to lie in.
    c->updateRect();
    return c;
}

Image* makeImage(GameObject* parent, const std::string& name, Vec2 size, Vec2 position, Color color,
                 Sprite sprite) {
    GameObject* o = createObject(name, parent);
    place(*o, {0.5f, 0.5f}, size, position);
    auto* image = o->addComponent<Image>();
    image->setColor(color);
    image->setSprite(std::move(sprite));
    return image;
}

Text* makeText(GameObject* parent, const std::string& name, const std::string& text, Vec2 size,
               Vec2 position, int fontSize, Color color) {
    GameObject* o = createObject(name, parent);
    place(*o, {0.5f, 0.5f}, size, position);
    auto* t = o->addComponent<Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->setColor(color);
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

namespace {
Text* stretchedLabel(GameObject* parent, const std::string& name, const std::string& text,
                     int fontSize, Color color, float inset) {
    GameObject* o = createObject(name, parent);
    RectData& r = o->transform().makeRect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // The anchors cover the whole parent, so the width is the parent's less twice the inset: 10 in
    // a 200 wide button leaves 180. The height stays the parent's.
    r.sizeDelta = {-2.0f * inset, 0};
    auto* t = o->addComponent<Text>();
    t->setText(text);
    t->fontSize = fontSize;
    t->setColor(color);
    t->alignment = TextAnchor::MiddleCenter;
    // The label must not take the tap, which belongs to the control's own image behind it.
    t->raycastTarget = false;
    return t;
}
}  // namespace

Button* makeButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   Vec2 position, Color color) {
    Image* image = makeImage(parent, name, size, position, color);
    GameObject& o = image->gameObject();
    auto* b = o.addComponent<Button>();
    b->targetGraphic = image;
    // The font size is 45% of the button's height with the fraction cut off: a height of 50 gives
    // 22.5, so 22.
    stretchedLabel(&o, "Text", label, static_cast<int>(size.y * 0.45f), {0.1f, 0.1f, 0.1f, 1}, 10);
    return b;
}

Toggle* makeToggle(GameObject* parent, const std::string& name, const std::string& label, Vec2 size,
                   Vec2 position, bool isOn) {
    GameObject* o = createObject(name, parent);
    place(*o, {0.5f, 0.5f}, size, position);
    // See-through, but it takes taps over the whole control, label included.
    o->addComponent<Image>()->setColor({1, 1, 1, 0});
    auto* toggle = o->addComponent<Toggle>();
    // The box is a square as tall as the control. In a 300 by 40 toggle it covers 0 to 40 from the
    // left, and the label starts at 52 and is 248 wide, which ends it on the right edge.
    const float box = size.y;
    Image* bg = makeImage(o, "Background", {box, box}, {box * 0.5f, 0}, {1, 1, 1, 1});
    // makeImage anchors to the parent's centre. This second placement moves the anchor to the left
    // edge, where half a box of offset to the centre pivot puts the box flush with that edge.
    place(bg->gameObject(), {0.0f, 0.5f}, {box, box}, {box * 0.5f, 0});
    Image* check = makeImage(&bg->gameObject(), "Checkmark", {box * 0.6f, box * 0.6f}, {},
                             {0.2f, 0.5f, 0.9f, 1});
    check->raycastTarget = false;
    Text* text = makeText(o, "Label", label, {size.x - box * 1.3f, size.y}, {},
                          static_cast<int>(box * 0.55f), {1, 1, 1, 1});
    // The pivot on the label's left edge makes the x position the place where the label begins,
    // whatever its width.
    place(text->gameObject(), {0.0f, 0.5f}, {size.x - box * 1.3f, size.y}, {box * 1.3f, 0},
          {0.0f, 0.5f});
    text->alignment = TextAnchor::MiddleLeft;
    text->raycastTarget = false;
    toggle->targetGraphic = bg;
    toggle->graphic = check;
    // The checkmark has to be linked before this call, which also sets its alpha. Listeners are
    // not told of the starting value.
    toggle->setIsOnWithoutNotify(isOn);
    return toggle;
}

Dropdown* makeDropdown(GameObject* parent, const std::string& name,
                       const std::vector<std::string>& options, Vec2 size, Vec2 position) {
    Image* bg = makeImage(parent, name, size, position, {1, 1, 1, 1});
    GameObject& o = bg->gameObject();
    auto* d = o.addComponent<Dropdown>();
    d->targetGraphic = bg;
    const int fontSize = static_cast<int>(size.y * 0.5f);
    Text* caption = stretchedLabel(&o, "Label", "", fontSize, {0.1f, 0.1f, 0.1f, 1}, size.y * 0.5f);
    // In a 300 by 40 dropdown the caption is 260 wide, and this moves it 10 to the left, away from
    // the arrow.
    caption->gameObject().transform().makeRect().anchoredPosition = {-size.y * 0.25f, 0};
    caption->alignment = TextAnchor::MiddleLeft;
    Text* arrow =
        makeText(&o, "Arrow", "\u25BC", {size.y, size.y}, {}, fontSize, {0.2f, 0.2f, 0.2f, 1});
    // Anchored to the right edge and moved in by half its own width, the square arrow ends exactly
    // on that edge.
    place(arrow->gameObject(), {1.0f, 0.5f}, {size.y, size.y}, {-size.y * 0.5f, 0});
    arrow->raycastTarget = false;
    GameObject* tmpl = createObject("Template", &o);
    RectData& tr = tmpl->transform().makeRect();
    // Both anchors lie on the control's bottom edge and the pivot on the list's top, so the list
    // hangs below the control with a gap of 4, as wide as the control.
    tr.anchorMin = {0, 0};
    tr.anchorMax = {1, 0};
    tr.pivot = {0.5f, 1.0f};
    tr.sizeDelta = {0, d->listHeight};
    tr.anchoredPosition = {0, -4};
    tmpl->setActive(false);
    d->captionText = caption;
    d->itemHeight = size.y;
    d->itemFontSize = fontSize;
    d->addOptions(options);
    return d;
}

ScrollView* makeScrollView(GameObject* parent, const std::string& name, Vec2 size, Vec2 position) {
    Image* bg = makeImage(parent, name, size, position, {0, 0, 0, 0.35f});
    GameObject& o = bg->gameObject();
    auto* sv = o.addComponent<ScrollView>();
    const float barWidth = 24.0f;

    GameObject* viewport = createObject("Viewport", &o);
    RectData& vr = viewport->transform().makeRect();
    vr.anchorMin = {0, 0};
    vr.anchorMax = {1, 1};
    // With the pivot at the left, all of the width taken off by sizeDelta comes off the right
    // side, where the bar stands: a 400 wide view keeps 376 for the content. A centre pivot would
    // leave half of the gap on each side.
    vr.pivot = {0, 1};
    vr.sizeDelta = {-barWidth, 0};
    vr.anchoredPosition = {0, 0};
    viewport->addComponent<RectMask>();

    GameObject* content = createObject("Content", viewport);
    // The content begins exactly as tall as the viewport, so nothing lies out of view until it is
    // made taller.
    hangFromTop(*content, size.y);

    GameObject* bar = createObject("Scrollbar", &o);
    RectData& br = bar->transform().makeRect();
    br.anchorMin = {1, 0};
    br.anchorMax = {1, 1};
    br.pivot = {1, 0.5f};
    br.sizeDelta = {barWidth, 0};
    bar->addComponent<Image>()->setColor({1, 1, 1, 0.25f});
    auto* sb = bar->addComponent<ScrollBar>();
    GameObject* handle = createObject("Handle", bar);
    handle->transform().stretchToParent();
    handle->addComponent<Image>()->setColor({1, 1, 1, 0.8f});
    sb->handle = handle;

    sv->content = content;
    sv->viewport = viewport;
    sv->verticalScrollbar = sb;
    return sv;
}

}  // namespace lb::ui
