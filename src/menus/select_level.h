// The level list's controller: builds one entry per frame behind a loading bar, then shows the
// list scrolled to the current level; the back key returns to the start menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "presentation/screen_fader.h"

class Select_level : public lb::Component {
public:
    lb::Prefab level_item_prefab;
    lb::Ref<lb::GameObject> scroll_view;
    // The entries become its children in level order: level k is child k-1.
    lb::Ref<lb::GameObject> scroll_content;
    // The loading bar's fill; its parent is the whole bar.
    lb::Ref<lb::GameObject> loading_line;
    lb::Ref<lb::GameObject> scrollBar;
    // The line telling the player a level could not be fetched; hidden until then.
    lb::Ref<lb::GameObject> message_fetch_failed;
    // A line for what became of a level passed on (imported, or written to a file); its
    // child 0 is the text.
    lb::Ref<lb::GameObject> message_notice;

    // Builds the list again, exactly as the scene start does.
    void initialize();

    // The loading bar's x scale after `built` of `count` entries: the percentage rounded in
    // double precision with halves to the even neighbour.
    static float loadingPercent(int built, int count);

    // The vertical distance between entries.
    static constexpr float kEntryPitch = 170.0f;
    // Where previews are streamed, the entry nearest the middle of the view (or of where the
    // view will open), and a preview's rank by its distance from it: the nearest come first.
    int previewFocus() const;
    static int previewRank(int level, int focus);

    // Shows for a few seconds that a level's files could not be fetched.
    void showFetchFailed();
    // The same, on the list that is loaded next (the next level after a win failed).
    static void noteFetchFailed() { s_fetchFailedPending = true; }
    // Shows a line of text for a few seconds; on the next list when `pending`.
    void showNotice(const std::string& text);
    static void noteForNextList(std::string text) { s_pendingNotice = std::move(text); }

    // A file dropped on the list: a level passed on is taken in, a photo opens the maker.
    void takeFile(const std::string& path);
    // Writes a made level to its file beside the store and says where.
    void shareLevel(const std::string& id);

    const char* typeName() const override { return "Select_level"; }

protected:
    void start() override;
    void update() override;

private:
    lb::Routine initializeCor();
    lb::Routine loadStartMenu_Cor();
    lb::Routine hideFetchFailed_Cor();
    // Entries whose preview is still being fetched get it when it arrives.
    lb::Routine waitingPreviews_Cor();
    std::vector<int> m_waitingPreviews;
    int m_messageShows = 0;
    static inline bool s_fetchFailedPending = false;
    static inline std::string s_pendingNotice;
    int m_noticeShows = 0;
    lb::Routine hideNotice_Cor();
    void setScrollPosition();
    // The player's own levels after the pack's, under their title, then the entry that opens
    // the maker; returns the y below the last of them.
    int32_t appendMadeEntries(int32_t x, int32_t y);

    lb::Ref<ScreenFader> fader;
};
