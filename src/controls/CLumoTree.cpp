/*
 * Turns a QTreeWidget into a one-column tree that keeps its own cursor, separate from the view's
 * selection, and reports user actions to the parent as messages through SendToParent. Callers move
 * the cursor with the MoveTo methods or FindByData, insert beside or under it with AddItem, and
 * read or change it through the Current methods; SelectCurrent makes the cursor the view's
 * selection. Each item holds a 32-bit data value and two image indexes, which are resolved to
 * icons from the image list. While m_quiet is set, the view's change signals are ignored, so only
 * user actions become messages. The parent's answers can refuse an expansion or a deletion.
 */
#include "controls/CLumoTree.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "controls/WindowMessages.h"

namespace kivo {
namespace {

// Item roles in column 0: the caller's data value and the image indexes for the normal and
// selected states.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// A null parent stands for the top level.
int SiblingCount(const QTreeWidget& tree, const QTreeWidgetItem* parent)
{
    return parent != nullptr ? parent->childCount() : tree.topLevelItemCount();
}

QTreeWidgetItem* Sibling(const QTreeWidget& tree, const QTreeWidgetItem* parent, int index)
{
    // Returns null when the index is out of range, which is what ends the sibling walks at either
    // end.
    if (index < 0 || index >= SiblingCount(tree, parent))
        return nullptr;
    return parent != nullptr ? parent->child(index) : tree.topLevelItem(index);
}

int IndexAmongSiblings(const QTreeWidget& tree, QTreeWidgetItem* item)
{
    QTreeWidgetItem* parent = item->parent();
    return parent != nullptr ? parent->indexOfChild(item) : tree.indexOfTopLevelItem(item);
}

QTreeWidgetItem* NextSibling(const QTreeWidget& tree, QTreeWidgetItem* item)
{
    return Sibling(tree, item->parent(), IndexAmongSiblings(tree, item) + 1);
}

QTreeWidgetItem* PrevSibling(const QTreeWidget& tree, QTreeWidgetItem* item)
{
    return Sibling(tree, item->parent(), IndexAmongSiblings(tree, item) - 1);
}

// Row at which `text` goes among the parent's children in case-insensitive order.
int SortedRow(const QTreeWidget& tree, const QTreeWidgetItem* parent, const QString& text)
{
    const int count = SiblingCount(tree, parent);
    // Returns the first row whose text sorts after the new one, so equal texts go after the
    // existing ones. For example, siblings "a" and "C" with text "b" give row 1.
    for (int row = 0; row < count; ++row) {
        if (QString::compare(Sibling(tree, parent, row)->text(0), text, Qt::CaseInsensitive) > 0)
            return row;
    }
    return count;
}

QTreeWidgetItem* FindInSiblings(const QTreeWidget& tree, QTreeWidgetItem* first, std::uint32_t data)
{
    // Pre-order search: each item is tested before its children, and its children before its later
    // siblings. With repeated data values the first item in this order wins. A childless item's
    // child(0) is null, which ends the recursion.
    for (QTreeWidgetItem* item = first; item != nullptr; item = NextSibling(tree, item)) {
        if (item->data(0, kDataRole).toUInt() == data)
            return item;
        if (QTreeWidgetItem* found = FindInSiblings(tree, item->child(0), data))
            return found;
    }
    return nullptr;
}

bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    // An item counts as within itself, and a null item is within nothing.
    for (; item != nullptr; item = item->parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

CLumoTree::CLumoTree(QWidget* parent)
    : QTreeWidget(parent)
{
    // One text column with no header, one selected item at a time, and no dragging or in-place
    // editing.
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setAnimated(false);

    // The view's signals go to handlers that first check m_quiet, so changes the control makes
    // itself send no message.
    connect(this, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this,
        [this](QTreeWidgetItem* item) { OnUserExpansion(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
        [this](QTreeWidgetItem* item) { OnUserExpansion(item, false); });
}

void CLumoTree::SetImageList(std::vector<QPixmap> images)
{
    // Items keep their image indexes, so replacing the list only needs to rebuild the icons of the
    // existing items.
    m_images = std::move(images);
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it)
        ApplyImages(*it);
}

void CLumoTree::ApplyImages(QTreeWidgetItem* item) const
{
    // A negative normal index gives no icon at all. An index past the end of the list gives an
    // empty pixmap. An item with no stored index reads as 0.
    const int image = item->data(0, kImageRole).toInt();
    const int selectedImage = item->data(0, kSelectedImageRole).toInt();
    auto pixmap = [this](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < m_images.size() ? m_images[index] : QPixmap();
    };
    QIcon icon;
    if (image >= 0) {
        icon.addPixmap(pixmap(image), QIcon::Normal);
        icon.addPixmap(pixmap(selectedImage), QIcon::Selected);
    }
    item->setIcon(0, icon);
}

QTreeWidgetItem* CLumoTree::CurrentItem() const
{
    // A persistent index, so an item removed behind the cursor's back leaves
    // no dangling cursor.
    return itemFromIndex(m_currentItem);
}

void CLumoTree::SetCurrent(QTreeWidgetItem* item)
{
    // A null item clears the cursor.
    m_currentItem = item != nullptr ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
}

// wParam is always 0; the message's payload travels in lParam.
long CLumoTree::Send(unsigned message, std::intptr_t lParam)
{
    return SendToParent(*this, message, 0, lParam);
}

long CLumoTree::SendFromControl(unsigned message)
{
    // lParam carries this control's address, so the parent can tell which tree sent the message.
    return Send(message, PointerParam(this));
}

void CLumoTree::SetLastText(const QTreeWidgetItem* item)
{
    if (item == nullptr) {
        m_lastText.clear();
        return;
    }
    m_lastText = item->text(0);
    // If the cut would split a surrogate pair, one unit less is kept. For example, with a limit of
    // 5 and a high surrogate at index 4, 4 units remain.
    if (m_lastText.size() > kLastTextLength) {
        int length = kLastTextLength;
        if (m_lastText.at(length - 1).isHighSurrogate())
            --length; // never keep half a character
        m_lastText.truncate(length);
    }
}

bool CLumoTree::AddItem(const QString& text, unsigned flags, std::uint32_t data, int image, int selectedImage)
{
    QTreeWidgetItem* current = CurrentItem();
    // With no cursor and no flags, the new item goes first at the top level.
    if (flags == 0 && current == nullptr)
        flags = PlaceFirst;

    QTreeWidgetItem* parent = nullptr;
    // PlaceChild puts the item under the cursor; otherwise it goes beside the cursor, under the
    // cursor's parent.
    if (current != nullptr)
        parent = (flags & PlaceChild) != 0 ? current : current->parent();

    int row = SiblingCount(*this, parent);
    // With no flags, the item goes right after the cursor. PlaceFirst wins over PlaceSorted, and
    // any other flags (PlaceChild alone, for instance) append at the end.
    if (current != nullptr && flags == 0)
        row = IndexAmongSiblings(*this, current) + 1;
    else if ((flags & PlaceFirst) != 0)
        row = 0;
    else if ((flags & PlaceSorted) != 0)
        row = SortedRow(*this, parent, text);

    auto* item = new QTreeWidgetItem(QStringList {text});
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    ApplyImages(item);
    // A data value of 0 means assign one: for example, after 7 the next is 8. A larger explicit
    // value raises the high mark, so later assigned values stay above it.
    if (data == 0)
        data = m_highestData + 1;
    if (data > m_highestData)
        m_highestData = data;
    item->setData(0, kDataRole, data);

    if (parent != nullptr)
        parent->insertChild(row, item);
    else
        insertTopLevelItem(row, item);
    // The new item becomes the cursor but is not selected in the view, and no message is sent.
    SetCurrent(item);
    return true;
}

bool CLumoTree::MoveToFirstSibling(bool fromRoot)
{
    if (fromRoot) {
        // In an empty tree this clears the cursor and returns false.
        SetCurrent(topLevelItem(0));
        return CurrentItem() != nullptr;
    }
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    // Cannot fail: the cursor itself is among the siblings, so index 0 exists.
    SetCurrent(Sibling(*this, current->parent(), 0));
    return true;
}

bool CLumoTree::MoveToPrevSibling()
{
    QTreeWidgetItem* current = CurrentItem();
    QTreeWidgetItem* previous = current != nullptr ? PrevSibling(*this, current) : nullptr;
    if (previous == nullptr)
        return false;
    SetCurrent(previous);
    return true;
}

bool CLumoTree::MoveToParent()
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr || current->parent() == nullptr)
        return false;
    SetCurrent(current->parent());
    return true;
}

bool CLumoTree::MoveToFirstChild()
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr || current->childCount() == 0)
        return false;
    SetCurrent(current->child(0));
    return true;
}

