/*
 * An adapter that lets the application shell drive the window's CLumoTree through the CategoryTree
 * interface. It holds only a reference, so the tree must outlive the adapter, which owns nothing.
 */
#pragma once

#include "app/CategoryTree.h"

namespace kivo {

class CLumoTree;

/// The application shell's view of the window's CLumoTree.
class LumoTreeCategories final : public CategoryTree {
public:
    explicit LumoTreeCategories(CLumoTree& tree) : m_tree(tree) {}

    void DeleteAll() override;
    bool AddItem(const std::string& text, unsigned placement, std::uint32_t data, int image) override;
    bool MoveToParent() override;
    bool MoveToFirstSibling(bool fromRoot) override;
    bool SelectByData(std::uint32_t data) override;
    void SetCurrentText(const std::string& text) override;
    std::uint32_t GetData() override;
    std::string GetCurrentText() override;
    void ExpandCurrent(bool all) override;

private:
    CLumoTree& m_tree;
};

} // namespace kivo
