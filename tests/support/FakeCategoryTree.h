#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CategoryTree.h"

namespace kivo::test {

/// An in-memory category tree with the cursor rules of the real one, for
/// headless tests of the application shell. Selection changes call
/// `onSelectionChanged` synchronously, as the window's tree sends its message.
class FakeCategoryTree : public CategoryTree {
public:
    struct Item {
        std::string text;
        std::uint32_t data = 0;
        int image = 0;
        bool expanded = false;
        Item* parent = nullptr;
        std::vector<std::unique_ptr<Item>> children;
    };

    void DeleteAll() override;
    bool AddItem(const std::string& text, unsigned placement, std::uint32_t data, int image) override;
    bool MoveToParent() override;
    bool MoveToFirstSibling(bool fromRoot) override;
    bool SelectByData(std::uint32_t data) override;
    void SetCurrentText(const std::string& text) override;
    std::uint32_t GetData() override { return m_current != nullptr ? m_current->data : 0; }
    std::string GetCurrentText() override { return m_current != nullptr ? m_current->text : std::string(); }
    void ExpandCurrent(bool all) override;

    /// The tree as lines "text|data|image|+" (indented by depth, "+" when expanded).
    std::vector<std::string> Dump() const;
    std::uint32_t SelectedData() const { return m_selected != nullptr ? m_selected->data : 0; }

    std::function<void()> onSelectionChanged;

private:
    std::vector<std::unique_ptr<Item>>& SiblingsOf(Item* item);
    Item* Find(std::vector<std::unique_ptr<Item>>& items, std::uint32_t data);

    std::vector<std::unique_ptr<Item>> m_roots;
    Item* m_current = nullptr;
    Item* m_selected = nullptr;
    std::uint32_t m_highestData = 0;
};

} // namespace kivo::test
