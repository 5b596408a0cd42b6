#include "toolkit/windowfit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace brisola::toolkit {

namespace {

    class FitOnFirstShow : public QObject {
    public:
        explicit FitOnFirstShow(QWidget *window)
            : QObject(window)
            , m_window(window)
        {
        }

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == m_window && event->type() == QEvent::Show) {
                fit();
                m_window->removeEventFilter(this);
                deleteLater();
            }
            return false;
        }

    private:
        void fit()
        {
            const QScreen *screen = m_window->screen();
            if (!screen)
                return;
            // The frame is not known before the window manager maps the window;
            // the style's title bar height stands for it.
            const int titleBar = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
            const QRect available = screen->availableGeometry();
            const QSize room(available.width(), available.height() - titleBar);
            const QSize fitted = wholeForm(room).boundedTo(room);
            if (fitted != m_window->size())
                m_window->resize(fitted.expandedTo(m_window->minimumSizeHint()));
        }

        // The window's size grown, where the form needs it, to show the form
        // whole: a desktop font larger than the one the window was designed
        // with would otherwise hide the form's right part behind a scroll bar
        // on a screen that has room for it.
        QSize wholeForm(const QSize &room) const
        {
            const auto *area
                = m_window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
            if (!area || !area->widget() || !m_window->layout())
                return m_window->size();
            const QMargins margins = m_window->layout()->contentsMargins();
            const int frame = 2 * area->frameWidth();
            const QSize around(
                margins.left() + margins.right() + frame, margins.top() + margins.bottom() + frame);
            const QWidget *form = area->widget();
            QSize whole = form->minimumSizeHint() + around;
            // A form of wrapped texts needs more height at the width it gets
            // than its smallest size says.
            if (form->hasHeightForWidth()) {
                const int width
                    = std::min(room.width(), std::max(whole.width(), m_window->width()));
                whole.setHeight(std::max(whole.height(),
                    form->heightForWidth(width - around.width()) + around.height()));
            }
            // Where even the screen's height is too short, the vertical scroll
            // bar takes width too.
            if (whole.height() > room.height())
                whole.rwidth() += area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            return m_window->size().expandedTo(whole);
        }

        QWidget *m_window;
    };

    // Lets a request to lay the scroll area out again through only when what
    // the area's layout rests on has changed: the form's size hints and limits,
    // its height for its width, the viewport's size. A label of the form whose
    // text changes asks its whole form to be laid out again, and the area
    // answers by repainting itself and its scroll bars, which costs more than
    // the change; with the same hints it would come to the same geometry.
    class SkipSameLayout : public QObject {
    public:
        explicit SkipSameLayout(QScrollArea *area)
            : QObject(area)
            , m_area(area)
        {
        }

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (m_passing || event->type() != QEvent::LayoutRequest
                || watched != m_area->viewport())
                return false;
            if (m_last && *m_last == constraints())
                return true;
            // Laid out, then what it was laid out for remembered.
            m_passing = true;
            QCoreApplication::sendEvent(watched, event);
            m_passing = false;
            m_last = constraints();
            return true;
        }

    private:
        struct Constraints {
            QSize viewport;
            QSize maximumViewport;
            QSize form;
            QSize hint;
            QSize minimumHint;
            QSize minimum;
            QSize maximum;
            QSizePolicy policy;
            int heightForWidth = -1;
            friend bool operator==(const Constraints &, const Constraints &) = default;
        };

        Constraints constraints() const
        {
            const QWidget *form = m_area->widget();
            if (!form)
                return { m_area->viewport()->size(), m_area->maximumViewportSize(), {}, {}, {}, {},
                    {}, {}, -1 };
            const bool hfw = form->layout() ? form->layout()->hasHeightForWidth()
                                            : form->sizePolicy().hasHeightForWidth();
            return { m_area->viewport()->size(), m_area->maximumViewportSize(), form->size(),
                form->sizeHint(), form->minimumSizeHint(), form->minimumSize(), form->maximumSize(),
                form->sizePolicy(), hfw ? form->heightForWidth(form->width()) : -1 };
        }

        QScrollArea *m_area;
        std::optional<Constraints> m_last;
        bool m_passing = false;
    };

} // namespace

QScrollArea *scrollForm(QWidget *window)
{
    // Moving the widgets rebuilds their focus chain; the recorded one is put back.
    QList<QWidget *> tabOrder;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            tabOrder.append(w);
    }

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaContent"));
    // setLayout takes the layout away from the window, and its widgets with it.
    content->setLayout(window->layout());

    auto *area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // After the area's own filter, so asked first.
    area->viewport()->installEventFilter(new SkipSameLayout(area));

    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    // The scroll area is no stop of its own: Tab goes from field to field, and
    // the area scrolls to the field that takes the focus.
    area->setFocusPolicy(Qt::NoFocus);
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));
    return area;
}

void fitToScreenOnShow(QWidget *window)
{
    window->installEventFilter(new FitOnFirstShow(window));
}

} // namespace brisola::toolkit
