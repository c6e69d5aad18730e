// The maker's stages: picking a photo, framing it, marking and naming twelve things, keeping
// the level and playing it.
#include "menus/make_level.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "content/level_layout.h"
#include "menus/localized_text.h"
#include "menus/select_level.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/render/texture.h"
#include "platform/system/page_files.h"
#include "platform/text/case.h"
#include "platform/text/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "session/level_manager.h"
#include "session/level_share.h"

namespace {

namespace ll = level_layout;

// The frame's size is the unit for the whole screen: the view, the boxes and the pointer points
// are in picture pixels counted from the frame's centre, with y upwards. At 1920 x 1080, x runs
// from -960 to 960 and y from -540 to 540.
constexpr int kFrameW = ll::kPictureWidth;
constexpr int kFrameH = ll::kPictureHeight;
// The texture shown while framing: a photo is cut down to this on its longer side.
constexpr int kShownSide = 2048;
// How near a box's lower right corner a press takes hold of its size, in picture pixels.
constexpr float kCornerGrip = 44.0f;
// How far two fingers zoom the picture while marking, as a level's picture zooms.
constexpr float kMaxZoom = 4.0f;
// Files larger than this are not read at all (a 50-megapixel JPEG is well below it).
constexpr std::uintmax_t kMaxPhotoBytes = 64u << 20;

const lb::Color kBoxColor{1.0f, 0.84f, 0.2f, 0.38f};
const lb::Color kSelectedColor{0.25f, 0.75f, 1.0f, 0.5f};

// Without a localisation the key itself is returned, so the screen still shows something.
std::string term(const std::string& key) {
    lb::Localization* loc = lb::engine().localization();
    return loc ? loc->text(key) : key;
}

// The code goes to the made:: checks, which get "en" when there is no localisation.
std::string language() {
    lb::Localization* loc = lb::engine().localization();
    return loc ? loc->currentCode() : "en";
}

// The corners may come in either order, so a drag up and to the left still gives a positive size.
// Halves are cut in whole numbers: edges 5 and 10 give w = 5 and x = 5 + 2 = 7. The result has no
// name; a caller changing an existing box must put the name back.
made::Box boxFromCorners(lb::Vec2 a, lb::Vec2 b) {
    const int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
    const int y0 = int(std::lround(std::min(a.y, b.y))), y1 = int(std::lround(std::max(a.y, b.y)));
    made::Box box;
    box.w = x1 - x0;
    box.h = y1 - y0;
    box.x = x0 + box.w / 2;
    box.y = y0 + box.h / 2;
    return box;
}

// The last whole UTF-8 character off the end.
void popCharacter(std::string& s) {
    // Bytes of the form 10xxxxxx continue a character, so the loop goes on until it has removed
    // one that does not. For "é" (C3 A9) it takes A9, then C3, and stops. An empty string stays
    // empty.
    while (!s.empty()) {
        const unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

}  // namespace

// The strings are the names these methods are looked up by, so renaming a method here must leave
// its string in step with whoever uses it.
const lb::MethodTable& Make_level::methods() {
    static const lb::MethodTable table = lb::MethodTable::of<Make_level>({
        {"usePhoto", &Make_level::usePhoto},
        {"deleteSelected", &Make_level::deleteSelected},
        {"toggleMode", &Make_level::toggleMode},
        {"play", &Make_level::play},
        {"back", &Make_level::back},
        {"nextBox", &Make_level::nextBox},
        {"choosePhoto", &Make_level::choosePhoto},
        {"chooseLevelFile", &Make_level::chooseLevelFile},
    });
    return table;
}

// The fader is optional, and leave_Cor copes without one. The pending photo comes last because
// pickPhoto changes the stage and message set just above.
void Make_level::start() {
    lb::engine().setTargetFrameRate(60);
    if (lb::GameObject* manager = lb::find("GameManager"))
        fader = lb::Ref<ScreenFader>(manager->getComponent<ScreenFader>());
    showStage(Stage::Pick);
    showMessage(made::Store::folder().empty() ? "ui_maker_not_stored" : "ui_maker_pick_hint");
    if (!s_pendingPhoto.empty()) {
        // Taken out and cleared before use: the string is static and outlives the scene, so the
        // same photo would otherwise be loaded again on the next visit.
        const std::string path = std::move(s_pendingPhoto);
        s_pendingPhoto.clear();
        pickPhoto(path);
    }
}

// Files are taken at every stage; a new photo dropped while marking starts over at framing. Typed
// text is handled before Return, so letters arriving in the same frame are in the name when
// nextBox checks it.
void Make_level::update() {
    for (const std::string& path : lb::Input::filesDropped()) takeFile(path);
    if (m_stage == Stage::Mark) {
        if (!lb::Input::textTyped().empty()) typeText(lb::Input::textTyped());
        if (lb::Input::keyDown(lb::Key::Backspace)) eraseLast();
        if (lb::Input::keyDown(lb::Key::Return)) nextBox();
    }
    if (lb::Input::backKeyDown()) back();
}

void Make_level::onDestroy() {
    // The page's field is not one of the scene's objects, so it has to be hidden by hand.
    if (const auto& field = lb::PageFiles::get().textField) field(false, {}, {});
}

// --- the photo --------------------------------------------------------------------------

void Make_level::takeFile(const std::string& path) {
    // Lower-cased so that a level file with a capitalised extension is still recognised. Anything
    // else is tried as a photo, and the decoder decides by its contents.
    const std::string ext = lb::toLower(std::filesystem::path(path).extension().string());
    if (ext != made::kShareExtension) {
        pickPhoto(path);
        return;
    }
    // A level passed on goes into "My levels", and the list shows it.
    const made::Imported in = made::importLevelFile(path, language());
    if (in.fault) {
        showMessage(in.fault.message);
        return;
    }
    if (const auto& changed = lb::PageFiles::get().filesChanged) changed();
    // The list gets the finished text, not the key, and gets it before the scene change begins.
    Select_level::noteForNextList(term("ui_import_done"));
    startRoutine(leave_Cor("select_level"));
}

void Make_level::choosePhoto() {
    if (const auto& choose = lb::PageFiles::get().choose) choose("image/*");
}

void Make_level::chooseLevelFile() {
    if (const auto& choose = lb::PageFiles::get().choose) choose(made::kShareExtension);
}

bool Make_level::pickPhoto(const std::string& path) {
    std::error_code ec;
    // The size is asked before reading, so that an oversized file never reaches memory. With the
    // error code, a missing file ends in a message instead of an exception.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        showMessage("ui_maker_not_a_picture");
        return false;
    }
    if (size > kMaxPhotoBytes) {
        showMessage("ui_maker_picture_too_large");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return pickPhotoBytes(bytes.str());
}

// Nothing is changed until decoding has succeeded, so a refused photo leaves the present stage,
// picture and boxes as they were. While the scene is leaving, photos are refused without a
// message.
bool Make_level::pickPhotoBytes(std::string_view bytes) {
    if (m_leaving) return false;
    lb::DecodedPhoto decoded = lb::decodePhoto(bytes);
    switch (decoded.fault) {
        case lb::PhotoFault::None: break;
        case lb::PhotoFault::NotAPicture: showMessage("ui_maker_not_a_picture"); return false;
        case lb::PhotoFault::Broken: showMessage("ui_maker_broken_picture"); return false;
        case lb::PhotoFault::TooSmall: showMessage("ui_maker_picture_too_small"); return false;
        case lb::PhotoFault::TooLarge: showMessage("ui_maker_picture_too_large"); return false;
    }
    m_photo = std::move(decoded.pixels);
    m_zoom = 1.0f;
    m_viewCentre = {};
    applyView();
    // The old boxes belong to the previous picture. They go before showStage, which redraws from
    // m_boxes and m_selected.
    m_boxes.clear();
    m_selected = -1;
    const lb::SurfaceSize ps = lb::sizeOf(*m_photo);
    m_crop = lb::coverCrop(ps.w, ps.h, kFrameW, kFrameH);
    // Photo pixels to texture pixels, never enlarging: 4000 x 3000 gives k = 0.512 and a texture
    // of 2048 x 1536, while a photo 1000 wide keeps k = 1. The max below keeps a very narrow photo
    // from being cut to zero pixels. The crop itself is reckoned in full-size photo pixels, so the
    // smaller texture does not affect it.
    const float k = std::min(1.0f, float(kShownSide) / float(std::max(ps.w, ps.h)));
    lb::PhotoCrop all{{ps.w * 0.5f, ps.h * 0.5f}, k};
    lb::SurfacePtr shown = lb::framePhoto(*m_photo, all, std::max(1, int(ps.w * k)),
                                          std::max(1, int(ps.h * k)));
    m_shownScale = k;
    if (photo && shown) {
        photo->setSprite(lb::Sprite(std::make_shared<lb::Texture>(shown.release(), true)));
        photo->setEnabled(true);
    }
    showStage(Stage::Crop);
    showMessage("ui_maker_crop_hint");
    applyCrop();
    return true;
}

void Make_level::applyCrop() {
    if (!m_photo || !photo) return;
    const lb::SurfaceSize ps = lb::sizeOf(*m_photo);
    // The gestures change m_crop freely and rely on this clamp before the photo is placed.
    m_crop = lb::clampCrop(m_crop, ps.w, ps.h, kFrameW, kFrameH);
    const float s = m_crop.scale;
    const lb::Vec2 size{ps.w * s, ps.h * s};
    // Photo y runs down and UI y runs up, hence the swapped order in the second part. For a 4000 x
    // 3000 photo at scale 0.5 with its crop centre at (2060, 1600), the photo is placed at ((2000
    // - 2060) * 0.5, (1600 - 1500) * 0.5) = (-30, 50).
    const lb::Vec2 at{(ps.w * 0.5f - m_crop.centre.x) * s, (m_crop.centre.y - ps.h * 0.5f) * s};
    lb::ui::place(photo->gameObject(), {0.5f, 0.5f}, size, at);
}

void Make_level::usePhoto() {
    if (m_stage != Stage::Crop || !m_photo) return;
    // Cut from the full photo, not from the reduced texture on screen. On failure the stage stays
    // at Crop with m_photo still held, so the framing can be tried again.
    m_picture = lb::framePhoto(*m_photo, m_crop, kFrameW, kFrameH);
    if (!m_picture) {
        showMessage("ui_maker_broken_picture");
        return;
    }
    // The texture takes over the surface it is given, while play() still needs m_picture to save
    // the level; hence a copy.
    lb::SurfacePtr copy = lb::copyOf(*m_picture);
    if (photo && copy) {
        photo->setSprite(lb::Sprite(std::make_shared<lb::Texture>(copy.release(), true)));
        lb::ui::place(photo->gameObject(), {0.5f, 0.5f}, {float(kFrameW), float(kFrameH)}, {});
    }
    // The full photo is no longer needed; a 50-megapixel one holds 200 MB.
    m_photo.reset();
    m_zoom = 1.0f;
    m_viewCentre = {};
    applyView();
    showStage(Stage::Mark);
    showMessage("ui_maker_mark_hint");
}

// --- pointer ----------------------------------------------------------------------------

lb::Vec2 Make_level::localPoint(lb::Vec2 screen) const {
    // Gives a point in the frame, which stays put when the picture is zoomed; picturePoint gives
    // the point in the picture itself. onPinch needs both.
    const lb::Engine& e = lb::engine();
    const lb::Vec2 ui = lb::Canvas::screenToUi(screen, e.screenWidth(), e.screenHeight());
    return transform().worldMatrix().inverse().apply({ui.x, ui.y, 0.0f}).xy();
}

lb::Vec2 Make_level::picturePoint(lb::Vec2 screen) const {
    if (!view) return localPoint(screen);
    const lb::Engine& e = lb::engine();
    const lb::Vec2 ui = lb::Canvas::screenToUi(screen, e.screenWidth(), e.screenHeight());
    // The view's matrix holds the zoom and shift set by applyView, so its inverse gives the same
    // picture point at every zoom.
    return view->transform().worldMatrix().inverse().apply({ui.x, ui.y, 0.0f}).xy();
}

void Make_level::applyView() {
    if (!view) return;
    // The zoomed picture always covers the frame.
    const float keep = 1.0f - 1.0f / m_zoom;
    m_viewCentre.x = std::clamp(m_viewCentre.x, -kFrameW * 0.5f * keep, kFrameW * 0.5f * keep);
    m_viewCentre.y = std::clamp(m_viewCentre.y, -kFrameH * 0.5f * keep, kFrameH * 0.5f * keep);
    lb::ui::place(*view, {0.5f, 0.5f}, {float(kFrameW), float(kFrameH)},
                  {-m_viewCentre.x * m_zoom, -m_viewCentre.y * m_zoom});
    view->transform().setLocalScale({m_zoom, m_zoom, 1.0f});
}

lb::Vec2 Make_level::localVector(lb::Vec2 screenDelta) const {
    // Screen movement counts y downwards and the local space upwards, hence the minus. It is
    // transformed as a vector, so this object's position plays no part.
    return transform().worldMatrix().inverse().applyVector({screenDelta.x, -screenDelta.y});
}

int Make_level::boxAt(lb::Vec2 p) const {
    // The last drawn is on top.
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i) {
        const made::Box& b = m_boxes[size_t(i)];
        // The 4 pixels of slack make small boxes easier to hit: a box at x = 100 with w = 50 is
        // hit from 71 to 129.
        if (std::abs(p.x - b.x) <= b.w * 0.5f + 4.0f && std::abs(p.y - b.y) <= b.h * 0.5f + 4.0f)
            return i;
    }
    return -1;
}

void Make_level::onPointerClick(const lb::PointerEvent& e) {
    if (m_stage != Stage::Mark) return;
    // A click beside the boxes gives -1, which clears the selection.
    select(boxAt(picturePoint(e.position)));
}

void Make_level::onBeginDrag(const lb::PointerEvent& e) {
    m_grip = Grip::None;
    if (m_stage != Stage::Mark) return;
    // The press position, not the present one: by the time a drag begins the pointer may have left
    // the spot the player aimed at.
    m_pressAt = picturePoint(e.pressPosition);
    const int hit = boxAt(m_pressAt);
    if (hit >= 0) {
        const made::Box& b = m_boxes[size_t(hit)];
        const lb::Vec2 corner{b.x + b.w * 0.5f, b.y - b.h * 0.5f};
        // The press has already hit the box, so the grip reaches inwards from the corner. A box of
        // 40 pixels or less on both sides is therefore resized wherever it is pressed; it can't be
        // moved by dragging.
        const bool nearCorner = std::abs(m_pressAt.x - corner.x) <= kCornerGrip &&
                                std::abs(m_pressAt.y - corner.y) <= kCornerGrip;
        m_grip = nearCorner ? Grip::Resize : Grip::Move;
        m_gripBox = hit;
        // Kept both as the base that onDrag measures from and as what onEndDrag puts back if the
        // result breaks a rule.
        m_before = b;
        select(hit);
        return;
    }
    if (m_boxes.size() >= size_t(made::kBoxCount)) {
        showMessage("ui_maker_twelve_boxes");
        return;
    }
    // The new box starts with no size and is already in m_boxes, so onDrag can shape it like the
    // others. It is not settled until onEndDrag has checked it.
    m_boxes.push_back(boxFromCorners(m_pressAt, m_pressAt));
    m_gripBox = int(m_boxes.size()) - 1;
    m_grip = Grip::New;
    select(m_gripBox);
}

void Make_level::onDrag(const lb::PointerEvent& e) {
    if (m_stage == Stage::Crop) {
        const lb::Vec2 d = localVector(e.delta);
        // The crop centre is in photo pixels, so the movement is divided by the scale: at 0.5, a
        // drag of 10 shifts it by 20. It moves against the finger in x, which makes the photo
        // follow the finger.
        m_crop.centre.x -= d.x / m_crop.scale;
        m_crop.centre.y += d.y / m_crop.scale;
        applyCrop();
        return;
    }
    // Checked on each call, since deleteSelected can remove a box while it is being dragged.
    if (m_grip == Grip::None || m_gripBox < 0 || m_gripBox >= int(m_boxes.size())) return;
    const lb::Vec2 p = picturePoint(e.position);
    made::Box& b = m_boxes[size_t(m_gripBox)];
    // boxFromCorners returns a box without a name, so the name is carried over the change.
    const std::string name = b.name;
    if (m_grip == Grip::New) {
        b = boxFromCorners(m_pressAt, p);
    } else if (m_grip == Grip::Move) {
        // Reckoned from the box as it was at the press, so that rounding does not add up over many
        // small moves.
        b.x = m_before.x + int(std::lround(p.x - m_pressAt.x));
        b.y = m_before.y + int(std::lround(p.y - m_pressAt.y));
    } else {
        // The upper left corner stays fixed, and the distance between press and lower right corner
        // is kept so that the edge does not jump. With the right edge at 200, pressed at 190 and
        // dragged to 250, the new edge is 250 + (200 - 190) = 260.
        const lb::Vec2 topLeft{m_before.x - m_before.w * 0.5f, m_before.y + m_before.h * 0.5f};
        b = boxFromCorners(topLeft, {p.x + (m_before.x + m_before.w * 0.5f - m_pressAt.x),
                                     p.y + (m_before.y - m_before.h * 0.5f - m_pressAt.y)});
    }
    b.name = name;
    refreshBoxes();
}

void Make_level::onEndDrag(const lb::PointerEvent& e) {
    if (m_stage != Stage::Mark || m_grip == Grip::None) return;
    // Brings the box to the release point before it is checked; this must come before m_grip is
    // cleared, or onDrag would ignore it.
    onDrag(e);
    const Grip grip = m_grip;
    m_grip = Grip::None;
    if (m_gripBox < 0 || m_gripBox >= int(m_boxes.size())) return;
    // The rules are checked here and not during the drag, so a box may pass over forbidden places
    // on its way. Its index goes along because m_boxes contains the box itself.
    if (made::Fault f = made::checkBox(m_boxes[size_t(m_gripBox)], m_boxes, m_gripBox)) {
        // A box that breaks a rule is not kept: a new one goes, a moved one goes back.
        if (grip == Grip::New) {
            m_boxes.erase(m_boxes.begin() + m_gripBox);
            m_selected = -1;
        } else {
            m_boxes[size_t(m_gripBox)] = m_before;
        }
        showMessage(f.message);
    } else if (grip == Grip::New) {
        showMessage(m_boxes.size() == size_t(made::kBoxCount) ? "ui_maker_name_hint" : "ui_maker_name_hint");
    }
    refreshBoxes();
    refreshTexts();
}

void Make_level::onBeginPinch(const lb::PinchEvent&) {}

void Make_level::onPinch(const lb::PinchEvent& e) {
    if (m_stage == Stage::Mark && e.scale > 0.0f) {
        // As in a level: the picture point under the fingers stays under them.
        const lb::Vec2 f = localPoint(e.centre);
        // Both points are read before applyView changes the view. A picture point p shows at f =
        // (p - centre) * zoom, so the new centre is p - f / zoom. Going from zoom 1 to 2 with the
        // fingers at x = 400 gives 400 - 400 / 2 = 200, and (400 - 200) * 2 is 400 again. The
        // fingers' own movement is then added, and applyView clamps the result.
        const lb::Vec2 p = picturePoint(e.centre);
        m_zoom = std::clamp(m_zoom * e.scale, 1.0f, kMaxZoom);
        m_viewCentre = {p.x - f.x / m_zoom, p.y - f.y / m_zoom};
        const lb::Vec2 d = localVector(e.delta);
        m_viewCentre.x -= d.x / m_zoom;
        m_viewCentre.y -= d.y / m_zoom;
        applyView();
        return;
    }
    // Written as a negation so that a scale that is not a number is turned away too.
    if (m_stage != Stage::Crop || !m_photo || !(e.scale > 0.0f)) return;
    // The photo point under the fingers stays under them.
    const lb::Vec2 p = localPoint(e.centre);
    const float u = m_crop.centre.x + p.x / m_crop.scale;
    const float v = m_crop.centre.y - p.y / m_crop.scale;
    m_crop.scale *= e.scale;
    const lb::SurfaceSize ps = lb::sizeOf(*m_photo);
    // The scale is clamped before the centre is worked out from it; otherwise pinching on past the
    // limit would make the photo slide. From scale 0.5 to 1 with p.x = 100 and the centre at 2000,
    // u is 2200 and the new centre 2100. applyCrop clamps once more after the shift.
    m_crop = lb::clampCrop(m_crop, ps.w, ps.h, kFrameW, kFrameH);
    m_crop.centre = {u - p.x / m_crop.scale, v + p.y / m_crop.scale};
    const lb::Vec2 d = localVector(e.delta);
    m_crop.centre.x -= d.x / m_crop.scale;
    m_crop.centre.y += d.y / m_crop.scale;
    applyCrop();
}

void Make_level::onEndPinch(const lb::PinchEvent&) {}

// --- boxes and names --------------------------------------------------------------------

void Make_level::select(int box) {
    // Turns an index outside the list into -1, so other methods need only test for m_selected >= 0
    // before using it. Code that removes a box must reset the selection.
    m_selected = box >= 0 && box < int(m_boxes.size()) ? box : -1;
    refreshBoxes();
    refreshTexts();
}

void Make_level::deleteSelected() {
    if (m_stage != Stage::Mark || m_selected < 0) return;
    // Later boxes move down one place, so their numbers on screen change with the refresh below.
    m_boxes.erase(m_boxes.begin() + m_selected);
    m_selected = -1;
    refreshBoxes();
    refreshTexts();
}

void Make_level::typeText(const std::string& text) {
    if (m_stage != Stage::Mark || m_selected < 0) return;
    std::string& name = m_boxes[size_t(m_selected)].name;
    // Line breaks and tabs can be dropped byte by byte, because no longer UTF-8 character contains
    // these values.
    for (char c : text)
        if (c != '\n' && c != '\r' && c != '\t') name += c;
    // Typing on stops at what the file may hold; the panel check says more on the way out.
    while (name.size() > made::kMaxNameBytes) popCharacter(name);
    refreshBoxes();
    refreshTexts();
}

void Make_level::eraseLast() {
    if (m_stage != Stage::Mark || m_selected < 0) return;
    popCharacter(m_boxes[size_t(m_selected)].name);
    refreshBoxes();
    refreshTexts();
}

void Make_level::nextBox() {
    if (m_stage != Stage::Mark) return;
    // A selected box can't be left this way until its name passes the check. The search then
    // starts from the first box, not from the present one: with boxes 1 and 3 named, it goes back
    // to 2. When no box is nameless, the selection is cleared.
    if (m_selected >= 0)
        if (made::Fault f = made::checkName(m_boxes[size_t(m_selected)].name, m_boxes, m_selected,
                                            language())) {
            showMessage(f.message);
            return;
        }
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].name.empty()) {
            select(int(i));
            return;
        }
    select(-1);
}

