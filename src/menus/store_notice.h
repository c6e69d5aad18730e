// The start menu's line about where progress is kept: shown when the stored progress could not
// be loaded, cannot be kept in this browser, or cannot be saved right now. Each kind of trouble
// is told once a run, however often the start menu opens; play goes on underneath.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/storage/store_status.h"

class LocalizedText;

class StoreNotice : public lb::Component {
public:
    // The line (inactive until there is something to tell) and its localised text.
    lb::Ref<lb::GameObject> message;
    lb::Ref<LocalizedText> text;

    // The term telling the player of a trouble; empty for none.
    static const char* termFor(lb::StoreTrouble trouble);
    // Forgets what this run has told (tests start from a fresh run).
    static void forgetTold() { s_told = 0; }

    const char* typeName() const override { return "StoreNotice"; }

protected:
    void update() override;

private:
    lb::Routine hide_Cor();
    static inline unsigned s_told = 0;  // one bit per trouble already told this run
    lb::StoreTrouble m_shown = lb::StoreTrouble::None;
};