bool CLumoTree::MoveToNext(bool deep)
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    // With deep set, this is a pre-order step through the whole tree: first child, else next
    // sibling, else the next sibling of the nearest ancestor that has one.
    if (deep && current->childCount() > 0) {
        SetCurrent(current->child(0));
        return true;
    }
    if (QTreeWidgetItem* next = NextSibling(*this, current)) {
        SetCurrent(next);
        return true;
    }
    if (!deep)
        return false;
    // The cursor is left on each ancestor it tries. When the walk runs out, it rests on the
    // top-level ancestor and false is returned.
    for (QTreeWidgetItem* ancestor = current->parent(); ancestor != nullptr; ancestor = ancestor->parent()) {
        SetCurrent(ancestor);
        if (QTreeWidgetItem* next = NextSibling(*this, ancestor)) {
            SetCurrent(next);
            return true;
        }
    }
    return false;
}

bool CLumoTree::SelectCurrent()
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    // Changing the view's current item fires currentItemChanged, which sends WM_TREE_SELCHANGED
    // unless the control is quiet. If the item is already the view's current one, nothing is sent.
    setCurrentItem(current);
    return true;
}

bool CLumoTree::FindByData(std::uint32_t data)
{
    // Searches the whole tree from the first top-level item. When nothing matches, the cursor
    // stays where it was.
    QTreeWidgetItem* found = FindInSiblings(*this, topLevelItem(0), data);
    if (found == nullptr)
        return false;
    SetCurrent(found);
    return true;
}

