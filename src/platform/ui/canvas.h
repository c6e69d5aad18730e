// Canvases (roots of UI trees whose rectangle follows the screen) and the canvas scaler that
// fits a layout made for a reference resolution to the screen.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class Canvas : public Component {
public:
    // Canvases draw (and take taps) in ascending sortOrder: a higher order is on top.
    int sortOrder = 0;
    // A canvas below another canvas normally draws as part of it; with overrideSorting it
    // draws as a layer of its own at its sortOrder (an open dropdown list does this).
    bool overrideSorting = false;

    // Screen pixels per canvas unit (from the scaler on this object, else 1).
    float scaleFactor() const;
    bool isRootCanvas() const;
    // This canvas, or the canvas it is drawn with.
    Canvas* rootCanvas();
    // Screen pixel (origin top-left) <-> a world point of the UI space (origin at the
    // screen's centre, +y up, in screen pixels).
    static Vec2 screenToUi(Vec2 screen, int screenWidth, int screenHeight);
    static Vec2 uiToScreen(Vec3 ui, int screenWidth, int screenHeight);
    // Screen pixel -> this canvas' own units (origin at its centre, +y up).
    Vec2 screenToCanvas(Vec2 screen) const;

    // Brings the rectangle of a root canvas to the current screen size and scale.
    void updateRect();
    const char* typeName() const override { return "Canvas"; }

protected:
    void awake() override;
};

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1920.0f, 1080.0f};
    // 0 follows the screen's width, 1 its height. The field may hold any value (a search
    // may push it past 1); the scale formula limits it to 0..1.
    float matchWidthOrHeight = 0.0f;

    float scaleFactor(int screenWidth, int screenHeight) const;
    // 2^((1-m)·log2(w/refW) + m·log2(h/refH)) with m limited to 0..1.
    static float scaleFor(Vec2 reference, float match, float screenWidth, float screenHeight);
    const char* typeName() const override { return "CanvasScaler"; }
};

// Lays out every canvas again now (after the screen size or a scaler changed) instead of
// waiting for the next frame.
void forceUpdateCanvases();

// The screen rectangle (pixels, origin top-left) an object's rect covers: where a page lays
// its own field over the canvas.
Rect screenRectOf(const GameObject& object);

}  // namespace lb