// Replaces the name where typeText adds to it, with the same filter and limit. refreshTexts then
// sends the kept name back to the page's field, so what was dropped here disappears there too.
void Make_level::setSelectedName(const std::string& name) {
    if (m_stage != Stage::Mark || m_selected < 0) return;
    std::string& kept = m_boxes[size_t(m_selected)].name;
    kept.clear();
    for (char c : name)
        if (c != '\n' && c != '\r' && c != '\t') kept += c;
    while (kept.size() > made::kMaxNameBytes) popCharacter(kept);
    refreshBoxes();
    refreshTexts();
}

void Make_level::toggleMode() {
    m_textMode = !m_textMode;
    refreshTexts();
}

void Make_level::play() {
    if (m_stage != Stage::Mark || !m_picture || m_leaving) return;
    made::MadeLevel level;
    level.textMode = m_textMode;
    level.boxes = m_boxes;
    const size_t count = made::Store::list().size();
    // The number is one more than the count of levels already kept: with four kept, the title ends
    // in 5.
    level.title = term("ui_my_level") + " " + std::to_string(count + 1);
    if (made::Fault f = made::checkLevel(level, language())) {
        // Selecting the box at fault first shows the player which one the message is about.
        if (f.box >= 0) select(f.box);
        showMessage(f.message);
        return;
    }
    if (!made::Store::save(level, *m_picture)) {
        showMessage("ui_maker_not_stored");
        return;
    }
    // The id is read only after saving has succeeded; nothing in this method sets it.
    // Level_Manager must have it before the level scene loads.
    m_keptId = level.id;
    Level_Manager::setMadeLevel(level.id);
    startRoutine(leave_Cor("level"));
}

