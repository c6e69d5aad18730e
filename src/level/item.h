// An item of a level: on a hidden item over the picture and on its entry on the side panel.
#pragma once

#include "platform/core/component.h"

class Level;

class Item : public lb::Component {
public:
    // The item's number, its line in the level file; equal on both objects of an item.
    int index = 0;

    // Bound to the template's button: a hidden item reports its find, a panel entry does not.
    void destroy();
    void setIndex(int index);
    int getIndex() const;
    void setLockClick();
    bool getLockClick() const { return lockClick; }

    const char* typeName() const override { return "Item"; }

private:
    friend class Level;  // the loader sets the lock directly
    bool lockClick = false;
};
