/*
 * The welcome window holds the question text with %s placeholders and Ja/Nein buttons. After its
 * first show, a zero-delay timer checks the control file. When the check passes, the placeholders
 * in this window and in the other two windows are filled with the name found. On a missing file or
 * a bad signature an error box appears, the exit code becomes 1 and the window closes. Ja swaps to
 * the progress window, while Nein or any close ends the program.
 */
#include "uninstaller/widgets/Uninstall1.h"

#include "platform/Dialogs.h"
#include "uninstaller/ControlFile.h"
#include "uninstaller/widgets/Fretig.h"
#include "uninstaller/widgets/UnInstForm.h"
#include "uninstaller/widgets/UninstallApp.h"
#include "uninstaller/widgets/WinXP.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QTimer>

namespace uninst {

namespace {

// The label's current text is the template, so each label must be formatted only once; checked_
// ensures that.
void FormatLabel(QLabel* label, const std::string& name)
{
    label->setText(QString::fromStdString(FormatCaption(label->text().toStdString(), name)));
}

} // namespace

TWelcome::TWelcome(UninstallProgram& program)
    : TForm(QString::fromUtf8("Willkommen.")), program_(program)
{
    setObjectName("Welcome");
    SetBackground(this, Qt::white);
    Image1 = AddSidebar(this);

    Label1 = AddLabel(this, "Label1", "Willkommen zum Pakoreth-Deinstallations Assistenten für %s",
                      QRect(176, 12, 300, 54));
    MakeHeading(Label1, "MS Sans Serif", 10);
    Label2 = AddLabel(this, "Label2", "Mit diesem Programm können Sie %s von Ihrem Computer entfernen.",
                      QRect(176, 72, 300, 30));
    Label3 = AddLabel(this, "Label3",
                      "Bitte bestätigen Sie nochmals, dass Sie das Programm wirklich deinstallieren möchten. "
                      "Wenn Sie auf [Ja] klicken, wird es von Ihrem Computer entfernt "
                      "(Konfigurationsdateien können erhalten bleiben). Klicken Sie auf [Nein], wird die "
                      "Deinstallation",
                      QRect(176, 114, 300, 84));
    // Its place here is provisional; PlaceLabel4 moves it right after construction.
    Label4 = AddLabel(this, "Label4", "beendet.", QRect(176, 198, 60, 14), false);
    Label5 = AddLabel(this, "Label5", "Wollen Sie %s deinstallieren?", QRect(176, 240, 300, 30));
    PlaceLabel4();

    QWidget* panel = AddButtonPanel(this);
    Button2 = AddButton(panel, "Button2", "&Ja", 322);
    Button1 = AddButton(panel, "Button1", "&Nein", 405);
    setTabOrder(Button2, Button1);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, &TWelcome::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TWelcome::Button1Click);

    WinXP1 = new TWinXP(this);
}

// "beendet." continues the last line of the text above it.
void TWelcome::PlaceLabel4()
{
    // Lays Label3's text out with word wrap at Label3's width, as the label wraps it, only to
    // learn where the last line ends.
    QTextLayout layout(Label3->text(), Label3->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    QTextLine last;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(Label3->width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        last = line;
    }
    layout.endLayout();
    // Empty text produces no line, and Label4 then keeps its designed place.
    if (!last.isValid())
        return;
    const int spaceWidth = QFontMetrics(Label3->font()).horizontalAdvance(' ');
    int left = Label3->x() + int(last.naturalTextWidth()) + spaceWidth;
    int top = Label3->y() + int(last.y());
    if (left + Label4->width() > Label3->geometry().right()) {
        left = Label3->x();
        top += int(last.height());
    }
    Label4->move(left, top);
}

void TWelcome::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // After the window is up, so that the boxes have it as their background.
    if (!checked_) {
        checked_ = true;
        QTimer::singleShot(0, this, &TWelcome::FormShow);
    }
}

void TWelcome::FormShow()
{
    const StartInfo info = CheckControlFile(program_.Control());
    if (info.check == StartCheck::Ok) {
        // Labels of the other windows are filled here too, which needs UnInst and Fertig to exist;
        // the program creates all three before Start.
        for (QLabel* label : {Label1, Label2, program_.Fertig->Label1, program_.UnInst->Label12, Label5})
            FormatLabel(label, info.name);
        return;
    }
    if (info.check == StartCheck::NotFound)
        plat::ShowMessage(kNotFoundText, kNotFoundCaption, plat::MsgIcon::Error, plat::MsgButtons::OK);
    else
        plat::ShowMessage(kSignatureText, kSignatureCaption, plat::MsgIcon::Error, plat::MsgButtons::OK);
    // Set before close(), because closeEvent calls End, which emits the code.
    program_.SetExitCode(1);
    close();
}

void TWelcome::Button2Click()
{
    // hide() rather than close(), since closing this window ends the program.
    hide();
    program_.UnInst->show();
}

void TWelcome::Button1Click()
{
    close();
}

void TWelcome::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Every close ends the program, also the one after a failed check.
    program_.End();
}

} // namespace uninst
