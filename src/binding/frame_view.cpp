#include "binding/frame_view.h"

#include "binding/convert.h"
#include "ui/controls.h"

#include <QGroupBox>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>

namespace binding {
namespace {

// A group box whose inside is the colour of the window: the style's own frame fills it with a
// shade, which shows empty day cells as faint squares. The frame is drawn as a plain line.
class FrameBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // A caption wider than the frame (the reminder panel's, a long activity) is shown cut in
    // its middle, so that its start and its countdown at the end are seen.
    void setWholeTitle(const QString& title, int kept) {
        whole_ = title;
        kept_ = kept;
        fitTitle();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QGroupBox::resizeEvent(event);
        fitTitle();
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        QRect frame =
            style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, this);
        if (!title().isEmpty())
            frame.setTop(
                style()
                    ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this)
                    .bottom() +
                2);
        painter.setPen(palette().color(QPalette::Window).darker(140));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        option.subControls &= ~QStyle::SC_GroupBoxFrame;
        painter.drawComplexControl(QStyle::CC_GroupBox, option);
    }

private:
    void fitTitle() {
        const QFontMetrics metrics(font());
        QString shown = whole_;
        if (!whole_.isEmpty()) {
            QStyleOptionGroupBox option;
            initStyleOption(&option);
            option.text = whole_;
            const QRect label = style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, this);
            const int text = metrics.horizontalAdvance(whole_);
            const int room = width() - 2 * std::max(0, label.left()) - (label.width() - text);
            if (text > room && room > 0)
                shown = cutToFit(metrics, whole_, room, kept_);
        }
        if (title() != shown)
            setTitle(shown);
    }

    QString whole_;
    int kept_ = 0;
};

} // namespace

FrameView::FrameView(ui::Frame& frame, QWidget* parent, Dispatch& dispatch)
    : View(frame, dispatch), frame_(frame), widget_(new FrameBox(parent)) {
    widget_->setObjectName(frame.name());
    setColours(widget_, ui::kWhite, ui::kBlack);
}

QWidget* FrameView::widget() const {
    return widget_;
}

void FrameView::apply(ui::Prop prop) {
    if (!widget_ || applyCommon(prop))
        return;
    if (prop == ui::Prop::Caption)
        static_cast<FrameBox*>(widget_.data())->setWholeTitle(frame_.caption(), frame_.keptEnd());
}

} // namespace binding
