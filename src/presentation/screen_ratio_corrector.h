// Finds, once per installation, the canvas match factor at which the layout fits a screen
// wider than 16:9, and applies the chosen factor to every canvas of this and later scenes.
#pragma once

#include <string>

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

private:
    lb::Routine searchScale_cor();
    bool stopSearch = false;
};
