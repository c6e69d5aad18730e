// Building the level list entry by entry, the loading bar, and the scroll to the current level.
#include "menus/select_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "audio/audio_intro_controller.h"
#include "menus/item_level.h"
#include "menus/localized_text.h"
#include "menus/make_level.h"
#include "platform/system/page_files.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/finger_size.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/storage/preferences.h"
#include "platform/text/case.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "session/level_manager.h"
#include "session/level_share.h"
#include "session/made_levels.h"
#include "session/preference_keys.h"

// Builds the level list inside a coroutine, one entry per frame behind a loading bar, then appends
// the player's own levels, sizes the content and scrolls to the current level. Previews that are
// still being fetched wait in m_waitingPreviews, which a second coroutine empties by asking again
// each frame, nearest to the view first. Two static fields carry a notice or a fetch failure
// across a scene load; they are used up here, so each shows once. Dropped files and the share
// buttons end either in a notice on this list or in another scene.
void Select_level::start() {
    lb::engine().setTargetFrameRate(60);
    startRoutine(initializeCor());
    fader = getComponent<ScreenFader>();
    lb::find("AudioIntroController")->getComponent<AudioIntroController>()->play();
    if (s_fetchFailedPending) {
        s_fetchFailedPending = false;
        showFetchFailed();
    }
    if (!s_pendingNotice.empty()) {
        showNotice(s_pendingNotice);
        s_pendingNotice.clear();
    }
}

// Each showing gets its own number and its own hiding routine, so overlapping notices don't cut
// each other short. Shown at 0 s and again at 3 s, the first routine wakes at 5 s, finds the count
// at 2 instead of 1 and leaves the line up; the second hides it at 8 s.
void Select_level::showNotice(const std::string& text) {
    if (!message_notice) return;
    if (auto* line =
            message_notice->child(0) ? message_notice->child(0)->getComponent<lb::Text>() : nullptr)
        line->setText(text);
    message_notice->setActive(true);
    ++m_noticeShows;
    startRoutine(hideNotice_Cor());
}

lb::Routine Select_level::hideNotice_Cor() {
    // Must be read before the wait, because the comparison afterwards is with the count as it was
    // when this notice appeared.
    const int shown = m_noticeShows;
    co_await lb::seconds(5.0f);
    if (shown == m_noticeShows && message_notice) message_notice->setActive(false);
}

// Without a localization the key itself is returned, so a notice still has some text.
static std::string termText(const std::string& key) {
    lb::Localization* loc = lb::engine().localization();
    return loc ? loc->text(key) : key;
}

static std::string currentLanguage() {
    lb::Localization* loc = lb::engine().localization();
    return loc ? loc->currentCode() : "en";
}

// extension() keeps the leading dot and only the file's side is lowered, so kShareExtension has to
// be lower case with its dot for the match to work. Any other extension takes the photo path.
void Select_level::takeFile(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (lb::toLower(ext) == made::kShareExtension) {
        const made::Imported in = made::importLevelFile(path, currentLanguage());
        if (in.fault) {
            showNotice(termText(in.fault.message));
            return;
        }
        // The list is built again with the new level under "My levels".
        noteForNextList(termText("ui_import_done"));
        // The scene is loaded afresh because entries are made only while the list builds. This
        // component goes with the old scene, hence the static notice set just before.
        lb::loadScene("select_level");
        return;
    }
    // Handed over through a static call before the load, since nothing held in this component
    // reaches the maker's scene.
    Make_level::setPendingPhoto(path);
    if (fader) fader->fadeState = FadeState::In;
    lb::loadScene("make_level");
}