bool CLumoTree::SelectByData(std::uint32_t data)
{
    return FindByData(data) && SelectCurrent();
}

std::uint32_t CLumoTree::GetData(const QTreeWidgetItem* item) const
{
    if (item == nullptr)
        item = CurrentItem();
    // Returns 0 when there is neither an item nor a cursor, which cannot be told apart from an
    // item whose data is 0.
    return item != nullptr ? item->data(0, kDataRole).toUInt() : 0;
}

bool CLumoTree::GetCurrentText(QString& text) const
{
    const QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    text = current->text(0);
    return true;
}

bool CLumoTree::SetCurrentText(const QString& text)
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    current->setText(0, text);
    return true;
}

bool CLumoTree::SetCurrentData(std::uint32_t data)
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    current->setData(0, kDataRole, data);
    // Only raises the high mark, so lowering an item's value never lowers later assigned values.
    if (data > m_highestData)
        m_highestData = data;
    return true;
}

bool CLumoTree::CurrentHasChildren() const
{
    const QTreeWidgetItem* current = CurrentItem();
    return current != nullptr && current->childCount() > 0;
}

bool CLumoTree::IsCurrentExpanded() const
{
    const QTreeWidgetItem* current = CurrentItem();
    return current != nullptr && current->isExpanded();
}

