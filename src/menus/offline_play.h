// The settings page's lines about playing offline in the browser: how many levels are kept,
// keeping all of them (with its progress and a stop), and what went wrong when it stopped short.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/storage/offline_levels.h"

class LocalizedText;

class OfflinePlay : public lb::Component {
public:
    // "12 of 315 levels are kept…", or what the browser cannot do.
    lb::Ref<LocalizedText> line;
    // Why keeping stopped short, or that the browser may clear what is kept; empty when neither.
    lb::Ref<LocalizedText> note;
    // "Keep all (about 130 MB)", or "Stop" while keeping; hidden when there is nothing to keep.
    lb::Ref<lb::GameObject> button;
    lb::Ref<LocalizedText> buttonText;

    // The button: keeps the rest, or stops keeping.
    void pressed();

    // The terms and their numbers for a status, as shown (the tests read the same).
    struct Shown {
        std::string line, note, button;  // button empty: hidden
        int kept = 0, total = 0, megabytes = 0;
        bool operator==(const Shown&) const = default;
    };
    static Shown shownFor(const lb::OfflineLevels& status);

    const char* typeName() const override { return "OfflinePlay"; }

protected:
    void onEnable() override;
    void update() override;

private:
    void show(const Shown& shown);
    Shown m_shown;
    bool m_any = false;
};
