#pragma once
// Numbers that fit their cells. A number wider than the cell that shows it is rounded to as
// many decimals as fit, as spreadsheets do (62.4000015258789 becomes "62.40000153" or
// "62.4"), and a cell too narrow for even its whole part shows "###"; the full value is then
// the cell's tooltip. A person never reads the head or the tail of a number as if it were
// the number. Texts are not numbers here: they keep being clipped at the cell's edge.
//
// NumberDelegate paints the cells of every grid and table that shows numbers; NumberEdit is
// the one-line box that shows a number (the entry dialog's subtotal) while it has no focus.
#include <QLineEdit>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QFontMetrics;

namespace ui {

// The item role by which a model marks a cell that holds a number (true).
inline constexpr int kNumberRole = Qt::UserRole + 0x100;

// `text` as it fits `width` pixels in `metrics`: the text itself when it fits or is no number;
// otherwise the number rounded half up to fewer decimals (trailing zeros dropped), the first
// that fits; "###" when none does. A sign, a currency sign, thousands separators and an
// exponent ("9.99999974737875E-6") are kept; a value that is not zero never becomes "0".
QString fitNumber(const QString& text, const QFontMetrics& metrics, int width);

class NumberDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The full value of a number that does not fit is the cell's tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The text painted in the cell of `index` in `view` (whose delegate this is) at its
    // present width: the model's display text, fitted when the cell holds a number.
    QString shownText(const QAbstractItemView& view, const QModelIndex& index) const;

private:
    QString fitted(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

// A one-line box for a number. While it has the focus it shows its text as typed; without
// it, a number too wide for the box is shown fitted (fitNumber), with the whole text as
// tooltip. text() is always the whole text.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // What the box shows now.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRoom() const;
};

}  // namespace ui
