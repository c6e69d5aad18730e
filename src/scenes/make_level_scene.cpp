// Builds the maker scene.
#include "scenes/make_level_scene.h"

#include "menus/make_level.h"
#include <algorithm>

#include "content/level_layout.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/finger_size.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "presentation/screen_fader.h"
#include "scenes/menu_scene_parts.h"

namespace {

namespace ll = level_layout;

// The column on a phone-sized screen: the name box under the counter, then the buttons at a
// pitch that holds a finger-sized button (about 150 units at most) and a gap.
constexpr float kPhoneNameBoxY = 370.0f;
// Rows stand 150 apart, from 250 down to -350. The name box, 62 high at 370, ends at 339, and a
// 150 unit button in the first row reaches up to 325, so the two stay clear of each other.
constexpr float kPhoneRows[] = {250.0f, 100.0f, -50.0f, -200.0f, -350.0f};

// Keeps the 1920x1080 frame whole on any screen shape: the canvas follows the screen's
// height, and the frame shrinks where the screen is narrower than 16:9.
class FitFrame : public lb::Component {
public:
    const char* typeName() const override { return "FitFrame"; }

protected:
    // Takes the smallest of 1, the width ratio and the height ratio, so the frame shrinks but
    // never grows. With a 1920x1080 frame, a 4:3 screen gives a room of 1440x1080, and the scale
    // is 0.75.
    void update() override {
        lb::GameObject* parent = gameObject().parent();
        if (!parent) return;
        const lb::Vec2 room = parent->transform().rectSize();
        const float s = std::min({1.0f, room.x / float(ll::kPictureWidth),
                                  room.y / float(ll::kPictureHeight)});
        // A parent with no size yet gives 0; the frame then keeps its last scale instead of
        // collapsing to nothing.
        if (s > 0.0f) transform().setLocalScale({s, s, 1.0f});
    }
};

// On a phone-sized screen a finger-sized button is about twice as tall as here, so the column's
// rows there stand at a pitch of their own (phoneY), from under the name box down.
lb::GameObject* button(lb::GameObject* parent, const char* name, const char* term, float y,
                       float phoneY, Make_level* maker, void (Make_level::*call)()) {
    lb::Button* b = menu_parts::makeButton(parent, name, term, {360, 62}, {-770.0f, y}, 34);
    // Needs the FingerSize that makeButton puts on the button; only the phone place is changed
    // here.
    b->getComponent<lb::FingerSize>()->phonePosition = lb::Vec2{-770.0f, phoneY};
    b->onClick.add(*maker, [ref = lb::Ref<Make_level>(maker), call] {
        if (ref) (ref.get()->*call)();
    });
    return &b->gameObject();
}

// Everything but the backdrop hangs from the frame, so FitFrame scales it as one piece and
// RectMask clips it. Make_level sits on the frame too and is handed the objects it works with as
// they are made. The buttons go into three lists, one for each stage of the work.
void buildScene(lb::Scene&) {
    lb::GameObject* manager = lb::createObject("GameManager");
    menu_parts::addRevealingFader(*manager);
    menu_parts::addMenuMusic();

    // A match of 1 ties the canvas to the screen's height, which leaves only the width for
    // FitFrame to make up for.
    lb::Canvas* canvas = lb::ui::makeCanvas("Canvas", 0, 1.0f);
    lb::GameObject* root = &canvas->gameObject();
    lb::Image* back = lb::ui::makeImage(root, "maker_backdrop", {0, 0}, {}, {0.06f, 0.06f, 0.08f, 1});
    // Stretching replaces the zero size, so the backdrop also fills the room the frame leaves
    // free.
    back->transform().stretchToParent();
    back->raycastTarget = false;

    lb::Image* frameImage = lb::ui::makeImage(root, "maker_frame",
                                              {float(ll::kPictureWidth), float(ll::kPictureHeight)},
                                              {}, {0.0f, 0.0f, 0.0f, 1.0f});
    lb::GameObject* frame = &frameImage->gameObject();
    frame->addComponent<lb::RectMask>();
    frame->addComponent<FitFrame>();
    Make_level* maker = frame->addComponent<Make_level>();

    // A see-through holder: photo and boxes are both its children, so moving or scaling it carries
    // them together and the boxes stay on their spots.
    lb::Image* view = lb::ui::makeImage(frame, "maker_view", {float(ll::kPictureWidth),
                                                              float(ll::kPictureHeight)},
                                        {}, {0, 0, 0, 0});
    view->raycastTarget = false;
    maker->view = &view->gameObject();
    lb::Image* photo = lb::ui::makeImage(&view->gameObject(), "maker_photo",
                                         {float(ll::kPictureWidth), float(ll::kPictureHeight)});
    photo->raycastTarget = false;
    maker->photo = photo;
    lb::Image* boxes =
        lb::ui::makeImage(&view->gameObject(), "maker_boxes", {0, 0}, {}, {0, 0, 0, 0});
    boxes->raycastTarget = false;
    maker->boxes = &boxes->gameObject();

    // The column the level's side panel and timer take: no box may lie there anyway.
    lb::Image* column = lb::ui::makeImage(frame, "maker_column", {380, 750}, {-770, 165},
                                          {0.1f, 0.08f, 0.06f, 0.72f});
    column->raycastTarget = false;
    lb::FingerSize& columnPlace = lb::fingerSized(column->gameObject());
    columnPlace.grow = false;
    // The taller column still starts at 540, the frame's top edge, but now reaches down to -460. A
    // 150 unit button in the last row, at -350, ends at -425 and so stays on it.
    columnPlace.phoneSize = lb::Vec2{380, 1000};
    columnPlace.phonePosition = lb::Vec2{-770, 40};
    lb::Text* counter = lb::ui::makeText(frame, "maker_count", "0 / 12", {360, 90}, {-770, 470},
                                         54, {1, 1, 1, 1});
    counter->alignment = lb::TextAnchor::MiddleCenter;
    counter->raycastTarget = false;
    maker->counter = counter;

    // Where the page offers the device's picker (the browser): a photo, or a level passed on.
    maker->pickerControls.emplace_back(
        button(frame, "maker_choose", "ui_maker_choose_photo", 110, kPhoneRows[0], maker, &Make_level::choosePhoto));
    maker->pickerControls.emplace_back(button(frame, "maker_open_level", "ui_maker_open_level", 40, kPhoneRows[1],
                                              maker, &Make_level::chooseLevelFile));
    // Shares its place with "maker_choose" and "maker_next", as "maker_open_level" does with
    // "maker_delete". The three lists must therefore not be shown together, or their buttons would
    // cover each other.
    maker->cropControls.emplace_back(
        button(frame, "maker_use_photo", "ui_maker_use_photo", 110, kPhoneRows[0], maker, &Make_level::usePhoto));

    lb::Image* field = lb::ui::makeImage(frame, "maker_name_box", {360, 62}, {-770, 180},
                                         {1, 1, 1, 0.92f});
    field->raycastTarget = false;
    lb::FingerSize& fieldPlace = lb::fingerSized(field->gameObject());
    fieldPlace.grow = false;
    fieldPlace.phonePosition = lb::Vec2{-770.0f, kPhoneNameBoxY};
    lb::Text* name = lb::ui::makeText(&field->gameObject(), "maker_name", "", {0, 0}, {}, 32,
                                      {0.1f, 0.08f, 0.06f, 1});
    name->transform().stretchToParent();
    // On a stretched rect the size delta counts from the parent's size: the text is 340 wide in
    // the 360 box, 10 free at each side. It has to follow the stretching.
    name->transform().setSizeDelta({-20.0f, 0.0f});
    name->alignment = lb::TextAnchor::MiddleLeft;
    name->wrap = false;
    name->raycastTarget = false;
    maker->nameField = name;
    // The name text is a child of the box, so this one entry covers both.
    maker->markControls.emplace_back(&field->gameObject());
    maker->markControls.emplace_back(
        button(frame, "maker_next", "ui_maker_next", 110, kPhoneRows[0], maker, &Make_level::nextBox));
    maker->markControls.emplace_back(
        button(frame, "maker_delete", "ui_maker_delete", 40, kPhoneRows[1], maker, &Make_level::deleteSelected));
    lb::GameObject* mode =
        button(frame, "maker_mode", "ui_maker_words", -30, kPhoneRows[2], maker, &Make_level::toggleMode);
    // Relies on makeButton keeping the label as the button's first child.
    maker->modeLabel = mode->child(0)->getComponent<lb::Text>();
    maker->markControls.emplace_back(mode);
    maker->markControls.emplace_back(
        button(frame, "maker_play", "ui_maker_play", -100, kPhoneRows[3], maker, &Make_level::play));
    // Belongs to none of the three lists, so switching between them leaves the way out in place.
    button(frame, "maker_back", "ui_maker_back", -170, kPhoneRows[4], maker, &Make_level::back);

    // Spans -510 to 890 across, clear of the column, whose right edge is at -580.
    lb::Image* messageBox = lb::ui::makeImage(frame, "maker_message_box", {1400, 84}, {190, -480},
                                              {0.0f, 0.0f, 0.0f, 0.6f});
    messageBox->raycastTarget = false;
    lb::Text* message = lb::ui::makeText(&messageBox->gameObject(), "maker_message", "", {0, 0},
                                         {}, 36, {1, 1, 1, 1});
    message->transform().stretchToParent();
    message->alignment = lb::TextAnchor::MiddleCenter;
    message->raycastTarget = false;
    maker->message = message;
}

}  // namespace

void registerMakeLevelScene(lb::SceneManager& scenes) {
    scenes.registerScene("make_level", buildScene);
}
