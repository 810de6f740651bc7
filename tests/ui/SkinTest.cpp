// The skin: the package in the resources, packages that cannot be unpacked,
// and the Tag rules, checked on what the widgets actually paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QtEndian>

#include <optional>

#include "ui/Skin.h"

namespace {

// The one application object created in the tests' main, shared by every test.
QApplication& app() { return *qApp; }

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// skin.qss is found relative to this source file's folder through __FILE__; an unreadable file
// gives an empty array.
QByteArray skinSource()
{
    const QDir tests = QFileInfo(QString::fromUtf8(__FILE__)).dir();
    return readFile(tests.filePath(QStringLiteral("../../resources/skin/skin.qss")));
}

// A Tag for each of the three widgets; an empty optional leaves that widget's property unset.
struct Nesting {
    std::optional<qlonglong> window, panel, button;
};

// A window holding a panel holding a button; each gets its Tag (if any)
// before the window is shown, or afterwards when `late`.
class Sample {
public:
    // The geometry is fixed so that grabbed buttons of different samples can be compared pixel for
    // pixel.
    Sample(const Nesting& tags, bool late)
    {
        panel_ = new QWidget(&window_);
        button_ = new QPushButton(QStringLiteral("OK"), panel_);
        window_.resize(120, 50);
        panel_->setGeometry(10, 10, 100, 30);
        button_->setGeometry(5, 2, 80, 26);
        if (!late)
            tag(tags);
        window_.show();
        // Tagging after showing checks that a Tag set on a visible widget gives the same result as
        // one set before.
        if (late)
            tag(tags);
    }

    // The button rendered to an image; equality with nativeButton_ decides whether it kept the
    // native look.
    QImage button() const { return button_->grab().toImage(); }
    QColor windowColour() const { return window_.palette().color(QPalette::Window); }

private:
    void tag(const Nesting& tags)
    {
        if (tags.window)
            window_.setProperty("Tag", *tags.window);
        if (tags.panel)
            panel_->setProperty("Tag", *tags.panel);
        if (tags.button)
            button_->setProperty("Tag", *tags.button);
    }

    // window_ owns panel_ and button_ as Qt children, so they are deleted with it.
    QWidget window_;
    QWidget* panel_;
    QPushButton* button_;
};

class SkinTest : public ::testing::Test {
protected:
    // Removing the skin first makes the reference button, window colour and highlight the
    // unskinned ones.
    void SetUp() override
    {
        ui::initResources();
        ui::removeSkin(app());
        Sample plain({}, false);
        nativeButton_ = plain.button();
        nativeWindow_ = plain.windowColour();
        nativeHighlight_ = QApplication::palette().color(QPalette::Highlight);
    }
    // Removing the skin again keeps it from leaking into later tests of the same process.
    void TearDown() override { ui::removeSkin(app()); }