void CLumoTree::SetExpandedQuietly(QTreeWidgetItem* item, bool expanded)
{
    // m_quiet is restored when the scope ends, so the expand or collapse signal from setExpanded
    // is ignored and no message goes out.
    QScopedValueRollback<bool> quiet(m_quiet, true);
    item->setExpanded(expanded);
}

bool CLumoTree::ExpandItem(QTreeWidgetItem* item, ExpandAction action)
{
    if (item == nullptr)
        return false;
    switch (action) {
    case ExpandAction::Expand:
        SetExpandedQuietly(item, true);
        break;
    case ExpandAction::Collapse:
        SetExpandedQuietly(item, false);
        break;
    case ExpandAction::Toggle:
        SetExpandedQuietly(item, !item->isExpanded());
        break;
    }
    return true;
}

bool CLumoTree::ExpandCurrent(bool all)
{
    QTreeWidgetItem* current = CurrentItem();
    if (current == nullptr)
        return false;
    ExpandItem(current, ExpandAction::Expand);
    if (!all)
        return true;
    // The walk below moves the cursor through every item, so the cursor is saved here and restored
    // afterwards.
    const QPersistentModelIndex remembered = m_currentItem;
    if (MoveToFirstSibling(true)) {
        do {
            if (CurrentHasChildren())
                ExpandItem(CurrentItem(), ExpandAction::Expand);
        } while (MoveToNext(true));
    }
    m_currentItem = remembered;
    return true;
}

bool CLumoTree::DeleteCurrent()
{
    QTreeWidgetItem* old = CurrentItem();
    if (old == nullptr)
        return false;
    // The next item is chosen as the next sibling, else the previous one, else the parent; it is
    // null when the last top-level item is deleted.
    QTreeWidgetItem* chosen = NextSibling(*this, old);
    if (chosen == nullptr)
        chosen = PrevSibling(*this, old);
    if (chosen == nullptr)
        chosen = old->parent();

    // Removing the selected item would make the view pick a neighbour of its
    // own in the middle of the removal; move the selection to the chosen item
    // first, quietly, and report the move once the item is gone.
    QTreeWidgetItem* selected = currentItem();
    // This is also true when the selected item is a descendant of the one being deleted.
    const bool selectionInside = IsWithin(selected, old);
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        if (selectionInside)
            setCurrentItem(chosen);
        delete old;
    }
    SetCurrent(chosen);
    // The tree is empty, or nothing is left to select, so no message is sent.
    if (chosen == nullptr)
        return true;
    // If the selection was moved quietly, it is reported now. Otherwise the view's selection moves
    // to the chosen item through SelectCurrent, whose signal sends the message.
    if (selectionInside)
        SendFromControl(WM_TREE_SELCHANGED);
    else
        SelectCurrent();
    return true;
}

void CLumoTree::DeleteAll()
{
    // Held back from painting rather than hidden, so the tree keeps the
    // keyboard focus when it is rebuilt from inside its own key handling.
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        clear();
    }
    // The persistent index would go invalid on its own, but it is reset explicitly so the cursor
    // is clearly empty.
    m_currentItem = QPersistentModelIndex();
    // The earlier state is restored rather than turning updates on, so a caller that had already
    // held back painting keeps it held back.
    setUpdatesEnabled(updates);
}

void CLumoTree::OnCurrentItemChanged(QTreeWidgetItem* current)
{
    // current is null when the view has no item left to move to.
    if (m_quiet || current == nullptr)
        return;
    // The item the view moves to is always the selected one, also when the
    // view sets it without selecting (on getting the focus).
    if (!current->isSelected()) {
        QScopedValueRollback<bool> quiet(m_quiet, true);
        current->setSelected(true);
    }
    SetCurrent(current);
    // The cursor follows the view before the parent is told, so the parent's handling sees the new
    // item as current.
    SendFromControl(WM_TREE_SELCHANGED);
}

