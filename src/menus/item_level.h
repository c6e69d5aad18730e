// One entry of the level list: remembers its level number and starts that level when tapped.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "presentation/screen_fader.h"

class Item_level : public lb::Component {
public:
    // The level this entry starts, 1-based; written by the list builder.
    int32_t index = 0;
    // A made level's id instead of a pack level; empty for a pack level.
    std::string madeLevel;
    // The entry that opens the maker instead of a level.
    bool opensMaker = false;

    void setIndex(int32_t index);
    int32_t getIndex() const;

    // Bound to the entry's button: keeps the level number, fades out and loads the level.
    void loadLevel();

    static const lb::MethodTable& methods();
    const lb::MethodTable& methodTable() const override { return methods(); }
    const char* typeName() const override { return "Item_level"; }

private:
    lb::Routine loadLevel_Cor();
    lb::Routine loadLocal_Cor(std::string scene);

    lb::Ref<ScreenFader> fader;
};
