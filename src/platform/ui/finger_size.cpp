// Grows controls to a finger's size on phone-sized screens.
#include "platform/ui/finger_size.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace lb {

bool isPhoneSized(const Engine& e) {
    // The shorter side is used so that turning the device does not change the answer. A short side
    // of 1170 pixels at 3 pixels per point is 390 points, under 500 and so a phone.
    const float shortSide = static_cast<float>(std::min(e.screenWidth(), e.screenHeight()));
    // A screen with no size yet counts as not a phone, so the design layout stays.
    return shortSide > 0.0f && shortSide / e.pixelsPerPoint() < kPhoneShortSidePoints;
}

// The parent's scale is read as screen pixels per local unit, so the control's own scale is not
// counted. With 3 pixels per point and a parent scale of 1.5, a point is 2 units and a finger's 44
// points are 88 units.
Vec2 unitsPerPoint(const Transform& t, const Engine& e) {
    const Vec3 scale = t.parent() ? t.parent()->lossyScale() : Vec3{1.0f, 1.0f, 1.0f};
    const auto per = [&](float s) {
        s = std::abs(s);
        // A parent scaled to zero gives 0, which lets the max in apply() keep the design size
        // instead of dividing by zero.
        return s > 0.0f ? e.pixelsPerPoint() / s : 0.0f;
    };
    return {per(scale.x), per(scale.y)};
}

namespace {

// Switches what draws and takes taps on the object and under it.
void setShown(GameObject& o, bool on) {
    // Other components stay enabled, FingerSize among them, so its update can show the control
    // again when the screen changes.
    for (const auto& c : o.components())
        if (componentCast<Graphic>(c.get()) || componentCast<Selectable>(c.get()))
            c->setEnabled(on);
    for (int i = 0; i < o.childCount(); ++i)
        for (Graphic* g : o.child(i)->getComponentsInChildren<Graphic>(true)) g->setEnabled(on);
}

}  // namespace

void FingerSize::start() {
    apply();
}

void FingerSize::update() {
    apply();
}

void FingerSize::apply() {
    Transform& t = transform();
    if (!t.isRect()) return;
    // The design's values must be read before the first write below; read later, they would
    // already include the growth. Sizes or positions set elsewhere after this are overwritten on
    // the next frame.
    if (!m_captured) {
        m_designSize = t.sizeDelta();
        m_designPosition = t.anchoredPosition();
        m_captured = true;
    }
    const Engine& e = engine();
    const bool phone = isPhoneSized(e);

    if (shown != Shown::Always) {
        const bool on = (shown == Shown::OnPhones) == phone;
        // m_showing starts empty, so the first pass always applies the state; after that the
        // enabled flags are touched only when the answer changes.
        if (m_showing != on) {
            setShown(gameObject(), on);
            m_showing = on;
        }
    }

    Vec2 size = phone && phoneSize ? *phoneSize : m_designSize;
    const Vec2 place = phone && phonePosition ? *phonePosition : m_designPosition;
    // The shift below is measured from the size before growth, so choosing phoneSize does not
    // itself move the control.
    const Vec2 base = size;
    if (phone && grow) {
        const Vec2 per = unitsPerPoint(t, e);
        size.x = std::max(size.x, kFingerPoints * per.x);
        size.y = std::max(size.y, kFingerPoints * per.y);
    }
    // The rectangle grows about its pivot; moving it by the difference keeps the fixed point.
    const Vec2 pivot = t.rectData()->pivot;
    // With the pivot at 0.5, the fixed point at 0 and a width grown from 60 to 88, the shift is
    // -0.5 * -28 = 14: the left edge was 30 left of the old place and is now 44 left of one 14
    // further right.
    const Vec2 shift{(fixedPoint.x - pivot.x) * (base.x - size.x),
                     (fixedPoint.y - pivot.y) * (base.y - size.y)};
    if (!(t.sizeDelta() == size)) t.setSizeDelta(size);
    const Vec2 at = place + shift;
    if (!(t.anchoredPosition() == at)) t.setAnchoredPosition(at);
}

FingerSize& fingerSized(GameObject& control, Vec2 fixedPoint) {
    FingerSize* f = control.getComponent<FingerSize>();
    if (!f) f = control.addComponent<FingerSize>();
    f->fixedPoint = fixedPoint;
    return *f;
}

}  // namespace lb
