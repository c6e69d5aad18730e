// What a page can do with files and typing that a window cannot: the device's picker (its
// choice arrives as a dropped file), handing a file to the player (a download), and a text
// field over the canvas so that a phone shows its keyboard. Natively nothing is set and the
// game offers the window's own ways (dropping files, the keyboard).
#pragma once

#include <functional>
#include <string>

#include "platform/core/math.h"

namespace lb {

struct PageFiles {
    // Opens the picker for files of these types ("image/*", ".lookabout").
    std::function<void(const std::string& accept)> choose;
    // Gives the file at `path` to the player under the name `name`.
    std::function<void(const std::string& path, const std::string& name)> save;
    // Shows (or hides) the text field over a screen rectangle, holding `value`; what is typed
    // comes back through the caller's own entry point.
    std::function<void(bool shown, Rect screen, const std::string& value)> textField;
    // Called when a file under the lasting folder changed outside the preferences store.
    std::function<void()> filesChanged;

    static PageFiles& get() {
        static PageFiles files;
        return files;
    }
};

}  // namespace lb
