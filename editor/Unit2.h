#pragma once
// The about box. At start it is the splash: shown without modality, brought
// to the front by its 100 ms timer on ticks 1..15 and hidden on the 16th.
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QFrame;
class QTimer;

namespace tolv {

// The splash timer's rule, apart from the window.
class SplashTicker {
public:
    enum class Step { Raise, Hide };
    static constexpr int RaiseTicks = 15;

    void Reset() { count_ = 0; }
    Step Tick();
    int Count() const { return count_; }

private:
    int count_ = 0;
};

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QPushButton* OKButton = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;

    void FormCreate();
    void Timer1Timer();
    // Above every other window of the program, at once; while a modal box
    // of the program is open, below it instead (StepBack).
    void BringToFront();
    const SplashTicker& Ticker() const { return ticker_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A modal box of the program other than this one is open.
    bool ModalBoxOpen() const;
    // Out of the way of a modal box: no longer kept on top, and below it.
    void StepBack();
    // Kept on top again, as the box was made.
    void KeepOnTop();

    SplashTicker ticker_;
    bool steppedBack_ = false;
};

// The about box's picture, drawn once (hexagons in the terrain colours).
QImage AboutPicture(int width, int height);

} // namespace tolv