void Make_level::back() {
    if (m_leaving) return;
    // While marking, the first step back only clears the selection and the next one leaves. From
    // framing it goes straight to the list, not to the photo choice.
    if (m_stage == Stage::Mark && !m_boxes.empty() && m_selected >= 0) {
        select(-1);
        return;
    }
    startRoutine(leave_Cor("select_level"));
}

// The scene name is taken by value because the routine goes on after its caller has returned.
lb::Routine Make_level::leave_Cor(std::string scene) {
    // Set before the wait, so that play, back and photo picking do nothing during the fade.
    // placeTextField reads it too and hides the page's field.
    m_leaving = true;
    placeTextField();
    if (fader) fader->fadeState = FadeState::In;
    co_await lb::seconds(1.0f);
    lb::loadScene(scene);
}

// --- what the screen shows ----------------------------------------------------------------

void Make_level::showStage(Stage stage) {
    // Set first, because refreshBoxes and refreshTexts below read it. Changes of stage go through
    // here, so controls and stage stay in step.
    m_stage = stage;
    auto show = [](const std::vector<lb::Ref<lb::GameObject>>& list, bool on) {
        for (const auto& o : list)
            if (o) o->setActive(on);
    };
    show(pickControls, stage == Stage::Pick);
    show(cropControls, stage == Stage::Crop);
    show(markControls, stage == Stage::Mark);
    show(pickerControls, stage == Stage::Pick && lb::PageFiles::get().choose != nullptr);
    if (photo) photo->gameObject().setActive(stage != Stage::Pick);
    refreshBoxes();
    refreshTexts();
}