    QImage nativeButton_;
    QColor nativeWindow_;
    QColor nativeHighlight_;
};

TEST_F(SkinTest, PackageInResourcesIsTheCompressedSource)
{
    const QByteArray source = skinSource();
    const QByteArray package = readFile(QStringLiteral(":/skin/skin.pkg"));
    ASSERT_FALSE(source.isEmpty());
    ASSERT_GT(package.size(), 4);
    // The package starts with a four-byte big-endian length of the source, as qCompress writes it.
    EXPECT_EQ(qFromBigEndian<quint32>(package.constData()), quint32(source.size()));
    EXPECT_EQ(qUncompress(package), source) << "run scripts/make-skin after editing skin.qss";
}

TEST_F(SkinTest, InstallSkinsNewAndExistingWindowsAndRemoveRestores)
{
    // A sample made before installing checks that windows already open are reskinned too.
    Sample before({}, false);
    ASSERT_TRUE(ui::installSkin(app()));
    EXPECT_TRUE(ui::skinActive());
    Sample after({}, false);
    EXPECT_NE(before.button(), nativeButton_);
    EXPECT_NE(after.button(), nativeButton_);
    EXPECT_NE(after.windowColour(), nativeWindow_);

    ui::removeSkin(app());
    EXPECT_FALSE(ui::skinActive());
    EXPECT_EQ(Sample({}, false).button(), nativeButton_);
    EXPECT_EQ(before.button(), nativeButton_);
}

TEST_F(SkinTest, PackageThatCannotBeUnpackedSwitchesSkinningOffSilently)
{
    // Half of a real compressed stream, which cannot be unpacked.
    QByteArray corrupt = qCompress(skinSource());
    corrupt.truncate(corrupt.size() / 2);
    QByteArray hugeLength = qCompress(skinSource());
    // Raising the first byte of the length header makes it claim a size beyond any skin.
    hugeLength[0] = char(0x7f);
    const struct {
        const char* name;
        QByteArray package;
    } cases[] = {
        {"empty", QByteArray()},
        {"length only", QByteArray("\x00\x00\x00\x10", 4)},
        {"not compressed", QByteArray("\x00\x00\x00\x20 QPushButton { color: red; }")},
        {"truncated stream", corrupt},
        {"length beyond any skin", hugeLength},
        {"empty text", qCompress(QByteArray())},
        {"not text", qCompress(QByteArray("\xff\xfe\xfd\x80 {}", 7))},
    };
    // static, because the capture-less lambda must convert to a plain function pointer for
    // qInstallMessageHandler and can only reach the list that way.
    static QStringList messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A working skin is installed before each case so the bad package can be seen to switch it
        // off.
        ASSERT_TRUE(ui::installSkin(app()));  // a bad package also turns a working skin off
        messages.clear();
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
        const bool applied = ui::applySkinPackage(app(), c.package);
        // The previous handler is restored at once so test output is not swallowed.
        qInstallMessageHandler(previous);

        EXPECT_FALSE(applied);
        EXPECT_FALSE(ui::skinActive());
        // Silently means no Qt log message and, checked below, no visible message box.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(app().styleSheet().isEmpty());
        EXPECT_EQ(Sample({}, false).button(), nativeButton_);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && qobject_cast<QMessageBox*>(w));
    }
}

TEST_F(SkinTest, TagRulesDecideWhatKeepsTheNativeLook)
{
    const struct {
        const char* name;
        Nesting tags;
        bool native;
    } cases[] = {
        {"control 99", {0, 0, 99}, true},     {"control 199", {0, 0, 199}, true},
        {"control 1099", {0, 0, 1099}, true}, {"control -99 (the remainder keeps the sign)", {0, 0, -99}, false},
        {"control -1", {0, 0, -1}, false},    {"control 98", {0, 0, 98}, false},
        {"control 0", {0, 0, 0}, false},      {"inside a control tagged 99", {0, 99, 0}, true},
        {"window 99", {99, 0, 0}, true},      {"window 199", {199, 0, 0}, false},
        {"window -99", {-99, 0, 0}, false},
    };
    ASSERT_TRUE(ui::installSkin(app()));
    for (const auto& c : cases) {
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (late ? ", tagged after showing" : ""));
            const Sample sample(c.tags, late);
            EXPECT_EQ(sample.button() == nativeButton_, c.native);
            // Comparing the optional with 99 is false when no window Tag was given.
            const bool nativeWindow = c.tags.window == 99;
            EXPECT_EQ(sample.windowColour() == nativeWindow_, nativeWindow);
        }
    }
}

TEST_F(SkinTest, DialogsAndMessageBoxesAreSkinnedButNotTheDropDownCalendar)
{
    QMessageBox plainBox(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Delete record?"));
    // The icon is taken before the skin is installed, as the native reference.
    const QImage plainIcon = plainBox.iconPixmap().toImage();
    ASSERT_TRUE(ui::installSkin(app()));

    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), QStringLiteral("Delete record?"));
    // ensurePolished applies the style sheet without showing the box.
    box.ensurePolished();
    EXPECT_NE(box.palette().color(QPalette::Window), nativeWindow_);
    EXPECT_NE(box.iconPixmap().toImage(), plainIcon);

    QDateEdit date;
    date.setCalendarPopup(true);
    date.show();
    QCalendarWidget* calendar = date.calendarWidget();
    // The calendar pop-up keeps the native window and highlight colours while the date edit beside
    // it is skinned.
    calendar->window()->ensurePolished();
    EXPECT_NE(date.palette().color(QPalette::Window), nativeWindow_);
    EXPECT_EQ(calendar->palette().color(QPalette::Window), nativeWindow_);
    EXPECT_EQ(calendar->palette().color(QPalette::Highlight), nativeHighlight_);
}

}  // namespace
