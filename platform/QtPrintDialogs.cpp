/*
 * Qt windows behind the print dialogs. PrintWindow asks for a printer and a page range;
 * PrinterSetupWindow asks for a printer, a paper and an orientation. Each window is built from its
 * request, shown modally over the active window by QtDialogs, and read back through Answer() only
 * when accepted. The answer is nullopt when no GUI application exists or the user cancels.
 */
#include "platform/QtPrintDialogs.h"

#include "platform/QtDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace plat {

namespace {

QDialogButtonBox* OkCancel(QDialog* dialog)
{
    // The standard buttons get fixed German texts in place of Qt's own; accept and reject end
    // exec() with Accepted or Rejected.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QComboBox* PrinterBox(const std::vector<std::string>& printers, int current)
{
    auto* box = new QComboBox;
    for (const std::string& name : printers)
        box->addItem(QString::fromStdString(name));
    // With an empty printer list, current is -1 and the box is left with no item.
    if (current >= 0)
        box->setCurrentIndex(current);
    return box;
}

bool HaveApplication()
{
    // A core-only application (no QApplication) cannot show widgets; callers then answer nullopt,
    // as if the dialog had been cancelled.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

PrintWindow::PrintWindow(const PrintDialogRequest& request, QWidget* parent)
    : QDialog(parent), printer_(PrinterBox(request.printers, request.printer)),
      all_(new QRadioButton("&Alles")), range_(new QRadioButton("&Seiten")), from_(new QSpinBox),
      to_(new QSpinBox)
{
    setWindowTitle("Drucken");
    for (QSpinBox* box : {from_, to_})
        box->setRange(request.minPage, std::max(request.minPage, request.maxPage));
    // The values are set before any connection exists, so they neither push the other end nor
    // select "Seiten"; "Alles" starts checked.
    from_->setValue(request.fromPage);
    to_->setValue(request.toPage);
    all_->setChecked(true);
    // A range runs upwards: each end pushes the other along.
    connect(from_, &QSpinBox::valueChanged, this, [this](int v) {
        // With "bis" at 3, setting "von" to 5 raises "bis" to 5; that change fires the other
        // handler, which finds nothing to move, so the two handlers do not loop.
        if (to_->value() < v)
            to_->setValue(v);
    });
    connect(to_, &QSpinBox::valueChanged, this, [this](int v) {
        if (from_->value() > v)
            from_->setValue(v);
    });
    // Any change of either end, including one pushed by the other end, selects "Seiten".
    for (QSpinBox* box : {from_, to_})
        connect(box, &QSpinBox::valueChanged, this, [this] { range_->setChecked(true); });

    auto* form = new QFormLayout;
    form->addRow("&Drucker:", printer_);
    auto* pages = new QGroupBox("Druckbereich");
    auto* pagesLayout = new QGridLayout(pages);
    // "Alles" spans all five columns of row 0; row 1 holds "Seiten", then each label beside its
    // spin box.
    pagesLayout->addWidget(all_, 0, 0, 1, 5);
    pagesLayout->addWidget(range_, 1, 0);
    auto* fromLabel = new QLabel("&von");
    // The buddy lets the label's mnemonic move focus to the spin box.
    fromLabel->setBuddy(from_);
    auto* toLabel = new QLabel("&bis");
    toLabel->setBuddy(to_);
    pagesLayout->addWidget(fromLabel, 1, 1);
    pagesLayout->addWidget(from_, 1, 2);
    pagesLayout->addWidget(toLabel, 1, 3);
    pagesLayout->addWidget(to_, 1, 4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(pages);
    layout->addWidget(OkCancel(this));
}

PrintDialogAnswer PrintWindow::Answer() const
{
    // The page ends are returned even when "Alles" is checked; the printer index is -1 when the
    // list was empty.
    return {printer_->currentIndex(), all_->isChecked(), from_->value(), to_->value()};
}

PrinterSetupWindow::PrinterSetupWindow(const PrinterSetupRequest& request, QWidget* parent)
    : QDialog(parent), request_(request), printer_(PrinterBox(request.printers, request.printer)),
      paper_(new QComboBox), portrait_(new QRadioButton("&Hochformat")),
      landscape_(new QRadioButton("&Querformat"))
{
    setWindowTitle("Druckereinrichtung");
    // The first fill uses the request's paper, and it runs before the connection, so it cannot
    // trigger a refill. On a later printer change, ChosenPaper() is evaluated as an argument
    // before FillPapers clears papers_, so the old printer's paper is what the new list is matched
    // against.
    FillPapers(request.printer, request.paper);
    connect(printer_, &QComboBox::currentIndexChanged, this,
            [this](int index) { FillPapers(index, ChosenPaper()); });
    (request.landscape ? landscape_ : portrait_)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow("&Drucker:", printer_);
    form->addRow("&Papier:", paper_);
    auto* orientation = new QGroupBox("Ausrichtung");
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(orientation);
    layout->addWidget(OkCancel(this));
    // With short queue and paper names the window would be narrower than its
    // caption, which a window manager then cuts ("Drucke…htung").
    setMinimumWidth(360);
}

void PrinterSetupWindow::FillPapers(int printer, const Paper& keep)
{
    paper_->clear();
    papers_.clear();
    // With no printer or no paper source, the paper box stays empty; ChosenPaper then gives
    // Paper{} and Answer leaves the paper unset.
    if (printer < 0 || !request_.papers)
        return;
    const PaperList list = request_.papers(printer);
    papers_ = list.papers;
    for (const Paper& paper : papers_)
        paper_->addItem(QString::fromStdString(paper.name));
    // The paper stays when the other printer has the same sheet, else that
    // printer's default paper is offered.
    paper_->setCurrentIndex(KeptPaper(list, keep));
}

Paper PrinterSetupWindow::ChosenPaper() const
{
    const int index = paper_->currentIndex();
    // An index of -1 (empty box) or one outside papers_ gives a default Paper.
    return index >= 0 && index < static_cast<int>(papers_.size()) ? papers_[static_cast<std::size_t>(index)]
                                                                  : Paper{};
}

PrinterSetupAnswer PrinterSetupWindow::Answer() const
{
    PrinterSetupAnswer answer{printer_->currentIndex(), std::nullopt, landscape_->isChecked()};
    // The paper is set only when the box has a current item; otherwise it stays nullopt.
    if (paper_->currentIndex() >= 0)
        answer.paper = ChosenPaper();
    return answer;
}

std::optional<PrinterSetupAnswer> QtDialogs::printerSetupDialog(const PrinterSetupRequest& request)
{
    if (!HaveApplication())
        return std::nullopt;
    // The active window may be null, and then the dialog has no parent.
    PrinterSetupWindow window(request, QApplication::activeWindow());
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.Answer();
}

std::optional<PrintDialogAnswer> QtDialogs::printDialog(const PrintDialogRequest& request)
{
    if (!HaveApplication())
        return std::nullopt;
    PrintWindow window(request, QApplication::activeWindow());
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.Answer();
}

} // namespace plat
