// The toolkit's demonstration scene: a picture, texts in the ten languages, a button, a
// toggle, a dropdown, a long scroll list, a world sprite, a sparkle and the fader.
#include "scenes/ui_demo_scene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "presentation/scale_width_camera.h"
#include "presentation/screen_fader.h"

using namespace lb;

namespace {

// One row of kSamples, used twice by build: the whole line becomes a text tagged with code, and
// the part before the dash becomes a dropdown option. So a line must keep a space and then an en
// dash after the language name; without them the whole line would turn into the option.
struct Sample {
    const char* code;
    const char* line;
};

// Each language's own name and a line in it.
const Sample kSamples[] = {
    {"de", "Deutsch – Finde alle versteckten Dinge!"},
    {"en", "English – Find all the hidden things!"},
    {"es", "Español – ¡Encuentra todos los objetos ocultos!"},
    {"fr", "Français – Trouve tous les objets cachés !"},
    {"it", "Italiano – Trova tutti gli oggetti nascosti!"},
    {"ja", "日本語 – 隠されたものを全部見つけよう！"},
    {"ko", "한국어 – 숨겨진 물건을 모두 찾아보세요!"},
    {"pt", "Português – Encontre todos os objetos escondidos!"},
    {"ru", "Русский – Найди все спрятанные предметы!"},
    {"zh", "中文 – 找出所有隐藏的物品！"},
};

// A small landscape drawn in code, so the scene needs no files.
Sprite landscape() {
    const int w = 320, h = 200;
    auto t = std::make_shared<Texture>(w, h);
    // Later layers paint over earlier ones: sky, sun, far hill, near hill. Larger y is lower in
    // the picture. At x = 0 the hill edges are 130 and about 168.96, so rows 131 to 168 get the
    // lighter green and rows 169 to 199 the darker. Near x = 63 the edges are about 152 and 144,
    // so the near hill hides the far one completely.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fy = static_cast<float>(y) / h;
            Color c{0.45f + 0.3f * fy, 0.7f + 0.2f * fy, 1.0f, 1.0f};  // sky
            const float dx = static_cast<float>(x) - 230.0f, dy = static_cast<float>(y) - 55.0f;
            if (dx * dx + dy * dy < 28.0f * 28.0f) c = {1.0f, 0.85f, 0.25f, 1.0f};  // sun
            const float hill1 = 130.0f + 22.0f * std::sin(static_cast<float>(x) * 0.025f);
            const float hill2 = 155.0f + 14.0f * std::sin(static_cast<float>(x) * 0.04f + 1.5f);
            if (static_cast<float>(y) > hill1) c = {0.35f, 0.65f, 0.3f, 1.0f};
            if (static_cast<float>(y) > hill2) c = {0.25f, 0.52f, 0.22f, 1.0f};
            t->setPixel(x, y, c);
        }
    t->apply();
    return Sprite(t);
}

// A plain vertical gradient: the colour depends on y alone, brightening from row 0 to row 63, so
// stretching the square sideways changes nothing in it.
Sprite vignette() {
    const int n = 64;
    auto t = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fy = static_cast<float>(y) / n;
            t->setPixel(x, y, {0.12f + 0.1f * fy, 0.16f + 0.12f * fy, 0.3f + 0.15f * fy, 1.0f});
        }
    t->apply();
    return Sprite(t);
}

