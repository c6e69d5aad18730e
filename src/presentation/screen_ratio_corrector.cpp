// The wide-screen test, the frame-stepped search and the factor applied to every canvas.
#include "presentation/screen_ratio_corrector.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/preferences.h"
#include "session/preference_keys.h"

float ScreenRatioCorrector::canvasScale = 0.0f;

namespace {
// What the store holds when no factor has been chosen yet.
constexpr float kNoStoredScale = -1.0f;
// A 16:9 screen gives exactly this; only a strictly larger value counts as wide.
constexpr double kWidestPlainRatio = 1778.0;
// The step of the search: fine enough that the layout fits within a step of the first fit.
constexpr float kSearchStep = 0.05f;
}  // namespace

double ScreenRatioCorrector::roundedRatio(int screenWidth, int screenHeight) {
    const float ratio = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // nearbyint keeps the default rounding mode: nearest, ties to even.
    return std::nearbyint(static_cast<double>(ratio) * 1000.0) / 1000.0;
}

bool ScreenRatioCorrector::isWideScreen(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return false;
    return roundedRatio(screenWidth, screenHeight) * 1000.0 > kWidestPlainRatio;
}

std::string ScreenRatioCorrector::logText(float factor) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(factor));
        if (std::strtof(text, nullptr) == factor) break;
    }
    return text;
}

void ScreenRatioCorrector::start() {
    lb::Engine& e = lb::engine();
    shapeWidth = e.screenWidth();
    shapeHeight = e.screenHeight();
    for (lb::CanvasScaler* scaler : lb::findObjectsOfType<lb::CanvasScaler>(false))
        sceneFactors.emplace_back(scaler, scaler->matchWidthOrHeight);
    correctForScreen();
}

void ScreenRatioCorrector::update() {
    const lb::Engine& e = lb::engine();
    if (e.screenWidth() == shapeWidth && e.screenHeight() == shapeHeight) return;
    const bool wasWide = isWideScreen(shapeWidth, shapeHeight);
    shapeWidth = e.screenWidth();
    shapeHeight = e.screenHeight();
    // Only a change across 16:9 changes what the correction does.
    if (wasWide == isWideScreen(shapeWidth, shapeHeight)) return;
    correctForScreen();
}

void ScreenRatioCorrector::correctForScreen() {
    lb::Engine& e = lb::engine();
    if (!isWideScreen(e.screenWidth(), e.screenHeight())) {
        // What the scene laid out for a screen like this one; a search under way stops.
        stopSearch = true;
        if (corrected)
            for (auto& [scaler, factor] : sceneFactors)
                if (scaler) scaler->matchWidthOrHeight = factor;
        corrected = false;
        return;
    }
    stopSearch = false;

    const float stored = e.preferences()
                             ? e.preferences()->getFloat(keys::kCanvasScale, kNoStoredScale)
                             : kNoStoredScale;
    if (stored != kNoStoredScale) {
        canvasScale = stored;
        lb::log(logText(canvasScale));
        correctCanvases();
        corrected = true;
        return;
    }
    if (canvasScale != 0.0f) {  // found earlier in this run, the store since reset
        correctCanvases();
        corrected = true;
        return;
    }
    if (parentCanvas && !searching) startRoutine(searchScale_cor());
}

lb::Routine ScreenRatioCorrector::searchScale_cor() {
    searching = true;
    // A search after a turn starts again from the scene's own factor.
    for (auto& [scaler, factor] : sceneFactors)
        if (scaler && scaler == parentCanvas) scaler->matchWidthOrHeight = factor;
    // No upper bound: past 1 the layout stops changing and only a contact ends the search.
    while (!stopSearch) {
        lb::CanvasScaler* scaler = parentCanvas.get();
        if (!scaler) break;
        scaler->matchWidthOrHeight += kSearchStep;
        co_await lb::nextFrame();
    }
    searching = false;
}

void ScreenRatioCorrector::breakSearch() {
    stopSearch = true;
    // Without a canvas there is no factor to take; the scene is missing its link.
    if (!parentCanvas) return;
    canvasScale = parentCanvas->matchWidthOrHeight;
    if (lb::Preferences* prefs = lb::engine().preferences())
        prefs->setFloat(keys::kCanvasScale, canvasScale);
    lb::log(logText(canvasScale));
    correctCanvases();
    corrected = true;
}

void ScreenRatioCorrector::correctCanvases() {
    for (lb::CanvasScaler* scaler : lb::findObjectsOfType<lb::CanvasScaler>(false))
        if (scaler->enabled()) scaler->matchWidthOrHeight = canvasScale;
}
