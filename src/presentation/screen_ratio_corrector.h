// Finds, once per installation, the canvas match factor at which the layout fits a screen
// wider than 16:9, and applies the chosen factor to every canvas of this and later scenes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/ui/canvas.h"

class ScreenRatioCorrector : public lb::Component {
public:
    // The canvas whose factor the search raises and from which the chosen factor is taken.
    lb::Ref<lb::CanvasScaler> parentCanvas;
    // The factor chosen in this run; 0 until one is read from the store or found.
    static float canvasScale;

    // Ends the search, then stores and applies the current factor of parentCanvas. Runs on
    // every contact of a ScreenRatioTrigger, searching or not.
    void breakSearch();
    // Gives every active canvas scaler of the loaded scenes the factor canvasScale.
    static void correctCanvases();

    // The screen's width to height, in single precision, brought to three decimal places
    // (ties to even) in double precision.
    static double roundedRatio(int screenWidth, int screenHeight);
    // Whether the screen is wider than 16:9: the rounded ratio is 1.779 or more.
    static bool isWideScreen(int screenWidth, int screenHeight);
    // The factor as a debug log line: the shortest text that reads back as the same float.
    static std::string logText(float factor);
    // Back to the state a new run of the game starts with.
    static void resetRunState() { canvasScale = 0.0f; }

    const char* typeName() const override { return "ScreenRatioCorrector"; }

protected:
    void start() override;
    // A screen that changes shape (a phone turned, a window resized) is corrected again.
    void update() override;

private:
    lb::Routine searchScale_cor();
    // The correction for the screen as it is now: the wide screen's factor, or on a screen
    // that is not wide the scene's own factors back on the canvases.
    void correctForScreen();
    bool stopSearch = false;
    bool searching = false;
    bool corrected = false;  // the canvases carry canvasScale rather than the scene's factors
    int shapeWidth = 0;
    int shapeHeight = 0;
    // Every canvas's factor as the scene gave it, for a screen that is no longer wide.
    std::vector<std::pair<lb::Ref<lb::CanvasScaler>, float>> sceneFactors;
};
