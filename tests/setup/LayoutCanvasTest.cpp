// The drawn layout in the setup window: selecting, dragging, nudging and
// resizing elements, with undo, and nothing stored before Save.
#include "SetupWindowTest.h"

#include "setup/ElementEditor.h"
#include "setup/LayoutCanvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

using setup::LayoutCanvas;

// Opens the window on company 1, shows it at a fixed 1200 by 700 size, and makes it the active
// window. The canvas is then redrawn, so the box geometry used below is current.
class LayoutCanvasTest : public setup_testing::SetupWindowTest {
protected:
    LayoutCanvasTest()
    {
        open();
        form->resize(1200, 700);
        form->show();
        QApplication::setActiveWindow(form.get());
        form->refreshCanvas();
    }

    LayoutCanvas& canvas() { return *form->layoutCanvas; }
    const core::PrintInfoRecord& working(int element)
    {
        return form->workingLayout()[size_t(element)];
    }

    // inchesToWidget maps layout inches to canvas pixels. Its m11 horizontal scale serves as
    // pixels per inch for both axes.
    QPointF pixelsOf(const QPointF& inches) { return canvas().inchesToWidget().map(inches); }
    double pixelsPerInch() { return canvas().inchesToWidget().m11(); }

    void mouse(QEvent::Type type, const QPointF& at)
    {
        // Press and move report the left button as held, and release reports none. Only press and
        // release name a button, following Qt's mouse event rules.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas().mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &event);
    }

    // Drags by a whole number of hundredths of an inch, in three moves.
    void drag(const QPointF& from, QPointF byInches)
    {
        // The offset in inches is scaled to pixels and added to the start point; the two moves go
        // a third of the way, then the whole way.
        const QPointF to = from + byInches * pixelsPerInch();
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, from + (to - from) / 3);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&canvas(), &event);
    }

    // The dealer name's box as stored for company 1.
    double storedLeft()
    {
        QSqlQuery& q =
            db().query(u"SELECT xl FROM PrintInfo WHERE CompID = 1 AND LabelID = 1 AND seq = 0"_s);
        // Returns -1 when company 1 has no stored row for the dealer name.
        const double xl = q.next() ? q.value(0).toDouble() : -1;
        q.finish();
        return xl;
    }

    // Element 0 is the dealer name.
    static constexpr int dealerName = 0;
};

TEST_F(LayoutCanvasTest, DraggingAnElementMovesItsBoxAndUndoTakesItBack)
{
    const core::PrintInfoRecord before = working(dealerName);
    const double stored = storedLeft();
    const QPointF centre = pixelsOf(canvas().boxOf(dealerName).center());
    // The box centre must hit element 0, or the drag would start on nothing.
    ASSERT_EQ(canvas().elementAt(centre), dealerName);

    drag(centre, {0.5, 0.25});
    EXPECT_EQ(canvas().selected(), dealerName);
    // A tolerance of 0.011 allows for the drag landing on the nearest hundredth of an inch.
    EXPECT_NEAR(working(dealerName).xl, before.xl + 0.5, 0.011);
    EXPECT_NEAR(working(dealerName).xr, before.xr + 0.5, 0.011);
    EXPECT_NEAR(working(dealerName).yb, before.yb + 0.25, 0.011);
    EXPECT_NEAR(working(dealerName).xr - working(dealerName).xl, before.xr - before.xl, 1e-9)
        << "a moved box keeps its width";
    EXPECT_DOUBLE_EQ(storedLeft(), stored) << "nothing is stored before Save";
    const core::PrintInfoRecord moved = working(dealerName);

    // Undo restores the exact record and redo the moved one; the whole drag is a single undo step.
    form->layoutChanges().undo();
    EXPECT_EQ(working(dealerName), before);
    form->layoutChanges().redo();
    EXPECT_EQ(working(dealerName), moved);
    EXPECT_EQ(form->layoutChanges().count(), 1) << "one drag, one step";

    // Cancel after the drag still leaves the stored row as it was.
    form->onCancelClicked();
    EXPECT_DOUBLE_EQ(storedLeft(), stored);
}

TEST_F(LayoutCanvasTest, ArrowKeysNudgeTheSelectedElement)
{
    canvas().select(dealerName);
    const core::PrintInfoRecord before = working(dealerName);
    // Two Right presses and one Left give a net 0.01 inch, so a plain arrow moves 0.01 and
    // Shift+Down moves 0.1. Each press is its own undo step, so four undos restore the record.
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Left);
    EXPECT_NEAR(working(dealerName).xl, before.xl + 0.01, 1e-9);
    EXPECT_NEAR(working(dealerName).yb, before.yb + 0.1, 1e-9);
    EXPECT_EQ(form->layoutChanges().count(), 4);
    for (int step = 0; step < 4; ++step)
        form->layoutChanges().undo();
    EXPECT_EQ(working(dealerName), before);
}

TEST_F(LayoutCanvasTest, DraggingAnEdgeResizesOnlyThatEdge)
{
    canvas().select(dealerName);
    const core::PrintInfoRecord before = working(dealerName);
    const QRectF box = canvas().inchesToWidget().mapRect(canvas().boxOf(dealerName));
    // The drag starts on the right edge at mid-height, so only XR changes, by half an inch.
    drag(QPointF(box.right(), box.center().y()), {-0.5, 0});
    EXPECT_NEAR(working(dealerName).xr, before.xr - 0.5, 0.011);
    EXPECT_DOUBLE_EQ(working(dealerName).xl, before.xl);
    EXPECT_DOUBLE_EQ(working(dealerName).yb, before.yb);
}

TEST_F(LayoutCanvasTest, AnElementDraggedOffTheSheetIsNamedAsItGoes)
{
    const QPointF centre = pixelsOf(canvas().boxOf(dealerName).center());
    // A three-inch drag to the right takes the box off the sheet, so the status label names the
    // element. After undo, the "would not fit" text is gone.
    drag(centre, {3, 0});
    form->refreshCanvas();
    EXPECT_TRUE(form->layoutStatusLabel->text().contains(u"Dealer Name"_s))
        << form->layoutStatusLabel->text().toStdString();
    form->layoutChanges().undo();
    form->refreshCanvas();
    EXPECT_FALSE(form->layoutStatusLabel->text().contains(u"would not fit"_s))
        << form->layoutStatusLabel->text().toStdString();
}

TEST_F(LayoutCanvasTest, TheElementEditorsSaveIsAnUndoableStepAndANewStockForgetsThem)
{
    const core::PrintInfoRecord before = working(dealerName);
    // The modal editor sets XL to 0.5 and saves, which pushes one undo step and enables the undo
    // button.
    prompts.answerModal([this](QWidget&) {
        form->editor().xLeftEdit->setText(u"0.5"_s);
        form->editor().onSaveClicked();
        return 1;
    });
    form->onLayoutButtonClicked(dealerName);
    ASSERT_TRUE(prompts.allAnswered());
    ASSERT_DOUBLE_EQ(working(dealerName).xl, 0.5);
    EXPECT_TRUE(form->undoButton->isEnabled());
    form->layoutChanges().undo();
    EXPECT_EQ(working(dealerName), before);

    form->layoutChanges().redo();
    // Take the new stock, and its default layout.
    prompts.answer(ui::Answer::Yes).answer(ui::Answer::Yes);
    chooseStock(2);
    EXPECT_TRUE(prompts.allAnswered());
    EXPECT_EQ(form->layoutChanges().count(), 0) << "another stock's layout has no undo";
    EXPECT_FALSE(form->undoButton->isEnabled());
}

} // namespace
