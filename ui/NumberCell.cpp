#include "ui/NumberCell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFrame>
#include <QToolTip>

#include <algorithm>

namespace ui {
namespace {

// A number's text in parts: what stands before and after it (a currency sign, brackets), the
// sign, the whole part's digits (grouped by commas or not), the decimals and the exponent.
struct NumberParts {
    QString before, sign, whole, decimals, after;
    bool grouped = false;
    bool hasExponent = false;
    int exponent = 0;
};

bool splitNumber(const QString& text, NumberParts& parts)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\D*?)([-+]?)(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d*))?(?:[Ee]([-+]?\\d+))?(\\D*)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    parts.before = m.captured(1);
    parts.sign = m.captured(2);
    parts.whole = m.captured(3);
    parts.grouped = parts.whole.contains(QLatin1Char(','));
    parts.whole.remove(QLatin1Char(','));
    parts.decimals = m.captured(4);
    parts.hasExponent = m.hasCaptured(5);
    parts.exponent = m.captured(5).toInt();
    parts.after = m.captured(6);
    return true;
}

// Adds one unit in the last place of a string of decimal digits ("199" -> "200", "99" -> "100").
QString addOne(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

QString groupByThrees(QString whole)
{
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return whole;
}

bool allZeros(const QString& digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == QLatin1Char('0'); });
}

// The number of `parts` rounded half up to `keep` decimals, written as it was written; empty
// when the rounding would show a value that is not zero as zero.
QString rounded(const NumberParts& parts, qsizetype keep)
{
    QString digits = parts.whole + parts.decimals.left(keep);
    if (parts.decimals[keep] >= QLatin1Char('5'))
        digits = addOne(digits);
    qsizetype wholeLength = digits.size() - keep;
    QString whole = digits.left(wholeLength);
    QString decimals = digits.mid(wholeLength);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (allZeros(whole) && decimals.isEmpty())
        return {};
    int exponent = parts.exponent;
    if (parts.hasExponent && whole.size() > parts.whole.size()) {
        // 9.99E-6 rounded up is 1E-5, not 10E-6 (the carry left only zeros behind it).
        exponent += static_cast<int>(whole.size() - parts.whole.size());
        whole.truncate(parts.whole.size());
    }
    QString text = parts.before + parts.sign + (parts.grouped ? groupByThrees(whole) : whole);
    if (!decimals.isEmpty())
        text += QLatin1Char('.') + decimals;
    if (parts.hasExponent)
        text += QStringLiteral("E%1").arg(exponent);
    return text + parts.after;
}

QStyle* styleOf(const QWidget* widget) { return widget ? widget->style() : QApplication::style(); }

}  // namespace

QString fitNumber(const QString& text, const QFontMetrics& metrics, int width)
{
    auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    NumberParts parts;
    if (fits(text) || !splitNumber(text, parts))
        return text;
    const bool zero = allZeros(parts.whole) && allZeros(parts.decimals);
    for (qsizetype keep = parts.decimals.size() - 1; keep >= 0; --keep) {
        QString candidate = rounded(parts, keep);
        if (candidate.isEmpty() && zero)
            candidate = parts.before + QLatin1Char('0') + parts.after;
        if (!candidate.isEmpty() && fits(candidate))
            return candidate;
    }
    return QStringLiteral("###");
}

// ---------------------------------------------------------------- cells of grids and tables

void NumberDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text = fitted(cell, index);
    styleOf(option.widget)->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
}

bool NumberDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (event && view && event->type() == QEvent::ToolTip) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (fitted(cell, index) != cell.text) {
            QToolTip::showText(event->globalPos(), cell.text, view->viewport(), view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString NumberDelegate::shownText(const QAbstractItemView& view, const QModelIndex& index) const
{
    QStyleOptionViewItem cell;
    cell.initFrom(&view);
    cell.widget = &view;
    cell.font = view.font();
    cell.fontMetrics = view.fontMetrics();
    cell.textElideMode = view.textElideMode();
    cell.rect = view.visualRect(index);
    initStyleOption(&cell, index);
    return fitted(cell, index);
}

// The room the style leaves for the text, less the margins it draws beside it.
QString NumberDelegate::fitted(const QStyleOptionViewItem& cell, const QModelIndex& index) const
{
    if (!index.data(kNumberRole).toBool())
        return cell.text;
    QStyle* style = styleOf(cell.widget);
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    return fitNumber(cell.text, cell.fontMetrics, room.width() - 2 * margin);
}

// ---------------------------------------------------------------- the one-line box

// The line the box writes its text in (QLineEdit keeps two pixels beside the text, and one
// more for the cursor).
QRect NumberEdit::textRoom() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect room = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    return room.adjusted(2, 0, -2, 0);
}

QString NumberEdit::shownText() const
{
    if (hasFocus())
        return text();
    return fitNumber(text(), fontMetrics(), textRoom().width() - 1);
}

bool NumberEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && shownText() != text()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        return true;
    }
    return QLineEdit::event(event);
}

void NumberEdit::paintEvent(QPaintEvent* event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect room = textRoom();
    painter.setClipRect(room);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const Qt::Alignment across = QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask;
    painter.drawText(room, static_cast<int>(across | Qt::AlignVCenter), shown);
}

}  // namespace ui
