// Builds the level list scene and the template of one list entry.
#include "scenes/select_level_scene.h"

#include "content/art_names.h"
#include "menus/item_level.h"
#include "menus/select_level.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/texture.h"
#include "platform/ui/bounded_by_rect.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/presentation_parts.h"
#include "session/level_manager.h"

namespace {

// The entry picture's own size; its preview slot is the dark box on its left.
constexpr lb::Vec2 kEntrySize{1200.0f, 160.0f};
constexpr lb::Vec2 kPreviewSlot{244.0f, 116.0f};
constexpr float kPreviewSlotCentre = 150.0f;
constexpr lb::Color kInk{0.17f, 0.13f, 0.1f, 1.0f};

// Left-middle placement inside the entry.
void placeLeft(lb::GameObject& o, lb::Vec2 size, lb::Vec2 position) {
    lb::ui::place(o, {0.0f, 0.5f}, size, position, {0.0f, 0.5f});
}

void buildEntry(lb::GameObject& root) {
    // Pinned to the content's top-left corner, so an entry's local position is its top-left.
    lb::ui::place(root, {0.0f, 1.0f}, kEntrySize, {}, {0.0f, 1.0f});
    // Everything of an entry lies inside its frame; the list draws only the entries in view.
    lb::BoundedByRect* bounds = root.addComponent<lb::BoundedByRect>();
    lb::Image* frame = root.addComponent<lb::Image>();
    frame->setSprite(lb::Sprite::fromResources(art_names::kListEntry));
    lb::Button* button = root.addComponent<lb::Button>();
    Item_level* item = root.addComponent<Item_level>();
    button->onClick.add(*item, [ref = lb::Ref<Item_level>(item)] { ref->loadLevel(); });

    // 0: the preview, fitted into the frame's slot.
    lb::Image* preview = lb::ui::makeImage(&root, "preview", kPreviewSlot, {}, {1, 1, 1, 1}, {});
    lb::ui::place(preview->gameObject(), {0.0f, 0.5f}, kPreviewSlot, {kPreviewSlotCentre, 2.0f});
    preview->preserveAspect = true;
    preview->raycastTarget = false;
    // Without a preview (missing, or still being fetched) the frame's own slot shows, not a
    // white box: the image draws once the list gives it a picture.
    preview->setEnabled(false);
    // An entry a screen or more beyond the view lets its preview go (315 of them would hold
    // 70 MiB); it is read from its file again as the entry scrolls near.
    bounds->onFarOffScreen = [preview] {
        if (const lb::TexturePtr& t = preview->overrideSprite().texture()) t->releaseUploads();
    };

    // 1: number and name.
    lb::Text* title = lb::ui::makeText(&root, "title", "", {560, 70}, {}, 46, kInk);
    placeLeft(title->gameObject(), {560, 70}, {300, 28});
    title->alignment = lb::TextAnchor::MiddleLeft;
    title->wrap = false;
    title->raycastTarget = false;

    // 2: the best time, in a box of its own.
    lb::Image* timeBox =
        lb::ui::makeImage(&root, "best_time", {220, 52}, {}, {0.96f, 0.84f, 0.62f, 0.8f});
    placeLeft(timeBox->gameObject(), {220, 52}, {300, -36});
    timeBox->raycastTarget = false;
    lb::Text* time =
        lb::ui::makeText(&timeBox->gameObject(), "text", "--:--", {0, 0}, {}, 38, kInk);
    time->transform().stretchToParent();
    time->alignment = lb::TextAnchor::MiddleCenter;
    time->raycastTarget = false;

    // 3-5: the stars, shown by the builder as earned.
    const lb::Sprite star = lb::Sprite::fromResources(art_names::kStar);
    for (int s = 0; s < 3; ++s) {
        lb::Image* image = lb::ui::makeImage(&root, "star_" + std::to_string(s + 1), {100, 100}, {},
                                             {1, 1, 1, 1}, star);
        lb::ui::place(image->gameObject(), {1.0f, 0.5f}, {100, 100},
                      {-330.0f + 105.0f * static_cast<float>(s), 0.0f});
        image->preserveAspect = true;
        image->raycastTarget = false;
        image->gameObject().setActive(false);
    }

    // 6: the lock overlay; the builder removes it, every level being open.
    lb::Image* lock = lb::ui::makeImage(&root, "lock", {0, 0}, {}, {1, 1, 1, 1},
                                        lb::Sprite::fromResources(art_names::kLock));
    lock->transform().stretchToParent();
}

void buildScene(lb::Scene&) {
    // The screen factor is computed when this object is made, before the list reads it.
    lb::createObject("LevelManager")->addComponent<Level_Manager>();

    lb::GameObject* manager = lb::createObject("GameManager");
    menu_parts::addRevealingFader(*manager);
    Select_level* select = manager->addComponent<Select_level>();

    menu_parts::addMenuMusic();

    // Following the width keeps the list's full width on 4:3 screens; on screens wider than
    // 16:9 the ratio corrector raises the factor until the title and the list fit in height.
    const menu_parts::MenuCanvas menu = menu_parts::makeMenuCanvas();
    lb::GameObject* root = menu.root;
    menu.background->raycastTarget = false;

    lb::Text* title =
        menu_parts::makeText(root, "title", "ui_levels", {1600, 100}, {0, 475}, 68, {1, 1, 1, 1});
    title->effect = lb::TextEffect::Outline;
    title->effectColor = {0.2f, 0.12f, 0.05f, 0.8f};

    // The loading bar; its fill spans the bar at an x scale of 100.
    lb::Image* bar =
        lb::ui::makeImage(root, "loading_bar", {904, 52}, {0, 0}, {0.25f, 0.18f, 0.12f, 0.85f},
                          lb::Sprite::fromResources(art_names::kLoadingBar));
    lb::Image* fill = lb::ui::makeImage(&bar->gameObject(), "loading_line", {8.8f, 40}, {},
                                        {0.98f, 0.76f, 0.22f, 1.0f},
                                        lb::Sprite::fromResources(art_names::kLoadingFill));
    lb::ui::place(fill->gameObject(), {0.0f, 0.5f}, {8.8f, 40}, {12, 0}, {0.0f, 0.5f});
    fill->transform().setLocalScale({0.0f, 1.0f, 1.0f});
    menu_parts::makeText(&bar->gameObject(), "loading_text", "ui_loading", {900, 70}, {0, 80}, 44,
                         {1, 1, 1, 1});

    lb::ScrollView* scroll = lb::ui::makeScrollView(root, "scroll_view", {1300, 880}, {0, -60});
    scroll->getComponent<lb::Image>()->setColor({0.1f, 0.2f, 0.3f, 0.25f});
    lb::GameObject* content = scroll->content.get();
    // Entries stack downwards from the content's top-left corner.
    content->transform().setAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    content->transform().setPivot({0.0f, 1.0f});
    content->transform().setAnchoredPosition({0, 0});
    lb::GameObject* bar2 = &scroll->verticalScrollbar->gameObject();

    select->level_item_prefab = levelItemPrefab();
    select->scroll_view = &scroll->gameObject();
    select->scroll_content = content;
    select->loading_line = &fill->gameObject();
    select->scrollBar = bar2;

    // Shown over the list when a level's files could not be fetched (streamed levels only).
    lb::Image* failed = lb::ui::makeImage(root, "message_fetch_failed", {1500, 96}, {0, -470},
                                          {0.25f, 0.1f, 0.08f, 0.9f});
    failed->raycastTarget = false;
    lb::Text* failedText = menu_parts::makeText(&failed->gameObject(), "text_fetch_failed",
                                                "ui_level_fetch_failed", {1460, 90}, {0, 0}, 40,
                                                {1, 1, 1, 1});
    failedText->raycastTarget = false;
    failed->gameObject().setActive(false);
    select->message_fetch_failed = &failed->gameObject();

    // What became of a level passed on: taken in, or written to a file (and where).
    lb::Image* notice = lb::ui::makeImage(root, "message_notice", {1700, 96}, {0, -470},
                                          {0.08f, 0.16f, 0.1f, 0.92f});
    notice->raycastTarget = false;
    lb::Text* noticeText = lb::ui::makeText(&notice->gameObject(), "text_notice", "", {1660, 90},
                                            {0, 0}, 34, {1, 1, 1, 1});
    noticeText->raycastTarget = false;
    notice->gameObject().setActive(false);
    select->message_notice = &notice->gameObject();

    bar2->setActive(false);
    scroll->gameObject().setActive(false);

    presentation_parts::addScreenRatioCorrection(*menu.canvas);
}

}  // namespace

lb::Prefab levelItemPrefab() {
    return lb::Prefab{"level_item", buildEntry};
}

void registerSelectLevelScene(lb::SceneManager& scenes) {
    scenes.registerScene("select_level", buildScene);
}
