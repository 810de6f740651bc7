#include "ui/Skin.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDynamicPropertyChangeEvent>
#include <QFile>
#include <QIcon>
#include <QMetaEnum>
#include <QPalette>
#include <QPointer>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>

#include <optional>

// Q_INIT_RESOURCE must name the generated function from the global namespace.
static void registerLedgerResources() { Q_INIT_RESOURCE(resources); }

namespace ui {
namespace {

constexpr char kTag[] = "Tag";
// Set on every widget the skin paints; the style sheet's rules select on it.
constexpr char kSkinned[] = "skinned";
// Marks a palette that the skin set on a widget itself, so it can be undone.
constexpr char kOwnPalette[] = "skinOwnPalette";
constexpr qsizetype kMaxSkinBytes = 16 * 1024 * 1024;

struct SkinData {
    QPalette palette;
    QString sheet;  // already scoped to skinned widgets
};

// ---- package -------------------------------------------------------------

QByteArray unpack(const QByteArray& package)
{
    if (package.size() <= 4)
        return {};
    const auto declared = (quint32(quint8(package[0])) << 24) | (quint32(quint8(package[1])) << 16) |
                          (quint32(quint8(package[2])) << 8) | quint32(quint8(package[3]));
    if (declared == 0 || declared > kMaxSkinBytes)
        return {};
    // qUncompress reports corrupt data through qWarning; a bad package is
    // meant to switch the skin off without a word.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QByteArray raw = qUncompress(package);
    qInstallMessageHandler(previous);
    return raw;
}

// Reads "Role #rrggbb" / "Group:Role #rrggbb" lines into `palette`;
// lines it does not understand are skipped.
void readPalette(QStringView block, QPalette& palette)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    for (QStringView line : block.split(u'\n')) {
        const auto words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 2)
            continue;
        const QColor colour = QColor::fromString(words[1]);
        const auto names = words[0].split(u':');
        bool okRole = false, okGroup = true;
        const int role = roles.keyToValue(names.last().toLatin1().constData(), &okRole);
        const int group =
            names.size() == 2 ? groups.keyToValue(names[0].toLatin1().constData(), &okGroup) : int(QPalette::All);
        if (colour.isValid() && okRole && okGroup)
            palette.setColor(QPalette::ColorGroup(group), QPalette::ColorRole(role), colour);
    }
}

QString stripComments(const QString& text)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u"/*", pos);
        if (open < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        const qsizetype close = text.indexOf(u"*/", open + 2);
        pos = close < 0 ? text.size() : close + 2;
    }
    return out;
}

// Adds the skinned-widget attribute to the subject of one selector, in front
// of its sub-control and pseudo-states:
//   "QComboBox QAbstractItemView" -> "QComboBox QAbstractItemView[skinned="true"]"
//   "QCheckBox::indicator:checked" -> "QCheckBox[skinned="true"]::indicator:checked"
QString scopeSelector(QStringView selector)
{
    QString s = selector.trimmed().toString();
    qsizetype subject = 0;
    int depth = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        depth += c == u'[' ? 1 : c == u']' ? -1 : 0;
        if (depth == 0 && (c.isSpace() || c == u'>'))
            subject = i + 1;
    }
    qsizetype at = s.size();
    depth = 0;
    for (qsizetype i = subject; i < s.size(); ++i) {
        const QChar c = s[i];
        depth += c == u'[' ? 1 : c == u']' ? -1 : 0;
        if (depth == 0 && c == u':') {
            at = i;
            break;
        }
    }
    if (at == subject)  // a bare "::title" or ":hover" means "any widget"
        s.insert(at, u'*');
    s.insert(at == subject ? at + 1 : at, QLatin1String("[%1=\"true\"]").arg(QLatin1String(kSkinned)));
    return s;
}

QString scopeSheet(const QString& sheet)
{
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = sheet.indexOf(u'{', pos);
        const qsizetype close = open < 0 ? -1 : sheet.indexOf(u'}', open);
        if (close < 0)
            break;
        QStringList selectors;
        for (QStringView sel : QStringView(sheet).mid(pos, open - pos).split(u','))
            if (!sel.trimmed().isEmpty())
                selectors << scopeSelector(sel);
        out += selectors.join(QLatin1String(", "));
        out += QLatin1String(" {");
        out += QStringView(sheet).mid(open + 1, close - open - 1);
        out += QLatin1String("}\n");
        pos = close + 1;
    }
    return out;
}

std::optional<SkinData> readSkin(const QByteArray& package, const QPalette& base)
{
    const QByteArray raw = unpack(package);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(raw);
    if (raw.isEmpty() || utf8.hasError())
        return std::nullopt;
    SkinData skin{base, scopeSheet(stripComments(text))};
    if (skin.sheet.isEmpty())
        return std::nullopt;
    const qsizetype from = text.indexOf(QLatin1String("@palette"));
    const qsizetype to = text.indexOf(QLatin1String("@end"), from);
    if (from >= 0 && to > from)
        readPalette(QStringView(text).mid(from + 8, to - from - 8), skin.palette);
    return skin;
}

