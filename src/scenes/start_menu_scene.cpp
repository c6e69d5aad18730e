// Builds the start menu scene and the invitation box template.
#include "scenes/start_menu_scene.h"

#include <string>
#include <vector>

#include "content/art_names.h"
#include "menus/dropdown_select_language.h"
#include "menus/localized_text.h"
#include "menus/message_invite_beta_test.h"
#include "menus/start_menu.h"
#include "menus/store_notice.h"
#include "menus/ui_language.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/text/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/finger_size.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "scenes/menu_panel_animation.h"
#include "scenes/menu_scene_parts.h"
#include "scenes/offline_play_row.h"
#include "scenes/settings_layout.h"
#include "scenes/presentation_parts.h"

namespace {

using menu_parts::makeButton;
using menu_parts::makeText;

constexpr lb::Color kInk{0.17f, 0.13f, 0.1f, 1.0f};
constexpr lb::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr lb::Vec2 kSmallButton{300.0f, 104.0f};

using settings_layout::kColumnLeft;
using settings_layout::kColumnRight;
using settings_layout::kRows;

// Binds a button to an operation of the controller.
void bind(lb::Button* button, Start_menu* menu, void (Start_menu::*operation)()) {
    button->onClick.add(*menu, [ref = lb::Ref<Start_menu>(menu), operation] {
        if (ref) (ref.get()->*operation)();
    });
}

// A full-screen dimmer that holds a centred panel; returns the panel.
lb::GameObject* makeModal(lb::GameObject* parent, const std::string& name, lb::Vec2 panelSize,
                          lb::GameObject** modal) {
    lb::GameObject* dim = menu_parts::makeDimmer(parent, name, 0.55f);
    *modal = dim;
    return menu_parts::makePanel(dim, "panel", panelSize);
}

// A yes/no prompt: a question and two buttons under it.
lb::GameObject* makePrompt(lb::GameObject* parent, const std::string& name,
                           const std::string& questionTerm, const std::string& yesName,
                           const std::string& yesTerm, const std::string& noName,
                           const std::string& noTerm, lb::Button** yes, lb::Button** no) {
    lb::GameObject* modal = nullptr;
    lb::GameObject* panel = makeModal(parent, name, {1100, 560}, &modal);
    lb::Text* question = makeText(panel, "text", questionTerm, {960, 260}, {0, 80}, 48, kInk);
    question->wrap = true;
    *yes = makeButton(panel, yesName, yesTerm, kSmallButton, {-190, -170});
    *no = makeButton(panel, noName, noTerm, kSmallButton, {190, -170});
    modal->setActive(false);
    return modal;
}

// Spreads the visible buttons of a row evenly around the centre.
void layoutRow(const std::vector<lb::Button*>& row, float y, float pitch) {
    std::vector<lb::GameObject*> shown;
    for (lb::Button* b : row)
        if (b->gameObject().activeSelf()) shown.push_back(&b->gameObject());
    const float first = -pitch * static_cast<float>(shown.size() - 1) / 2.0f;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->transform().setAnchoredPosition({first + pitch * static_cast<float>(i), y});
}

// The about panel: name, version and where the content comes from.
lb::GameObject* buildAbout(lb::GameObject* canvas, Start_menu* menu) {
    lb::GameObject* modal = nullptr;
    lb::GameObject* panel = makeModal(canvas, "background_about", {1300, 820}, &modal);
    makeText(panel, "about_title", "ui_about", {1000, 110}, {0, 310}, 72, kInk);
    lb::Text* text = makeText(panel, "about_text", "ui_about_text", {1180, 420}, {0, 40}, 42, kInk);
    text->wrap = true;
    text->gameObject().getComponent<LocalizedText>()->replacements = {
        {"{version}", LOOKABOUT_VERSION}};
    bind(makeButton(panel, "button_about_close", "ui_close", kSmallButton, {0, -300}), menu,
         &Start_menu::close_about);
    modal->setActive(false);
    return modal;
}

// The language page (child 5 of the settings panel): the dropdown of the ten languages, each
// named in itself, and the flag beside it.
lb::GameObject* buildLanguagePage(lb::GameObject* settings, Start_menu* menu) {
    lb::GameObject* page = lb::createObject("page_language", settings);
    page->transform().stretchToParent();
    makeText(page, "title", "ui_language", {900, 100}, {0, 300}, 64, kInk);

    lb::Dropdown* dropdown =
        lb::ui::makeDropdown(page, "dropdown_language", {}, {560, 100}, {90, 60});
    // Each name in its own glyph forms whatever the interface speaks: a Chinese reader looks
    // for 中文 as Chinese draws it, not as the Japanese face does.
    std::vector<lb::Dropdown::OptionData> names;
    for (const lb::LanguageInfo& info : lb::Localization::languages())
        names.push_back({info.nativeName, {}, info.code});
    dropdown->setOptions(std::move(names));
    lb::fingerSized(dropdown->gameObject());
    dropdown->itemHeight = 70.0f;
    dropdown->listHeight = 520.0f;
    if (lb::Localization* loc = lb::engine().localization())
        dropdown->setValueWithoutNotify(lb::Localization::languageIndex(loc->currentCode()));
    // Added before the flag's listener, so the language has switched when the flag looks.
    dropdown->onValueChanged.add([](int value) {
        const auto& languages = lb::Localization::languages();
        if (value >= 0 && static_cast<size_t>(value) < languages.size())
            UiLanguage::choose(languages[static_cast<size_t>(value)].code);
    });

    lb::Image* flag = lb::ui::makeImage(page, "image_flag", {180, 120}, {-320, 60}, kWhite, {});
    flag->preserveAspect = true;
    DropdownSelectLanguage* flagger = dropdown->gameObject().addComponent<DropdownSelectLanguage>();
    flagger->image = flag;
    for (int i = 0; i < art_names::kFlagCount; ++i)
        flagger->flags.push_back(lb::Sprite::fromResources(art_names::kFlags[i]));

    bind(makeButton(page, "button_language_close", "ui_back", kSmallButton, {0, -300}), menu,
         &Start_menu::closeSelectLanguage);
    return page;
}

// The settings panel. Children by index: 0 music toggle, 1 sound toggle, 2 header with the
// close button (and, in the browser, the offline play row), 3 language button, 4 reset button,
// 5 language page, 6 reset confirmation.
lb::GameObject* buildSettings(lb::GameObject* canvas, Start_menu* menu) {
    lb::GameObject* settings = menu_parts::makePanel(canvas, "settings", {1200, 860});
    settings->addComponent<lb::CanvasGroup>();
    // One column of finger-sized rows would not fit a phone's height: there the panel widens
    // and its rows stand in two columns (switches on the left, the pages' buttons on the right).
    lb::FingerSize& wide = lb::fingerSized(*settings);
    wide.grow = false;
    wide.phoneSize = settings_layout::kTwoColumnSize;

    const struct {
        const char* name;
        const char* term;
        float y;
        float phoneY;
        void (Start_menu::*changed)();
    } switches[] = {
        {"toggle_music", "ui_music", 200.0f, kRows[0], &Start_menu::changeSetMusic},
        {"toggle_sounds", "ui_sound", 80.0f, kRows[1], &Start_menu::changeSetSounds},
    };
    for (const auto& s : switches) {
        lb::Toggle* toggle = lb::ui::makeToggle(settings, s.name, s.term, {560, 100}, {0, s.y});
        lb::fingerSized(toggle->gameObject()).phonePosition = lb::Vec2{kColumnLeft, s.phoneY};
        lb::Text* label = toggle->gameObject().child(1)->getComponent<lb::Text>();
        label->fontSize = 48;
        label->setColor(kInk);
        menu_parts::localize(*label, s.term);
        toggle->onValueChanged.add(*menu, [ref = lb::Ref<Start_menu>(menu), op = s.changed](bool) {
            if (ref) (ref.get()->*op)();
        });
    }

    lb::GameObject* header = lb::createObject("settings_header", settings);
    header->transform().stretchToParent();
    makeText(header, "title", "ui_settings", {900, 100}, {0, 330}, 64, kInk);
    bind(makeButton(header, "button_settings_close", "ui_close", kSmallButton, {0, -320}), menu,
         &Start_menu::closeSettings);

    lb::Button* language =
        makeButton(settings, "button_language", "ui_language", {560, 110}, {0, -50});
    language->getComponent<lb::FingerSize>()->phonePosition = lb::Vec2{kColumnRight, kRows[0]};
    bind(language, menu, &Start_menu::showSelectLanguage);
    lb::Button* reset =
        makeButton(settings, "button_reset", "ui_reset_progress", {560, 110}, {0, -180}, 40);
    reset->getComponent<lb::FingerSize>()->phonePosition = lb::Vec2{kColumnRight, kRows[1]};
    bind(reset, menu, &Start_menu::showConfirmationResetProgress);
    // Playing offline, where there is something to keep for it (the browser).
    offline_row::addToSettings(*settings, header);

    buildLanguagePage(settings, menu);

    lb::GameObject* confirm = menu_parts::makeDimmer(settings, "reset_confirmation", 0.6f);
    lb::GameObject* box = menu_parts::makePanel(confirm, "panel", {1000, 560});
    lb::Text* question = makeText(box, "text", "ui_reset_confirm", {880, 280}, {0, 80}, 44, kInk);
    question->wrap = true;
    bind(makeButton(box, "button_reset_yes", "ui_yes", kSmallButton, {-190, -170}), menu,
         &Start_menu::resetProgressYES);
    bind(makeButton(box, "button_reset_no", "ui_no", kSmallButton, {190, -170}), menu,
         &Start_menu::resetProgressNO);
    confirm->setActive(false);

    menu_panel_animation::addSettingsStateMachine(*settings);
    return settings;
}

void buildScene(lb::Scene&, const ExternalLinks& links) {
    lb::GameObject* manager = lb::createObject("GameManager");
    Start_menu* menu = manager->addComponent<Start_menu>();
    menu_parts::addRevealingFader(*manager);
    menu->links = links;
    menu->message_pref = messageInvitePrefab(links);

    menu_parts::addMenuMusic();

    // Following the width keeps the whole row of buttons on 4:3 screens; on screens wider
    // than 16:9 the ratio corrector raises the factor until the height fits as well.
    const menu_parts::MenuCanvas backdrop = menu_parts::makeMenuCanvas();
    lb::Canvas* canvas = backdrop.canvas;
    lb::GameObject* root = backdrop.root;
    // Two clouds drifting round small circles in the sky, one by the sun.
    presentation_parts::addCloud(root, "cloud", {-620, 320}, 40.0f, 90.0f, {420, 210},
                                 lb::Sprite::fromResources(art_names::kCloud));
    presentation_parts::addCloud(root, "cloud_sun", {700, 250}, 50.0f, 90.0f, {300, 150},
                                 lb::Sprite::fromResources(art_names::kCloud),
                                 {1.0f, 1.0f, 1.0f, 0.9f});
    lb::Image* icon = lb::ui::makeImage(root, "icon", {240, 240}, {0, 300}, kWhite,
                                        lb::Sprite::fromResources(art_names::kIcon));
    icon->preserveAspect = true;
    // A twinkle round the magnifier every few seconds.
    presentation_parts::addSparkleBurst(root, "sparkles", {0, 300},
                                        {.color = {1.0f, 0.98f, 0.8f, 1.0f},
                                         .area = {300, 300},
                                         .count = 18,
                                         .duration = 1.5f,
                                         .lifetime = 1.1f,
                                         .size = 56.0f,
                                         .speed = 25.0f},
                                        4.0f);
    lb::Text* title =
        lb::ui::makeText(root, "title", "Lookabout", {1400, 170}, {0, 100}, 130, kWhite);
    title->alignment = lb::TextAnchor::MiddleCenter;
    title->effect = lb::TextEffect::Outline;
    title->effectColor = {0.25f, 0.14f, 0.05f, 0.9f};
    title->effectDistance = {4.0f, -4.0f};

    bind(makeButton(root, "button_play", "ui_play", {560, 160}, {0, -110}, 72), menu,
         &Start_menu::loadSelectLevel);

    struct RowButton {
        const char* name;
        const char* term;
        void (Start_menu::*operation)();
        const std::string* link;  // hidden when it points at an empty address
    };
    const RowButton rowButtons[] = {
        {"button_settings", "ui_settings", &Start_menu::showSettings, nullptr},
        {"button_about", "ui_about", &Start_menu::about, nullptr},
        {"button_apps", "ui_other_apps", &Start_menu::openBkgAskOurApps, &links.developer},
        {"button_beta", "ui_beta_test", &Start_menu::btn_betaTest, &links.beta},
        {"button_social", "ui_social", &Start_menu::btn_OpenVK, &links.social},
        {"button_privacy", "ui_privacy", &Start_menu::btn_PrivacyPolicy, &links.privacy},
    };
    std::vector<lb::Button*> row;
    for (const RowButton& b : rowButtons) {
        lb::Button* button = makeButton(root, b.name, b.term, {280, 104}, {}, 36);
        bind(button, menu, b.operation);
        if (b.link && b.link->empty()) button->gameObject().setActive(false);
        row.push_back(button);
    }
    layoutRow(row, -390.0f, 300.0f);

    // A line at the top when progress is not kept as it should be; taps pass through it.
    lb::Image* notice = lb::ui::makeImage(root, "message_store", {1600, 104}, {0, 484},
                                          {0.25f, 0.1f, 0.08f, 0.9f});
    notice->raycastTarget = false;
    lb::Text* noticeText = makeText(&notice->gameObject(), "text_store", "ui_store_not_saving",
                                    {1560, 100}, {0, 0}, 38, kWhite);
    noticeText->wrap = true;
    noticeText->raycastTarget = false;
    notice->gameObject().setActive(false);
    StoreNotice* storeNotice = manager->addComponent<StoreNotice>();
    storeNotice->message = &notice->gameObject();
    storeNotice->text = noticeText->gameObject().getComponent<LocalizedText>();

    // The dimming layer sits under the settings panel and takes the taps around it.
    lb::Image* black = lb::ui::makeImage(root, "background_black", {0, 0}, {}, {0, 0, 0, 1});
    black->transform().stretchToParent();
    black->gameObject().setActive(false);

    lb::GameObject* settings = buildSettings(root, menu);
    lb::GameObject* about = buildAbout(root, menu);

    lb::Button* yes = nullptr;
    lb::Button* no = nullptr;
    lb::GameObject* rating =
        makePrompt(root, "background_rating", "ui_rate_prompt", "button_rating_yes", "ui_rate",
                   "button_rating_no", "ui_quit", &yes, &no);
    bind(yes, menu, &Start_menu::rating_yes);
    bind(no, menu, &Start_menu::rating_no);
    if (links.store.empty()) yes->gameObject().setActive(false);

    lb::GameObject* apps =
        makePrompt(root, "background_askOpenOurApps", "ui_other_apps_prompt", "button_apps_yes",
                   "ui_yes", "button_apps_no", "ui_no", &yes, &no);
    bind(yes, menu, &Start_menu::show_ourapps);
    bind(no, menu, &Start_menu::closeBkgAskOurApps);
    if (links.developer.empty()) yes->gameObject().setActive(false);

    menu->background_about = about;
    menu->background_rating = rating;
    menu->background_black = &black->gameObject();
    menu->settings = settings;
    menu->background_askOpenOurApps = apps;

    presentation_parts::addScreenRatioCorrection(*canvas);
}

void buildMessageBox(lb::GameObject& root, const ExternalLinks& links) {
    // The root is the dimmer over the whole canvas; it swallows taps around the box.
    lb::ui::place(root, {0.5f, 0.5f}, {4000, 4000});
    lb::Image* dim = root.addComponent<lb::Image>();
    dim->setColor({0, 0, 0, 0.5f});
    root.addComponent<lb::CanvasGroup>();
    MessageInviteBetaTest* box = root.addComponent<MessageInviteBetaTest>();
    box->betaUrl = links.beta;

    lb::GameObject* panel = menu_parts::makePanel(&root, "panel", {1100, 560});
    lb::Text* txt = lb::ui::makeText(panel, "txt", "", {960, 280}, {0, 80}, 48, kInk);
    txt->alignment = lb::TextAnchor::MiddleCenter;
    txt->wrap = true;
    box->bindText(txt);

    lb::Button* ok = makeButton(panel, "button_message_ok", "ui_ok", kSmallButton, {-190, -170});
    lb::Button* no = makeButton(panel, "button_message_no", "ui_no", kSmallButton, {190, -170});
    const lb::Ref<MessageInviteBetaTest> ref(box);
    ok->onClick.add(*box, [ref] { ref->btnOK(); });
    no->onClick.add(*box, [ref] { ref->btnNO(); });
    if (links.beta.empty()) ok->gameObject().setActive(false);

    menu_panel_animation::addMessageStateMachine(root);
}

}  // namespace

lb::Prefab messageInvitePrefab(const ExternalLinks& links) {
    return lb::Prefab{"message_invite",
                      [links](lb::GameObject& root) { buildMessageBox(root, links); }};
}

void registerStartMenuScene(lb::SceneManager& scenes, const ExternalLinks& links) {
    scenes.registerScene("start_menu", [links](lb::Scene& scene) { buildScene(scene, links); });
}
