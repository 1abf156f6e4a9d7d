#pragma once

#include <QDialog>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

#include "controls/AnchorLayout.h"

namespace kivo {

/// A dialog that keeps its child controls anchored to points of its client
/// area when it is resized, draws a size grip in the bottom-right corner and
/// cannot be made smaller than it was at initialisation.
///
/// Use: build the child widgets (direct children of the dialog) at their
/// start positions and give the dialog its start size; override
/// OnInitDialog, call the base version first and register the controls with
/// AnchorControl afterwards. OnInitDialog runs once, just before the dialog
/// is first shown (show(), exec() or open()).
class CResizableDialog : public QDialog {
    Q_OBJECT

public:
    explicit CResizableDialog(QWidget* parent = nullptr);
    ~CResizableDialog() override;

    /// Registers a direct child widget with two anchor codes (see
    /// AnchorLayout.h): the first (1 to 9) holds its top-left corner, the
    /// second (0 to 9, 0 keeps its size) its bottom-right corner. The offsets
    /// are taken from where the control is now. Returns 1 on success, 0 for
    /// no control, a widget that is not a direct child, or a first anchor
    /// outside 1 to 9; nothing is stored then. A control registered twice has
    /// two entries, laid out separately.
    int AnchorControl(QWidget* control, int firstAnchor, int secondAnchor);

    /// Moves every registered control to where its anchors put it in the
    /// current client area. All new positions are computed from the old ones
    /// first and then applied together, so the dialog repaints once.
    void RelayoutControls();

    void SetShowGrip(bool show);
    void SetLimitMinSize(bool limit);
    bool IsInitialised() const { return m_initialised; }
    /// The size grip's rectangle in client coordinates.
    QRect GripRect() const { return m_gripRect; }
    /// The size recorded at initialisation (the smallest the dialog gets).
    QSize MinimumTrackingSize() const { return m_minimumTrackingSize; }

    void setVisible(bool visible) override;

protected:
    /// Initialisation before the first show: records the current size as
    /// the minimum size and computes the grip rectangle. Derived dialogs call
    /// this first. Returns true.
    virtual bool OnInitDialog();

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct AnchoredControl {
        QPointer<QWidget> control;
        AnchorOffsets anchors;
    };

    QRect ComputeGripRect() const;
    void ApplyMinimumSize();

    std::vector<AnchoredControl> m_anchoredControls;
    bool m_showGrip = true;
    bool m_limitMinSize = true;
    bool m_initialised = false;
    bool m_initDialogDone = false;
    int m_gripWidth = 0;
    int m_gripHeight = 0;
    QRect m_gripRect;
    QSize m_minimumTrackingSize;
};

} // namespace kivo
