#include "report/ChartWindow.h"

#include <QChart>

#include "ui/FormFont.h"
#include "ui/Images.h"
#include "ui/MessageDialogs.h"
#include "ui/ReportChart.h"
#include "ui_ChartWindow.h"

namespace {
constexpr int kFontPixels = 12;
}

ChartWindow::ChartWindow(QWidget* parent) : QWidget(parent, Qt::Window), form_(std::make_unique<Ui::ChartWindow>())
{
    form_->setupUi(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    ui::applyDesignedFont(this, kFontPixels);
    form_->closeButton->setIcon(ui::image("close", QStyle::SP_DialogCloseButton));
    form_->chartView->setRenderHint(QPainter::Antialiasing);
    connect(form_->saveButton, &QPushButton::clicked, this, ui::guarded([this] { saveChart(); }));
    connect(form_->closeButton, &QPushButton::clicked, this, &QWidget::close);
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::setChart(QChart* chart) { ui::replaceChart(*form_->chartView, chart); }

QChart* ChartWindow::chart() const { return form_->chartView->chart(); }

void ChartWindow::saveChart()
{
    ui::askAndSaveChart(this, *form_->chartView, QStringLiteral("保存图片"), QStringLiteral("图表.png"));
}
