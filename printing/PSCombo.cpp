/*
 * An editable combo box that shows the zoom of a linked preview and sets it. Typed text is parsed
 * by ScaleFromText. The list (whole page, page width, then each zoom step) is rebuilt every time
 * it opens. Picking an item, or confirming with Enter, applies the view mode or scale to the
 * preview, and an entry that cannot be applied shows a message. Escape and a loss of focus drop
 * the entry and show the preview's own scale again through Update. The event filter lets only
 * ASCII digits, the full stop and keys without printable text through.
 */
#include "printing/PSCombo.h"

#include "platform/Dialogs.h"
#include "printing/PSCommon.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <exception>

namespace printing {

// Characters other than digits and the full stop are skipped. nullopt means no digit at all.
// "12.6%" gives 12 + 0.6, which rounds to 13, and "1.2.3" stops at the second stop and gives 1.
// Once the integer part passes MaxViewScale it stops growing, and MaxViewScale + 1 is returned
// however many digits follow.
std::optional<int> ScaleFromText(const std::string& text)
{
    double whole = 0, fraction = 0, unit = 1;
    bool digits = false, inFraction = false;
    for (char c : text) {
        if (c == '.') {
            if (inFraction)
                break;          // a second full stop ends the number
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (inFraction) {
                unit /= 10;
                fraction += (c - '0') * unit;
            } else if (whole <= MaxViewScale) {
                whole = whole * 10 + (c - '0');
            }
        }
    }
    if (!digits)
        return std::nullopt;
    if (whole > MaxViewScale)
        return MaxViewScale + 1;
    return static_cast<int>(std::nearbyint(whole + fraction));
}

TPreviewComboBox::TPreviewComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // A confirmed entry sets the scale; it never becomes a line of the list.
    setInsertPolicy(QComboBox::NoInsert);
    resize(125, 21);
    lineEdit()->setText(QString::fromStdString(LoadStr(sNotLinked)));
    // Key presses reach the line edit, not the box, so both are filtered.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, &TPreviewComboBox::Pick);
}

void TPreviewComboBox::SetPreview(TCustomPreview* preview)
{
    // Update runs only when Relink reports true.
    if (Relink(preview))
        Update();
}

void TPreviewComboBox::Update()
{
    const std::string text = preview_ ? preview_->ScaleText() : LoadStr(sNotLinked);
    lineEdit()->setText(QString::fromStdString(text));
    // The start of the text is what tells the mode.
    lineEdit()->setCursorPosition(0);
    if (OnUpdate)
        OnUpdate(*this);
}

std::string TPreviewComboBox::Text() const
{
    return lineEdit()->text().toStdString();
}

void TPreviewComboBox::RebuildItems()
{
    const QString text = lineEdit()->text();
    clear();
    addItem(QString::fromStdString(LoadStr(sWholePageItem)));
    addItem(QString::fromStdString(LoadStr(sPageWidthItem)));
    for (int step : ZoomSteps)
        addItem(QString::number(step) + '%');
    // Making the visible count equal to the item count lets the whole list show without scrolling.
    setMaxVisibleItems(count());
    // Rebuilding the list must not replace what the box shows.
    setCurrentIndex(-1);
    lineEdit()->setText(text);
}

void TPreviewComboBox::showPopup()
{
    RebuildItems();
    QComboBox::showPopup();
}

void TPreviewComboBox::Pick(int index)
{
    // Items 0 and 1 are the two mode entries added first by RebuildItems. The others are "N%"
    // texts and are parsed like typed text.
    if (!preview_ || index < 0 || index >= count())
        return;
    if (index == 0)
        preview_->SetViewMode(vmWholePage);
    else if (index == 1)
        preview_->SetViewMode(vmPageWidth);
    else
        ApplyScaleText(itemText(index).toStdString());
}

void TPreviewComboBox::Confirm()
{
    if (!preview_)
        return;
    ApplyScaleText(Text());
    FocusPreview();
}

void TPreviewComboBox::ApplyScaleText(const std::string& text)
{
    bool failed = false;
    try {
        // The custom mode is set before the scale. An exception from either call counts as invalid
        // input and shows the same message.
        preview_->SetViewMode(vmCustom);
        if (const auto scale = ScaleFromText(text))
            preview_->SetViewScale(*scale);
        else
            failed = true;
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed)
        plat::ShowMessage(LoadStr(sInvalidScale), plat::ApplicationTitle());
}

void TPreviewComboBox::FocusPreview()
{
    if (preview_ && preview_->isVisible())
        preview_->setFocus(Qt::OtherFocusReason);
}

bool TPreviewComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QComboBox::eventFilter(watched, event);
    auto* e = static_cast<QKeyEvent*>(event);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (preview_)
            Confirm();
        // Enter is always consumed, while Escape is passed on after the text is reset.
        return true;
    case Qt::Key_Escape:
        if (preview_) {
            FocusPreview();
            Update();
        }
        return false;
    default:
        break;
    }
    // Only digits, the full stop and Backspace are typed.
    const QString t = e->text();
    // Keys without printable text, such as Backspace and the arrows, pass. Non-ASCII digits are
    // refused because ScaleFromText reads only '0' to '9'.
    if (!t.isEmpty() && t[0].isPrint() && !(t[0].isDigit() && t[0].unicode() < 0x80) && t[0] != '.')
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TPreviewComboBox::focusOutEvent(QFocusEvent* event)
{
    // Focus also moves away when the list pops up; resetting the text then would erase what was
    // typed.
    QComboBox::focusOutEvent(event);
    // An entry left unconfirmed gives way to the preview's scale.
    if (event->reason() != Qt::PopupFocusReason)
        Update();
}

} // namespace printing
