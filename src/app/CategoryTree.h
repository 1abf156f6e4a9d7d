#pragma once

#include <cstdint>
#include <string>

namespace kivo {

/// Placement flags of CategoryTree::AddItem.
enum TreePlacement : unsigned {
    TreeAfterCurrent = 0, ///< after the current item (first top-level item in an empty tree)
    TreeFirst = 1,        ///< first among its siblings
    TreeSorted = 4,       ///< sorted by text among its siblings
    TreeChild = 8,        ///< as the last child of the current item
};

/// The category tree as the application shell drives it: a tree with a
/// current-item cursor. Selecting an item (by the user or by SelectByData)
/// makes it current and, when the selection moved, calls the shell's
/// ShowCategory synchronously before returning.
class CategoryTree {
public:
    virtual ~CategoryTree() = default;

    virtual void DeleteAll() = 0;
    /// Adds an item; it becomes current. Data 0 asks for the next free number.
    virtual bool AddItem(const std::string& text, unsigned placement, std::uint32_t data, int image) = 0;
    virtual bool MoveToParent() = 0;
    /// With `fromRoot`: the first top-level item; else the first sibling of current.
    virtual bool MoveToFirstSibling(bool fromRoot) = 0;
    /// Makes the first item with this data (pre-order) current and selected.
    virtual bool SelectByData(std::uint32_t data) = 0;
    virtual void SetCurrentText(const std::string& text) = 0;
    /// Data of the current item, 0 without one.
    virtual std::uint32_t GetData() = 0;
    /// Text of the current item, empty without one.
    virtual std::string GetCurrentText() = 0;
    /// Expands the current item; with `all`, every item that has children.
    virtual void ExpandCurrent(bool all) = 0;
};

/// Data values of the categories.
enum Category : std::uint32_t {
    CategoryNone = 0,
    CategoryInput = 1,
    CategoryChecked = 2,
    CategoryOk = 3,
    CategoryFehler = 4,
    CategoryArchive = 5,
    CategoryInfo = 97,
    CategoryWelcome = 98,
    CategoryAbout = 99,
    CategoryFirstInfoPage = 101,
};

/// Image indices of the tree's image strip.
enum TreeImage : int {
    ImageTick = 0,
    ImageCross = 1,
    ImagePadlock = 2,
    ImagePage = 3,
    ImageFolder = 4,
    ImageInputFolder = 5,
};

} // namespace kivo
