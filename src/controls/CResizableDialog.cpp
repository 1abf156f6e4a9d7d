#include "controls/CResizableDialog.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionSizeGrip>

namespace kivo {
namespace {

LayoutRect ToLayoutRect(const QRect& rect)
{
    // QRect's right() and bottom() are the last pixel; layout rectangles end one past it.
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

QRect ToQRect(const LayoutRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

} // namespace

CResizableDialog::CResizableDialog(QWidget* parent)
    : QDialog(parent)
{
    // The grip is as wide as a vertical scroll bar and as high as a horizontal one.
    m_gripWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_gripHeight = m_gripWidth;
}

CResizableDialog::~CResizableDialog() = default;

void CResizableDialog::setVisible(bool visible)
{
    if (visible && !m_initDialogDone) {
        m_initDialogDone = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CResizableDialog::OnInitDialog()
{
    // A dialog that was never given a size gets the one its contents ask
    // for, which is what the first show would give it anyway.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    m_gripRect = ComputeGripRect();
    m_minimumTrackingSize = size();
    m_initialised = true;
    ApplyMinimumSize();
    return true;
}

int CResizableDialog::AnchorControl(QWidget* control, int firstAnchor, int secondAnchor)
{
    if (control == nullptr || control->parentWidget() != this)
        return 0;
    const auto anchors = ComputeAnchorOffsets(
        ToLayoutRect(rect()), ToLayoutRect(control->geometry()), firstAnchor, secondAnchor);
    if (!anchors)
        return 0;
    m_anchoredControls.push_back({control, *anchors});
    return 1;
}

void CResizableDialog::RelayoutControls()
{
    const int width = this->width();
    const int height = this->height();

    // Every entry computes its place from the positions before the pass, so
    // a control registered twice ends where one registration puts it.
    std::vector<std::pair<QWidget*, QRect>> moves;
    moves.reserve(m_anchoredControls.size());
    for (const auto& entry : m_anchoredControls) {
        if (entry.control.isNull())
            continue;
        const LayoutRect old = ToLayoutRect(entry.control->geometry());
        const LayoutRect placed = PlaceAnchored(entry.anchors, width, height, old);
        if (placed == old)
            continue;
        moves.emplace_back(entry.control.data(), ToQRect(placed));
    }

    update(m_gripRect);
    m_gripRect = ComputeGripRect();
    update(m_gripRect);

    if (moves.empty())
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    for (const auto& [control, geometry] : moves)
        control->setGeometry(geometry);
    setUpdatesEnabled(updates);
}

void CResizableDialog::SetShowGrip(bool show)
{
    m_showGrip = show;
    update(m_gripRect);
}

void CResizableDialog::SetLimitMinSize(bool limit)
{
    m_limitMinSize = limit;
    ApplyMinimumSize();
}

void CResizableDialog::ApplyMinimumSize()
{
    // No maximum is imposed; only the start size is held as the minimum.
    if (m_initialised && m_limitMinSize)
        setMinimumSize(m_minimumTrackingSize);
    else
        setMinimumSize(0, 0);
}

QRect CResizableDialog::ComputeGripRect() const
{
    return QRect(width() - m_gripWidth, height() - m_gripHeight, m_gripWidth, m_gripHeight);
}

void CResizableDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    RelayoutControls();
}

void CResizableDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_showGrip)
        return;
    // Drawn only: resizing goes through the window frame.
    QPainter painter(this);
    QStyleOptionSizeGrip option;
    option.initFrom(this);
    option.rect = m_gripRect;
    option.corner = Qt::BottomRightCorner;
    style()->drawControl(QStyle::CE_SizeGrip, &option, &painter, this);
}

} // namespace kivo
