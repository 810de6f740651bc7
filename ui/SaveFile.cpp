#include "ui/SaveFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>
#include <streambuf>

namespace ui {
namespace {

// A stream buffer that hands what is written to a device in blocks.
class DeviceBuffer : public std::streambuf {
public:
    explicit DeviceBuffer(QIODevice& device) : device_(device) { setp(block_, block_ + sizeof block_); }
    ~DeviceBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (sync() != 0)
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        const qint64 size = pptr() - pbase();
        if (size > 0 && device_.write(pbase(), size) != size)
            return -1;
        setp(block_, block_ + sizeof block_);
        return 0;
    }

private:
    QIODevice& device_;
    char block_[64 * 1024];
};

[[noreturn]] void cannotWrite(const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason).toStdString());
}

// "CSV 文件 (*.csv)" -> "csv"
QString suffixOf(const QString& filter)
{
    QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QString askSaveFileName(QWidget* parent, const QString& caption, const QString& suggestedName,
                        const QStringList& filters)
{
    QFileDialog dialog(parent, caption, QDir::current().filePath(suggestedName), filters.join(QStringLiteral(";;")));
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // skinned like every window
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffixOf(filters.value(0)));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    write(file);  // an exception here drops the half-written file with `file`
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

void writeFileAtomically(const QString& path, const std::function<void(std::ostream&)>& write)
{
    writeFileAtomically(path, [&](QIODevice& device) {
        DeviceBuffer buffer(device);
        std::ostream out(&buffer);
        write(out);
        out.flush();
        if (!out)
            cannotWrite(path, device.errorString());
    });
}

}  // namespace ui