// A copy of `palette` with every colour marked as set, so that a widget given
// it keeps all of them instead of inheriting the ones left unmarked.
QPalette fullPalette(const QPalette& palette)
{
    QPalette full = palette;
    full.setResolveMask(~QPalette::ResolveMask(0));
    return full;
}

// ---- the Tag rules -------------------------------------------------------

bool isPopup(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// The drop-down month calendar of a date edit.
bool isDatePopup(const QWidget* w)
{
    return w->isWindow() && w->windowType() == Qt::Popup &&
           qobject_cast<const QDateTimeEdit*>(w->parentWidget()) != nullptr;
}

// ---- the engine ----------------------------------------------------------

// Watches every widget of the application: marks it skinned or native when it
// is polished, and again when its Tag or its parent changes.
class SkinEngine : public QObject {
public:
    SkinEngine(QApplication& app, SkinData skin)
        : QObject(&app), app_(app), skin_{fullPalette(skin.palette), std::move(skin.sheet)},
          oldStyle_(app.style()->name()), oldPalette_(app.palette())
    {
        if (oldStyle_.compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        native_ = fullPalette(QApplication::palette());
        // A style sheet would otherwise stop fonts and palettes from passing
        // from a widget to its children; the windows' designed fonts rely on it.
        oldPropagation_ = QCoreApplication::testAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
        const QWidgetList all = QApplication::allWidgets();
        for (QWidget* w : all)
            mark(w);
        app.installEventFilter(this);
        QApplication::setPalette(skin_.palette);
        app.setStyleSheet(skin_.sheet);
    }

    void uninstall()
    {
        app_.removeEventFilter(this);
        app_.setStyleSheet(QString());
        const QWidgetList all = QApplication::allWidgets();
        for (QWidget* w : all) {
            if (w->property(kOwnPalette).toBool()) {
                w->setPalette(QPalette());
                w->setProperty(kOwnPalette, QVariant());
            }
            if (w->property(kSkinned).isValid())
                w->setProperty(kSkinned, QVariant());
        }
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, oldPropagation_);
        if (app_.style()->name().compare(oldStyle_, Qt::CaseInsensitive) != 0)
            QApplication::setStyle(oldStyle_);
        QApplication::setPalette(oldPalette_);
    }

    void refresh(QWidget* root)
    {
        QWidgetList widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            const bool polished = w->testAttribute(Qt::WA_WState_Polished);
            if (polished)
                w->style()->unpolish(w);
            mark(w);
            if (polished) {
                w->style()->polish(w);
                w->update();
            }
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (!obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        switch (event->type()) {
        case QEvent::Create:  // sent from QWidget's constructor: before anything asks the style
        case QEvent::Polish: mark(w); break;
        case QEvent::DynamicPropertyChange:
            if (static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kTag)
                refresh(w);
            break;
        case QEvent::ParentChange:
            if (w->testAttribute(Qt::WA_WState_Polished))
                refresh(w);
            break;
        default: break;
        }
        return false;
    }

private:
    // Sets the selector property, and an explicit palette on every native
    // widget and on a skinned widget inside a native one; palettes passed down
    // from parents are not relied on, as style sheets change how they pass.
    void mark(QWidget* w)
    {
        const bool native = keepsNativeLook(w);
        if (w->property(kSkinned) != QVariant(!native))
            w->setProperty(kSkinned, !native);
        const QWidget* parent = w->parentWidget();
        const bool inherits = parent && (!w->isWindow() || w->testAttribute(Qt::WA_WindowPropagation));
        if (native || (inherits && keepsNativeLook(parent))) {
            w->setPalette(native ? native_ : skin_.palette);
            w->setProperty(kOwnPalette, true);
        } else if (w->property(kOwnPalette).toBool()) {
            w->setPalette(QPalette());
            w->setProperty(kOwnPalette, QVariant());
        }
    }

    QApplication& app_;
    SkinData skin_;
    QString oldStyle_;
    QPalette oldPalette_;
    QPalette native_;
    bool oldPropagation_ = false;
};

QPointer<SkinEngine> g_engine;

}  // namespace

void initResources()
{
    static const bool registered = (registerLedgerResources(), true);
    Q_UNUSED(registered);
}

bool installSkin(QApplication& app)
{
    initResources();
    QFile file(QStringLiteral(":/skin/skin.pkg"));
    return applySkinPackage(app, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

bool applySkinPackage(QApplication& app, const QByteArray& package)
{
    removeSkin(app);
    initResources();
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette base = fusion ? fusion->standardPalette() : app.palette();
    delete fusion;
    std::optional<SkinData> skin = readSkin(package, base);
    if (!skin)
        return false;
    g_engine = new SkinEngine(app, std::move(*skin));
    return true;
}

void removeSkin(QApplication&)
{
    if (!g_engine)
        return;
    g_engine->uninstall();
    delete g_engine.data();
}

bool skinActive() { return !g_engine.isNull(); }

bool keepsNativeLook(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const qlonglong tag = w->property(kTag).toLongLong();
        if (w->isWindow() && !isPopup(w))
            return tag == 99;
        if (tag % 100 == 99 || isDatePopup(w))
            return true;
    }
    return false;
}

}  // namespace ui