void Make_level::showMessage(const std::string& key) {
    m_messageKey = key;
    if (message) message->setText(term(key));
    // Hints are left out of the log, so what remains under this prefix is mostly refusals.
    if (key.rfind("ui_maker_", 0) == 0 && key != "ui_maker_pick_hint" && key != "ui_maker_crop_hint" &&
        key != "ui_maker_mark_hint" && key != "ui_maker_name_hint")
        lb::log("maker: " + key);
}

void Make_level::refreshBoxes() {
    lb::GameObject* holder = boxes.get();
    if (!holder) return;
    holder->setActive(m_stage == Stage::Mark);
    // Children are added when needed and afterwards hidden, not destroyed, so child i stands for
    // box i after every deletion.
    while (holder->childCount() < int(m_boxes.size())) {
        const int n = holder->childCount() + 1;
        lb::Image* image =
            lb::ui::makeImage(holder, "maker_box_" + std::to_string(n), {35, 35}, {}, kBoxColor);
        // The box images let the pointer through, because this component finds the box itself with
        // boxAt.
        image->raycastTarget = false;
        lb::Text* label =
            lb::ui::makeText(&image->gameObject(), "label", "", {0, 0}, {}, 30, {1, 1, 1, 1});
        label->transform().stretchToParent();
        label->effect = lb::TextEffect::Outline;
        label->effectColor = {0, 0, 0, 0.8f};
        label->raycastTarget = false;
    }
    for (int i = 0; i < holder->childCount(); ++i) {
        lb::GameObject* o = holder->child(i);
        const bool used = i < int(m_boxes.size());
        o->setActive(used);
        if (!used) continue;
        const made::Box& b = m_boxes[size_t(i)];
        // A box just begun has no size yet, so it is drawn at least one pixel wide and high.
        lb::ui::place(*o, {0.5f, 0.5f}, {float(std::max(b.w, 1)), float(std::max(b.h, 1))},
                      {float(b.x), float(b.y)});
        if (auto* image = o->getComponent<lb::Image>())
            image->setColor(i == m_selected ? kSelectedColor : kBoxColor);
        // Relies on the label being the first child, as created above. A nameless box shows its
        // number, the same one refreshTexts puts before the name.
        if (auto* label = o->child(0)->getComponent<lb::Text>())
            label->setText(b.name.empty() ? std::to_string(i + 1) : b.name);
    }
}

