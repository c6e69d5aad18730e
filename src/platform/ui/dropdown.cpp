// The dropdown's value, caption and open list (built when shown, destroyed when hidden).
#include "platform/ui/dropdown.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/lifecycle.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"

namespace lb {

namespace {
// Above every canvas of a scene: the blocker under the list, the list on top.
constexpr int kBlockerOrder = 30000;
constexpr int kListOrder = 30001;
}  // namespace

void Dropdown::setOptions(std::vector<OptionData> options) {
    m_options = std::move(options);
    m_value = std::clamp(m_value, 0, std::max(0, static_cast<int>(m_options.size()) - 1));
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) m_options.push_back({t, {}, {}});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    m_options.clear();
    m_value = 0;
    refreshShownValue();
}

void Dropdown::setValue(int value) {
    if (m_options.empty()) return;
    value = std::clamp(value, 0, static_cast<int>(m_options.size()) - 1);
    if (value == m_value) return;
    m_value = value;
    refreshShownValue();
    onValueChanged.invoke(m_value);
}

void Dropdown::setValueWithoutNotify(int value) {
    if (m_options.empty()) return;
    m_value = std::clamp(value, 0, static_cast<int>(m_options.size()) - 1);
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    if (m_options.empty()) {
        caption->setText({});
        caption->lang.clear();
        return;
    }
    const OptionData& chosen = m_options[static_cast<size_t>(m_value)];
    caption->setText(chosen.text);
    caption->lang = chosen.lang;
}

bool Dropdown::isExpanded() const {
    GameObject* list = m_list.get();
    return list && !list->destroyRequested();
}

void Dropdown::start() {
    refreshShownValue();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    hide();
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !interactable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::show() {
    if (isExpanded() || m_options.empty() || !isActiveAndEnabled()) return;
    Canvas* canvas = nullptr;
    for (GameObject* o = &gameObject(); o && !canvas; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled()) canvas = c;
    if (!canvas) return;
    canvas = canvas->rootCanvas();
    Ref<Dropdown> self(this);

    GameObject* blocker = nullptr;
    GameObject* list = nullptr;
    {
        // Fields are set before any of the new components wakes.
        Lifecycle::ConstructionScope scope;

        // A see-through sheet over the whole screen: a tap beside the list closes it.
        blocker = createObject("Blocker", &canvas->gameObject());
        blocker->transform().stretchToParent();
        auto* bc = blocker->addComponent<Canvas>();
        bc->overrideSorting = true;
        bc->sortOrder = kBlockerOrder;
        blocker->addComponent<Image>()->setColor({0, 0, 0, 0});
        blocker->addComponent<Button>()->onClick.add(*this, [self] {
            if (self) self->hide();
        });

        // Rows a finger can hit: at least a finger's width on the screen, whatever the canvas's
        // scale (on a phone the canvas's units are a third of a point).
        const float pixelsPerUnit = std::max(1e-4f, std::abs(transform().lossyScale().y));
        const float rowHeight =
            std::max(itemHeight, kFingerPoints * engine().pixelsPerPoint() / pixelsPerUnit);
        const int count = static_cast<int>(m_options.size());
        const float contentHeight = rowHeight * static_cast<float>(count);
        list = createObject("Dropdown List", &gameObject());
        RectData& lr = list->transform().makeRect();
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 0};
        lr.pivot = {0.5f, 1.0f};
        lr.sizeDelta = {0, std::min(listHeight, contentHeight)};
        lr.anchoredPosition = {0, -4};
        if (GameObject* tmpl = gameObject().findChild("Template");
            tmpl && tmpl->transform().rectData()) {
            // The template places the list; its height is listHeight's, which a scene may
            // set after the dropdown (and its template) were made.
            lr = *tmpl->transform().rectData();
            lr.sizeDelta.y = std::min(listHeight, contentHeight);
        }
        // Where the screen ends below the dropdown, the list opens upwards instead, on the side
        // with more room; either way it is cut to the screen and scrolls within it.
        {
            const Transform& t = transform();
            const Rect own = t.localRect();
            const float bottom = t.transformPoint({own.x, own.y, 0}).y;
            const float top = t.transformPoint({own.x, own.y + own.h, 0}).y;
            const float gap = 4.0f * pixelsPerUnit;
            const float screenHalf = 0.5f * static_cast<float>(engine().screenHeight());
            const float below = (bottom - gap) - (-screenHalf);
            const float above = screenHalf - (top + gap);
            const float height = lr.sizeDelta.y * pixelsPerUnit;
            float room = below;
            if (height > below && above > below) {
                lr.anchorMin = {0, 1};
                lr.anchorMax = {1, 1};
                lr.pivot = {0.5f, 0.0f};
                lr.anchoredPosition = {0, 4};
                room = above;
            }
            // Whole rows, and at least one, so the last row shown is not cut in half.
            const float rows = std::max(1.0f, std::floor(std::max(0.0f, room) / pixelsPerUnit / rowHeight));
            lr.sizeDelta.y = std::min(lr.sizeDelta.y, rows * rowHeight);
        }
        auto* lc = list->addComponent<Canvas>();
        lc->overrideSorting = true;
        lc->sortOrder = kListOrder;
        list->addComponent<Image>()->setColor(listColor);
        auto* scroll = list->addComponent<ScrollView>();
        scroll->movementType = ScrollView::MovementType::Clamped;

        GameObject* viewport = createObject("Viewport", list);
        viewport->transform().stretchToParent();
        viewport->addComponent<RectMask>();
        // The chosen option in view, as near the top as the list allows.
        const float viewHeight = lr.sizeDelta.y;
        const float scrollTo = std::clamp(rowHeight * static_cast<float>(m_value), 0.0f,
                                          std::max(0.0f, contentHeight - viewHeight));
        GameObject* content = createObject("Content", viewport);
        ui::hangFromTop(*content, contentHeight, scrollTo);
        scroll->content = content;
        scroll->viewport = viewport;

        for (int i = 0; i < count; ++i) {
            const OptionData& opt = m_options[static_cast<size_t>(i)];
            GameObject* item = createObject("Item " + std::to_string(i) + ": " + opt.text, content);
            ui::hangFromTop(*item, rowHeight, -rowHeight * static_cast<float>(i));
            auto* bg = item->addComponent<Image>();
            bg->setColor(i == m_value ? selectedItemColor : listColor);
            auto* button = item->addComponent<Button>();
            button->targetGraphic = bg;
            button->onClick.add(*this, [self, i] {
                if (!self) return;
                self->setValue(i);
                self->hide();
            });
            // Stretched, not only re-anchored: a new rectangle keeps the position it had under
            // the default anchors, which would lift the label half a row above its own row.
            GameObject* label = createObject("Item Label", item);
            label->transform().stretchToParent();
            label->transform().setSizeDelta({-rowHeight * 0.6f, 0});
            auto* text = label->addComponent<Text>();
            text->setText(opt.text);
            text->lang = opt.lang;
            text->fontSize = itemFontSize;
            text->setColor(itemTextColor);
            text->alignment = TextAnchor::MiddleLeft;
            text->raycastTarget = false;
        }
    }
    Lifecycle::activateTree(*blocker);
    Lifecycle::activateTree(*list);
    m_blocker = blocker;
    m_list = list;
}

void Dropdown::hide() {
    if (GameObject* list = m_list.get()) destroy(list);
    if (GameObject* blocker = m_blocker.get()) destroy(blocker);
    m_list = nullptr;
    m_blocker = nullptr;
}

}  // namespace lb
