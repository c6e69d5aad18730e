// Names of the generated UI pictures in the data folder (ui/<name>.png), for the scene builders.
#pragma once

namespace art_names {

// Resource paths without extension; the resource loader adds ".png".
inline constexpr const char* kPanel = "ui/panel";    // 9-slice friendly rounded panel
inline constexpr const char* kButton = "ui/button";  // generic wide button, 360x120
inline constexpr const char* kButtonPressed = "ui/button_pressed";
inline constexpr const char* kBtnPause1 = "ui/btnPause1";  // pause, normal
inline constexpr const char* kBtnPause2 = "ui/btnPause2";  // pause, pressed
inline constexpr const char* kBtnPlay1 = "ui/btnPlay1";    // play, normal
inline constexpr const char* kBtnPlay2 = "ui/btnPlay2";    // play, pressed
inline constexpr const char* kHint = "ui/btn_hint";
inline constexpr const char* kHintPressed = "ui/btn_hint_pressed";
inline constexpr const char* kBack = "ui/btn_back";
inline constexpr const char* kBackPressed = "ui/btn_back_pressed";
inline constexpr const char* kRestart = "ui/btn_restart";
inline constexpr const char* kRestartPressed = "ui/btn_restart_pressed";
inline constexpr const char* kSettings = "ui/btn_settings";
inline constexpr const char* kSettingsPressed = "ui/btn_settings_pressed";
inline constexpr const char* kAbout = "ui/btn_about";
inline constexpr const char* kAboutPressed = "ui/btn_about_pressed";
inline constexpr const char* kClose = "ui/btn_close";
inline constexpr const char* kClosePressed = "ui/btn_close_pressed";
inline constexpr const char* kMusic = "ui/btn_music";  // music on
inline constexpr const char* kMusicOff = "ui/btn_music_off";
inline constexpr const char* kSound = "ui/btn_sound";  // sound on
inline constexpr const char* kSoundOff = "ui/btn_sound_off";
inline constexpr const char* kLanguage = "ui/btn_language";
inline constexpr const char* kLanguagePressed = "ui/btn_language_pressed";
inline constexpr const char* kReset = "ui/btn_reset";
inline constexpr const char* kResetPressed = "ui/btn_reset_pressed";
inline constexpr const char* kHintMarker = "ui/hint_marker";          // ring put on a hinted item
inline constexpr const char* kFoundMarker = "ui/found_marker";        // tick left where an item was
inline constexpr const char* kStar = "ui/star";                       // earned star
inline constexpr const char* kStarEmpty = "ui/star_empty";            // star slot not earned
inline constexpr const char* kLoadingBar = "ui/loading_bar";          // bar background, 800x40
inline constexpr const char* kLoadingFill = "ui/loading_fill";        // fill, scaled in x
inline constexpr const char* kListEntry = "ui/list_entry";            // level list entry frame
inline constexpr const char* kLock = "ui/lock";                       // lock overlay of an entry
inline constexpr const char* kMenuBackground = "ui/menu_background";  // 1920x1080 JPEG (no alpha)
inline constexpr const char* kCloud = "ui/cloud";
inline constexpr const char* kIcon = "ui/icon";  // app icon, 256x256
inline constexpr const char* kFade = "ui/fade";  // 4x4 white, tinted by code

// Language flags, indexed like the language dropdown's flag table (0 and 10 are neutral).
inline constexpr int kFlagCount = 12;
inline constexpr const char* kFlags[kFlagCount] = {
    "ui/flag_0", "ui/flag_1", "ui/flag_2", "ui/flag_3", "ui/flag_4",  "ui/flag_5",
    "ui/flag_6", "ui/flag_7", "ui/flag_8", "ui/flag_9", "ui/flag_10", "ui/flag_11"};

// Every UI picture the generator writes, for checks over a pack.
inline constexpr const char* kAll[] = {
    kPanel,          kButton,       kButtonPressed,  kBtnPause1,    kBtnPause2,
    kBtnPlay1,       kBtnPlay2,     kHint,           kHintPressed,  kBack,
    kBackPressed,    kRestart,      kRestartPressed, kSettings,     kSettingsPressed,
    kAbout,          kAboutPressed, kClose,          kClosePressed, kMusic,
    kMusicOff,       kSound,        kSoundOff,       kLanguage,     kLanguagePressed,
    kReset,          kResetPressed, kHintMarker,     kFoundMarker,  kStar,
    kStarEmpty,      kLoadingBar,   kLoadingFill,    kListEntry,    kLock,
    kMenuBackground, kCloud,        kIcon,           kFade,         kFlags[0],
    kFlags[1],       kFlags[2],     kFlags[3],       kFlags[4],     kFlags[5],
    kFlags[6],       kFlags[7],     kFlags[8],       kFlags[9],     kFlags[10],
    kFlags[11]};

// Sound resources (sounds/<name>.ogg).
inline constexpr const char* kSounds[] = {
    "sounds/music1",     "sounds/music2",     "sounds/music3", "sounds/music4", "sounds/menu_music",
    "sounds/find_sound", "sounds/miss_click", "sounds/win",    "sounds/lose",   "sounds/use_hint"};

}  // namespace art_names
