/*
 * Tests CLumoTree, whose own API moves a cursor (CurrentItem) separately from the Qt current item
 * shown as selected (currentItem). Table-driven builds check where AddItem places an item for each
 * placement flag and that the cursor follows the new item. Further tests cover data numbering, the
 * pre-order walk, moves that fail, search, expansion, images and deletion. The TreeMessages
 * fixture shows the tree focused inside a RecordingParent and checks which messages user input
 * sends, how the parent's answer decides expansion, activation and deletion, and that changes made
 * through the owner's calls send nothing.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <vector>

#include "RecordingParent.h"
#include "controls/CLumoTree.h"

namespace kivo {
namespace {

using Step = std::function<void(CLumoTree&)>;

Step Add(const char* text, unsigned flags, std::uint32_t data = 0)
{
    // Image indices 3 and 3 are passed on every add; if AddItem refuses, a fatal failure is
    // recorded and the lambda returns.
    return [=](CLumoTree& tree) { ASSERT_TRUE(tree.AddItem(QString::fromUtf8(text), flags, data, 3, 3)); };
}

Step Root()
{
    // With true the first item of the top level is taken, not the first sibling of the cursor, so
    // this always lands on the first top-level item.
    return [](CLumoTree& tree) { tree.MoveToFirstSibling(true); };
}

Step Find(std::uint32_t data)
{
    // A failed search records a failure, so a case cannot go on from the wrong item unnoticed.
    return [=](CLumoTree& tree) { ASSERT_TRUE(tree.FindByData(data)); };
}

// "A[A1,A2],B": texts in order, children in brackets.
QString Shape(const QTreeWidgetItem* parent, const CLumoTree& tree)
{
    QStringList parts;
    // A null parent lists the top-level items, so one function covers the root and every subtree.
    const int count = parent != nullptr ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* item = parent != nullptr ? parent->child(i) : tree.topLevelItem(i);
        QString part = item->text(0);
        // Brackets appear only around items with children, e.g. "A[A1[A11],A2],B[B1],C" for the
        // sample tree.
        if (item->childCount() > 0)
            part += QLatin1Char('[') + Shape(item, tree) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

QString Shape(const CLumoTree& tree)
{
    return Shape(nullptr, tree);
}

QString CurrentText(const CLumoTree& tree)
{
    // Stays "(none)" when GetCurrentText fails for lack of a cursor, which keeps an empty tree
    // distinct from an empty text.
    QString text = QStringLiteral("(none)");
    tree.GetCurrentText(text);
    return text;
}

// Steps run in order on one fresh tree; shape is the expected Shape string and current the
// cursor's text afterwards.
struct BuildCase {
    const char* name;
    std::vector<Step> steps;
    const char* shape;
    const char* current;
};

// As the rows show, flags 0 insert right after the cursor among its siblings, 8 and PlaceChild
// append under the cursor, PlaceFirst puts the item first, and 8 | 1 first among the children.
// PlaceSorted and 4 compare without case: with siblings d,B and the cursor on B, "c" goes before
// d, the first greater one, giving c,d,B. Other bits such as 2 append after the last sibling.
const BuildCase kBuilds[] = {
    {"FirstItemIntoEmptyTree", {Add("Alpha", 0)}, "Alpha", "Alpha"},
    {"FlagsZeroGoDirectlyAfterCurrent", {Add("Alpha", 0), Add("Beta", 0)}, "Alpha,Beta", "Beta"},
    {"ChildGoesLastUnderCurrent",
        {Add("Alpha", 0), Add("Beta", 0), Root(), Add("Gamma", CLumoTree::PlaceChild)}, "Alpha[Gamma],Beta",
        "Gamma"},
    {"SiblingAfterChild", {Add("Alpha", 0), Add("Beta", 0), Root(), Add("Gamma", 8), Add("Delta", 0)},
        "Alpha[Gamma,Delta],Beta", "Delta"},
    {"SecondChildWithFlagEightGoesLast", {Add("Alpha", 0), Add("One", 8), Root(), Add("Two", 8)},
        "Alpha[One,Two]", "Two"},
    {"FlagsZeroAfterChildStaysAmongChildren", {Add("Alpha", 0), Add("One", 8), Add("Beta", 0)},
        "Alpha[One,Beta]", "Beta"},
    {"InsertAfterMiddleItem", {Add("A", 0, 1), Add("B", 0, 2), Add("C", 0, 3), Find(1), Add("X", 0)},
        "A,X,B,C", "X"},
    {"FirstAmongSiblings", {Add("A", 0), Add("B", 0), Add("C", CLumoTree::PlaceFirst)}, "C,A,B", "C"},
    {"FirstChild", {Add("A", 0), Add("A1", 8), Root(), Add("A0", 8 | 1)}, "A[A0,A1]", "A0"},
    {"SortedIgnoresCase", {Add("a", 0), Add("C", 0), Add("b", CLumoTree::PlaceSorted)}, "a,b,C", "b"},
    // Unsorted siblings: the new item goes before the first greater one.
    {"SortedStopsAtFirstGreater", {Add("d", 0), Add("B", 0), Add("c", 4)}, "c,d,B", "c"},
    {"SortedAmongSortedSiblings",
        {Add("B", 0), Add("d", 0), Add("c", CLumoTree::PlaceSorted), Add("a", 4), Add("z", 4)}, "a,B,c,d,z",
        "z"},
    {"OtherBitsPlaceLast", {Add("A", 0), Add("B", 0), Root(), Add("C", 2)}, "A,B,C", "C"},
};

class TreeBuild : public ::testing::TestWithParam<BuildCase> { };

TEST_P(TreeBuild, PlacesItems)
{
    CLumoTree tree;
    // Each step works on the cursor the previous one left, which is what decides where the next
    // item goes.
    for (const auto& step : GetParam().steps)
        step(tree);
    EXPECT_EQ(Shape(tree), QString::fromUtf8(GetParam().shape));
    EXPECT_EQ(CurrentText(tree), QString::fromUtf8(GetParam().current));
}

// Each instance is named after its case, so a failing row shows by name.
INSTANTIATE_TEST_SUITE_P(Table, TreeBuild, ::testing::ValuesIn(kBuilds),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LumoTree, NumbersItemsAddedWithoutData)
{
    CLumoTree tree;
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 3; ++i) {
        // Data 0 makes the tree number the item itself, one above the highest data so far and
        // starting at 1; image indices -1 give no icon.
        tree.AddItem(QStringLiteral("x"), 0, 0, -1, -1);
        numbers.push_back(tree.GetData());
    }
    EXPECT_EQ(numbers, (std::vector<std::uint32_t> {1, 2, 3}));

    // Explicit data 98 raises the highest, so the next numbered item gets 99.
    tree.AddItem(QStringLiteral("y"), 0, 98, -1, -1);
    tree.AddItem(QStringLiteral("z"), 0, 0, -1, -1);
    EXPECT_EQ(tree.GetData(), 99u);
    tree.AddItem(QStringLiteral("low"), 0, 5, -1, -1); // smaller data leaves the highest alone
    EXPECT_EQ(tree.HighestData(), 99u);

    tree.SetCurrentData(0x80000000u); // compared unsigned
    tree.AddItem(QStringLiteral("next"), 0, 0, -1, -1);
    EXPECT_EQ(tree.GetData(), 0x80000001u);
}

// A[A1[A11],A2],B[B1],C with data 1..7 in pre-order.
void BuildSample(CLumoTree& tree)
{
    // Flag 8 adds a child under the cursor and each MoveToParent returns one level, so flag 0 then
    // adds a sibling there: A, A1 under A, A11 under A1, back to A1, A2 after it, back to A, B, B1
    // under B, back to B, C.
    tree.AddItem(QStringLiteral("A"), 0, 1, 3, 3);
    tree.AddItem(QStringLiteral("A1"), 8, 2, 3, 3);
    tree.AddItem(QStringLiteral("A11"), 8, 3, 3, 3);
    tree.MoveToParent();
    tree.AddItem(QStringLiteral("A2"), 0, 4, 3, 3);
    tree.MoveToParent();
    tree.AddItem(QStringLiteral("B"), 0, 5, 3, 3);
    tree.AddItem(QStringLiteral("B1"), 8, 6, 3, 3);
    tree.MoveToParent();
    tree.AddItem(QStringLiteral("C"), 0, 7, 3, 3);
}

TEST(LumoTree, DeepWalkVisitsPreOrderAndStopsAtLastTopLevelItem)
{
    CLumoTree tree;
    BuildSample(tree);
    ASSERT_EQ(Shape(tree), QStringLiteral("A[A1[A11],A2],B[B1],C"));

    QStringList visited;
    ASSERT_TRUE(tree.MoveToFirstSibling(true));
    // MoveToNext(true) goes to the first child, else the next sibling, else the next sibling of an
    // ancestor, and returns false at the last item.
    do
        visited << CurrentText(tree);
    while (tree.MoveToNext(true));
    EXPECT_EQ(visited.join(QLatin1Char(' ')), QStringLiteral("A A1 A11 A2 B B1 C"));
    EXPECT_EQ(CurrentText(tree), QStringLiteral("C"));

    // The climb from the last child of the last top-level item with children
    // ends on that top-level item.
    ASSERT_TRUE(tree.FindByData(6)); // B1
    // A rebuild with C deleted makes B, which has a child, the last top-level item.
    tree.DeleteAll();
    BuildSample(tree);
    tree.FindByData(7);
    tree.DeleteCurrent(); // now B[B1] is last
    ASSERT_TRUE(tree.FindByData(6));
    // Nothing follows B1; the climb fails but leaves the cursor on B, not on B1.
    EXPECT_FALSE(tree.MoveToNext(true));
    EXPECT_EQ(CurrentText(tree), QStringLiteral("B"));
}

TEST(LumoTree, NavigationFailsWithoutMovingTheCursor)
{
    CLumoTree tree;
    BuildSample(tree);
    struct Move {
        const char* from;
        std::function<bool(CLumoTree&)> move;
        bool moved;
        const char* to;
    };
    // A failed move must leave the cursor where it was. MoveToNext(false) stays among siblings, so
    // A2 and A11, having no next sibling, fail.
    const Move moves[] = {
        {"A2", [](CLumoTree& t) { return t.MoveToNext(false); }, false, "A2"},
        {"A1", [](CLumoTree& t) { return t.MoveToNext(false); }, true, "A2"},
        {"A11", [](CLumoTree& t) { return t.MoveToNext(false); }, false, "A11"},
        {"A1", [](CLumoTree& t) { return t.MoveToPrevSibling(); }, false, "A1"},
        {"A2", [](CLumoTree& t) { return t.MoveToPrevSibling(); }, true, "A1"},
        {"A", [](CLumoTree& t) { return t.MoveToParent(); }, false, "A"},
        {"A11", [](CLumoTree& t) { return t.MoveToParent(); }, true, "A1"},
        {"C", [](CLumoTree& t) { return t.MoveToFirstChild(); }, false, "C"},
        {"B", [](CLumoTree& t) { return t.MoveToFirstChild(); }, true, "B1"},
        {"A2", [](CLumoTree& t) { return t.MoveToFirstSibling(false); }, true, "A1"},
        {"B1", [](CLumoTree& t) { return t.MoveToFirstSibling(true); }, true, "A"},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.from);
        // Each row finds its start afresh through the deep walk, so an earlier row's move cannot
        // carry over.
        tree.MoveToFirstSibling(true);
        while (CurrentText(tree) != QString::fromUtf8(m.from))
            ASSERT_TRUE(tree.MoveToNext(true));
        EXPECT_EQ(m.move(tree), m.moved);
        EXPECT_EQ(CurrentText(tree), QString::fromUtf8(m.to));
    }
}

TEST(LumoTree, OperationsWithoutCurrentItemChangeNothing)
{
    CLumoTree tree;
    EXPECT_FALSE(tree.MoveToFirstSibling(true)); // empty tree
    EXPECT_EQ(tree.CurrentItem(), nullptr);
    EXPECT_FALSE(tree.MoveToFirstSibling(false));
    EXPECT_FALSE(tree.MoveToNext(true));
    // Without a cursor every call returns false and changes nothing; GetData answers 0.
    EXPECT_FALSE(tree.SelectCurrent());
    EXPECT_FALSE(tree.DeleteCurrent());
    EXPECT_FALSE(tree.SetCurrentText(QStringLiteral("x")));
    EXPECT_FALSE(tree.ExpandCurrent(true));
    EXPECT_EQ(tree.GetData(), 0u);
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(tree.GetCurrentText(text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));

    BuildSample(tree);
    // DeleteAll also clears the cursor, so a later SelectByData finds nothing.
    tree.DeleteAll();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.CurrentItem(), nullptr);
    EXPECT_FALSE(tree.SelectByData(1));
}

TEST(LumoTree, FindSearchesChildrenBeforeNextSibling)
{
    CLumoTree tree;
    BuildSample(tree);
    // A11 and B both get data 42, so the search order decides which of them is found.
    tree.FindByData(3); // A11, grandchild of the first top-level item
    tree.SetCurrentData(42);
    tree.FindByData(5); // B, second top-level item
    tree.SetCurrentData(42);
    tree.MoveToFirstSibling(true);
    // Starting at A, the search reaches A11 in A's subtree before A's sibling B.
    ASSERT_TRUE(tree.FindByData(42));
    EXPECT_EQ(CurrentText(tree), QStringLiteral("A11"));
    // A failed search leaves the cursor on A11.
    EXPECT_FALSE(tree.FindByData(1000));
    EXPECT_EQ(CurrentText(tree), QStringLiteral("A11"));
}

TEST(LumoTree, ExpandAllOpensEveryParentAndKeepsTheCursor)
{
    test::RecordingParent parent;
    // The tree becomes a Qt child of parent, which deletes it.
    auto* tree = new CLumoTree(&parent);
    BuildSample(*tree);
    tree->FindByData(7);
    // With the cursor on C, which has no children, ExpandCurrent(true) still opens every item with
    // children, A, A1 and B (data 1, 2, 5), and leaves the cursor on C.
    ASSERT_TRUE(tree->ExpandCurrent(true));
    EXPECT_EQ(CurrentText(*tree), QStringLiteral("C"));
    for (std::uint32_t data : {1u, 2u, 5u}) {
        tree->FindByData(data);
        EXPECT_TRUE(tree->IsCurrentExpanded()) << data;
    }
    // The owner's own expansions are no user action: no messages.
    EXPECT_TRUE(parent.messages.empty());
}

TEST(LumoTree, ImagesComeFromTheImageList)
{
    CLumoTree tree;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QPixmap blue(16, 16);
    blue.fill(Qt::blue);
    tree.SetImageList({red, blue});
    // The last two arguments choose images 0 and 1 from the list: red for the normal state, blue
    // for the selected state.
    tree.AddItem(QStringLiteral("with"), 0, 1, 0, 1);
    tree.AddItem(QStringLiteral("without"), 0, 2, -1, -1);
    const QIcon icon = tree.topLevelItem(0)->icon(0);
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(16, 16, QIcon::Selected).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // Indices -1 leave the item without an icon.
    EXPECT_TRUE(tree.topLevelItem(1)->icon(0).isNull());
}

// ---- messages from user input ---------------------------------------------

class TreeMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(300, 400);
        tree = new CLumoTree(&parent);
        tree->setGeometry(0, 0, 300, 400);
        BuildSample(*tree);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Key clicks reach only a focused widget in an active window; the messages sent while
        // building and focusing are then dropped.
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
        tree->setFocus();
        ASSERT_TRUE(tree->hasFocus());
        parent.messages.clear();
    }

    QTreeWidgetItem* Item(std::uint32_t data)
    {
        // Moves the cursor as a side effect, which some tests rely on before sending input.
        tree->FindByData(data);
        return tree->CurrentItem();
    }
    QPoint Centre(QTreeWidgetItem* item) { return tree->visualItemRect(item).center(); }
    // The expand button lies in the indentation left of the item's rectangle.
    QPoint Button(QTreeWidgetItem* item)
    {
        const QRect rect = tree->visualItemRect(item);
        // Half the indentation left of the item's rectangle hits the expand button's middle.
        return QPoint(rect.left() - tree->indentation() / 2, rect.center().y());
    }
    void Select(std::uint32_t data)
    {
        tree->SelectByData(data);
        // The owner's selection is set first and its messages forgotten, so tests see only what
        // the input causes.
        parent.messages.clear();
    }
    std::vector<unsigned> Numbers() const
    {
        std::vector<unsigned> numbers;
        for (const auto& m : parent.messages)
            numbers.push_back(m.message);
        return numbers;
    }

    test::RecordingParent parent;
    CLumoTree* tree = nullptr;
};

TEST_F(TreeMessages, MouseSelectionSendsOneSelChangedWithTheNewItemCurrent)
{
    Select(7);
    std::vector<std::uint32_t> dataInHandler;
    // Reads the data while the message is delivered, showing the cursor already sits on the newly
    // selected item.
    parent.onMessage = [&](const test::ReceivedMessage&) { dataInHandler.push_back(tree->GetData()); };
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(Item(5)));
    EXPECT_EQ(Numbers(), std::vector<unsigned> {WM_TREE_SELCHANGED});
    EXPECT_EQ(dataInHandler, std::vector<std::uint32_t> {5});
    EXPECT_EQ(parent.messages.at(0).wParam, 0u);
    // wParam is 0 and lParam carries the tree as PointerParam gives it.
    EXPECT_EQ(parent.messages.at(0).lParam, PointerParam(tree));

    // A click on the selected item and a selection by the owner that does
    // not move the selection send nothing.
    parent.messages.clear();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(Item(5)));
    tree->SelectByData(5);
    EXPECT_TRUE(parent.messages.empty());
    // Selection by the owner that does move the selection is reported, unlike the unchanged one
    // just above.
    tree->SelectByData(1);
    EXPECT_EQ(Numbers(), std::vector<unsigned> {WM_TREE_SELCHANGED});
}

TEST_F(TreeMessages, RebuildingSendsNothingUntilTheOwnerSelects)
{
    // As the main window refills the tree while it has the focus: only the
    // final selection is reported.
    Select(6);
    tree->DeleteAll();
    BuildSample(*tree);
    tree->ExpandCurrent(true);
    EXPECT_TRUE(parent.messages.empty());
    // After the rebuild no item is the Qt current one, so only the next SelectByData sends a
    // message.
    EXPECT_EQ(tree->currentItem(), nullptr);
    tree->SelectByData(4);
    EXPECT_EQ(Numbers(), std::vector<unsigned> {WM_TREE_SELCHANGED});
}

TEST_F(TreeMessages, DoubleClickActivatesAndAnAnswerOfZeroKeepsTheItemAsItWas)
{
    struct Row {
        long answer;
        bool expandedAfter;
    };
    // With answer 0 the double-click changes nothing on B; with -1 it also expands B.
    for (const Row row : {Row {0, false}, Row {-1, true}}) {
        SCOPED_TRACE(row.answer);
        tree->collapseAll();
        parent.answers[WM_TREE_ACTIVATE] = row.answer;
        Select(5);
        // As a real double-click arrives: a click, then the double-click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(Item(5)));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, Centre(Item(5)));
        // The click before the double-click sends no second activation.
        EXPECT_EQ(parent.Received(WM_TREE_ACTIVATE).size(), 1u);
        // LastText holds the activated item's text.
        EXPECT_EQ(tree->LastText(), QStringLiteral("B"));
        EXPECT_EQ(Item(5)->isExpanded(), row.expandedAfter);
    }
}

TEST_F(TreeMessages, EnterActivatesTheSelectedItem)
{
    Select(4);
    tree->FindByData(7); // the cursor elsewhere: Enter concerns the selection
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(Numbers(), std::vector<unsigned> {WM_TREE_ACTIVATE});
    EXPECT_EQ(tree->LastText(), QStringLiteral("A2"));
    // Enter acts on the selection, A2, and leaves the cursor on it, so GetData gives 4.
    EXPECT_EQ(tree->GetData(), 4u);

    // Taken by the tree: it does not travel on to fire the dialog's default button.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent hands the key straight to the tree; an accepted event means the tree consumed it.
    QCoreApplication::sendEvent(tree, &enter);
    EXPECT_TRUE(enter.isAccepted());
}

struct ExpansionCase {
    const char* name;
    bool startExpanded;
    long answer;
    bool useSpace; // else a click on the expand button
    unsigned message;
    bool expandedAfter;
};

// As the rows show, answer -1 refuses the change, while 0 and 1 allow it.
const ExpansionCase kExpansions[] = {
    {"ButtonExpandAllowed", false, 0, false, WM_TREE_EXPANDING, true},
    {"ButtonExpandRefused", false, -1, false, WM_TREE_EXPANDING, false},
    {"ButtonCollapseAllowed", true, 0, false, WM_TREE_COLLAPSING, false},
    {"ButtonCollapseRefused", true, -1, false, WM_TREE_COLLAPSING, true},
    {"SpaceExpandAllowed", false, 0, true, WM_TREE_EXPANDING, true},
    {"SpaceExpandRefused", false, -1, true, WM_TREE_EXPANDING, false},
    {"SpaceCollapseAllowed", true, 1, true, WM_TREE_COLLAPSING, false},
    {"SpaceCollapseRefused", true, -1, true, WM_TREE_COLLAPSING, true},
};

class TreeExpansion : public TreeMessages, public ::testing::WithParamInterface<ExpansionCase> {
protected:
    void TestBody() override { }
};

TEST_P(TreeExpansion, AsksTheParentFirst)
{
    const ExpansionCase& c = GetParam();
    QTreeWidgetItem* a = Item(1);
    // ExpandItem sets A's starting state directly; any message from it is cleared by Select below.
    tree->ExpandItem(
        a, c.startExpanded ? CLumoTree::ExpandAction::Expand : CLumoTree::ExpandAction::Collapse);
    // Selection and cursor both move to C, so the handler's GetData of 1 shows the tree puts the
    // cursor on A before asking.
    Select(7);
    parent.answers[c.message] = c.answer;
    std::vector<std::uint32_t> currentInHandler;
    parent.onMessage = [&](const test::ReceivedMessage&) { currentInHandler.push_back(tree->GetData()); };

    if (c.useSpace) {
        // Only the cursor moves to A while the selection stays on C; Space acts on the cursor's
        // item.
        tree->FindByData(1);
        QTest::keyClick(tree, Qt::Key_Space);
    } else {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Button(a));
    }
    EXPECT_EQ(Numbers(), std::vector<unsigned> {c.message});
    EXPECT_EQ(currentInHandler, std::vector<std::uint32_t> {1});
    EXPECT_EQ(a->isExpanded(), c.expandedAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, TreeExpansion, ::testing::ValuesIn(kExpansions),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeMessages, SpaceOnAnItemWithoutChildrenSendsNothing)
{
    Select(7);
    // C has no children, so Space neither asks nor toggles anything.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_TRUE(parent.messages.empty());
}

TEST_F(TreeMessages, DeleteKeyDeletesOnlyWhenTheParentAgrees)
{
    Select(7);
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(Numbers(), std::vector<unsigned> {WM_TREE_DELETE});
    // Without an answer set the parent does not agree, and the tree stays whole.
    EXPECT_EQ(Shape(*tree), QStringLiteral("A[A1[A11],A2],B[B1],C"));

    parent.answers[WM_TREE_DELETE] = 1;
    parent.messages.clear();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(Shape(*tree), QStringLiteral("A[A1[A11],A2],B[B1]"));
    // The previous sibling takes the deleted item's place, once.
    EXPECT_EQ(Numbers(), (std::vector<unsigned> {WM_TREE_DELETE, WM_TREE_SELCHANGED}));
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("B"));
}

TEST_F(TreeMessages, ParentMayRebuildTheTreeInsideTheDeleteMessage)
{
    // As the main window does: answer 0, but rebuild everything first.
    parent.onMessage = [&](const test::ReceivedMessage& m) {
        if (m.message != WM_TREE_DELETE)
            return;
        // The whole tree is replaced while the delete message is still being handled; afterwards
        // the tree must show only Fresh, under both the cursor and the selection.
        tree->DeleteAll();
        tree->AddItem(QStringLiteral("Fresh"), 0, 97, 3, 3);
        tree->SelectByData(97);
    };
    Select(6);
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(Shape(*tree), QStringLiteral("Fresh"));
    EXPECT_EQ(tree->GetData(), 97u);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Fresh"));
}

TEST_F(TreeMessages, TabAndEscapeReportWithTheShiftState)
{
    Select(4);
    tree->FindByData(7);
    QTest::keyClick(tree, Qt::Key_Tab);
    // Tab moves the focus away, so it is set back before each further key.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Backtab, Qt::ShiftModifier);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Escape);
    const auto tabs = parent.Received(WM_TREE_TAB);
    ASSERT_EQ(tabs.size(), 3u);
    // The shift state arrives in lParam: 0 for Tab, 1 for Shift+Tab, -1 for Escape.
    EXPECT_EQ(tabs[0].lParam, 0);
    EXPECT_EQ(tabs[1].lParam, 1);
    EXPECT_EQ(tabs[2].lParam, -1);
    EXPECT_EQ(tree->LastText(), QStringLiteral("A2")); // the selected item, not the cursor's
    EXPECT_EQ(tree->GetData(), 4u);
}

TEST(LumoTreeDelete, ChoosesNextThenPreviousSiblingThenParent)
{
    struct Row {
        const char* name;
        std::uint32_t deleted;
        const char* shape;
        const char* selectedAfter;
    };
    // Deleting C, the last of A, B, C, gives B; deleting A gives B; deleting B1, an only child,
    // gives its parent B; deleting A1 removes A11 with it and gives A2. Each sends exactly one
    // WM_TREE_SELCHANGED.
    const Row rows[] = {
        {"LastOfThreeGivesMiddle", 7, "A[A1[A11],A2],B[B1]", "B"},
        {"FirstOfThreeGivesNext", 1, "B[B1],C", "B"},
        {"OnlyChildGivesParent", 6, "A[A1[A11],A2],B,C", "B"},
        {"ParentGoesWithChildren", 2, "A[A2],B[B1],C", "A2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row builds its own parent and tree, so no state passes between rows.
        test::RecordingParent parent;
        auto* tree = new CLumoTree(&parent);
        BuildSample(*tree);
        tree->SelectByData(row.deleted);
        parent.messages.clear();
        ASSERT_TRUE(tree->DeleteCurrent());
        EXPECT_EQ(Shape(*tree), QString::fromUtf8(row.shape));
        EXPECT_EQ(CurrentText(*tree), QString::fromUtf8(row.selectedAfter));
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0), QString::fromUtf8(row.selectedAfter));
        EXPECT_EQ(parent.Received(WM_TREE_SELCHANGED).size(), 1u);
    }

    // The last item leaves no cursor and no selection.
    CLumoTree single;
    single.AddItem(QStringLiteral("only"), 0, 1, 3, 3);
    single.SelectCurrent();
    // Deleting the only item leaves neither a cursor nor a Qt current item.
    EXPECT_TRUE(single.DeleteCurrent());
    EXPECT_EQ(single.CurrentItem(), nullptr);
    EXPECT_EQ(single.currentItem(), nullptr);
}

TEST(LumoTreeDelete, UnselectedItemHandsTheSelectionToItsSuccessor)
{
    CLumoTree tree;
    BuildSample(tree);
    tree.SelectByData(1);
    tree.FindByData(6); // B1, not selected
    // B1 was not selected, yet after deleting it the Qt current item is B, its replacement, no
    // longer A.
    ASSERT_TRUE(tree.DeleteCurrent());
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("B"));
}

TEST(LumoTree, LastTextKeepsAtMost511Characters)
{
    test::RecordingParent parent;
    auto* tree = new CLumoTree(&parent);
    const QString longText(600, QLatin1Char('x'));
    tree->AddItem(longText, 0, 1, 3, 3);
    tree->SelectCurrent();
    QTest::keyClick(tree, Qt::Key_Return);
    // Activation stores only the first 511 characters of the 600-character text.
    EXPECT_EQ(tree->LastText(), longText.left(511));
    QString full;
    tree->GetCurrentText(full);
    EXPECT_EQ(full, longText); // the item itself keeps its whole text
}

} // namespace
} // namespace kivo
