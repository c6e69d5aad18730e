// The maker: a photo chosen, framed to the level's picture, twelve things marked and named,
// then kept as a made level and played at once.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_handlers.h"
#include "platform/render/photo.h"
#include "presentation/screen_fader.h"
#include "session/made_levels.h"

namespace lb {
class Image;
class Text;
}  // namespace lb

class Make_level : public lb::Component,
                   public lb::ClickHandler,
                   public lb::DragHandler,
                   public lb::PinchHandler {
public:
    enum class Stage { Pick, Crop, Mark };

    // Set by the scene builder.
    lb::Ref<lb::Image> photo;           // the photo (framing) or the level's picture (marking)
    // Holds the picture and the boxes; two fingers zoom and move it while marking.
    lb::Ref<lb::GameObject> view;
    lb::Ref<lb::GameObject> boxes;      // one child per box, in "pivot" coordinates
    lb::Ref<lb::Text> message;          // what went wrong, or what to do next
    lb::Ref<lb::Text> counter;          // "5 / 12"
    lb::Ref<lb::Text> nameField;        // the selected box's name as it is typed
    lb::Ref<lb::Text> modeLabel;        // "Words" or "Pictures"
    std::vector<lb::Ref<lb::GameObject>> pickControls, cropControls, markControls;
    // Shown only where the page offers the device's picker (the browser).
    std::vector<lb::Ref<lb::GameObject>> pickerControls;

    // A photo named before the scene starts (the command line), taken when it does.
    static void setPendingPhoto(std::string path) { s_pendingPhoto = std::move(path); }

    // What the buttons and the driver call.
    // Reads a photo file; false, with the message shown, when it is refused.
    bool pickPhoto(const std::string& path);
    bool pickPhotoBytes(std::string_view bytes);
    void usePhoto();           // the framing is chosen: on to marking
    void deleteSelected();
    void toggleMode();
    void play();               // keeps the level and plays it
    void back();               // a step back, or out to the list
    void typeText(const std::string& text);
    void eraseLast();
    void nextBox();
    // The selected box's name as a whole (the page's text field sends it so).
    void setSelectedName(const std::string& name);
    // The device's picker, for a photo or for a level passed on.
    void choosePhoto();
    void chooseLevelFile();

    // Read by the tests and the driver.
    Stage stage() const { return m_stage; }
    const std::vector<made::Box>& madeBoxes() const { return m_boxes; }
    int selected() const { return m_selected; }
    const std::string& messageKey() const { return m_messageKey; }
    const std::string& keptId() const { return m_keptId; }
    const lb::PhotoCrop& crop() const { return m_crop; }
    float markZoom() const { return m_zoom; }

    void onPointerClick(const lb::PointerEvent& e) override;
    void onBeginDrag(const lb::PointerEvent& e) override;
    void onDrag(const lb::PointerEvent& e) override;
    void onEndDrag(const lb::PointerEvent& e) override;
    void onBeginPinch(const lb::PinchEvent& e) override;
    void onPinch(const lb::PinchEvent& e) override;
    void onEndPinch(const lb::PinchEvent& e) override;

    static const lb::MethodTable& methods();
    const lb::MethodTable& methodTable() const override { return methods(); }
    const char* typeName() const override { return "Make_level"; }

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    enum class Grip { None, New, Move, Resize };
    lb::Vec2 localPoint(lb::Vec2 screen) const;
    // The picture point under a screen point while marking (through the zoom).
    lb::Vec2 picturePoint(lb::Vec2 screen) const;
    void applyView();
    lb::Vec2 localVector(lb::Vec2 screenDelta) const;
    int boxAt(lb::Vec2 p) const;
    void showStage(Stage stage);
    void showMessage(const std::string& key);
    void applyCrop();
    void refreshBoxes();
    void refreshTexts();
    void select(int box);
    void takeFile(const std::string& path);
    void placeTextField();
    lb::Routine leave_Cor(std::string scene);

    static inline std::string s_pendingPhoto;
    Stage m_stage = Stage::Pick;
    lb::SurfacePtr m_photo;    // upright, full size
    lb::SurfacePtr m_picture;  // the framed 1920x1080 picture
    lb::PhotoCrop m_crop;
    float m_shownScale = 1.0f;
    float m_zoom = 1.0f;       // while marking, 1 to kMaxZoom
    lb::Vec2 m_viewCentre;     // the picture point in the frame's middle  // photo pixels per pixel of the texture shown while framing
    std::vector<made::Box> m_boxes;
    bool m_textMode = true;
    int m_selected = -1;
    Grip m_grip = Grip::None;
    int m_gripBox = -1;
    made::Box m_before;
    lb::Vec2 m_pressAt;
    std::string m_messageKey;
    std::string m_keptId;
    bool m_leaving = false;
    lb::Ref<ScreenFader> fader;
};
