/*
 * Checks CResizableDialog's anchoring with a subclass that places four children in a 400x300
 * dialog and anchors them in OnInitDialog. The fixture shows the dialog and waits until it is
 * exposed, so initialisation has run before each test. ResizeTo delivers the resize before
 * geometry is read. The tests cover single initialisation, placement by anchors, return after
 * detours, the minimum size, duplicate and refused registrations, and the grip's position.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "controls/CResizableDialog.h"

namespace kivo {
namespace {

// A dialog laid out as the main window is: tree on the left, pane on the
// right, progress bar along the bottom, and one control to the bottom right.
class AnchoredDialog : public CResizableDialog {
public:
    // Geometry is set before the first show, so the size seen in OnInitDialog is 400x300.
    AnchoredDialog()
    {
        resize(400, 300);
        tree->setGeometry(10, 20, 100, 260);
        pane->setGeometry(120, 20, 270, 260);
        progress->setGeometry(10, 285, 380, 10);
        corner->setGeometry(300, 200, 50, 30);
    }

    int initCalls = 0;
    QSize sizeAtInit;
    QWidget* tree = new QWidget(this);
    QWidget* pane = new QWidget(this);
    QWidget* progress = new QWidget(this);
    QWidget* corner = new QLabel(QStringLiteral("x"), this);

protected:
    // Anchors are registered here, after the base runs, so the positions at this moment are the
    // baseline every resize starts from.
    bool OnInitDialog() override
    {
        CResizableDialog::OnInitDialog();
        ++initCalls;
        sizeAtInit = size();
        AnchorControl(tree, 1, 7);
        AnchorControl(pane, 1, 9);
        AnchorControl(progress, 7, 9);
        AnchorControl(corner, 9, 0);
        return true;
    }
};

class ResizableDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.show();
        // An ASSERT in SetUp ends the test if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    void ResizeTo(int width, int height)
    {
        dialog.resize(width, height);
        // Processing events lets the resize reach the dialog and move its children before the test
        // reads them.
        QCoreApplication::processEvents();
    }

    AnchoredDialog dialog;
};

TEST_F(ResizableDialogTest, InitialisesOnceBeforeTheFirstShow)
{
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(dialog.sizeAtInit, QSize(400, 300));
    EXPECT_TRUE(dialog.IsInitialised());
    dialog.hide();
    dialog.show();
    // Showing again after hide must not initialise a second time.
    EXPECT_EQ(dialog.initCalls, 1);
}

TEST_F(ResizableDialogTest, GrowingMovesAndStretchesByAnchors)
{
    ResizeTo(500, 350);
    EXPECT_EQ(dialog.tree->geometry(), QRect(10, 20, 100, 310)); // (1, 7): taller only
    EXPECT_EQ(dialog.pane->geometry(), QRect(120, 20, 370, 310)); // (1, 9): both
    EXPECT_EQ(dialog.progress->geometry(), QRect(10, 335, 480, 10)); // (7, 9): down and wider
    EXPECT_EQ(dialog.corner->geometry(), QRect(400, 250, 50, 30)); // (9, 0): moved, same size
}

TEST_F(ResizableDialogTest, ReturnsToTheSamePlacesAfterAnyDetour)
{
    const QRect tree = dialog.tree->geometry();
    const QRect pane = dialog.pane->geometry();
    ResizeTo(900, 700);
    // An odd size in between; the expectations require the layout to come out exact back at
    // 400x300.
    ResizeTo(433, 311);
    ResizeTo(400, 300);
    EXPECT_EQ(dialog.tree->geometry(), tree);
    EXPECT_EQ(dialog.pane->geometry(), pane);
}

TEST_F(ResizableDialogTest, CannotBeMadeSmallerThanAtInitialisation)
{
    EXPECT_EQ(dialog.MinimumTrackingSize(), QSize(400, 300));
    // Refused below the 400x300 recorded at initialisation until SetLimitMinSize(false) lifts the
    // limit.
    ResizeTo(200, 100);
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    dialog.SetLimitMinSize(false);
    ResizeTo(200, 100);
    EXPECT_EQ(dialog.size(), QSize(200, 100));
}

TEST_F(ResizableDialogTest, ControlRegisteredTwiceEndsWhereOnceWouldPutIt)
{
    auto* twice = new QWidget(&dialog);
    twice->setGeometry(50, 50, 40, 40);
    // Growing by 100x50 moves the top-left by half (50,25) and the bottom-right by all of it:
    // 50,50,40,40 becomes 100,75,90,65, as one registration gives.
    EXPECT_EQ(dialog.AnchorControl(twice, 5, 9), 1);
    EXPECT_EQ(dialog.AnchorControl(twice, 5, 9), 1);
    ResizeTo(500, 350);
    EXPECT_EQ(twice->geometry(), QRect(100, 75, 90, 65));
}

TEST_F(ResizableDialogTest, RefusesBadRegistrations)
{
    QWidget stranger;
    auto* grandchild = new QWidget(dialog.pane);
    EXPECT_EQ(dialog.AnchorControl(nullptr, 1, 9), 0);
    EXPECT_EQ(dialog.AnchorControl(&stranger, 1, 9), 0);
    EXPECT_EQ(dialog.AnchorControl(grandchild, 1, 9), 0);
    // Anchor values 0 and 10 are refused, so the corner keeps its first registration.
    EXPECT_EQ(dialog.AnchorControl(dialog.corner, 0, 9), 0);
    EXPECT_EQ(dialog.AnchorControl(dialog.corner, 10, 9), 0);
    ResizeTo(500, 350);
    EXPECT_EQ(dialog.corner->geometry(), QRect(400, 250, 50, 30)); // only its first registration
}

TEST_F(ResizableDialogTest, GripFollowsTheBottomRightCorner)
{
    const QRect before = dialog.GripRect();
    // QRect's bottomRight is inclusive, so a 400x300 dialog ends at 399,299.
    EXPECT_EQ(before.bottomRight(), QPoint(399, 299));
    ResizeTo(500, 350);
    EXPECT_EQ(dialog.GripRect().bottomRight(), QPoint(499, 349));
    EXPECT_EQ(dialog.GripRect().size(), before.size());
}

} // namespace
} // namespace kivo
