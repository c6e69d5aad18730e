// Placeholder bodies of the toolkit while it is being filled in.
#include <SDL2/SDL.h>

#include "platform/backend/headless/headless_app.h"
#include "platform/backend/sdl/sdl_app.h"
#include "platform/backend/sdl_events.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/font_stack.h"
#include "platform/render/overlay.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/particles.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_system.h"

namespace lb {

// The sizes are kept exactly as given, with no lower bound, so a zero or negative width is stored
// too.
Texture::Texture(int w, int h) : m_width(w), m_height(h) {}
// The surface pointer is kept as it is and its width and height are not read. The destructor's
// body does not free it, so the surface stays with whoever made it.
Texture::Texture(SDL_Surface* s, bool opaque) : m_surface(s), m_opaque(opaque) {}
Texture::~Texture() {}
// The answer is nullptr for every path, so a caller has to test the result before using it.
std::shared_ptr<Texture> Texture::load(const std::string&) {
    return nullptr;
}
void Texture::setPixel(int, int, Color) {}
Color Texture::pixel(int, int) const {
    return {};
}
void Texture::apply() {}
SDL_Texture* Texture::textureFor(SDL_Renderer*) const {
    return nullptr;
}
void Texture::rendererDestroyed(SDL_Renderer*) {}

// The texture handle comes in by value and is moved into the member, which spares a second copy of
// the handle. The rectangle is not set here, unlike in the constructor below.
Sprite::Sprite(TexturePtr t, float ppu) : m_texture(std::move(t)), m_pixelsPerUnit(ppu) {}
Sprite::Sprite(TexturePtr t, Rect r, float ppu)
    : m_texture(std::move(t)), m_rect(r), m_pixelsPerUnit(ppu) {}
// A default Sprite comes back instead of an error, so the return value alone cannot tell a caller
// whether the picture was found.
Sprite Sprite::load(const std::string&) {
    return {};
}
void Sprite::trimCache() {}
size_t Sprite::cachedCount() {
    return 0;
}

void DrawList::addRect(const DrawState&, Rect, const TexturePtr&, Rect, Color) {}
void DrawList::add(DrawQuad) {}
// Nothing is culled: a caller that skips invisible rectangles will skip none.
bool DrawList::visible(const DrawState&, Rect) const {
    return true;
}
// The parameter is a reference to an array of exactly four corners, so an array of any other
// length does not compile.
Rect boundsOf(const Vec2 (&)[4]) {
    return {};
}
// The first rectangle comes back unclipped: with a spanning 0 to 100 and b spanning 50 to 150 the
// result is still 0 to 100. The order of the arguments therefore matters.
Rect intersect(Rect a, Rect) {
    return a;
}

void Overlay::setDepth(int) {}
// This stays 0 even after setDepth(5), because the setter keeps nothing.
int Overlay::depth() {
    return 0;
}
void Overlay::setColor(Color) {}
Color Overlay::color() {
    return {};
}
void Overlay::drawTexture(Rect, const Texture&) {}
void Overlay::begin() {}
void Overlay::beginComponent() {}
std::vector<Overlay::Command> Overlay::end() {
    return {};
}

Vec2 Camera::worldToScreen(Vec3, int, int) const {
    return {};
}
Vec3 Camera::screenToWorld(Vec2, int, int) const {
    return {};
}
Affine Camera::worldToScreenMatrix(int, int) const {
    return {};
}
Camera* Camera::main() {
    return nullptr;
}

void SpriteRenderer::draw(DrawList&, const DrawState&) {}
Rect SpriteRenderer::localBounds() const {
    return {};
}

int fontFaceForLanguage(std::string_view) {
    return 0;
}
FontStack::FontStack() {}
FontStack::~FontStack() {}
// The one instance is built on the first call and lives until the program exits. The language
// makes that first construction happen once even if several threads arrive together.
FontStack& FontStack::shared() {
    static FontStack s;
    return s;
}
// The function returns a reference, so the string has to outlive the call; a plain local would
// leave the caller with a dangling reference.
const std::string& FontStack::fontPath() {
    static std::string p;
    return p;
}
Vec2 FontStack::measure(std::string_view, int, int) {
    return {};
}
int FontStack::lineHeight(int, int) {
    return 0;
}
int FontStack::ascent(int, int) {
    return 0;
}
// The list is empty even for text that would fit on one line, so a loop over the lines runs zero
// times.
std::vector<std::string> FontStack::breakLines(std::string_view, int, int, float) {
    return {};
}
TexturePtr FontStack::renderLine(const std::string&, int, int, int) {
    return nullptr;
}
void FontStack::setCacheLimit(size_t, size_t) {}
void FontStack::clearCache() {}
TTF_Font* FontStack::font(int, int, int) {
    return nullptr;
}

// The renderer is only stored and the destructor's body leaves it alone, so its creator remains
// responsible for destroying it.
RenderSystem::RenderSystem(Engine& e, SDL_Renderer* r) : m_engine(e), m_renderer(r) {}
RenderSystem::~RenderSystem() {}
void RenderSystem::render() {}
void RenderSystem::buildFrame() {}
void RenderSystem::rasterizeFrame() {}
void RenderSystem::drawQuad(const DrawQuad&) {}

// A factor of 1 agrees with the conversions below, which pass coordinates through unchanged.
// Changing one without the others would make sizes and positions disagree.
float Canvas::scaleFactor() const {
    return 1.0f;
}
bool Canvas::isRootCanvas() const {
    return true;
}
// Each canvas is its own root, in step with isRootCanvas, which is true for all of them.
Canvas* Canvas::rootCanvas() {
    return this;
}
Vec2 Canvas::screenToUi(Vec2 s, int, int) {
    return s;
}
// Only z is dropped: (120, 40, 5) becomes (120, 40), and screenToUi gives the same pair back.
Vec2 Canvas::uiToScreen(Vec3 u, int, int) {
    return u.xy();
}
Vec2 Canvas::screenToCanvas(Vec2 s) const {
    return s;
}
void Canvas::updateRect() {}
void Canvas::awake() {}
float CanvasScaler::scaleFactor(int, int) const {
    return 1.0f;
}
float CanvasScaler::scaleFor(Vec2, float, float, float) {
    return 1.0f;
}
void forceUpdateCanvases() {}

// The duration and the flag are ignored, so the fade lands on its target at once and
// advanceCrossFade has nothing left to move.
void Graphic::crossFadeAlpha(float alpha, float, bool) {
    m_fadeAlpha = alpha;
}
// The two alphas multiply: a colour alpha of 0.8 with a fade of 0.5 draws at 0.4, and a zero in
// either hides the graphic.
float Graphic::drawnAlpha() const {
    return m_color.a * m_fadeAlpha;
}
Canvas* Graphic::canvas() const {
    return nullptr;
}
Rect Graphic::rect() const {
    return {};
}
bool Graphic::containsScreenPoint(Vec2) const {
    return false;
}
void Graphic::advanceCrossFade() {}
void Graphic::onDisable() {}
Color Graphic::drawColor(const DrawState&) const {
    return m_color;
}
void Graphic::stepFade() {}

// This is a reference to the member, valid only while the image itself lives.
const Sprite& Image::activeSprite() const {
    return m_sprite;
}
void Image::setNativeSize() {}
void Image::draw(DrawList&, const DrawState&) {}

Text::Text() {}
std::string Text::language() const {
    return "en";
}
Text::Layout Text::layout(float) const {
    return {};
}
float Text::preferredWidth() const {
    return 0;
}
float Text::preferredHeight() const {
    return 0;
}
void Text::draw(DrawList&, const DrawState&) {}

// 1 is the neutral factor, so multiplying by it leaves a graphic's own alpha unchanged.
float CanvasGroup::alphaAbove(const GameObject&) {
    return 1.0f;
}
bool CanvasGroup::interactableAt(const GameObject&) {
    return true;
}
bool CanvasGroup::raycastsAllowedAt(const GameObject&) {
    return true;
}
Rect RectMask::screenRect() const {
    return {};
}
// Each point passes, although screenRect returns a default rectangle; the two answers are
// independent of each other.
bool RectMask::passes(const GameObject&, Vec2) {
    return true;
}

// Only the control's own flag counts here; CanvasGroup::interactableAt is not asked.
bool Selectable::interactable() const {
    return m_interactable;
}
void Selectable::setInteractable(bool on) {
    m_interactable = on;
}
void Selectable::setSpriteState(SpriteState s) {
    m_spriteState = std::move(s);
}
void Selectable::onPointerDown(const PointerEvent&) {}
void Selectable::onPointerUp(const PointerEvent&) {}
void Selectable::awake() {}
void Selectable::onEnable() {}
void Selectable::onDisable() {}
void Selectable::refreshState() {}
Graphic* Selectable::target() const {
    return nullptr;
}

// Listeners are called directly, without looking at interactable(), so a caller that must respect
// a disabled button checks that first.
void Button::press() {
    onClick.invoke();
}
void Button::onPointerClick(const PointerEvent&) {}
void Toggle::setIsOn(bool on) {
    m_isOn = on;
}
void Toggle::setIsOnWithoutNotify(bool on) {
    m_isOn = on;
}
void Toggle::onPointerClick(const PointerEvent&) {}
void Toggle::start() {}
void Toggle::showCheckmark() {}

// The whole list is replaced and m_value is left alone, so an index chosen for the old options
// carries over to the new ones.
void Dropdown::setOptions(std::vector<OptionData> o) {
    m_options = std::move(o);
}
void Dropdown::addOptions(const std::vector<std::string>&) {}
void Dropdown::clearOptions() {
    m_options.clear();
}
// The index is stored without comparing it to m_options: with three options, 7 or -1 is kept as
// given.
void Dropdown::setValue(int v) {
    m_value = v;
}
void Dropdown::setValueWithoutNotify(int v) {
    m_value = v;
}
void Dropdown::show() {}
void Dropdown::hide() {}
bool Dropdown::isExpanded() const {
    return false;
}
void Dropdown::refreshShownValue() {}
void Dropdown::onPointerClick(const PointerEvent&) {}
void Dropdown::start() {}
void Dropdown::onDisable() {}

// The value is not clamped, so keeping it within range is up to the caller.
void ScrollBar::setValue(float v) {
    m_value = v;
}
void ScrollBar::setValueWithoutNotify(float v) {
    m_value = v;
}
void ScrollBar::setSize(float s) {
    m_size = s;
}
void ScrollBar::onBeginDrag(const PointerEvent&) {}
void ScrollBar::onDrag(const PointerEvent&) {}
void ScrollBar::onEndDrag(const PointerEvent&) {}
void ScrollBar::placeHandle() {}

float ScrollView::verticalNormalizedPosition() const {
    return 0;
}
void ScrollView::setVerticalNormalizedPosition(float) {}
void ScrollView::onBeginDrag(const PointerEvent&) {}
void ScrollView::onDrag(const PointerEvent&) {}
void ScrollView::onEndDrag(const PointerEvent&) {}
void ScrollView::onScroll(const PointerEvent&) {}
void ScrollView::start() {}
void ScrollView::update() {}

void ParticleSystem::play(bool) {
    m_playing = true;
}
// Stopping leaves the live particles in place; clear() removes them and in turn leaves m_playing
// as it was.
void ParticleSystem::stop(bool) {
    m_playing = false;
}
void ParticleSystem::clear(bool) {
    m_particles.clear();
}
void ParticleSystem::simulate(float, bool, bool) {}
void ParticleSystem::draw(DrawList&, const DrawState&) {}
void ParticleSystem::start() {}
void ParticleSystem::update() {}

UiSystem::UiSystem(Engine& e) : m_engine(e) {}
UiSystem::~UiSystem() {}
UiSystem* UiSystem::current() {
    return nullptr;
}
void UiSystem::processInput() {}
void UiSystem::afterRoutines() {}

namespace ui {
void place(GameObject&, Vec2, Vec2, Vec2, Vec2) {}
// The object is created without a parent, unlike in the makers below. The result of createObject
// is dereferenced at once, so it must not be null.
Canvas* makeCanvas(const std::string& n, int, float) {
    return createObject(n)->addComponent<Canvas>();
}
// Only the parent and the name are used; position, size, colour and sprite are not applied, so the
// component keeps its own defaults.
Image* makeImage(GameObject* p, const std::string& n, Vec2, Vec2, Color, Sprite) {
    return createObject(n, p)->addComponent<Image>();
}
Text* makeText(GameObject* p, const std::string& n, const std::string&, Vec2, Vec2, int, Color) {
    return createObject(n, p)->addComponent<Text>();
}
Button* makeButton(GameObject* p, const std::string& n, const std::string&, Vec2, Vec2, Color) {
    return createObject(n, p)->addComponent<Button>();
}
Toggle* makeToggle(GameObject* p, const std::string& n, const std::string&, Vec2, Vec2, bool) {
    return createObject(n, p)->addComponent<Toggle>();
}
Dropdown* makeDropdown(GameObject* p, const std::string& n, const std::vector<std::string>&, Vec2,
                       Vec2) {
    return createObject(n, p)->addComponent<Dropdown>();
}
ScrollView* makeScrollView(GameObject* p, const std::string& n, Vec2, Vec2) {
    return createObject(n, p)->addComponent<ScrollView>();
}
}  // namespace ui

bool Input::backKeyDown() {
    return false;
}
bool Input::pointerHeld() {
    return false;
}
bool Input::pointerWentDown() {
    return false;
}
bool Input::pointerWentUp() {
    return false;
}
// A default position does not mean a touch there; pointerHeld and tapped tell whether there is a
// pointer at all.
Vec2 Input::pointerPosition() {
    return {};
}
bool Input::tapped() {
    return false;
}
Vec2 Input::tapPosition() {
    return {};
}
bool Input::dragging() {
    return false;
}
float Input::wheelDelta() {
    return 0;
}
// The list may be empty, so a caller checks before taking its first hit.
std::vector<RaycastHit> raycastUi(Vec2) {
    return {};
}
InputSystem::InputSystem(Engine& e) : m_engine(e) {}
InputSystem::~InputSystem() {}
InputSystem* InputSystem::current() {
    return nullptr;
}
void InputSystem::processInput() {}
float InputSystem::dragThreshold() const {
    return 10;
}

bool translateSdlEvent(const SDL_Event&, InputSystem&, int, int) {
    return false;
}

// Delegating to the other constructor keeps the setup of m_options in one place.
HeadlessApp::HeadlessApp() : HeadlessApp(Options{}) {}
HeadlessApp::HeadlessApp(Options o) : m_options(o) {}
HeadlessApp::~HeadlessApp() {}
void HeadlessApp::registerScene(std::string n, SceneManager::Builder b) {
    m_engine.scenes().registerScene(std::move(n), std::move(b));
}
// The callback runs before this returns and is not kept, so what it captures by reference need
// only live through the call. An empty function throws std::bad_function_call.
void HeadlessApp::registerScenes(const std::function<void(SceneManager&)>& r) {
    r(m_engine.scenes());
}
bool HeadlessApp::loadScene(std::string_view n) {
    return m_engine.scenes().loadSceneNow(n);
}
// Each frame advances by the same configured step rather than by the clock, so runs are
// repeatable: 50 frames at 0.02 add up to 1. Zero or a negative count runs no frame.
void HeadlessApp::stepFrames(int n) {
    for (int i = 0; i < n; ++i) m_engine.frame(m_options.deltaTime);
}
void HeadlessApp::setScreenSize(int w, int h) {
    m_engine.setScreenSize(w, h);
}
bool HeadlessApp::tap(std::string_view) {
    return false;
}
void HeadlessApp::tapAt(float, float) {}
void HeadlessApp::drag(float, float, float, float, int) {}
void HeadlessApp::scroll(float, float, float) {}
void HeadlessApp::pressBack() {}
void HeadlessApp::pushSdlEvent(const SDL_Event&) {}
bool HeadlessApp::screenshot(const std::string&) {
    return false;
}
// The lb:: prefix is needed: a bare find would pick this member function and call itself without
// end.
GameObject* HeadlessApp::find(std::string_view n) const {
    return lb::find(n);
}
Vec2 HeadlessApp::screenCenter(const GameObject&) const {
    return {};
}
// Active here means that lb::find returns an object; no flag of the object is read.
bool HeadlessApp::isActive(std::string_view n) const {
    return lb::find(n) != nullptr;
}
std::string HeadlessApp::text(std::string_view) const {
    return {};
}
uint32_t HeadlessApp::ticks() const {
    return 0;
}
void HeadlessApp::makeTarget() {}
void HeadlessApp::freeTarget() {}

SdlApp::Options SdlApp::Options::parse(int, char**) {
    return {};
}
SdlApp::SdlApp(Options o) : m_options(std::move(o)) {}
SdlApp::~SdlApp() {}
// This returns 1 without running a frame; as a process exit status, non-zero conventionally means
// failure.
int SdlApp::run(const std::string&) {
    return 1;
}
bool SdlApp::runFrame() {
    return false;
}
void SdlApp::pollEvents() {}

}  // namespace lb