// The target path is chosen first, then the file is written, and only then is it offered as a
// download where the platform has a save hook. Without the hook the file stays where it was
// written and the notice gives its full path; with it the notice gives the name alone.
void Select_level::shareLevel(const std::string& id) {
    const std::optional<made::MadeLevel> level = made::Store::load(id);
    std::filesystem::path file = level ? made::shareFileFor(*level) : std::filesystem::path();
    const auto& save = lb::PageFiles::get().save;
    // A page hands the file over as a download; it is written outside the lasting folder.
    if (save) file = std::filesystem::path("/tmp/shared") / file.filename();
    // The test for the level comes first, so nothing is exported for an unknown id, whose path is
    // empty or a bare folder. An unknown level and a failed write give the same notice.
    if (!level || !made::exportLevelTo(id, file)) {
        showNotice(termText("ui_maker_not_stored"));
        return;
    }
    if (save) {
        save(file.string(), file.filename().string());
        showNotice(termText("ui_maker_exported") + " " + file.filename().string());
        return;
    }
    showNotice(termText("ui_maker_exported") + " " + file.string());
}

// Works like showNotice() but with its own line and counter, so a notice and a fetch failure can
// be up together without hiding each other.
void Select_level::showFetchFailed() {
    if (!message_fetch_failed) return;
    message_fetch_failed->setActive(true);
    ++m_messageShows;
    startRoutine(hideFetchFailed_Cor());
}

lb::Routine Select_level::hideFetchFailed_Cor() {
    const int shown = m_messageShows;
    co_await lb::seconds(4.0f);
    // A later failure keeps the line up for its own four seconds.
    if (shown == m_messageShows && message_fetch_failed) message_fetch_failed->setActive(false);
}

// The entry's title follows the language (the pack's entries are rebuilt with the list).
static LocalizedText* item_caption(lb::GameObject& entry) {
    lb::GameObject* title = entry.child(1);
    LocalizedText* localized = title->getComponent<LocalizedText>();
    return localized ? localized : title->addComponent<LocalizedText>();
}

// Expects the entry's picture at child 0. With no sprite the entry keeps its frame and the image
// is left as the prefab has it.
static void setPreview(lb::GameObject& entry, int level) {
    const lb::Sprite preview =
        lb::Sprite::fromResources("levels\\" + std::to_string(level) + "\\preview");
    if (!preview) return;
    lb::Image* image = entry.child(0)->getComponent<lb::Image>();
    image->setOverrideSprite(preview);
    image->setEnabled(true);
    // Most entries are far off screen; their pictures are read again when first shown.
    preview.texture()->releasePixels();
}

// One routine serves every waiting entry and ends when the list is empty. The focus is worked out
// again each frame, so scrolling changes which previews are asked for first.
lb::Routine Select_level::waitingPreviews_Cor() {
    while (!m_waitingPreviews.empty()) {
        co_await lb::nextFrame();
        const int focus = previewFocus();
        // The index moves on only past entries that still wait, since erasing pulls the next one
        // into the same place. With {4, 7, 9} and 7 arriving, the list becomes {4, 9} and index 1
        // now means 9.
        for (size_t i = 0; i < m_waitingPreviews.size();) {
            const int level = m_waitingPreviews[i];
            const auto state = Level_Manager::requestPreview(level, previewRank(level, focus));
            if (state == lb::Resources::Availability::Fetching) {
                ++i;
                continue;
            }
            // A failed preview keeps the entry's frame; tapping the entry tries the level again.
            if (state == lb::Resources::Availability::Ready && scroll_content &&
                level - 1 < static_cast<int>(scroll_content->childCount()))
                setPreview(*scroll_content->child(level - 1), level);
            m_waitingPreviews.erase(m_waitingPreviews.begin() + static_cast<long>(i));
        }
    }
}

