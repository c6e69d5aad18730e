// The beta-test invitation box: a localised message, OK (open the beta page) and no, each
// closing the box with its animation, whose end destroys it.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

class MessageInviteBetaTest : public lb::Component {
public:
    // The store's beta-testing page; empty opens nothing.
    std::string betaUrl;

    void setMessage(std::string msg);
    void btnOK();
    void btnNO();
    // Called by name at the end of the closing animation.
    void destroy();

    // The template sets the text the message goes into.
    void bindText(lb::Ref<lb::Text> text) { txt = text; }

    static const lb::MethodTable& methods();
    const lb::MethodTable& methodTable() const override { return methods(); }
    const char* typeName() const override { return "MessageInviteBetaTest"; }

protected:
    void start() override;

private:
    lb::Ref<lb::Text> txt;
};
