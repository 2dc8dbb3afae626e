/*
 * Builds a preview toolbar as a row of Qt tool buttons, one per button kind, plus a scale combo
 * box placed in front of a chosen button. The option setters store a value and, usually only when
 * it changes, lay the row out again or reapply tool tips. ArrangeButtons places the visible
 * buttons left to right and ends in UpdateButtons, which enables the page and zoom buttons from
 * the linked preview's page index, page count and scale. A click goes first to OnButtonClick,
 * which may veto the default action, and then to the preview or its print job; every click ends by
 * refreshing the button states.
 */
#include "printing/PSToolbar.h"

#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "printing/PSCommon.h"
#include "printing/PSGlyphs.h"

#include <QPixmap>
#include <QToolButton>

#include <exception>

namespace printing {

namespace {

// Hint string ids in button-kind order. ButtonHint reads entry k for kind k, so this list must
// keep the TButtonKind order and hold GlyphCount entries.
constexpr std::array<int, GlyphCount> HintIds{
    sPrint,     sPrintDialog, sPrinterSetupDialog, sFirstPage, sPreviousPage, sNextPage, sLastPage,
    sWholePage, sPageWidth,   sZoomOut,            sZoomIn,    sRefresh,      sClose,
};

QIcon IconOf(const QImage& image)
{
    // A null image gives an empty icon, not one made from an empty pixmap.
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace

const std::string& ButtonHint(TButtonKind k)
{
    // Kinds at or past GlyphCount get this static empty string, so the returned reference stays
    // valid after the call.
    static const std::string none;
    return k < GlyphCount ? LoadStr(HintIds[k]) : none;
}

TCustomPreviewToolbar::TCustomPreviewToolbar(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(BarHeight);
    // Every button starts at x 0. ArrangeButtons, called at the end, gives each one its real
    // position.
    for (int k = 0; k < ButtonKindCount; ++k) {
        const auto kind = TButtonKind(k);
        auto* b = new QToolButton(this);
        b->setGeometry(0, 1, ButtonSize, ButtonSize);
        b->setIconSize(QSize(GlyphSize, GlyphSize));
        b->setFocusPolicy(Qt::NoFocus);
        if (k < GlyphCount)
            b->setIcon(IconOf(Glyph(k)));
        b->setProperty("tag", k);
        // kind is captured by value, so each button's handler reports its own kind.
        connect(b, &QToolButton::clicked, this, [this, kind] {
            // Nothing thrown may cross the event loop: show it as the
            // application's error box would.
            try {
                ButtonClick(kind);
            } catch (const std::exception& e) {
                plat::ShowMessage(e.what(), plat::ApplicationTitle(),
                                  plat::MsgIcon::Error);
            }
        });
        btns_[k] = b;
        // box_ is made once, in the pass whose kind equals the starting ScaleBoxPos. ApplyHints,
        // ArrangeButtons and SetPreview all use box_, so they depend on that pass having run.
        if (kind == options_.ScaleBoxPos) {
            box_ = new TPreviewComboBox(this);
            // Centres the box vertically. With a bar 30 high and a box 22 high, y is (30 - 22) / 2
            // = 4.
            box_->move(0, (BarHeight - box_->height()) / 2);
            box_->setToolTip(QString::fromStdString(LoadStr(sViewModeAndScale)));
        }
    }
    // Runs after the loop, because ApplyHints and ArrangeButtons touch every button and the box.
    ApplyHints();
    SetFlat(true);
    ArrangeButtons();
}

void TCustomPreviewToolbar::SetPreview(TCustomPreview* preview)
{
    // When Relink returns false, the box and the layout are left as they were.
    if (!Relink(preview))
        return;
    box_->SetPreview(preview);
    ArrangeButtons();
}

void TCustomPreviewToolbar::SetOptions(const TToolbarOptions& v)
{
    // The setters run in turn. Those built on StoreIfChanged do nothing for an unchanged value, so
    // a full set lays the row out anywhere from zero to three times (buttons, box, box position).
    SetButtons(v.Buttons);
    SetFlat(v.Flat);
    SetScaleBox(v.ScaleBox);
    SetScaleBoxPos(v.ScaleBoxPos);
    SetShowHint(v.ShowHint);
    SetUserButtonEnabled(v.UserButtonEnabled);
    SetUserButtonGlyph(v.UserButtonGlyph);
    SetUserButtonHint(v.UserButtonHint);
}

void TCustomPreviewToolbar::SetButtons(TButtons v)
{
    if (StoreIfChanged(options_.Buttons, v))
        ArrangeButtons();
}

void TCustomPreviewToolbar::SetFlat(bool v)
{
    // Stored and applied even when unchanged, so each button's auto-raise follows options_.Flat.
    options_.Flat = v;
    for (QToolButton* b : btns_)
        b->setAutoRaise(v);
}

void TCustomPreviewToolbar::SetScaleBox(bool v)
{
    if (StoreIfChanged(options_.ScaleBox, v))
        ArrangeButtons();
}

void TCustomPreviewToolbar::SetScaleBoxPos(TButtonKind v)
{
    if (StoreIfChanged(options_.ScaleBoxPos, v))
        ArrangeButtons();
}

void TCustomPreviewToolbar::SetShowHint(bool v)
{
    options_.ShowHint = v;
    ApplyHints();
}

void TCustomPreviewToolbar::ApplyHints()
{
    for (int k = 0; k < ButtonKindCount; ++k) {
        // The user button's hint comes from the options; every other button's comes from the
        // string table.
        const std::string& hint = k == btnUser ? options_.UserButtonHint : ButtonHint(TButtonKind(k));
        // With ShowHint off, every tip is set to an empty string.
        btns_[k]->setToolTip(options_.ShowHint ? QString::fromStdString(hint) : QString());
    }
    box_->setToolTip(options_.ShowHint ? QString::fromStdString(LoadStr(sViewModeAndScale)) : QString());
}

void TCustomPreviewToolbar::SetUserButtonEnabled(bool v)
{
    // Applied only on change. UpdateButtons never touches this button.
    if (StoreIfChanged(options_.UserButtonEnabled, v))
        btns_[btnUser]->setEnabled(v);
}

void TCustomPreviewToolbar::SetUserButtonGlyph(const QImage& glyph)
{
    options_.UserButtonGlyph = glyph;
    btns_[btnUser]->setIcon(IconOf(options_.UserButtonGlyph));
}

void TCustomPreviewToolbar::SetUserButtonHint(const std::string& v)
{
    if (StoreIfChanged(options_.UserButtonHint, v))
        ApplyHints();
}

void TCustomPreviewToolbar::ArrangeButtons()
{
    // n counts the visible buttons before k, so slot is the x of the next free place. With
    // ButtonSize 23 and two visible buttons before k, slot is 1 + 23 * 2 = 47.
    int n = 0;
    const TToolbarOptions& o = options_;
    box_->setVisible(o.ScaleBox);
    for (int k = 0; k < ButtonKindCount; ++k) {
        QToolButton* b = btns_[k];
        const bool visible = o.Buttons.Contains(TButtonKind(k));
        b->setVisible(visible);
        const int slot = 1 + ButtonSize * n;
        // A hidden button is still moved, to the slot the next visible button will take.
        b->move(slot, b->y());
        if (visible)
            ++n;
        // From ScaleBoxPos on, buttons move right by the box width plus a 4-pixel gap; the box
        // sits 2 pixels into the freed slot.
        if (o.ScaleBox && k >= o.ScaleBoxPos)
            b->move(b->x() + box_->width() + 4, b->y());
        // The box takes the slot that button k takes or would take.
        if (o.ScaleBox && k == o.ScaleBoxPos)
            box_->move(slot + 2, box_->y());
    }
    // The user glyph is set again on every layout.
    btns_[btnUser]->setIcon(IconOf(o.UserButtonGlyph));
    UpdateButtons();
}

void TCustomPreviewToolbar::UpdateButtons()
{
    // Without a preview, a print job or an available printer, the buttons keep their current
    // enabled state.
    if (!preview_ || !preview_->PrintJob() || !preview_->PrintJob()->PrinterAvailable())
        return;
    const int page = preview_->PageIndex();
    const int pages = preview_->PrintJob()->PageCount();
    // Pages count from 1. On page 1 of 3, First and Previous are disabled and Next and Last are
    // enabled; on page 1 of 1, all four are disabled.
    btns_[btnFirstPage]->setEnabled(page > 1);
    btns_[btnPrevPage]->setEnabled(page > 1);
    btns_[btnNextPage]->setEnabled(page < pages);
    btns_[btnLastPage]->setEnabled(page < pages);
    // Each zoom button turns off once the scale reaches its bound.
    btns_[btnZoomOut]->setEnabled(preview_->ViewScale() > MinViewScale);
    btns_[btnZoomIn]->setEnabled(preview_->ViewScale() < MaxViewScale);
    box_->setEnabled(true);
}

void TCustomPreviewToolbar::RunPrintAction(TCustomPrintJob& job, void (TCustomPrintJob::*action)())
{
    // The print loop keeps the window alive between pages: a second click
    // would start a run inside the running one.
    if (printAction_ || job.Printer().Printing())
        return;
    printAction_ = true;
    // Clears printAction_ on every way out, an exception from the action included, so a failed run
    // does not block later runs.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{printAction_};
    (job.*action)();
}

void TCustomPreviewToolbar::ButtonClick(TButtonKind Button)
{
    // UpdateButtons runs whenever ButtonClick returns or throws, early returns included.
    struct Refresh {
        TCustomPreviewToolbar& bar;
        ~Refresh() { bar.UpdateButtons(); }
    } refresh{*this};

    bool allowDefault = true;
    // The handler may set allowDefault to false; that skips all the default handling below.
    if (OnButtonClick)
        OnButtonClick(*this, Button, allowDefault);
    if (!allowDefault)
        return;
    if (Button == btnClose) {
        // window() is the toolbar itself when it has no top-level parent, and then nothing is
        // closed.
        if (QWidget* form = window(); form && form != this)
            form->close();
    } else if (Button == btnUser) {
        if (OnUserButtonClick)
            OnUserButtonClick(*this);
    }
    // Close and User have already been handled. With a preview they reach the switch and do
    // nothing there.
    if (!preview_ || !preview_->PrintJob())
        return;
    TCustomPreview& p = *preview_;
    TCustomPrintJob& job = *p.PrintJob();
    switch (Button) {
    // The three print actions go through RunPrintAction, which refuses to start one while another
    // run or a printer job is active.
    case btnPrint: RunPrintAction(job, &TCustomPrintJob::Print); break;
    case btnPrintDialog: RunPrintAction(job, &TCustomPrintJob::PrintDialog); break;
    case btnPrinterSetupDialog: RunPrintAction(job, &TCustomPrintJob::PrinterSetupDialog); break;
    case btnFirstPage: p.SetPageIndex(1); break;
    case btnPrevPage: p.SetPageIndex(p.PageIndex() - 1); break;
    case btnNextPage: p.SetPageIndex(p.PageIndex() + 1); break;
    case btnLastPage: p.SetPageIndex(job.PageCount()); break;
    case btnWholePage: p.SetViewMode(vmWholePage); break;
    case btnPageWidth: p.SetViewMode(vmPageWidth); break;
    case btnZoomOut: p.ZoomOut(); break;
    case btnZoomIn: p.ZoomIn(); break;
    case btnRefresh: job.Update(); break;
    case btnClose:
    case btnUser: break;
    }
}

void TCustomPreviewToolbar::Update()
{
    // Button states are refreshed before OnUpdate runs, so the handler sees them current.
    UpdateButtons();
    if (OnUpdate)
        OnUpdate(*this);
}

} // namespace printing