// Gives a level number, not a child index. With the current level 10 and the list still building,
// the top is 9 and the focus 11. Once shown, an offset of 850 is five pitches of 170, so the top
// is 6 and the focus 8.
int Select_level::previewFocus() const {
    // While the list builds it is not scrolled yet: it opens with the level before the current
    // one at the top. Afterwards the content's offset says which entry is at the top.
    int top = std::max(1, Level_Manager::getIndex() - 1);
    if (scroll_view && scroll_view->activeSelf() && scroll_content) {
        // The offset grows as the list scrolls down; a negative one, above the first entry, counts
        // as zero below.
        const float offset = scroll_content->transform().anchoredPosition().y;
        top = 1 + static_cast<int>(std::max(0.0f, offset) / kEntryPitch);
    }
    // About the middle of the entries in view.
    return top + 2;
}

// Smaller means sooner: with the focus at 8, levels 6 and 10 both rank 2.
int Select_level::previewRank(int level, int focus) {
    return std::abs(level - focus);
}

void Select_level::update() {
    for (const std::string& path : lb::Input::filesDropped()) takeFile(path);
    // No guard against repeated presses: each starts its own wait, the first to end loads.
    if (lb::Input::backKeyDown()) {
        fader->fadeState = FadeState::In;
        startRoutine(loadStartMenu_Cor());
    }
}

void Select_level::initialize() {
    startRoutine(initializeCor());
}

// The second of waiting leaves time for the fade that update() starts just before.
lb::Routine Select_level::loadStartMenu_Cor() {
    co_await lb::seconds(1.0f);
    lb::loadScene("start_menu");
}

// For 1 of 8 the 12.5 becomes 12, for 3 of 8 the 37.5 becomes 38. The count must not be zero; the
// building loop calls this only when there is at least one level.
float Select_level::loadingPercent(int built, int count) {
    const float p = static_cast<float>(built) / static_cast<float>(count) * 100.0f;
    // rint follows the default rounding mode, which rounds halves to the even neighbour.
    return static_cast<float>(std::rint(static_cast<double>(p)));
}

// Relies on the prefab's child order: 0 picture, 1 title, 2 the time with its text inside, 3
// onwards the stars, 6 the overlay. With no levels the loop is skipped and the player's part still
// gets built.
lb::Routine Select_level::initializeCor() {
    lb::Preferences& prefs = *lb::engine().preferences();
    int32_t x = 25;
    int32_t y = 0;
    const int32_t count = Level_Manager::getCountLevels();
    int32_t i = 1;
    while (i <= count) {
        lb::GameObject* item = lb::instantiate(level_item_prefab, lb::Vec3{}, 0.0f);
        item->setParent(scroll_content.get(), true);
        item->setName("level_item_" + std::to_string(i));
        item->transform().setLocalScale({1.0f, 1.0f, 0.0f});
        item->transform().setLocalPosition({static_cast<float>(x), static_cast<float>(y), -1.0f});

        // Where levels are streamed the preview is fetched from here on, alone.
        if (Level_Manager::requestPreview(i, previewRank(i, previewFocus())) ==
            lb::Resources::Availability::Fetching) {
            m_waitingPreviews.push_back(i);
            // Started only when the list goes from empty to one. The running routine leaves only
            // once the list is empty, so there are never two of them for one list.
            if (m_waitingPreviews.size() == 1) startRoutine(waitingPreviews_Cor());
        } else {
            setPreview(*item, i);
        }

        item->getComponent<Item_level>()->index = i;
        item->child(1)->getComponent<lb::Text>()->setText(
            std::to_string(i) + ". " + lb::toUpper(Level_Manager::getLevelName(i)));

        const int32_t shown = prefs.getInt(Level_Manager::scoreKey(i), 0);
        item->child(2)->child(0)->getComponent<lb::Text>()->setText(
            shown != 0 ? Level_Manager::convertTime(shown) : std::string("--:--"));

        // The same score is read with another fallback: 0 above means no time to show, while here
        // an unplayed level is rated by getTimer() instead of by zero.
        const int32_t rated = prefs.getInt(Level_Manager::scoreKey(i),
                                           static_cast<int32_t>(Level_Manager::getTimer()));
        const int stars = Level_Manager::getStars(rated);
        // Two stars switch on children 3 and 4. More than three would reach the overlay at child
        // 6.
        for (int s = 0; s < stars; ++s) item->child(3 + s)->setActive(true);

        // Every level is open: the overlay goes, the button stays enabled.
        item->child(6)->setActive(false);

        // Entry k therefore sits at -(k - 1) * 170, the third at -340.
        y -= static_cast<int32_t>(kEntryPitch);

        lb::Transform& line = loading_line->transform();
        lb::Vec3 scale = line.localScale();
        // The fill's x scale is the percentage itself, so four levels give 25, 50, 75 and 100.
        scale.x = loadingPercent(i, count);
        line.setLocalScale(scale);

        // Gives the bar a frame to be drawn after each entry; a list of n levels takes at least n
        // frames to build.
        co_await lb::nextFrame();
        ++i;
    }

    y = appendMadeEntries(x, y);

    loading_line->parent()->setActive(false);
    // y is negative and already includes the extra half screen from appendMadeEntries(), which
    // cancels the one taken off here. Ten levels, none of the player's own and a factor of 1 give
    // y = -1700 - 110 - 170 - 540 = -2520 and a height of 1980, just the extent of the entries.
    scroll_content->transform().setSizeDelta(
        {0.0f, -(Level_Manager::degreeScreenResolution * 540.0f + static_cast<float>(y))});
    // Comes before setScrollPosition(), which measures inside the view. From here on
    // previewFocus() also goes by the scroll offset.
    scroll_view->setActive(true);
    scrollBar->setActive(true);
    setScrollPosition();
}

