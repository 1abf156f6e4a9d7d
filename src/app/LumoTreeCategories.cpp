/*
 * Implements CategoryTree by forwarding each call to the wrapped CLumoTree, converting std::string
 * to QString on the way in and back on the way out. The adapter keeps no state of its own, so the
 * cursor and the selection live only in the tree.
 */
#include "app/LumoTreeCategories.h"

#include <QString>

#include "controls/CLumoTree.h"

namespace kivo {

void LumoTreeCategories::DeleteAll()
{
    m_tree.DeleteAll();
}

bool LumoTreeCategories::AddItem(const std::string& text, unsigned placement, std::uint32_t data, int image)
{
    // The same image index is given for both of CLumoTree's image arguments.
    return m_tree.AddItem(QString::fromStdString(text), placement, data, image, image);
}

bool LumoTreeCategories::MoveToParent()
{
    return m_tree.MoveToParent();
}

bool LumoTreeCategories::MoveToFirstSibling(bool fromRoot)
{
    return m_tree.MoveToFirstSibling(fromRoot);
}

bool LumoTreeCategories::SelectByData(std::uint32_t data)
{
    return m_tree.SelectByData(data);
}

void LumoTreeCategories::SetCurrentText(const std::string& text)
{
    m_tree.SetCurrentText(QString::fromStdString(text));
}

std::uint32_t LumoTreeCategories::GetData()
{
    return m_tree.GetData();
}

std::string LumoTreeCategories::GetCurrentText()
{
    // CLumoTree returns the text through an out-parameter rather than as a return value.
    QString text;
    m_tree.GetCurrentText(text);
    return text.toStdString();
}

void LumoTreeCategories::ExpandCurrent(bool all)
{
    m_tree.ExpandCurrent(all);
}

} // namespace kivo
