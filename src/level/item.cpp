// Item: a tap on a hidden item goes to the level controller on "GameManager".
#include "level/item.h"

#include "level/level.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

void Item::destroy() {
    if (lockClick) return;
    lb::GameObject* manager = lb::find("GameManager");
    if (!manager) return;
    if (Level* level = manager->getComponent<Level>())
        level->destroyItems(lb::Ref<lb::GameObject>(&gameObject()));
}

void Item::setIndex(int index) {
    this->index = index;
}

int Item::getIndex() const {
    return index;
}

void Item::setLockClick() {
    lockClick = true;
}