int32_t Select_level::appendMadeEntries(int32_t x, int32_t y) {
    lb::Preferences& prefs = *lb::engine().preferences();
    lb::GameObject* content = scroll_content.get();
    // Captures y by reference, so each call places an entry at the current height and moves down
    // by one pitch for whatever follows.
    auto entry = [&](const std::string& name) {
        lb::GameObject* item = lb::instantiate(level_item_prefab, lb::Vec3{}, 0.0f);
        item->setParent(content, true);
        item->setName(name);
        item->transform().setLocalScale({1.0f, 1.0f, 0.0f});
        item->transform().setLocalPosition({static_cast<float>(x), static_cast<float>(y), -1.0f});
        item->child(6)->setActive(false);
        y -= static_cast<int32_t>(kEntryPitch);
        return item;
    };

    // The heading is a child of the content as well, placed after the pack's entries so that level
    // k stays child k - 1.
    lb::Text* title =
        lb::ui::makeText(content, "my_levels_title", "", {1200, 100}, {}, 56, {1, 1, 1, 1});
    lb::ui::place(title->gameObject(), {0.0f, 1.0f}, {1200, 100}, {}, {0.0f, 1.0f});
    title->transform().setLocalPosition({static_cast<float>(x), static_cast<float>(y), -1.0f});
    title->alignment = lb::TextAnchor::MiddleCenter;
    title->effect = lb::TextEffect::Outline;
    title->effectColor = {0.2f, 0.12f, 0.05f, 0.8f};
    title->raycastTarget = false;
    LocalizedText* heading = title->gameObject().addComponent<LocalizedText>();
    heading->term = "ui_my_levels";
    heading->upperCase = true;
    heading->refresh();
    y -= 110;

    int n = 0;
    for (const made::MadeLevel& level : made::Store::list()) {
        // The number only serves the object's name; the level is known by its id.
        lb::GameObject* item = entry("made_level_" + std::to_string(++n));
        const lb::Sprite preview = lb::Sprite::load(made::Store::previewPath(level.id).string());
        if (preview) {
            lb::Image* image = item->child(0)->getComponent<lb::Image>();
            image->setOverrideSprite(preview);
            image->setEnabled(true);
        }
        Item_level* tap = item->getComponent<Item_level>();
        // The id is also what setScrollPosition() looks for when the player comes back from this
        // level.
        tap->madeLevel = level.id;
        item->child(1)->getComponent<lb::Text>()->setText(lb::toUpper(level.title));
        const std::string key = made::scoreKey(level.id);
        const int32_t shown = prefs.getInt(key, 0);
        item->child(2)->child(0)->getComponent<lb::Text>()->setText(
            shown != 0 ? Level_Manager::convertTime(shown) : std::string("--:--"));
        const int stars = Level_Manager::getStars(
            prefs.getInt(key, static_cast<int32_t>(Level_Manager::getTimer())));
        for (int s = 0; s < stars; ++s) item->child(3 + s)->setActive(true);

        // 7: passes the level on as one file.
        lb::Button* share = lb::ui::makeButton(item, "share", "", {190, 70}, {});
        lb::ui::place(share->gameObject(), {1.0f, 0.5f}, {190, 70}, {-110.0f, -40.0f});
        // A finger-sized share button fills most of the entry's height on a phone: centred.
        lb::fingerSized(share->gameObject()).phonePosition = lb::Vec2{-110.0f, 0.0f};
        if (auto* face = share->gameObject().getComponent<lb::Image>())
            face->setColor({0.85f, 0.45f, 0.12f, 1.0f});
        if (lb::GameObject* label = share->gameObject().child(0)) {
            LocalizedText* caption = label->addComponent<LocalizedText>();
            caption->term = "ui_maker_export";
            caption->refresh();
            if (auto* text = label->getComponent<lb::Text>()) {
                text->fontSize = 34;
                text->setColor({1, 1, 1, 1});
            }
        }
        // The id is copied because `level` ends with the loop, and the reference to this list is
        // tested before use, as the click comes much later.
        share->onClick.add(*this, [self = lb::Ref<Select_level>(this), id = level.id] {
            if (self) self->shareLevel(id);
        });
    }

    lb::GameObject* maker = entry("make_your_own");
    maker->getComponent<Item_level>()->opensMaker = true;
    maker->child(2)->setActive(false);
    LocalizedText* caption = item_caption(*maker);
    caption->term = "ui_make_your_own";
    caption->upperCase = true;
    caption->refresh();
    // The content is sized half a screen short of its entries (a rule the pack's list keeps);
    // the player's own entries come last, so that much room below them keeps them reachable.
    y -= static_cast<int32_t>(std::ceil(Level_Manager::degreeScreenResolution * 540.0f));
    return y;
}

