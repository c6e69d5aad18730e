// The fader's balance, its five states and the black overlay.
#include "presentation/screen_fader.h"

void ScreenFader::awake() {}
void ScreenFader::update() {}
void ScreenFader::onOverlay() {}
