#include "shell/KeypressFilter.h"

#include "validation/cValidator.h"

#include <QKeyEvent>
#include <QLineEdit>

KeypressFilter::KeypressFilter(QLineEdit* box, const QString& sFormName, const QString& sDataField)
    : QObject(box)
    , formName_(sFormName)
    , dataField_(sDataField)
{ }

void KeypressFilter::install(QLineEdit* box, const QString& sFormName, const QString& sDataField)
{
    box->installEventFilter(new KeypressFilter(box, sFormName, sDataField));
}

bool KeypressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Control keys (arrows, Tab, shortcuts) are not typed characters.
    if (key->text().size() != 1 || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int typed = key->text().at(0).unicode();
    if (typed < 32 && typed != 8)
        return false;
    const int let = cValidator::oValidator().ValidateKeypress(formName_, dataField_, typed);
    if (let == typed)
        return false;
    if (let != 0)
        static_cast<QLineEdit*>(watched)->insert(QString(QChar(let)));
    return true;
}
