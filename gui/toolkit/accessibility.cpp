#include "toolkit/accessibility.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace brisola::toolkit {

namespace {

    // Relative luminance of an sRGB colour.
    double luminance(const QColor &colour)
    {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        const QColor rgb = colour.toRgb();
        return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF())
            + 0.0722 * linear(rgb.blueF());
    }

    void applyReadableDisabledText(QLineEdit *field)
    {
        const QPalette inherited = QApplication::palette(field);
        const QColor background = inherited.color(QPalette::Disabled, QPalette::Base);
        // The palette's own greyed text when it is readable, else its normal text,
        // else whichever of black and white reads better.
        QColor text = inherited.color(QPalette::Disabled, QPalette::Text);
        if (contrastRatio(text, background) < kReadableContrast)
            text = inherited.color(QPalette::Active, QPalette::Text);
        if (contrastRatio(text, background) < kReadableContrast) {
            const QColor black(Qt::black);
            const QColor white(Qt::white);
            text = contrastRatio(black, background) >= contrastRatio(white, background) ? black
                                                                                        : white;
        }
        // Only this one colour is the field's own; every other one still
        // follows the window's palette.
        QPalette own;
        own.setColor(QPalette::Disabled, QPalette::Text, text);
        field->setPalette(own);
    }

    // Works a field's own colours out again when the palette it inherits
    // changes: a new desktop palette reaches it as such a change. Setting the
    // colours is itself a palette change, hence the guard.
    class FollowPalette : public QObject {
    public:
        FollowPalette(QWidget *field, std::function<void()> apply)
            : QObject(field)
            , m_field(field)
            , m_apply(std::move(apply))
        {
            m_apply();
            field->installEventFilter(this);
        }

        bool eventFilter(QObject *watched, QEvent *event) override
        {
            const QEvent::Type type = event->type();
            if (watched == m_field && !m_applying
                && (type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange)) {
                m_applying = true;
                m_apply();
                m_applying = false;
            }
            return false;
        }

    private:
        QWidget *m_field;
        std::function<void()> m_apply;
        bool m_applying = false;
    };

} // namespace

QString nameFromLabelText(const QString &labelText)
{
    // A plain scan: the main window names a dozen fields this way while it is
    // built, and a regular expression would be compiled for each of them.
    QString name;
    name.reserve(labelText.size());
    const QStringView text(labelText);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype close = text.at(i) == u'<' ? text.indexOf(u'>', i + 1) : -1;
        if (close < 0) {
            name += text.at(i);
            continue;
        }
        // A tag goes; a line break (<br>, <br/>, <BR />) leaves a blank.
        QStringView tag = text.sliced(i + 1, close - i - 1);
        if (tag.endsWith(u'/'))
            tag.chop(1);
        if (tag.startsWith(u"br", Qt::CaseInsensitive) && tag.sliced(2).trimmed().isEmpty())
            name += u' ';
        i = close;
    }
    name = name.simplified();
    if (name.endsWith(u':'))
        name.chop(1);
    return name.trimmed();
}

void nameByLabel(QLabel *label, QWidget *field)
{
    label->setBuddy(field);
    field->setAccessibleName(nameFromLabelText(label->text()));
}

void describePicture(QLabel *picture, const QString &name, const QString &description)
{
    picture->setAccessibleName(name);
    picture->setAccessibleDescription(description);
}

double contrastRatio(const QColor &first, const QColor &second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {

    void applyReadablePlaceholder(QWidget *field)
    {
        const QPalette inherited = QApplication::palette(field);
        QPalette own = field->palette();
        // A list without an editor draws its placeholder on the button colour.
        const bool button = qobject_cast<QComboBox *>(field) && !field->findChild<QLineEdit *>();
        for (const auto group : { QPalette::Active, QPalette::Inactive }) {
            const QColor background
                = inherited.color(group, button ? QPalette::Button : QPalette::Base);
            const QColor text
                = inherited.color(group, button ? QPalette::ButtonText : QPalette::Text);
            // The placeholder colour as painted: Qt's has an alpha.
            QColor grey = inherited.color(group, QPalette::PlaceholderText);
            const double a = grey.alphaF();
            grey = QColor::fromRgbF(grey.redF() * a + background.redF() * (1 - a),
                grey.greenF() * a + background.greenF() * (1 - a),
                grey.blueF() * a + background.blueF() * (1 - a));
            for (int step = 1; step <= 10 && contrastRatio(grey, background) < kReadableContrast;
                 ++step) {
                const double t = step / 10.0;
                grey = QColor::fromRgbF(grey.redF() + (text.redF() - grey.redF()) * t,
                    grey.greenF() + (text.greenF() - grey.greenF()) * t,
                    grey.blueF() + (text.blueF() - grey.blueF()) * t);
            }
            own.setColor(group, QPalette::PlaceholderText, grey);
        }
        field->setPalette(own);
    }

} // namespace

void keepPlaceholderReadable(QWidget *field)
{
    new FollowPalette(field, [field] { applyReadablePlaceholder(field); });
}

void keepDisabledTextReadable(QLineEdit *field)
{
    new FollowPalette(field, [field] { applyReadableDisabledText(field); });
}

void darkTextOnWhite(QLineEdit *field)
{
    QPalette own;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        own.setColor(group, QPalette::Text, Qt::black);
    own.setColor(QPalette::Disabled, QPalette::Text, Qt::darkGray);
    field->setPalette(own);
}

} // namespace brisola::toolkit
