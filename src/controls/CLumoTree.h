#pragma once

#include <QPersistentModelIndex>
#include <QPixmap>
#include <QString>
#include <QTreeWidget>
#include <cstdint>
#include <vector>

namespace kivo {

/// The category tree: a tree widget with a current-item cursor through which
/// the owner builds and reads the tree without handling items, and messages
/// (WindowMessages.h) to its parent when the user selects, activates,
/// expands, collapses or asks to delete an item.
///
/// Every item carries a text, an image and a selected image (indices into
/// the image list) and a 32-bit data value, the owner's code for the item.
/// The cursor follows the user's selection and is moved by the Move...
/// operations; most operations act on it. Operations on a missing cursor
/// return false or 0 and change nothing.
///
/// Messages: WM_TREE_SELCHANGED when the selection moves to another item
/// (the cursor is already on it); WM_TREE_ACTIVATE on double-click or Enter;
/// WM_TREE_DELETE on the Delete key; WM_TREE_EXPANDING / WM_TREE_COLLAPSING
/// when the user opens or closes an item (-1 keeps it as it was);
/// WM_TREE_TAB on Tab and Escape. Operations called by the owner send only
/// WM_TREE_SELCHANGED (when they move the selection), never the expansion
/// messages.
class CLumoTree : public QTreeWidget {
    Q_OBJECT

public:
    /// Placement flags of AddItem; other bits have no meaning of their own.
    enum Placement : unsigned {
        PlaceFirst = 1, // first among its siblings
        PlaceSorted = 4, // sorted by text among its siblings
        PlaceChild = 8, // as a child of the current item
    };
    enum class ExpandAction { Expand, Collapse, Toggle };

    /// Longest text kept in LastText (its buffer held 511 characters).
    static constexpr int kLastTextLength = 511;

    explicit CLumoTree(QWidget* parent = nullptr);

    /// The images items refer to by index (all 16 by 16).
    void SetImageList(std::vector<QPixmap> images);

    /// Adds an item and makes it current. Flags 0 place it directly after the
    /// current item (first at the top level when there is none); otherwise it
    /// goes under the current item's parent, or under the current item with
    /// PlaceChild, first with PlaceFirst, else sorted with PlaceSorted, else
    /// last. An image below 0 gives no images. Data 0 numbers the item with
    /// HighestData() + 1. Returns true when added.
    bool AddItem(const QString& text, unsigned flags, std::uint32_t data, int image, int selectedImage);

    /// With fromRoot: current = first top-level item (false and no current
    /// item if the tree is empty). Without: current = first of its siblings.
    bool MoveToFirstSibling(bool fromRoot);
    bool MoveToPrevSibling();
    bool MoveToParent();
    bool MoveToFirstChild();
    /// Next sibling; with deep, the tree in pre-order (first child, next
    /// sibling, else the next sibling of the nearest ancestor that has one).
    /// False at the end, the cursor then stays where it was (deep: at the
    /// last top-level item reached by the climb).
    bool MoveToNext(bool deep);

    /// Makes the current item the selection (WM_TREE_SELCHANGED if that moves it).
    bool SelectCurrent();
    /// Pre-order search of the whole tree (an item's children before its next
    /// sibling); the first item with this data becomes current.
    bool FindByData(std::uint32_t data);
    /// FindByData, then SelectCurrent.
    bool SelectByData(std::uint32_t data);

    /// Data of `item`, else of the current item; 0 if neither exists.
    std::uint32_t GetData(const QTreeWidgetItem* item = nullptr) const;
    /// Fills `text` with the current item's text; leaves it as it was (and
    /// returns false) without a current item.
    bool GetCurrentText(QString& text) const;
    bool SetCurrentText(const QString& text);
    /// Sets the current item's data and raises HighestData() to it.
    bool SetCurrentData(std::uint32_t data);
    bool CurrentHasChildren() const;
    bool IsCurrentExpanded() const;
    bool ExpandItem(QTreeWidgetItem* item, ExpandAction action);
    /// Expands the current item; with all, every item that has children.
    bool ExpandCurrent(bool all);
    /// Deletes the current item with its children. The next sibling, else
    /// the previous sibling, else the parent becomes current and selected.
    bool DeleteCurrent();
    /// Removes every item; there is no current item afterwards.
    void DeleteAll();

    QTreeWidgetItem* CurrentItem() const;
    std::uint32_t HighestData() const { return m_highestData; }
    /// Text of the item the last activation or Tab concerned.
    const QString& LastText() const { return m_lastText; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    void SetCurrent(QTreeWidgetItem* item);
    long Send(unsigned message, std::intptr_t lParam);
    long SendFromControl(unsigned message);
    void SetLastText(const QTreeWidgetItem* item);
    void ApplyImages(QTreeWidgetItem* item) const;
    void OnCurrentItemChanged(QTreeWidgetItem* current);
    void OnUserExpansion(QTreeWidgetItem* item, bool expanded);
    void SetExpandedQuietly(QTreeWidgetItem* item, bool expanded);
    void ToggleWithMessage(QTreeWidgetItem* item);

    QPersistentModelIndex m_currentItem;
    std::uint32_t m_highestData = 0;
    QString m_lastText;
    std::vector<QPixmap> m_images;
    // Set while the control itself changes selection or expansion, so those
    // changes send no message of their own.
    bool m_quiet = false;
};

} // namespace kivo
