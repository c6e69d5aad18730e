// Keeping the levels for offline play, as the settings page shows and asks it.
#include "menus/offline_play.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "menus/localized_text.h"
#include "platform/core/game_object.h"

namespace {

using State = lb::OfflineLevels::State;
using Persist = lb::OfflineLevels::Persist;

// Rounded up: "about 1 MB" for the last few hundred kilobytes, never "about 0".
int megabytesOf(int64_t bytes) {
    constexpr int64_t kMegabyte = 1000 * 1000;
    return bytes <= 0 ? 0 : static_cast<int>((bytes + kMegabyte - 1) / kMegabyte);
}

}  // namespace

OfflinePlay::Shown OfflinePlay::shownFor(const lb::OfflineLevels& s) {
    Shown shown;
    shown.kept = s.kept;
    shown.total = s.total;
    shown.megabytes = megabytesOf(s.bytesLeft);
    if (!s.keepAll || s.state == State::Unavailable) {
        shown.line = "ui_offline_unavailable";
        return shown;
    }
    // No listing of the levels yet (the worker could not read it): asked again at the next open.
    if (s.state == State::Unknown || s.total <= 0) {
        shown.line = "ui_offline_counting";
        return shown;
    }
    const bool all = s.total > 0 && s.kept >= s.total;
    if (s.state == State::Keeping) {
        shown.line = "ui_offline_keeping";
        shown.button = "ui_offline_stop";
    } else {
        shown.line = all ? "ui_offline_all_kept" : "ui_offline_kept";
        if (!all) shown.button = "ui_offline_keep_all";
    }
    // What cut keeping short comes first; else whether the browser may clear what is kept.
    if (s.state == State::Full) {
        shown.note = "ui_offline_full";
    } else if (s.state == State::Failed) {
        shown.note = "ui_offline_failed";
    } else if (s.persist == Persist::Refused) {
        shown.note = "ui_offline_not_persisted";
    }
    return shown;
}

void OfflinePlay::onEnable() {
    // The count is asked afresh whenever the page opens: another tab or the next level played
    // may have kept more since.
    if (lb::offlineLevels().ask) lb::offlineLevels().ask();
    m_any = false;
    update();
}

void OfflinePlay::update() {
    const Shown shown = shownFor(lb::offlineLevels());
    if (m_any && shown == m_shown) return;
    m_any = true;
    m_shown = shown;
    show(shown);
}

void OfflinePlay::show(const Shown& shown) {
    const std::vector<std::pair<std::string, std::string>> numbers = {
        {"{kept}", std::to_string(shown.kept)},
        {"{total}", std::to_string(shown.total)},
        {"{size}", std::to_string(std::max(1, shown.megabytes))}};
    const auto write = [&](const lb::Ref<LocalizedText>& text, const std::string& term) {
        if (!text) return;
        text->gameObject().setActive(!term.empty());
        if (term.empty()) return;
        text->term = term;
        text->replacements = numbers;
        text->refresh();
    };
    write(line, shown.line);
    write(note, shown.note);
    if (button) button->setActive(!shown.button.empty());
    write(buttonText, shown.button);
}

void OfflinePlay::pressed() {
    lb::OfflineLevels& s = lb::offlineLevels();
    if (s.state == State::Keeping) {
        if (s.stop) s.stop();
    } else if (s.keepAll) {
        s.keepAll();
    }
    update();
}