void build(Scene&) {
    // World layer: a camera with one sprite behind the UI.
    GameObject* cam = createObject("Main Camera");
    auto* camera = cam->addComponent<Camera>();
    camera->setBackgroundColor({0.1f, 0.12f, 0.2f, 1.0f});
    cam->addComponent<ScaleWidthCamera>()->targetWidth = 1920;
    GameObject* world = createObject("world_sprite");
    world->addComponent<SpriteRenderer>()->sprite = vignette();
    // 30 by 17 is close to 16:9, which turns the square gradient into a wide backdrop.
    world->transform().setLocalScale({30.0f, 17.0f, 1.0f});

    Canvas* canvas = ui::makeCanvas("Canvas", 0, 1.0f);
    GameObject* root = &canvas->gameObject();

    Text* title = ui::makeText(root, "title", "Lookabout", {900, 120}, {-440, 440}, 96,
                               {1.0f, 0.92f, 0.55f, 1.0f});
    title->effect = TextEffect::Outline;
    title->effectColor = {0.3f, 0.15f, 0.0f, 1.0f};
    title->effectDistance = {3, -3};
    GameObject* sparkle = createObject("title_sparkle", &title->gameObject());
    auto* ps = sparkle->addComponent<ParticleSystem>();
    // Shape, rate and size are set before simulate, so the particles it prepares already follow
    // them.
    ps->shapeSize = {620, 110};
    ps->emissionRate = 30;
    ps->startSize = 26;
    // Already sparkling on the first frame someone looks at.
    ps->simulate(0.0f, true, true);
    ps->play();

    // Rows sit 72 units apart and are 64 tall, leaving gaps of 8: the first is at y = 330, the
    // tenth at 330 - 648 = -318.
    for (size_t i = 0; i < std::size(kSamples); ++i) {
        const Sample& s = kSamples[i];
        Text* t = ui::makeText(root, std::string("lang_") + s.code, s.line, {1000, 64},
                               {-410, 330 - 72.0f * static_cast<float>(i)}, 38, {1, 1, 1, 1});
        t->alignment = TextAnchor::MiddleLeft;
        // Each line names its own language, because Japanese and Chinese share characters that
        // they draw differently.
        t->lang = s.code;
        t->effect = TextEffect::Shadow;
        t->effectColor = {0, 0, 0, 0.6f};
    }

    Image* picture =
        ui::makeImage(root, "demo_image", {320, 200}, {250, 330}, {1, 1, 1, 1}, landscape());
    picture->preserveAspect = true;

    Button* button = ui::makeButton(root, "demo_button", "Press me", {320, 90}, {250, 150},
                                    {0.98f, 0.8f, 0.3f, 1});
    Text* clicks =
        ui::makeText(root, "demo_clicks", "Clicks: 0", {320, 50}, {250, 80}, 34, {1, 1, 1, 1});
    Ref<Text> clicksRef(clicks);
    // The count lives on the heap and the listener shares ownership, so it outlasts build. It is
    // raised before it is shown: the first click gives "Clicks: 1".
    auto count = std::make_shared<int>(0);
    button->onClick.add([clicksRef, count] {
        if (clicksRef) clicksRef->setText("Clicks: " + std::to_string(++*count));
    });

    ui::makeToggle(root, "demo_toggle", "Music", {320, 64}, {250, 0}, true);
    Dropdown* dropdown = ui::makeDropdown(root, "demo_dropdown", {}, {320, 72}, {250, -110});
    std::vector<std::string> names;
    for (const Sample& s : kSamples) {
        std::string line = s.line;
        // The bytes are the en dash in UTF-8. The cut falls at the space before it, so no
        // multi-byte character is split: "Deutsch – Finde..." gives "Deutsch".
        names.push_back(line.substr(0, line.find(" \xE2\x80\x93")));  // the name before the dash
    }
    dropdown->addOptions(names);
    // Index 1 is English, the second sample; it is set once the options exist.
    dropdown->setValueWithoutNotify(1);

    ScrollView* scroll = ui::makeScrollView(root, "demo_scroll", {420, 940}, {700, 0});
    GameObject* content = scroll->content.get();
    const int entries = 300;
    const float rowHeight = 64.0f;
    // The height is worked out from the row count, not measured from the rows: 64 * 300 = 19200.
    // Both constants also place the rows below, so change them here rather than in the loop.
    content->transform().makeRect().sizeDelta = {0, rowHeight * entries};
    for (int i = 0; i < entries; ++i) {
        GameObject* row = createObject("entry_" + std::to_string(i + 1), content);
        // Each row is 58 tall in a 64-unit slot, 3 units from either end. Row 0 covers 3 to 61
        // below the top and row 1 starts at 67, a gap of 6.
        ui::hangFromTop(*row, rowHeight - 6, -rowHeight * static_cast<float>(i) - 3, -12);
        auto* bg = row->addComponent<Image>();
        bg->setColor(i % 2 ? Color{0.85f, 0.9f, 1.0f, 0.9f} : Color{1, 1, 1, 0.9f});
        GameObject* label = createObject("label", row);
        label->transform().stretchToParent();
        // Set after the stretch, this makes the label 24 units narrower than its row, so the text
        // keeps off the edges.
        label->transform().makeRect().sizeDelta = {-24, 0};
        auto* text = label->addComponent<Text>();
        text->setText("Entry " + std::to_string(i + 1));
        text->fontSize = 32;
        text->alignment = TextAnchor::MiddleLeft;
        text->setColor({0.1f, 0.1f, 0.2f, 1});
    }

    // Opens from black, like every scene of the game.
    GameObject* manager = createObject("GameManager");
    // Out means that the black fades out, bringing the scene into view.
    manager->addComponent<ScreenFader>()->fadeState = FadeState::Out;
}

}  // namespace

void registerUiDemoScene(lb::SceneManager& scenes) {
    scenes.registerScene("ui_demo", build);
}
