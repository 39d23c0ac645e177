#include "framework/DatasetComboBox.h"

#include "db/Dataset.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace r10::framework {
namespace {

// Three production lines; the close-up handler records the line current in the dataset.
class LookupComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::ResultSet rows;
        rows.fields = {{"ID", db::FieldType::Float64, 0}, {"NOME", db::FieldType::WideText, 40}};
        for (int id : {10, 20, 30})
            rows.rows.push_back(
                {db::Value::float64(id), db::Value::text(QString("Linha %1").arg(id))});
        lines_.open(rows);
        box_.setListSource(&lines_, "ID", "NOME");
        box_.Load();
        QObject::connect(&box_, &DatasetComboBox::closedUp,
                         [this] { closeUps_ << lines_.fieldByName("ID").asDouble(); });
        box_.show();
        QApplication::setActiveWindow(&box_);
        box_.setFocus();
    }
    // Lets the event that closed the drop-down end.
    static void Settle() { QTest::qWait(20); }

    db::Dataset lines_{"lines"};
    DatasetComboBox box_;
    QList<double> closeUps_;
};

TEST_F(LookupComboBoxTest, AChoiceInTheDropDownIsTheCurrentRowWhenItsCloseUpRunsOnce) {
    EXPECT_EQ(box_.currentText(), QStringLiteral("Linha 10"));
    box_.showPopup();
    QTest::keyClick(box_.view(), Qt::Key_Down);
    QTest::keyClick(box_.view(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(closeUps_, QList<double>({20}));
    EXPECT_EQ(box_.keyValue().toDouble(), 20);

    // Closed without a choice, the same item or another highlighted: one close-up each, on the
    // row that stays.
    box_.showPopup();
    QTest::keyClick(box_.view(), Qt::Key_Escape);
    Settle();
    box_.showPopup();
    QTest::keyClick(box_.view(), Qt::Key_Down);
    QTest::keyClick(box_.view(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(closeUps_, QList<double>({20, 20, 20}));
}

TEST_F(LookupComboBoxTest, AKeyboardChoiceOnTheClosedBoxCountsAsACloseUp) {
    QTest::keyClick(&box_, Qt::Key_Down);
    Settle();
    EXPECT_EQ(closeUps_, QList<double>({20}));
    box_.hide(); // hiding the box closes no drop-down
    Settle();
    EXPECT_EQ(closeUps_.size(), 1);
}

} // namespace
} // namespace r10::framework
