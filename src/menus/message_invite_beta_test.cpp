// The invitation box's text, its two buttons and its end.
#include "menus/message_invite_beta_test.h"

#include "platform/system/url_opener.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/text/localization.h"
#include "platform/ui/animator.h"

// Shows the invitation and sees it closed: both buttons set off the closing animation, and
// destroy() then removes the object. The text must be bound before this runs, and a message set
// earlier is overwritten here.
void MessageInviteBetaTest::start() {
    txt->setText(lb::engine().localization()->text("inviteBetaTest"));
}

void MessageInviteBetaTest::setMessage(std::string msg) {
    txt->setText(std::move(msg));
}

// Without an address or an opener, OK simply closes the box.
void MessageInviteBetaTest::btnOK() {
    if (!betaUrl.empty())
        if (lb::UrlOpener* opener = lb::engine().urlOpener()) opener->open(betaUrl);
    getComponent<lb::Animator>()->setTrigger("closeMessage");
}

void MessageInviteBetaTest::btnNO() {
    getComponent<lb::Animator>()->setTrigger("closeMessage");
}

// Removes the whole object, not just this component.
void MessageInviteBetaTest::destroy() {
    lb::destroy(&gameObject());
}

const lb::MethodTable& MessageInviteBetaTest::methods() {
    static const lb::MethodTable table = lb::MethodTable::of<MessageInviteBetaTest>({
        {"btnOK", &MessageInviteBetaTest::btnOK},
        {"btnNO", &MessageInviteBetaTest::btnNO},
        {"destroy", &MessageInviteBetaTest::destroy},
    });
    return table;
}