void CLumoTree::OnUserExpansion(QTreeWidgetItem* item, bool expanded)
{
    if (m_quiet)
        return;
    // The view has already opened (or closed) the item but not yet painted
    // it; a refusal puts it back before anything shows.
    SetCurrent(item);
    // A persistent index, because the parent's handling of the message may change the tree. The
    // item is only put back if it still exists.
    const QPersistentModelIndex index(indexFromItem(item));
    const long answer = SendFromControl(expanded ? WM_TREE_EXPANDING : WM_TREE_COLLAPSING);
    if (answer == kPreventExpansion && index.isValid())
        SetExpandedQuietly(itemFromIndex(index), !expanded);
}

void CLumoTree::ToggleWithMessage(QTreeWidgetItem* item)
{
    SetCurrent(item);
    const bool expanded = item->isExpanded();
    const QPersistentModelIndex index(indexFromItem(item));
    // Here nothing has changed yet, so the control asks first and toggles only when the parent
    // does not refuse, the reverse of OnUserExpansion.
    const long answer = SendFromControl(expanded ? WM_TREE_COLLAPSING : WM_TREE_EXPANDING);
    if (answer != kPreventExpansion && index.isValid())
        SetExpandedQuietly(itemFromIndex(index), !expanded);
}

bool CLumoTree::event(QEvent* event)
{
    // Tab never reaches keyPressEvent: the widget turns it into a focus move
    // first. Report it, then let that default handling go on.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Brings the cursor in line with the view's selection before reporting.
            if (QTreeWidgetItem* selected = currentItem())
                SetCurrent(selected);
            SetLastText(CurrentItem());
            const bool shift = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) != 0;
            // lParam is 1 for a backward move (Backtab, or Tab with Shift) and 0 for a forward
            // one.
            Send(WM_TREE_TAB, shift ? 1 : 0);
        }
    }
    return QTreeWidget::event(event);
}

void CLumoTree::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Taken here, so the dialog's default button does not fire as well.
        QTreeWidgetItem* selected = currentItem();
        SetLastText(selected);
        if (selected != nullptr) {
            SetCurrent(selected);
            SendFromControl(WM_TREE_ACTIVATE);
        }
        event->accept();
        return;
    }
    case Qt::Key_Space:
        // Space only toggles items that have children, and the parent may refuse. The key is
        // always accepted, so the view does nothing more with it.
        if (QTreeWidgetItem* current = CurrentItem(); current != nullptr && current->childCount() > 0)
            ToggleWithMessage(current);
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape is reported as WM_TREE_TAB with -1 and then still goes to the base class.
        Send(WM_TREE_TAB, -1);
        break;
    case Qt::Key_Delete:
        // The item is deleted only when the parent answers nonzero. Either way the key then goes
        // to the base class.
        if (CurrentItem() != nullptr && SendFromControl(WM_TREE_DELETE) != 0)
            DeleteCurrent();
        break;
    default:
        break;
    }
    QTreeWidget::keyPressEvent(event);
}

void CLumoTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Cleared first, so a double click with no cursor leaves the text empty.
    m_lastText.clear();
    if (CurrentItem() != nullptr) {
        SetLastText(CurrentItem());
        // An answer of 0 or more means the owner handled the activation, so
        // the tree does not open or close the item itself.
        if (SendFromControl(WM_TREE_ACTIVATE) >= 0) {
            event->accept();
            return;
        }
    }
    // Reached with no cursor or a negative answer, so the view's own double-click handling runs.
    QTreeWidget::mouseDoubleClickEvent(event);
}

QItemSelectionModel::SelectionFlags CLumoTree::selectionCommand(
    const QModelIndex& index, const QEvent* event) const
{
    // One item is always selected, as in a tree-view control: Ctrl+click on
    // the selected item does not deselect it.
    const auto flags = QTreeWidget::selectionCommand(index, event);
    // Any command that would deselect is dropped as a whole, not reduced to its other parts.
    if ((flags & QItemSelectionModel::Deselect) != 0)
        return QItemSelectionModel::NoUpdate;
    return flags;
}

} // namespace kivo
