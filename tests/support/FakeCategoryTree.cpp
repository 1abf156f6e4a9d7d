/*
 * Keeps an in-memory tree of items for tests, each with text, image, numeric data, an expanded
 * flag and owned children. A current-item pointer steers most calls: AddItem places the new item
 * relative to it and makes it current, the Move calls shift it, and SetCurrentText and
 * ExpandCurrent act on it. SelectByData moves both the current and the selected item, calling
 * onSelectionChanged only when the selection changes. Dump renders the tree as indented lines for
 * comparison.
 */
#include "support/FakeCategoryTree.h"

#include <algorithm>

namespace kivo::test {

void FakeCategoryTree::DeleteAll()
{
    m_roots.clear();
    m_current = nullptr;
    m_selected = nullptr;
}

std::vector<std::unique_ptr<FakeCategoryTree::Item>>& FakeCategoryTree::SiblingsOf(Item* item)
{
    // Roots have no parent, so their siblings are the root list.
    return item->parent != nullptr ? item->parent->children : m_roots;
}

bool FakeCategoryTree::AddItem(const std::string& text, unsigned placement, std::uint32_t data, int image)
{
    // With no current item, placement 0 adds the item at the start of the root list.
    if (placement == 0 && m_current == nullptr)
        placement = TreeFirst;
    Item* parent = nullptr;
    // TreeChild adds under the current item; otherwise the item joins the current item's siblings.
    // Without a current item it becomes a root.
    if (m_current != nullptr)
        parent = (placement & TreeChild) != 0 ? m_current : m_current->parent;
    auto& siblings = parent != nullptr ? parent->children : m_roots;

    auto item = std::make_unique<Item>();
    item->text = text;
    item->image = image;
    item->parent = parent;
    // Data 0 takes the next number after the highest seen, and explicit numbers raise that highest
    // too: after an item with data 5, the next automatic one gets 6.
    if (data == 0)
        data = m_highestData + 1;
    m_highestData = std::max(m_highestData, data);
    item->data = data;
    Item* added = item.get();

    auto position = siblings.end();
    // Placement 0 inserts right after the current item and TreeFirst at the start. TreeSorted
    // inserts before the first sibling with greater text, so equal texts go after the existing
    // ones. Otherwise the item goes at the end.
    if (m_current != nullptr && placement == 0) {
        position = std::find_if(siblings.begin(), siblings.end(),
                                [&](const auto& sibling) { return sibling.get() == m_current; });
        ++position;
    } else if ((placement & TreeFirst) != 0) {
        position = siblings.begin();
    } else if ((placement & TreeSorted) != 0) {
        position = std::find_if(siblings.begin(), siblings.end(),
                                [&](const auto& sibling) { return sibling->text > text; });
    }
    siblings.insert(position, std::move(item));
    // The new item becomes current, so consecutive adds with placement 0 come out in call order.
    m_current = added;
    return true;
}

bool FakeCategoryTree::MoveToParent()
{
    if (m_current == nullptr || m_current->parent == nullptr)
        return false;
    m_current = m_current->parent;
    return true;
}

bool FakeCategoryTree::MoveToFirstSibling(bool fromRoot)
{
    if (fromRoot) {
        m_current = m_roots.empty() ? nullptr : m_roots.front().get();
        return m_current != nullptr;
    }
    if (m_current == nullptr)
        return false;
    m_current = SiblingsOf(m_current).front().get();
    return true;
}

FakeCategoryTree::Item* FakeCategoryTree::Find(std::vector<std::unique_ptr<Item>>& items, std::uint32_t data)
{
    // Searches depth first, each parent before its children, and returns the first match.
    for (auto& item : items) {
        if (item->data == data)
            return item.get();
        if (Item* found = Find(item->children, data))
            return found;
    }
    return nullptr;
}

bool FakeCategoryTree::SelectByData(std::uint32_t data)
{
    Item* found = Find(m_roots, data);
    if (found == nullptr)
        return false;
    m_current = found;
    // Selecting the already selected item moves the current item but fires no callback.
    const bool moved = m_selected != found;
    m_selected = found;
    if (moved && onSelectionChanged)
        onSelectionChanged();
    return true;
}

void FakeCategoryTree::SetCurrentText(const std::string& text)
{
    if (m_current != nullptr)
        m_current->text = text;
}

void FakeCategoryTree::ExpandCurrent(bool all)
{
    // Items without children are never marked expanded, here or in the full walk below.
    if (m_current != nullptr && !m_current->children.empty())
        m_current->expanded = true;
    if (!all)
        return;
    std::function<void(std::vector<std::unique_ptr<Item>>&)> expand = [&](auto& items) {
        for (auto& item : items) {
            if (!item->children.empty())
                item->expanded = true;
            expand(item->children);
        }
    };
    expand(m_roots);
}

std::vector<std::string> FakeCategoryTree::Dump() const
{
    std::vector<std::string> lines;
    std::function<void(const std::vector<std::unique_ptr<Item>>&, int)> dump = [&](const auto& items, int depth) {
        for (const auto& item : items) {
            // An expanded item "Ok" with data 3 and image 1, one level deep, gives "  Ok|3|1|+".
            lines.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + item->text + "|"
                            + std::to_string(item->data) + "|" + std::to_string(item->image)
                            + (item->expanded ? "|+" : ""));
            dump(item->children, depth + 1);
        }
    };
    dump(m_roots, 0);
    return lines;
}

} // namespace kivo::test
