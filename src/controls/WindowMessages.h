#pragma once

#include <cstdint>

class QWidget;

namespace kivo {

// The window messages that the tree and the web view send to the dialog that
// owns them. The numbers are the program's protocol between its controls and
// its main window; keep them.
inline constexpr unsigned WM_TREE_ACTIVATE = 1620; // 0x654: double-click or Enter
inline constexpr unsigned WM_TREE_DELETE = 1621; // 0x655: Delete key; non-zero answer deletes the item
inline constexpr unsigned WM_TREE_SELCHANGED = 1622; // 0x656: the selection moved to another item
inline constexpr unsigned WM_TREE_EXPANDING = 1623; // 0x657: about to expand; -1 prevents it
inline constexpr unsigned WM_TREE_COLLAPSING = 1624; // 0x658: about to collapse; -1 prevents it
inline constexpr unsigned WM_TREE_TAB = 1625; // 0x659: Tab (lParam 1 with Shift, else 0) or Escape (-1)
inline constexpr unsigned WM_WEBVIEW_LINK = 1674; // 0x68A: a link asks for a new window

/// Answer to WM_WEBVIEW_LINK that keeps the link from opening a window.
inline constexpr long kCancelNewWindow = -1;
/// Answer to WM_TREE_EXPANDING and WM_TREE_COLLAPSING that keeps the item as it is.
inline constexpr long kPreventExpansion = -1;

/// The receiver of the controls' messages: the dialog that owns the controls.
///
/// A control sends a message synchronously from inside its own event
/// handling and acts on the answer before it goes on, so the handler may
/// rebuild the tree or navigate the web view that sent it.
///
/// wParam is 0 for every message the controls send. lParam is:
///  - tree messages other than WM_TREE_TAB: the sending CLumoTree;
///  - WM_TREE_TAB: 1 when Shift is held with Tab, 0 for Tab alone, -1 for Escape;
///  - WM_WEBVIEW_LINK: the link address as a zero-terminated UTF-8 string
///    (see LinkAddressOf), valid only during the call.
/// A message nobody handles gets the answer 0.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual long SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

/// Packs a pointer into an lParam.
inline std::intptr_t PointerParam(const void* pointer)
{
    return reinterpret_cast<std::intptr_t>(pointer);
}

/// The link address that WM_WEBVIEW_LINK carries in its lParam.
inline const char* LinkAddressOf(std::intptr_t lParam)
{
    return reinterpret_cast<const char*>(lParam);
}

/// Sends a message to the control's parent widget and returns its answer.
/// A parent that is not a MessageTarget (or no parent) answers 0, as an
/// unhandled message does.
long SendToParent(const QWidget& control, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace kivo
