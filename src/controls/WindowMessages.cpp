/*
 * Finds the receiver with a dynamic_cast of the control's parent widget and returns its answer
 * unchanged.
 */
#include "controls/WindowMessages.h"

#include <QWidget>

namespace kivo {

long SendToParent(const QWidget& control, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    auto* target = dynamic_cast<MessageTarget*>(control.parentWidget());
    if (target == nullptr)
        return 0;
    return target->SendMessage(message, wParam, lParam);
}

} // namespace kivo