// On a page the name is typed into a field over the name box, so that a phone's keyboard
// comes up; the field shows while a box is selected.
void Make_level::placeTextField() {
    const auto& field = lb::PageFiles::get().textField;
    if (!field) return;
    const bool shown = m_stage == Stage::Mark && m_selected >= 0 && nameField && !m_leaving;
    if (!shown) {
        field(false, {}, {});
        return;
    }
    // The field covers the box around the name, or the name's own rectangle when it has no parent.
    lb::GameObject* box = nameField->gameObject().parent();
    field(true, lb::screenRectOf(box ? *box : nameField->gameObject()),
          m_boxes[size_t(m_selected)].name);
}

void Make_level::refreshTexts() {
    if (counter)
        counter->setText(std::to_string(m_boxes.size()) + " / " + std::to_string(made::kBoxCount));
    if (nameField) {
        // For the third box named "lamp" this shows "3. lamp|", the bar standing in for a cursor.
        const std::string name = m_selected >= 0 ? m_boxes[size_t(m_selected)].name : std::string();
        nameField->setText(m_selected >= 0 ? std::to_string(m_selected + 1) + ". " + name + "|"
                                           : term("ui_maker_select_box"));
    }
    placeTextField();
    if (modeLabel) {
        const char* key = m_textMode ? "ui_maker_words" : "ui_maker_pictures";
        // The caption keeps following the language, now with the other term.
        if (auto* localized = modeLabel->getComponent<LocalizedText>()) {
            // The term is changed in the component, since its next refresh would otherwise write
            // the old caption back.
            localized->term = key;
            localized->refresh();
        } else {
            modeLabel->setText(term(key));
        }
    }
}