// Puts the entry before the current one at the top. For level 10 that is child 8, lying 1360 below
// the first, so previewFocus() then gives 9 + 2 = 11, the same as its guess while building.
void Select_level::setScrollPosition() {
    int32_t level = Level_Manager::getIndex();
    // Back from a made level, the list shows it (as the second entry in view, as for the
    // pack's levels).
    if (Level_Manager::playingMadeLevel() && scroll_content) {
        for (int c = 0; c < scroll_content->childCount(); ++c) {
            auto* entry = scroll_content->child(c)->getComponent<Item_level>();
            // Counts in children, heading included: after ten pack levels the first made level is
            // child 11, level becomes 12, and the heading at child 10 goes to the top.
            if (entry && entry->madeLevel == Level_Manager::getMadeLevel()) level = c + 1;
        }
    }
    // The first entry has none before it, and the list already opens at its top.
    if (level < 2) return;
    // The positions read below must come from a finished layout, and the view was switched on only
    // just before.
    lb::forceUpdateCanvases();
    const lb::Transform& view = scroll_view->transform();
    const lb::Transform& content = scroll_content->transform();
    // Both points are taken in the view's space, so their difference is how far the content has to
    // move to bring that entry to its own origin.
    const lb::Vec2 c = view.inverseTransformPoint(content.position()).xy();
    const lb::Vec2 t =
        view.inverseTransformPoint(scroll_content->child(level - 2)->transform().position()).xy();
    scroll_content->transform().setAnchoredPosition(c - t);
}
